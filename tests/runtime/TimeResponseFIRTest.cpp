/*
 * Tests TimeResponseFIR, which in Setup turns a tabulated impulse or step response into FIR taps
 * and then filters with them. The Filter subclass owns the stamp and response vectors and points
 * the base's raw table fields at them, so the tables live as long as the filter. Setup validates
 * response type, table sizes, sample rate, stamp order and tap count, and rebases the stamps in
 * place so the first is zero. It then samples the interpolated table, or its slope for a step
 * table, every 1/SampleRate seconds and scales by that interval. Tests read taps, history depth
 * and rebased stamps directly.
 */
#include "TimeResponseFIR.h"

#include <gtest/gtest.h>

#include <limits>
#include <locale>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Kestrel::TimeResponseFIR;

// A filter over tables that the fixture owns, as the models own theirs.
class Filter : public TimeResponseFIR {
public:
    using TimeResponseFIR::m_History;

    // The vectors are moved in before Bind, so the raw pointers refer to this object's own
    // storage. Setup writes through those pointers, and the rebasing tests read the results back
    // from m_Stamps.
    Filter(int type, std::vector<double> stamps, std::vector<double> response, double rate)
        : m_Stamps(std::move(stamps)), m_Response(std::move(response)) {
        ResponseType = type;
        SampleRate = rate;
        Bind();
    }

    // Must be called again after anything reallocates m_Stamps or m_Response, because the base
    // keeps raw pointers and int sizes, not the vectors.
    void Bind() {
        m_pdTimeStamps = m_Stamps.data();
        m_pdResponse = m_Response.data();
        m_iTimeStampsSize = static_cast<int>(m_Stamps.size());
        m_iResponseSize = static_cast<int>(m_Response.size());
    }

    // Runs Setup and returns what it posted.
    std::string SetupMessages(bool& result) {
        testing::internal::CaptureStderr();
        result = Setup();
        return testing::internal::GetCapturedStderr();
    }

    // Copies the taps out so a comparison survives a later Setup that replaces them. The tap
    // pointer is null before any successful Setup, and that case yields an empty vector.
    std::vector<double> Taps() const {
        if (m_pdTaps == nullptr)
            return {};
        return std::vector<double>(m_pdTaps, m_pdTaps + NumberOfTaps);
    }

    std::vector<double> m_Stamps;
    std::vector<double> m_Response;
};

std::vector<double> Grid(int count, double start, double step) {
    std::vector<double> stamps;
    for (int i = 0; i < count; ++i)
        stamps.push_back(start + i * step);
    return stamps;
}

// Each case must make Setup post exactly one line, fail, and leave no tap array and a tap count of
// zero. Where a case carries two defects, the expected line shows which check runs first. An
// invalid type beats a short or mismatched table, a size mismatch beats a bad rate, and an
// infinite last stamp passes the order check but fails the tap-count check.
TEST(TimeResponseFIR, SetupPostsAtMostOneMessageOfItsOwn) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        int type;
        std::vector<double> stamps;
        int responses;
        double rate;
        const char* message;
    };
    // Order messages use one-based positions: in {1, 2, 3, 2, 5} the fault at zero-based 3 prints
    // as [4] = 2 <= [3] = 3. Values print with six significant digits, so 1.234567e-11 shows as
    // 1.23457e-11, and a NaN stamp is reported as out of order. The 715827883 rate times a
    // 3-second span is 2147483649, just past the limit.
    const Case cases[] = {
        {0, Grid(3, 0.0, 1.0), 3, 1.0,
         "At least 4 response coefficients are required for input impulse response\n"},
        {1, Grid(3, 0.0, 1.0), 3, 1.0,
         "At least 4 response coefficients are required for input step response\n"},
        {1, Grid(0, 0.0, 1.0), 0, -1.0,
         "At least 4 response coefficients are required for input step response\n"},
        {2, Grid(3, 0.0, 1.0), 3, 0.0,
         "Inavlid ResponseType is specified, it can be either Impulse Response or Step "
         "Response\n"},
        {-1, Grid(80, 0.0, 1.0), 79, 1.0,
         "Inavlid ResponseType is specified, it can be either Impulse Response or Step "
         "Response\n"},
        {0, Grid(79, 0.0, 1.0), 80, 0.0,
         "Number of coefficients in response must be same as the number of values in time "
         "stamps\n"},
        {0, Grid(4, 0.0, 1.0), 4, 0.0, "SampleRate must be > 0.0\n"},
        {1, Grid(4, 0.0, 1.0), 4, -2.0, "SampleRate must be > 0.0\n"},
        {1, Grid(4, 0.0, 1.0), 4, nan, "SampleRate must be > 0.0\n"},
        {0, Grid(4, 0.0, 1.0), 4, inf, "SampleRate must be > 0.0\n"},
        {0,
         {5e-12, 6e-12, 6e-12, 7e-12},
         4,
         1e12,
         "ResponseTimeStamps[3] = 6e-12  <= ResponseTimeStamps[2] = 6e-12. Time stamps must be "
         "in non-repeating ascending order.\n"},
        {1,
         {0.0, 2.5e-11, 1.234567e-11, 3e-11, 4e-11},
         5,
         1e12,
         "ResponseTimeStamps[3] = 1.23457e-11  <= ResponseTimeStamps[2] = 2.5e-11. Time stamps "
         "must be in non-repeating ascending order.\n"},
        {0,
         {1.0, 2.0, 3.0, 2.0, 5.0},
         5,
         1.0,
         "ResponseTimeStamps[4] = 2  <= ResponseTimeStamps[3] = 3. Time stamps must be in "
         "non-repeating ascending order.\n"},
        {0,
         {0.0, 1.0, nan, 3.0},
         4,
         1.0,
         "ResponseTimeStamps[3] = nan  <= ResponseTimeStamps[2] = 1. Time stamps must be in "
         "non-repeating ascending order.\n"},
        {0,
         {0.0, 1.0, 2.0, 3.0},
         4,
         715827883.0,
         "Too many taps: SampleRate times the span of the time stamps must be below "
         "2147483647\n"},
        {1,
         {0.0, 1.0, 2.0, inf},
         4,
         1.0,
         "Too many taps: SampleRate times the span of the time stamps must be below "
         "2147483647\n"},
    };
    for (const Case& c : cases) {
        // Every response coefficient is 1.0. The count is given separately from the stamps so the
        // two lengths can differ and trigger the mismatch check.
        Filter filter(c.type, c.stamps,
                      std::vector<double>(static_cast<std::size_t>(c.responses), 1.0), c.rate);
        bool result = true;
        EXPECT_EQ(filter.SetupMessages(result), c.message) << c.type << " " << c.stamps.size();
        EXPECT_FALSE(result);
        // A failed Setup on a fresh filter must not leave a partly built tap array behind.
        EXPECT_EQ(filter.m_pdTaps, nullptr);
        EXPECT_EQ(filter.NumberOfTaps, 0);
    }
}

// A German global locale, when installed, would write 6,5e-12; the message must keep the decimal
// point. The stamps show that rebasing runs in place, in order, and stops at the failure. Entries
// 1 and 2 lose 5e-12 (6.5e-12 becomes 1.5e-12) while entry 3 keeps 7e-12, and the message still
// shows the values before rebasing.
TEST(TimeResponseFIR, OrderingMessageIgnoresTheProcessLocaleAndLeavesStampsPartlyRebased) {
    // The classic locale is installed first, so a missing de_DE still leaves a known setting. The
    // returned locale is the one in effect before the test.
    std::locale previous = std::locale::global(std::locale::classic());
    try {
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::runtime_error&) {
        // Locale not installed: the classic one still checks the text.
    }
    Filter filter(0, {5e-12, 6.5e-12, 6.5e-12, 7e-12}, {1.0, 2.0, 3.0, 4.0}, 1e12);
    bool result = true;
    const std::string message = filter.SetupMessages(result);
    std::locale::global(previous);
    EXPECT_EQ(message, "ResponseTimeStamps[3] = 6.5e-12  <= ResponseTimeStamps[2] = 6.5e-12. "
                       "Time stamps must be in non-repeating ascending order.\n");
    EXPECT_EQ(filter.m_Stamps[0], 0.0);
    // EXPECT_NEAR because 6.5e-12 minus 5e-12 is not exactly 1.5e-12 in binary.
    EXPECT_NEAR(filter.m_Stamps[1], 1.5e-12, 1e-24);
    EXPECT_NEAR(filter.m_Stamps[2], 1.5e-12, 1e-24);
    EXPECT_EQ(filter.m_Stamps[3], 7e-12);
}

TEST(TimeResponseFIR, TapsFromImpulseAndStepTables) {
    struct Case {
        int type;
        std::vector<double> stamps, response;
        double rate;
        std::vector<double> taps;
    };
    const Case cases[] = {
        // Exact table values on every second tap, the cubic (here a line) between them.
        {0,
         {0.0, 1.0, 2.0, 3.0},
         {1.0, 2.0, 3.0, 4.0},
         2.0,
         {0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0}},
        // Slope of t^2 from the parabola, times the sample interval.
        {1, {0.0, 1.0, 2.0, 3.0}, {0.0, 1.0, 4.0, 9.0}, 2.0, {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0}},
        {1,
         {10.0, 11.0, 12.0, 13.0, 14.0},
         {0.0, 1.0, 4.0, 9.0, 16.0},
         1.0,
         {0.0, 2.0, 4.0, 6.0, 8.0}},
        // The last point of a step table never enters a derivative.
        {1,
         {10.0, 11.0, 12.0, 13.0, 14.0},
         {0.0, 1.0, 4.0, 9.0, 1000.0},
         1.0,
         {0.0, 2.0, 4.0, 6.0, 8.0}},
        // An impulse table off the tap grid: every tap interpolated.
        {0, {0.0, 0.3, 0.6, 0.9, 1.2}, {0.0, 0.3, 0.6, 0.9, 1.2}, 2.0, {0.0, 0.25, 0.5}},
    };
    for (const Case& c : cases) {
        Filter filter(c.type, c.stamps, c.response, c.rate);
        ASSERT_TRUE(filter.Setup()) << c.type;
        const std::vector<double> taps = filter.Taps();
        ASSERT_EQ(taps.size(), c.taps.size()) << c.type;
        for (std::size_t j = 0; j < taps.size(); ++j)
            EXPECT_NEAR(taps[j], c.taps[j], 1e-13) << c.type << " tap " << j;
    }
}

TEST(TimeResponseFIR, SpikeShowsTheInterpolationWindow) {
    // Zero everywhere but 1 at t = 5; taps every half second. Between stamps the cubic runs
    // through the stamp before t and the three after it, and through the last four points at
    // the end; any other window puts the spike somewhere else.
    std::vector<double> response(8, 0.0);
    response[5] = 1.0;
    Filter filter(0, Grid(8, 0.0, 1.0), response, 2.0);
    ASSERT_TRUE(filter.Setup());
    ASSERT_EQ(filter.NumberOfTaps, 15);
    const std::vector<double> taps = filter.Taps();
    struct Expected {
        int tap;
        double value; // Lagrange cubic through the window, halved
    };
    // For example, tap 9 sits at t = 4.5, between stamps 4 and 5. Its window is 4, 5, 6, 7, where
    // the weight of node 5 is (0.5)(-1.5)(-2.5) / ((1)(-1)(-2)) = 0.9375, halved to 0.46875. Taps
    // 11 and 13 lie past stamp 5, where only the last four points 4..7 can serve.
    const Expected expected[] = {{1, 0.0},     {3, 0.0},  {5, 0.03125},  {7, -0.15625},
                                 {9, 0.46875}, {10, 0.5}, {11, 0.28125}, {13, -0.15625},
                                 {14, 0.0},    {12, 0.0}};
    for (const Expected& e : expected)
        EXPECT_NEAR(taps[static_cast<std::size_t>(e.tap)], e.value, 1e-14) << e.tap;
}

// Shifting every stamp by 2e-12 must not change the taps, because Setup subtracts the first stamp.
// Span 5e-12 at 2.5e12 gives 13 taps, each a response times the 4e-13 interval, so none exceeds
// 3.6e-3 and 1e-12 is a tight tolerance.
TEST(TimeResponseFIR, TapsDependOnlyOnTheRebasedStamps) {
    const std::vector<double> response = {0.0, 4.0e9, 9.0e9, 7.0e9, 2.0e9, 0.5e9};
    Filter atZero(0, Grid(6, 0.0, 1e-12), response, 2.5e12);
    Filter shifted(0, Grid(6, 2e-12, 1e-12), response, 2.5e12);
    ASSERT_TRUE(atZero.Setup());
    ASSERT_TRUE(shifted.Setup());
    ASSERT_EQ(shifted.NumberOfTaps, atZero.NumberOfTaps);
    for (int j = 0; j < atZero.NumberOfTaps; ++j)
        EXPECT_NEAR(shifted.m_pdTaps[j], atZero.m_pdTaps[j], 1e-12) << j;
    EXPECT_EQ(shifted.m_Stamps[0], 0.0);

    // A second Setup on rebased stamps changes nothing and replaces the taps.
    const std::vector<double> stamps = shifted.m_Stamps;
    const std::vector<double> taps = shifted.Taps();
    // Rebased stamps start at zero, so a second Setup subtracts nothing. Stamps and taps must
    // therefore match exactly, not just within a tolerance.
    ASSERT_TRUE(shifted.Setup());
    EXPECT_EQ(shifted.m_Stamps, stamps);
    EXPECT_EQ(shifted.Taps(), taps);
}

TEST(TimeResponseFIR, TapCountsAcrossSamplesPerBit) {
    // Bit time 125 ps, SampleRate = (1 / BitTime) x SamplesPerBit; spans of the equalizer,
    // de-emphasis and pole tables.
    struct Case {
        int samplesPerBit;
        int equalizer, deEmphasis, pole;
    };
    const Case cases[] = {
        {1, 6, 3, 1}, {8, 41, 21, 7}, {32, 162, 81, 26}, {64, 324, 162, 52}, {128, 648, 324, 103}};
    const double bitRate = 1.0 / 1.25e-10;
    for (const Case& c : cases) {
        // For example, 8 samples per bit gives 6.4e10 samples per second. The 632 ps span times
        // that is 40.448, so 41 taps, and a history depth of 43.
        const double rate = c.samplesPerBit * bitRate;
        const std::pair<double, int> spans[] = {
            {632e-12, c.equalizer}, {316e-12, c.deEmphasis}, {100e-12, c.pole}};
        for (const auto& span : spans) {
            // Only the span decides the count; the two inner stamps just keep the table ascending
            // and four entries long.
            Filter filter(0, {0.0, span.first / 4, span.first / 2, span.first},
                          {1.0, 2.0, 3.0, 4.0}, rate);
            ASSERT_TRUE(filter.Setup());
            EXPECT_EQ(filter.NumberOfTaps, span.second) << c.samplesPerBit << " " << span.first;
            EXPECT_EQ(filter.m_History.GetHistoryDepth(),
                      static_cast<std::size_t>(span.second) + 2);
        }
    }
}

// A Setup that fails its own validation leaves the previous tap array in place and unchanged.
TEST(TimeResponseFIR, FailedSetupKeepsEarlierTaps) {
    Filter filter(0, {0.0, 1.0, 2.0, 3.0}, {1.0, 2.0, 3.0, 4.0}, 2.0);
    ASSERT_TRUE(filter.Setup());
    const std::vector<double> taps = filter.Taps();
    filter.SampleRate = 0.0;
    bool result = true;
    filter.SetupMessages(result);
    EXPECT_FALSE(result);
    EXPECT_EQ(filter.Taps(), taps);

    // A failure in the FIR's own checks comes after the new taps are in place.
    filter.SampleRate = 1.0;
    // Zero decimation fails only the base FIR checks, which run after the new taps are built. Span
    // 3 at rate 1 already gives 4 taps although Setup returns false, and both decimation lines are
    // posted.
    filter.Decimation = 0;
    EXPECT_EQ(filter.SetupMessages(result),
              "Decimation must be > 0\nDecimationPhase must be < Decimation ratio\n");
    EXPECT_FALSE(result);
    EXPECT_EQ(filter.NumberOfTaps, 4);
}

// At rate 1 the interval is 1 and every stamp falls on a tap, so the taps equal the table 1, 2, 3,
// 4. A unit impulse fed one sample per Run therefore returns the table followed by zeros.
TEST(TimeResponseFIR, FiltersWithItsTapsAndCopiesOwnTheirs) {
    Filter filter(0, {0.0, 1.0, 2.0, 3.0}, {1.0, 2.0, 3.0, 4.0}, 1.0);
    ASSERT_TRUE(filter.Setup());
    double in = 0.0, out = 0.0;
    filter.Input.SetBuffer(&in, 1, 1, 0);
    filter.Output.SetBuffer(&out, 1, 1, 0);
    ASSERT_TRUE(filter.Initialize());
    std::vector<double> impulse;
    for (int n = 0; n < 6; ++n) {
        in = n == 0 ? 1.0 : 0.0;
        ASSERT_TRUE(filter.Run());
        impulse.push_back(out);
    }
    EXPECT_EQ(impulse, (std::vector<double>{1.0, 2.0, 3.0, 4.0, 0.0, 0.0}));

    // Copy construction allocates its own tap array with equal values, so the pointers differ
    // while the contents match. Assignment below is checked the same way.
    TimeResponseFIR copy(filter);
    EXPECT_NE(copy.m_pdTaps, filter.m_pdTaps);
    EXPECT_EQ(std::vector<double>(copy.m_pdTaps, copy.m_pdTaps + copy.NumberOfTaps), filter.Taps());

    TimeResponseFIR assigned;
    assigned = copy;
    EXPECT_NE(assigned.m_pdTaps, copy.m_pdTaps);
    { TimeResponseFIR gone(copy); }
    // The original's taps outlive a copy's destruction; the copy runs on its own history.
    double copyIn = 1.0, copyOut = 0.0;
    // Destroying a third copy and finalizing the original must leave both usable. The copy's
    // output of 1 for input 1 means only the first tap met a nonzero sample, and the original
    // still reports its four taps.
    copy.Input.SetBuffer(&copyIn, 1, 1, 0);
    copy.Output.SetBuffer(&copyOut, 1, 1, 0);
    filter.Finalize();
    ASSERT_TRUE(copy.Run());
    EXPECT_EQ(copyOut, 1.0);
    EXPECT_EQ(filter.Taps(), (std::vector<double>{1.0, 2.0, 3.0, 4.0}));
}

} // namespace
