// GoogleTest's result printer with the test-part results written to standard output only.
//
// On Windows GoogleTest's own printer also hands every failure and skip to OutputDebugStringA,
// which raises an exception for a debugger to catch. 32-bit Wine under qemu-i386 resumes a
// thread from an exception with another thread's TEB once the program has started a second
// thread (qemu keeps one descriptor table for all threads, so the last thread started owns the
// %fs descriptor), and GoogleTest has started one by then, to watch its thread-local values. So
// the program died at its first failure or skip. This printer passes every event on to
// GoogleTest's printer but the test-part results, which it prints itself, in the same lines.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace KestrelTest {

class StdoutResultPrinter final : public testing::TestEventListener {
public:
    explicit StdoutResultPrinter(std::unique_ptr<testing::TestEventListener> printer);
    StdoutResultPrinter(const StdoutResultPrinter&) = delete;
    StdoutResultPrinter& operator=(const StdoutResultPrinter&) = delete;

    // Puts a StdoutResultPrinter around the default printer of `listeners` in its place.
    static void Install(testing::TestEventListeners& listeners);

    // What GoogleTest prints for a result, without the line end: "<file>:<line>: Failure\n" (or
    // "Skipped\n") and the message; empty for a success.
    static std::string Format(const testing::TestPartResult& result);

    void OnTestPartResult(const testing::TestPartResult& result) override;

    void OnTestProgramStart(const testing::UnitTest& test) override;
    void OnTestIterationStart(const testing::UnitTest& test, int iteration) override;
    void OnEnvironmentsSetUpStart(const testing::UnitTest& test) override;
    void OnEnvironmentsSetUpEnd(const testing::UnitTest& test) override;
    void OnTestSuiteStart(const testing::TestSuite& suite) override;
    void OnTestStart(const testing::TestInfo& info) override;
    void OnTestDisabled(const testing::TestInfo& info) override;
    void OnTestEnd(const testing::TestInfo& info) override;
    void OnTestSuiteEnd(const testing::TestSuite& suite) override;
    void OnEnvironmentsTearDownStart(const testing::UnitTest& test) override;
    void OnEnvironmentsTearDownEnd(const testing::UnitTest& test) override;
    void OnTestIterationEnd(const testing::UnitTest& test, int iteration) override;
    void OnTestProgramEnd(const testing::UnitTest& test) override;
#ifndef GTEST_REMOVE_LEGACY_TEST_CASEAPI_
    // GoogleTest's printer writes a suite's header and footer from these or from the suite
    // events above, depending on how GoogleTest was built: both are passed on.
    void OnTestCaseStart(const testing::TestCase& suite) override;
    void OnTestCaseEnd(const testing::TestCase& suite) override;
#endif

private:
    std::unique_ptr<testing::TestEventListener> m_pPrinter;
};

} // namespace KestrelTest
