// The Windows builds' result printer: each failure and skip in GoogleTest's own lines, and every
// other event passed on to GoogleTest's printer, which never sees a test-part result.
#include "StdoutResultPrinter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using KestrelTest::StdoutResultPrinter;
using testing::TestPartResult;

// Returns exactly what one OnTestPartResult call writes to standard output, using GoogleTest's
// stdout capture around the call.
std::string PrintedBy(testing::TestEventListener& printer, const TestPartResult& result) {
    testing::internal::CaptureStdout();
    printer.OnTestPartResult(result);
    return testing::internal::GetCapturedStdout();
}

TEST(StdoutResultPrinter, PrintsFailuresAndSkipsInGoogleTestsLines) {
    struct Case {
        TestPartResult::Type type;
        const char* file;
        int line;
        const char* message;
        // printed is the whole expected output: Format's text plus the newline that
        // OnTestPartResult adds. A skip with an empty message gives "b.cpp:31: Skipped\n" followed
        // by "\n".
        const char* printed;
    };
    const Case cases[] = {
        {TestPartResult::kNonFatalFailure, "tests/a.cpp", 12,
         "Expected equality of these values:\n  1\n  2",
         "tests/a.cpp:12: Failure\nExpected equality of these values:\n  1\n  2\n"},
        {TestPartResult::kFatalFailure, "a.cpp", 7, "Value of: ok",
         "a.cpp:7: Failure\nValue of: ok\n"},
        {TestPartResult::kSkip, "b.cpp", 30, "no locale", "b.cpp:30: Skipped\nno locale\n"},
        {TestPartResult::kSkip, "b.cpp", 31, "", "b.cpp:31: Skipped\n\n"},
        // An exception thrown out of a test has no place in the sources.
        {TestPartResult::kFatalFailure, nullptr, -1, "thrown", "unknown file: Failure\nthrown\n"},
        {TestPartResult::kNonFatalFailure, "c.cpp", -1, "m", "c.cpp: Failure\nm\n"},
        {TestPartResult::kSuccess, "d.cpp", 1, "Succeeded", ""},
    };
    // A null wrapped printer is enough because OnTestPartResult never forwards; any other event
    // would dereference it.
    StdoutResultPrinter printer(nullptr);
    for (const Case& c : cases) {
        // Each failure is labelled with the expected output, so a mismatch names its case.
        SCOPED_TRACE(c.printed);
        const TestPartResult result(c.type, c.file, c.line, c.message);
        EXPECT_EQ(PrintedBy(printer, result), c.printed);
#if !defined(_WIN32)
        // GoogleTest's own printer, which the Windows builds release, prints the same.
        testing::TestEventListener* own =
            testing::UnitTest::GetInstance()->listeners().default_result_printer();
        // Stops the test rather than dereference a missing default printer.
        ASSERT_NE(own, nullptr);
        // Matching GoogleTest's own printer keeps Format's text in step with the lines it copies.
        EXPECT_EQ(PrintedBy(*own, result), c.printed);
#endif
    }
}

// Records the events it receives.
class EventRecorder final : public testing::TestEventListener {
public:
    // Holds a reference to the caller's list, so that list must outlive the recorder.
    explicit EventRecorder(std::vector<std::string>& events) : m_events(events) {}
    void OnTestProgramStart(const testing::UnitTest&) override {
        m_events.push_back("ProgramStart");
    }
    void OnTestIterationStart(const testing::UnitTest&, int) override {
        m_events.push_back("IterationStart");
    }
    void OnEnvironmentsSetUpStart(const testing::UnitTest&) override {
        m_events.push_back("SetUpStart");
    }
    void OnEnvironmentsSetUpEnd(const testing::UnitTest&) override {
        m_events.push_back("SetUpEnd");
    }
    void OnTestSuiteStart(const testing::TestSuite&) override { m_events.push_back("SuiteStart"); }
    void OnTestStart(const testing::TestInfo&) override { m_events.push_back("TestStart"); }
    void OnTestDisabled(const testing::TestInfo&) override { m_events.push_back("Disabled"); }
    void OnTestPartResult(const TestPartResult&) override { m_events.push_back("PartResult"); }
    void OnTestEnd(const testing::TestInfo&) override { m_events.push_back("TestEnd"); }
    void OnTestSuiteEnd(const testing::TestSuite&) override { m_events.push_back("SuiteEnd"); }
    void OnEnvironmentsTearDownStart(const testing::UnitTest&) override {
        m_events.push_back("TearDownStart");
    }
    void OnEnvironmentsTearDownEnd(const testing::UnitTest&) override {
        m_events.push_back("TearDownEnd");
    }
    void OnTestIterationEnd(const testing::UnitTest&, int) override {
        m_events.push_back("IterationEnd");
    }
    void OnTestProgramEnd(const testing::UnitTest&) override { m_events.push_back("ProgramEnd"); }
#ifndef GTEST_REMOVE_LEGACY_TEST_CASEAPI_
    void OnTestCaseStart(const testing::TestCase&) override {
        m_events.push_back("CaseStart");
    }
    void OnTestCaseEnd(const testing::TestCase&) override {
        m_events.push_back("CaseEnd");
    }
#endif

private:
    std::vector<std::string>& m_events;
};

// Drives every event through the wrapper by hand. Checks that the recorder saw each one except the
// test-part results, in call order.
TEST(StdoutResultPrinter, PassesEveryOtherEventOnToGoogleTestsPrinter) {
    std::vector<std::string> events;
    // The wrapper owns the recorder, while events stays with the test so it can be read
    // afterwards.
    StdoutResultPrinter printer(std::make_unique<EventRecorder>(events));
    const testing::UnitTest& test = *testing::UnitTest::GetInstance();
    // The running suite and test serve only as arguments, which the recorder ignores.
    const testing::TestSuite& suite = *test.current_test_suite();
    const testing::TestInfo& info = *test.current_test_info();

    // Capture keeps the failure and skip lines written below out of this test run's own output.
    testing::internal::CaptureStdout();
    printer.OnTestProgramStart(test);
    printer.OnTestIterationStart(test, 0);
    printer.OnEnvironmentsSetUpStart(test);
    printer.OnEnvironmentsSetUpEnd(test);
    printer.OnTestSuiteStart(suite);
    printer.OnTestStart(info);
    // Neither result may reach the recorder: expected holds no PartResult entry.
    printer.OnTestPartResult(TestPartResult(TestPartResult::kNonFatalFailure, "a.cpp", 1, "m"));
    printer.OnTestPartResult(TestPartResult(TestPartResult::kSkip, "a.cpp", 2, "m"));
    printer.OnTestEnd(info);
    // The recorder lists events in call order, so expected repeats the calls exactly as made,
    // including Disabled after TestEnd.
    printer.OnTestDisabled(info);
    printer.OnTestSuiteEnd(suite);
    printer.OnEnvironmentsTearDownStart(test);
    printer.OnEnvironmentsTearDownEnd(test);
    printer.OnTestIterationEnd(test, 0);
    printer.OnTestProgramEnd(test);
    std::vector<std::string> expected = {
        "ProgramStart", "IterationStart", "SetUpStart", "SetUpEnd", "SuiteStart",
        "TestStart",    "TestEnd",        "Disabled",   "SuiteEnd", "TearDownStart",
        "TearDownEnd",  "IterationEnd",   "ProgramEnd"};
#ifndef GTEST_REMOVE_LEGACY_TEST_CASEAPI_
    // The legacy events exist only in builds that keep them, so only those builds send and expect
    // them, last.
    printer.OnTestCaseStart(suite);
    printer.OnTestCaseEnd(suite);
    expected.insert(expected.end(), {"CaseStart", "CaseEnd"});
#endif
    // The captured text is discarded; only the recorded events are checked.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(events, expected);
}

} // namespace
