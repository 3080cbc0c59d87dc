// The transmitter library as a simulator sees it: loaded at run time, driven only through its
// three exported entry points. Expected waveforms come from a plain evaluation of the
// transmitter's transfer on the same tables, so every comparison is bit for bit.
#include "AmiTestSupport.h"
#include "DoradoTables.h"
#include "PortableMath.h"
#include "SinglePoleTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace AmiTestSupport;
using Kestrel::PortableMath::Tanh;

// Same 125 ps bit time as the receiver tests, so 64 samples per bit gives a 1.953125e-12 s
// interval.
constexpr double BitTime = 1.25e-10;
// Pre-filled into the clock times so a test can tell which entries GetWave wrote.
constexpr double ClockSentinel = Instance::ClockSentinel;
const std::string RunSentence = "Error occurred in Dorado::Run(). ";
const std::string SetupSentence = "Error occurred in Dorado::Setup(). ";
// Joined with the other sentences in the order VOD_Level, DE_Level, gain_debugonly, as
// ParameterMessages expects.
const std::string VodLevelSentence =
    "The IBIS-AMI model, Dorado, is unable to initialize the parameter VOD_Level from the "
    "AMI_Init arguments.  The model will use the default setting. ";
const std::string DeLevelSentence =
    "The IBIS-AMI model, Dorado, is unable to initialize the parameter DE_Level from the "
    "AMI_Init arguments.  The model will use the default setting. ";
const std::string GainSentence =
    "The IBIS-AMI model, Dorado, is unable to initialize the parameter gain_debugonly from the "
    "AMI_Init arguments.  The model will use the default setting. ";

// The gain pair of each amplitude level, level 0 first, and the stage's output for an input
// of 1 rounded to six places.
struct AmplitudeLevel {
    // Gain applied inside tanh.
    double pre;
    // Gain applied after tanh, which is also the level's saturation bound, since |tanh| is at most
    // 1.
    double post;
    double outputForOne;
};
// Level 1's pre gain is written as a hexadecimal float to pin its exact double. It is one ulp
// below the double nearest 1.92269586, as the amplitude check asserts.
const AmplitudeLevel Amplitude[8] = {
    {2.1388395, 0.353, 0.343338},  {0x1.ec35cbbedac6ap+0, 0.406, 0.389004},
    {1.78872232, 0.461, 0.435933}, {1.62162, 0.518, 0.479077},
    {1.494834, 0.582, 0.526250},   {1.3318375, 0.657, 0.571391},
    {1.2021484, 0.742, 0.619057},  {1.134975, 0.815, 0.662363},
};

// Loaded once from KESTREL_MODEL_DORADO on the first call and shared by every test in this file.
Library& Dorado() {
    static Library library(KESTREL_MODEL_DORADO);
    return library;
}

// One AMI instance from AMI_Init to AMI_Close.
class Transmitter : public Instance {
public:
    explicit Transmitter(const std::string& parameters, double samplesPerBit = 64.0)
        : Instance(Dorado(), parameters, BitTime, BitTime / samplesPerBit) {}
    Transmitter(const std::string& parameters, double bitTime, double sampleInterval)
        : Instance(Dorado(), parameters, bitTime, sampleInterval) {}
};

// The transmitter's transfer: de-emphasis filter `filter` (table T(filter + 1)), the 12.5 GHz
// pole, post * tanh(pre * w) of amplitude level `level`, then the final gain.
std::vector<double> Expected(int filter, int level, double gain, const std::vector<double>& x,
                             double samplesPerBit = 64.0) {
    namespace De = Kestrel::DoradoTables;
    namespace Pole = Kestrel::SinglePoleTables;
    // Same order of operations as the receiver's expected transfer: at 64 samples per bit this
    // gives 511999999999.99994.
    const double sampleRate = 1.0 / BitTime * samplesPerBit;
    const std::vector<double> u =
        Convolve(Taps(De::DeemphasisResponses[filter], De::DeemphasisTimeStamps,
                      De::DeemphasisPointCount, sampleRate),
                 x);
    // Pole table index 3 is the fourth single-pole table, the 12.5e9 Hz row.
    std::vector<double> y =
        Convolve(Taps(Pole::Responses[3], Pole::TimeStamps, Pole::PointCount, sampleRate), u);
    // The parentheses fix the rounding order: post times tanh first, then the final gain. With
    // gain 1 the result equals post * tanh exactly.
    for (double& s : y)
        s = gain * (Amplitude[level].post * Tanh(Amplitude[level].pre * s));
    return y;
}

// gain defaults to the text "1", so most tests give only the two levels.
std::string Parameters(const std::string& vodLevel, const std::string& deLevel,
                       const std::string& gain = "1") {
    return "(Dorado (VOD_Level " + vodLevel + ") (DE_Level " + deLevel + ") (gain_debugonly " +
           gain + "))";
}

TEST(DoradoAmi, LibraryExportsTheThreeEntryPoints) {
    ASSERT_NE(Dorado().Init, nullptr);
    ASSERT_NE(Dorado().GetWave, nullptr);
    ASSERT_NE(Dorado().Close, nullptr);
}

// A negative gain and a fractional DE_Level are accepted silently. Only the gain missing reports
// only GainSentence. The wrong root name, an unclosed list or an empty string reports all three
// parameters.
TEST(DoradoAmi, ParameterMessages) {
    ExpectParameterMessages(
        Dorado(), BitTime,
        {
            {"(Dorado (VOD_Level 7) (DE_Level 1) (gain_debugonly 1))", ""},
            {"(Dorado(gain_debugonly -0.5)(DE_Level 3.5)(VOD_Level 2))", ""},
            {"(Dorado (VOD_Level 7) (DE_Level 1))", GainSentence},
            {"", VodLevelSentence + DeLevelSentence + GainSentence},
            {"(Dorado (VOD_Level 7) (DE_Level 1)",
             VodLevelSentence + DeLevelSentence + GainSentence},
            {"(Corvina (VOD_Level 7) (DE_Level 1) (gain_debugonly 1))",
             VodLevelSentence + DeLevelSentence + GainSentence},
            {"(Dorado (DE_Level 2))", VodLevelSentence + GainSentence},
            {"(Dorado (VOD_Level True) (DE_Level 1) (gain_debugonly 1))", VodLevelSentence},
            {"(Dorado (VOD_Level 3) (DE_Level low) (gain_debugonly 1))", DeLevelSentence},
            {"(Dorado (VOD_Level 3) (DE_Level 1) (gain_debugonly \"two\"))", GainSentence},
        });
}

TEST(DoradoAmi, AmplitudeLevelsMatchTheirStatedOutputs) {
    // The test's own constants, against the stated outputs for an input of 1.
    for (const AmplitudeLevel& level : Amplitude) {
        // Checks the test's own constants: the output for an input of 1 within 5e-7. The odd
        // symmetry of post * Tanh must hold exactly, bit for bit.
        EXPECT_NEAR(level.post * Tanh(level.pre), level.outputForOne, 5e-7);
        EXPECT_EQ(level.post * Tanh(-level.pre), -(level.post * Tanh(level.pre)));
    }
    // Gain 11 sits one unit in the last place below the double nearest to 1.92269586.
    EXPECT_EQ(std::nextafter(1.92269586, 0.0), Amplitude[1].pre);
}

TEST(DoradoAmi, LevelsSelectDeemphasisAndAmplitudeAndGainScales) {
    struct Case {
        const char* vodLevel;
        const char* deLevel;
        const char* gain;
        int filter; // de-emphasis filter k, table T(k + 1)
        int level;  // amplitude level
        double gainValue;
    };
    // DE_Level rounds to d and selects table 7 - d: 1 → 6, 0.5 → 6, 0.49 → 7, 6.5 → 0, 3 → 4.
    // VOD_Level rounds to the amplitude level: 6.5 → 7, 0.49 → 0, -0.4 → 0. gain_debugonly is used
    // unrounded.
    const Case cases[] = {
        {"7", "1", "1", 6, 7, 1.0},     {"7", "0.5", "1", 6, 7, 1.0},
        {"7", "0.49", "1", 7, 7, 1.0},  {"7", "-0.4", "1", 7, 7, 1.0},
        {"7", "6.5", "1", 0, 7, 1.0},   {"7", "7.4", "1", 0, 7, 1.0},
        {"7", "7.49", "1", 0, 7, 1.0},  {"6.5", "3", "1", 4, 7, 1.0},
        {"7.4", "3", "1", 4, 7, 1.0},   {"0.49", "3", "1", 4, 0, 1.0},
        {"-0.4", "2", "1", 5, 0, 1.0},  {"4", "4", "1", 3, 4, 1.0},
        {"2", "5", "-1", 2, 2, -1.0},   {"1", "0", "2.5", 7, 1, 2.5},
        {"5", "6", "1e-3", 1, 5, 1e-3},
    };
    // 400 samples cover the 162 de-emphasis and 52 pole taps at 64 samples per bit.
    const std::vector<double> input = Impulse(400);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("VOD_Level ") + c.vodLevel + ", DE_Level " + c.deLevel +
                     ", gain_debugonly " + c.gain);
        Transmitter tx(Parameters(c.vodLevel, c.deLevel, c.gain));
        ASSERT_EQ(tx.InitResult, 1);
        std::vector<double> wave = input;
        EXPECT_EQ(tx.GetWave(wave), 1);
        ExpectSameBits(wave, Expected(c.filter, c.level, c.gainValue, input));
    }

    // All three parameters missing: the defaults 7, 1 and 1.
    Transmitter tx("");
    std::vector<double> wave = input;
    EXPECT_EQ(tx.GetWave(wave), 1);
    ExpectSameBits(wave, Expected(6, 7, 1.0, input));
}

// All 8 × 8 level pairs, each on a new instance. Table 7 - de follows the DE_Level mapping.
TEST(DoradoAmi, PrbsThroughEveryLevelPairMatchesTheTransfer) {
    const std::vector<double> input = Prbs(1500);
    for (int de = 0; de < 8; ++de) {
        for (int vod = 0; vod < 8; ++vod) {
            SCOPED_TRACE("DE_Level " + std::to_string(de) + ", VOD_Level " + std::to_string(vod));
            Transmitter tx(Parameters(std::to_string(vod), std::to_string(de)));
            std::vector<double> wave = input;
            EXPECT_EQ(tx.GetWave(wave), 1);
            ExpectSameBits(wave, Expected(7 - de, vod, 1.0, input));
        }
    }
}

// Gain 0 must give exact zeros. Gain -1 must give the exact negation of the gain 1 output, because
// multiplying by -1 only flips the sign bit.
TEST(DoradoAmi, GainZeroWritesZerosAndMinusOneInverts) {
    const std::vector<double> input = Prbs(800);
    Transmitter plain(Parameters("3", "5", "1"));
    std::vector<double> reference = input;
    ASSERT_EQ(plain.GetWave(reference), 1);

    Transmitter zero(Parameters("3", "5", "0"));
    std::vector<double> wave = input;
    EXPECT_EQ(zero.GetWave(wave), 1);
    for (double y : wave)
        ASSERT_EQ(y, 0.0);

    Transmitter inverted(Parameters("3", "5", "-1"));
    wave = input;
    EXPECT_EQ(inverted.GetWave(wave), 1);
    for (double& y : reference)
        y = -y;
    ExpectSameBits(wave, reference);

    // Zero in, zero out: the histories start cleared and tanh(0) is 0.
    Transmitter quiet("");
    std::vector<double> zeros(500, 0.0);
    EXPECT_EQ(quiet.GetWave(zeros), 1);
    ExpectSameBits(zeros, std::vector<double>(500, 0.0));
}

// DE_Level 7 selects table 0. From sample 500 on, well past the 213 samples (162 + 52 - 1) of
// response, every output must equal ±post exactly.
TEST(DoradoAmi, LargeStepSaturatesAtThePostTanhGainExactly) {
    for (int level = 0; level < 8; ++level) {
        for (double step : {100.0, -100.0}) {
            SCOPED_TRACE("VOD_Level " + std::to_string(level) + ", step " + std::to_string(step));
            Transmitter tx(Parameters(std::to_string(level), "7"));
            std::vector<double> wave(1000, step);
            ASSERT_EQ(tx.GetWave(wave), 1);
            const double bound = step > 0 ? Amplitude[level].post : -Amplitude[level].post;
            for (double y : wave)
                ASSERT_LE(std::fabs(y), Amplitude[level].post);
            for (std::size_t i = 500; i < wave.size(); ++i)
                ASSERT_EQ(wave[i], bound) << "sample " << i;
        }
    }
}

TEST(DoradoAmi, ImpulseResponseSpansBothFiltersAtEverySampleRate) {
    struct Case {
        double samplesPerBit;
        int deemphasisTaps;
        int poleTaps;
    };
    // Tap counts per sample rate for the de-emphasis and pole filters. At 64 samples per bit: 162
    // + 52 - 1 = 214.
    const Case cases[] = {{8, 21, 7}, {16, 41, 13}, {32, 81, 26}, {64, 162, 52}, {128, 324, 103}};
    for (const Case& c : cases) {
        SCOPED_TRACE("samples per bit " + std::to_string(c.samplesPerBit));
        Transmitter tx(Parameters("7", "4"), c.samplesPerBit);
        ASSERT_EQ(tx.InitResult, 1);
        const std::vector<double> input = Impulse(c.deemphasisTaps + c.poleTaps + 20);
        std::vector<double> wave = input;
        ASSERT_EQ(tx.GetWave(wave), 1);
        // DE_Level 4 selects table 3.
        ExpectSameBits(wave, Expected(3, 7, 1.0, input, c.samplesPerBit));

        // The response of two filters in series lasts exactly as long as both together.
        EXPECT_EQ(ResponseLength(wave),
                  static_cast<std::size_t>(c.deemphasisTaps + c.poleTaps - 1));
    }
}

TEST(DoradoAmi, OutOfRangeLevelsFailEveryRunWithTheRangeLines) {
    // Both selections compare against 8 levels. Each line names the rounded parameter value, not
    // the table index: DE_Level 7.5 is rejected as 8 even though its table would be 7 - 8.
    auto line = [](const std::string& value) { return RangeLine(value, 8); };
    struct Case {
        const char* vodLevel;
        const char* deLevel;
        std::string linesPerSample; // de-emphasis selector, then Mux 1 and Mux 2
    };
    // VOD_Level appears twice, once per multiplexer. In the combined case, the DE_Level line comes
    // first.
    const Case cases[] = {
        {"7", "7.5", line("8")},
        {"7", "-0.5", line("-1")},
        {"7.5", "1", line("8") + line("8")},
        {"-0.5", "1", line("-1") + line("-1")},
        {"8", "-1", line("-1") + line("8") + line("8")},
        // NaN, infinities and values beyond the 32-bit range all round to the same rejected
        // control value.
        {"7", "NaN", line("-2147483648")},
        {"7", "inf", line("-2147483648")},
        {"7", "4e9", line("-2147483648")},
        {"-inf", "1", line("-2147483648") + line("-2147483648")},
        {"nan", "1", line("-2147483648") + line("-2147483648")},
        {"1e999", "1", line("-2147483648") + line("-2147483648")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("VOD_Level ") + c.vodLevel + ", DE_Level " + c.deLevel);
        Transmitter tx(Parameters(c.vodLevel, c.deLevel));
        ExpectBlockRejected(tx, c.linesPerSample);
    }
}

TEST(DoradoAmi, FailingRunsAppendTheirSentenceWhereMsgPoints) {
    // DE_Level 7.5 makes every run fail, and the missing gain makes AMI_Init report GainSentence
    // first. RunSentence must follow that text.
    Transmitter tx("(Dorado (VOD_Level 7) (DE_Level 7.5))");
    ExpectRunSentencesAppendedInPlace(tx, GainSentence, RunSentence);
}

TEST(DoradoAmi, BlockSplitsDoNotChangeTheWaveform) {
    // Each split totals 1024 samples: 512 + 0 + 512, 1 + 7 + 300 + 1 + 715, and 1024 single
    // samples.
    ExpectBlockSplitsDoNotChangeTheWaveform(
        Dorado(), BitTime, Parameters("5", "6"),
        {{512, 0, 512}, {1, 7, 300, 1, 715}, std::vector<std::size_t>(1024, 1)});
}

TEST(DoradoAmi, InterleavedInstancesEqualEachRunAlone) {
    ExpectInterleavedInstancesEqualEachRunAlone(Dorado(), BitTime, Parameters("2", "0", "0.5"),
                                                Parameters("7", "7"));
}

TEST(DoradoAmi, TimesThatGiveNoSampleRateFailSetup) {
    ExpectTimesWithoutSampleRateFailSetup(Dorado(), "Dorado", Parameters("7", "1"));
}

TEST(DoradoAmi, SampleIntervalAboveTwoBitTimesFailsInTheFilters) {
    // 8 + 6 is one count per filter: 8 de-emphasis filters and 6 pole filters.
    ExpectSetupFailsInEveryFilter(Dorado(), Parameters("7", "1"), 8 + 6, SetupSentence);
}

TEST(DoradoAmi, SamplesPerBitRoundHalfUp) {
    // 63.5 rounds to 64 and 63.49 to 63: the impulse response shows which rate is in use.
    const std::vector<double> input = Impulse(300);
    Transmitter up(Parameters("6", "2"), BitTime, BitTime / 63.5);
    std::vector<double> wave = input;
    ASSERT_EQ(up.GetWave(wave), 1);
    ExpectSameBits(wave, Expected(5, 6, 1.0, input, 64.0));

    Transmitter down(Parameters("6", "2"), BitTime, BitTime / 63.49);
    wave = input;
    ASSERT_EQ(down.GetWave(wave), 1);
    ExpectSameBits(wave, Expected(5, 6, 1.0, input, 63.0));
}

TEST(DoradoAmi, FiltersStayWithinTheirMemoryBudget) {
    namespace De = Kestrel::DoradoTables;
    namespace Pole = Kestrel::SinglePoleTables;
    // The pole bank holds all six tables. 159716 is the budget passed for both banks together.
    ExpectFilterMemoryBudget(Dorado(), "Dorado", Parameters("7", "1"),
                             {
                                 {8, De::DeemphasisTimeStamps, De::DeemphasisPointCount},
                                 {6, Pole::TimeStamps, Pole::PointCount},
                             },
                             159716);
}

#if defined(KESTREL_TEST_ADDRESS_SPACE_LIMIT)
// Built only when KESTREL_TEST_ADDRESS_SPACE_LIMIT is defined.
TEST(DoradoAmi, LargeBlockNeedsNoMemoryOfItsOwn) {
    ExpectLargeBlockNeedsNoMemory(Dorado(), Parameters("7", "1"), BitTime);
}
#endif

TEST(DoradoAmi, CallerMistakesNeverCrash) {
    ExpectCallerMistakesNeverCrash(Dorado(), "Dorado", BitTime,
                                   "(Dorado (VOD_Level 7) (DE_Level 1) (gain_debugonly 1))");
}

TEST(DoradoAmi, EmptyBlockLeavesTheWaveAndWritesTheEndMark) {
    Transmitter tx("");
    double sample = 0.75;
    double clockTimes[2] = {ClockSentinel, ClockSentinel};
    // Calls AMI_GetWave directly with a size of 0 and no parameters-out pointer. The one sample
    // must stay untouched, only the first clock time becomes the end mark -1, and the second keeps
    // the sentinel.
    EXPECT_EQ(Dorado().GetWave(&sample, 0, clockTimes, nullptr, tx.Handle), 1);
    EXPECT_EQ(sample, 0.75);
    EXPECT_EQ(clockTimes[0], -1.0);
    EXPECT_EQ(clockTimes[1], ClockSentinel);
}

TEST(DoradoAmi, ManyBlocksThenClose) {
    // 100 blocks of 256 PRBS samples at a non-default gain, then AMI_Close when tx goes out of
    // scope.
    Transmitter tx(Parameters("3", "6", "0.8"));
    ASSERT_EQ(tx.InitResult, 1);
    std::vector<double> wave;
    for (int call = 0; call < 100; ++call) {
        wave = Prbs(256);
        ASSERT_EQ(tx.GetWave(wave), 1);
    }
}

} // namespace
