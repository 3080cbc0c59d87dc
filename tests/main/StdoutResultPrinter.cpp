/*
 * Wraps GoogleTest's default result printer so that test-part results bypass it. Install releases
 * the default printer from the listener list and appends a wrapper that owns it; nothing is
 * appended when the list has no default printer. Every event other than a test-part result is
 * forwarded to the wrapped printer. Test-part results are formatted by Format and written to
 * standard output here.
 */
#include "StdoutResultPrinter.h"

#include <cstdio>
#include <utility>

namespace KestrelTest {

StdoutResultPrinter::StdoutResultPrinter(std::unique_ptr<testing::TestEventListener> printer)
    : m_pPrinter(std::move(printer)) {}

void StdoutResultPrinter::Install(testing::TestEventListeners& listeners) {
    // Release removes the printer from the list without deleting it, so the unique_ptr owns it
    // until the wrapper takes it over; Append then gives the wrapper to the list.
    std::unique_ptr<testing::TestEventListener> printer(
        listeners.Release(listeners.default_result_printer()));
    if (printer != nullptr)
        listeners.Append(new StdoutResultPrinter(std::move(printer)));
}

std::string StdoutResultPrinter::Format(const testing::TestPartResult& result) {
    if (result.type() == testing::TestPartResult::kSuccess)
        return {};
    // A null file name prints as "unknown file". A negative line number drops the number and its
    // colon, so "c.cpp" with line -1 gives "c.cpp: Failure".
    std::string text = result.file_name() != nullptr ? result.file_name() : "unknown file";
    text += ':';
    if (result.line_number() >= 0)
        text += std::to_string(result.line_number()) + ':';
    text += result.skipped() ? " Skipped\n" : " Failure\n";
    return text + result.message();
}

void StdoutResultPrinter::OnTestPartResult(const testing::TestPartResult& result) {
    const std::string text = Format(result);
    // A success formats as empty and prints nothing.
    if (text.empty())
        return;
    // The newline ends the message, and the flush writes the line out before the next event
    // arrives.
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

void StdoutResultPrinter::OnTestProgramStart(const testing::UnitTest& test) {
    // Forwarded unchanged, so m_pPrinter must be non-null whenever any event other than a
    // test-part result arrives.
    m_pPrinter->OnTestProgramStart(test);
}
void StdoutResultPrinter::OnTestIterationStart(const testing::UnitTest& test, int iteration) {
    m_pPrinter->OnTestIterationStart(test, iteration);
}
void StdoutResultPrinter::OnEnvironmentsSetUpStart(const testing::UnitTest& test) {
    m_pPrinter->OnEnvironmentsSetUpStart(test);
}
void StdoutResultPrinter::OnEnvironmentsSetUpEnd(const testing::UnitTest& test) {
    m_pPrinter->OnEnvironmentsSetUpEnd(test);
}
void StdoutResultPrinter::OnTestSuiteStart(const testing::TestSuite& suite) {
    m_pPrinter->OnTestSuiteStart(suite);
}
void StdoutResultPrinter::OnTestStart(const testing::TestInfo& info) {
    m_pPrinter->OnTestStart(info);
}
void StdoutResultPrinter::OnTestDisabled(const testing::TestInfo& info) {
    m_pPrinter->OnTestDisabled(info);
}
void StdoutResultPrinter::OnTestEnd(const testing::TestInfo& info) {
    m_pPrinter->OnTestEnd(info);
}
void StdoutResultPrinter::OnTestSuiteEnd(const testing::TestSuite& suite) {
    m_pPrinter->OnTestSuiteEnd(suite);
}
void StdoutResultPrinter::OnEnvironmentsTearDownStart(const testing::UnitTest& test) {
    m_pPrinter->OnEnvironmentsTearDownStart(test);
}
void StdoutResultPrinter::OnEnvironmentsTearDownEnd(const testing::UnitTest& test) {
    m_pPrinter->OnEnvironmentsTearDownEnd(test);
}
void StdoutResultPrinter::OnTestIterationEnd(const testing::UnitTest& test, int iteration) {
    m_pPrinter->OnTestIterationEnd(test, iteration);
}
void StdoutResultPrinter::OnTestProgramEnd(const testing::UnitTest& test) {
    m_pPrinter->OnTestProgramEnd(test);
}
#ifndef GTEST_REMOVE_LEGACY_TEST_CASEAPI_
void StdoutResultPrinter::OnTestCaseStart(const testing::TestCase& suite) {
    m_pPrinter->OnTestCaseStart(suite);
}
void StdoutResultPrinter::OnTestCaseEnd(const testing::TestCase& suite) {
    m_pPrinter->OnTestCaseEnd(suite);
}
#endif

} // namespace KestrelTest
