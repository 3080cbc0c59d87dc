/*
 * Writes every kind of message to stderr as one flushed line and ignores the model. Clearing
 * progress does nothing, and a stop is never requested.
 */
#include "DFErrorHandler.h"

#include <cstdio>

namespace Kestrel {

namespace {

void WriteLine(const char* pMessage) {
    // A null message prints an empty line.
    std::fputs(pMessage != nullptr ? pMessage : "", stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace

void DFErrorHandler::PostError(DFModel*, const char* pMessage) {
    WriteLine(pMessage);
}
void DFErrorHandler::PostWarning(DFModel*, const char* pMessage) {
    WriteLine(pMessage);
}
void DFErrorHandler::PostInfo(DFModel*, const char* pMessage) {
    WriteLine(pMessage);
}
void DFErrorHandler::PostLog(DFModel*, const char* pMessage) {
    WriteLine(pMessage);
}
void DFErrorHandler::PostProgress(DFModel*, const char* pMessage) {
    WriteLine(pMessage);
}
void DFErrorHandler::ClearProgress(DFModel*) {}
bool DFErrorHandler::StopRequested() {
    return false;
}

} // namespace Kestrel
