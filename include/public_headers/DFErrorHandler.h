// The runtime's reporting channel. Every level writes the bare text and one line end to
// the standard error stream and flushes it; the reporting model is not shown.
#pragma once

#include "KestrelExport.h"

namespace Kestrel {

class DFModel;

class KESTREL_API DFErrorHandler {
public:
    DFErrorHandler() = delete;

    static void PostError(DFModel* pModel, const char* pMessage);
    static void PostWarning(DFModel* pModel, const char* pMessage);
    static void PostInfo(DFModel* pModel, const char* pMessage);
    static void PostLog(DFModel* pModel, const char* pMessage);
    static void PostProgress(DFModel* pModel, const char* pMessage);
    static void ClearProgress(DFModel* pModel);
    static bool StopRequested();
};

} // namespace Kestrel
