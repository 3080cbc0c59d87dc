// The receiver library as a simulator sees it: loaded at run time, driven only through its
// three exported entry points. Expected waveforms come from a plain evaluation of the
// receiver's transfer on the same tables, so every comparison is bit for bit.
#include "AmiTestSupport.h"
#include "CorvinaTables.h"
#include "PortableMath.h"
#include "SinglePoleTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Kestrel::PortableMath::Tanh;
using namespace AmiTestSupport;

// Bit time of 125 ps. At the default 64 samples per bit, each Receiver gets a sample interval of
// 1.25e-10 / 64 = 1.953125e-12 s.
constexpr double BitTime = 1.25e-10;
// These sentences are compared verbatim. Each ends in a space, so they can be joined: a parameter
// string missing both values expects EqLevelSentence + LimitSentence, in that order.
const std::string RunSentence = "Error occurred in Corvina::Run(). ";
const std::string SetupSentence = "Error occurred in Corvina::Setup(). ";
const std::string EqLevelSentence =
    "The IBIS-AMI model, Corvina, is unable to initialize the parameter EQ_Level from the "
    "AMI_Init arguments.  The model will use the default setting. ";
const std::string LimitSentence =
    "The IBIS-AMI model, Corvina, is unable to initialize the parameter Limit from the "
    "AMI_Init arguments.  The model will use the default setting. ";

// The function-local static builds the library from KESTREL_MODEL_CORVINA on the first call. Every
// test in this file then shares that one loaded instance.
Library& Corvina() {
    static Library library(KESTREL_MODEL_CORVINA);
    return library;
}

// One AMI instance from AMI_Init to AMI_Close.
class Receiver : public Instance {
public:
    // Derives the sample interval from a sample count per bit. The default 64 gives BitTime / 64.
    explicit Receiver(const std::string& parameters, double samplesPerBit = 64.0)
        : Instance(Corvina(), parameters, BitTime, BitTime / samplesPerBit) {}
    // Takes the sample interval as given. This is for intervals that are not a whole fraction of
    // the bit time, such as BitTime / 63.5 in SamplesPerBitRoundHalfUp.
    Receiver(const std::string& parameters, double bitTime, double sampleInterval)
        : Instance(Corvina(), parameters, bitTime, sampleInterval) {}
};

// The receiver's transfer for equalizer table `level` (0-based) of `bank` (1 or 2), the
// 15 GHz pole and the limiter curve that goes with the bank.
std::vector<double> Expected(int bank, int level, const std::vector<double>& x,
                             double samplesPerBit = 64.0) {
    namespace Eq = Kestrel::CorvinaTables;
    namespace Pole = Kestrel::SinglePoleTables;
    // Evaluated in this order, 1 / 1.25e-10 gives 7999999999.999999, and times 64 gives
    // 511999999999.99994. These are the exact bit rate and sample rate that CorvinaModel expects
    // the model to derive. Keep the expression as written so the taps match bit for bit.
    const double sampleRate = 1.0 / BitTime * samplesPerBit;
    // Bank 1 selects Equalizer1Responses. Any other bank value selects Equalizer2Responses.
    const auto& responses = bank == 1 ? Eq::Equalizer1Responses : Eq::Equalizer2Responses;
    // Builds the taps for table `level` from its time stamps at the sample rate. The input is
    // convolved with them first, before the gain and pole stages.
    std::vector<double> v = Convolve(
        Taps(responses[level], Eq::EqualizerTimeStamps, Eq::EqualizerPointCount, sampleRate), x);
    // Bank output gains are 0.8327 for bank 1 and 2.985 for bank 2. These match the OutputGain
    // values that CorvinaModel reads from Subnetwork1 and Subnetwork2.
    for (double& s : v)
        s = (bank == 1 ? 0.8327 : 2.985) * s;
    // Pole table index 4 is the fifth single-pole table, the 15e9 Hz row in the SinglePoleTables
    // checks.
    std::vector<double> w =
        Convolve(Taps(Pole::Responses[4], Pole::TimeStamps, Pole::PointCount, sampleRate), v);
    // Limiter curve of the bank. Because tanh stays within ±1, bank 1 output stays within ±0.4 and
    // bank 2 within ±0.3, which LargeStepSaturatesTheLimiterExactly relies on.
    for (double& s : w)
        s = bank == 1 ? 0.4 * Tanh(0.92 * s) : 0.3 * Tanh(4.1 * s);
    return w;
}

// Values are spliced in as raw text, so tests can pass fractions, NaN, infinities or out-of-range
// numbers exactly as a simulator would.
std::string Parameters(const std::string& eqLevel, const std::string& limit) {
    return "(Corvina (EQ_Level " + eqLevel + ") (Limit " + limit + "))";
}

// Each of AMI_Init, AMI_GetWave and AMI_Close must resolve in the loaded library.
TEST(CorvinaAmi, LibraryExportsTheThreeEntryPoints) {
    ASSERT_NE(Corvina().Init, nullptr);
    ASSERT_NE(Corvina().GetWave, nullptr);
    ASSERT_NE(Corvina().Close, nullptr);
}

// Each pair is an AMI_Init parameter string and the exact message expected from it. Parameter
// order and spacing do not matter, and 3.5 is accepted silently. An empty string, an unclosed list
// or the wrong root name reports both parameters. A missing or non-numeric value reports only its
// own parameter.
TEST(CorvinaAmi, ParameterMessages) {
    ExpectParameterMessages(
        Corvina(), BitTime,
        {
            {"(Corvina (EQ_Level 5) (Limit 0))", ""},
            {"(Corvina(Limit 1)(EQ_Level 3.5))", ""},
            {"", EqLevelSentence + LimitSentence},
            {"(Corvina (EQ_Level 5) (Limit 0)", EqLevelSentence + LimitSentence},
            {"(Other (EQ_Level 5) (Limit 0))", EqLevelSentence + LimitSentence},
            {"(Corvina (Limit 1))", EqLevelSentence},
            {"(Corvina (EQ_Level 7))", LimitSentence},
            {"(Corvina (EQ_Level True) (Limit 0))", EqLevelSentence},
            {"(Corvina (EQ_Level high) (Limit 0))", EqLevelSentence},
            {"(Corvina (EQ_Level 4) (Limit \"one\"))", LimitSentence},
        });
}

// Traces how the values round. EQ_Level picks a table index: 4.5 → 5, 4.49 → 4, -0.4 → 0, 15.4 →
// 15. Limit picks the bank: -0.49 and 0.49 give bank 1, while 0.5 and 1.49 give bank 2.
TEST(CorvinaAmi, LevelsSelectBankTableAndCurve) {
    struct Case {
        const char* eqLevel;
        const char* limit;
        int bank;  // also the limiter curve: bank 1 with 0.4 tanh(0.92 w)
        int table; // 0-based: table T(table + 1)
    };
    const Case cases[] = {
        {"5", "0", 1, 5},   {"4.5", "0", 1, 5},   {"4.49", "0", 1, 4}, {"-0.4", "0", 1, 0},
        {"0", "0", 1, 0},   {"15.4", "0", 1, 15}, {"15", "1", 2, 15},  {"5", "1", 2, 5},
        {"5", "0.5", 2, 5}, {"3", "-0.49", 1, 3}, {"3", "1.49", 2, 3}, {"9", "0.49", 1, 9},
    };
    // 700 samples exceed the 324 equalizer and 52 pole taps at 64 samples per bit, so the whole
    // impulse response lies inside the block.
    const std::vector<double> input = Impulse(700);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("EQ_Level ") + c.eqLevel + ", Limit " + c.limit);
        Receiver rx(Parameters(c.eqLevel, c.limit));
        // GetWave is only exercised on an instance whose AMI_Init returned 1.
        ASSERT_EQ(rx.InitResult, 1);
        // GetWave filters in place, so it works on a copy and input stays the reference.
        std::vector<double> wave = input;
        EXPECT_EQ(rx.GetWave(wave), 1);
        ExpectSameBits(wave, Expected(c.bank, c.table, input));
    }

    // Both parameters missing: the defaults 5 and 0.
    Receiver rx("");
    std::vector<double> wave = input;
    EXPECT_EQ(rx.GetWave(wave), 1);
    ExpectSameBits(wave, Expected(1, 5, input));
}

// 16 levels by 2 Limit values gives 32 instances, each new. Limit + 1 is the bank Expected takes.
TEST(CorvinaAmi, PrbsThroughEveryLevelMatchesTheTransfer) {
    const std::vector<double> input = Prbs(1000);
    for (int level = 0; level < 16; ++level) {
        for (int limit = 0; limit <= 1; ++limit) {
            SCOPED_TRACE("EQ_Level " + std::to_string(level) + ", Limit " + std::to_string(limit));
            Receiver rx(Parameters(std::to_string(level), std::to_string(limit)));
            std::vector<double> wave = input;
            EXPECT_EQ(rx.GetWave(wave), 1);
            ExpectSameBits(wave, Expected(limit + 1, level, input));
        }
    }
}

// A step of ±100 drives tanh into saturation. Every sample must stay within the bound. From sample
// 1000 on, the output must equal the bound exactly, which is well past the 375 samples (324 + 52 -
// 1) the impulse response lasts at 64 samples per bit.
TEST(CorvinaAmi, LargeStepSaturatesTheLimiterExactly) {
    struct Case {
        const char* limit;
        double step;
        double bound;
    };
    const Case cases[] = {
        {"0", 100.0, 0.4}, {"0", -100.0, -0.4}, {"1", 100.0, 0.3}, {"1", -100.0, -0.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("Limit ") + c.limit + ", step " + std::to_string(c.step));
        Receiver rx(Parameters("15", c.limit));
        std::vector<double> wave(2000, c.step);
        ASSERT_EQ(rx.GetWave(wave), 1);
        for (double y : wave)
            ASSERT_LE(std::fabs(y), std::fabs(c.bound));
        for (std::size_t i = 1000; i < wave.size(); ++i)
            ASSERT_EQ(wave[i], c.bound) << "sample " << i;
    }
}

TEST(CorvinaAmi, ImpulseResponseSpansBothFiltersAtEverySampleRate) {
    struct Case {
        double samplesPerBit;
        int equalizerTaps;
        int poleTaps;
    };
    // Tap counts per sample rate, which are the same for every equalizer table and for the pole
    // filter. At 64 samples per bit: 324 + 52 - 1 = 375 samples of response.
    const Case cases[] = {{1, 6, 1}, {8, 41, 7}, {32, 162, 26}, {64, 324, 52}, {128, 648, 103}};
    for (const Case& c : cases) {
        SCOPED_TRACE("samples per bit " + std::to_string(c.samplesPerBit));
        Receiver rx(Parameters("7", "0"), c.samplesPerBit);
        ASSERT_EQ(rx.InitResult, 1);
        // 20 extra samples leave room after the response ends, so its measured length can fall
        // short of the block.
        const std::vector<double> input = Impulse(c.equalizerTaps + c.poleTaps + 20);
        std::vector<double> wave = input;
        ASSERT_EQ(rx.GetWave(wave), 1);
        ExpectSameBits(wave, Expected(1, 7, input, c.samplesPerBit));

        // The response of two filters in series lasts exactly as long as both together.
        EXPECT_EQ(ResponseLength(wave), static_cast<std::size_t>(c.equalizerTaps + c.poleTaps - 1));
    }
}

// Each expected line names the rounded value that was rejected, together with the selector's size:
// 16 tables for EQ_Level, 2 banks for Limit. For example, 15.5 is rejected as 16 and -0.5 as -1.
TEST(CorvinaAmi, OutOfRangeLevelsFailEveryRunWithTheRangeLines) {
    const std::string eq16 = RangeLine("16", 16);
    const std::string eqMinus1 = RangeLine("-1", 16);
    const std::string limit2 = RangeLine("2", 2);
    const std::string limitMinus1 = RangeLine("-1", 2);
    // NaN, infinities and values beyond the 32-bit range all round to the same rejected
    // control value.
    const std::string eqUnrepresentable = RangeLine("-2147483648", 16);
    // The same rejected value reported against the two-way Limit selection.
    const std::string limitUnrepresentable = RangeLine("-2147483648", 2);
    struct Case {
        const char* eqLevel;
        const char* limit;
        std::string linesPerSample; // bank 2, bank 1, top selector, limiter
    };
    // An out-of-range EQ_Level is reported by both equalizer banks whatever the Limit. When both
    // parameters are out of range, the EQ_Level lines come before the Limit lines.
    const Case cases[] = {
        {"15.5", "0", eq16 + eq16},
        {"16", "1", eq16 + eq16},
        {"-0.5", "0", eqMinus1 + eqMinus1},
        {"5", "1.5", limit2 + limit2},
        {"5", "2", limit2 + limit2},
        {"5", "-0.5", limitMinus1 + limitMinus1},
        {"16", "2", eq16 + eq16 + limit2 + limit2},
        {"NaN", "0", eqUnrepresentable + eqUnrepresentable},
        {"inf", "1", eqUnrepresentable + eqUnrepresentable},
        {"-1e999", "0", eqUnrepresentable + eqUnrepresentable},
        {"4e9", "0", eqUnrepresentable + eqUnrepresentable},
        {"5", "nan", limitUnrepresentable + limitUnrepresentable},
        {"5", "-inf", limitUnrepresentable + limitUnrepresentable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("EQ_Level ") + c.eqLevel + ", Limit " + c.limit);
        Receiver rx(Parameters(c.eqLevel, c.limit));
        ExpectBlockRejected(rx, c.linesPerSample);
    }
}

// EQ_Level 16 makes every run fail, and a missing Limit makes AMI_Init report LimitSentence first.
// The check expects RunSentence appended after that existing text.
TEST(CorvinaAmi, FailingRunsAppendTheirSentenceWhereMsgPoints) {
    Receiver rx("(Corvina (EQ_Level 16))");
    ExpectRunSentencesAppendedInPlace(rx, LimitSentence, RunSentence);
}

// Block sizes, including an empty block between two blocks of 512.
TEST(CorvinaAmi, BlocksFormOneContinuousWaveform) {
    ExpectBlockSplitsDoNotChangeTheWaveform(Corvina(), BitTime, Parameters("11", "1"),
                                            {{512, 0, 512}});
}

// Two instances with different banks and tables must not share filter state.
TEST(CorvinaAmi, InterleavedInstancesEqualEachRunAlone) {
    ExpectInterleavedInstancesEqualEachRunAlone(Corvina(), BitTime, Parameters("2", "0"),
                                                Parameters("13", "1"));
}

TEST(CorvinaAmi, TimesThatGiveNoSampleRateFailSetup) {
    ExpectTimesWithoutSampleRateFailSetup(Corvina(), "Corvina", Parameters("5", "0"));
}

// 16 + 16 + 6 is one count per filter: 16 equalizer filters in each of the two banks plus the 6
// pole filters.
TEST(CorvinaAmi, SampleIntervalAboveTwoBitTimesFailsInTheFilters) {
    ExpectSetupFailsInEveryFilter(Corvina(), Parameters("5", "0"), 16 + 16 + 6, SetupSentence);
}

// The model rounds the samples-per-bit ratio, 1.25e-10 over the interval, to a whole number.
// Expected is then evaluated at that whole rate.
TEST(CorvinaAmi, SamplesPerBitRoundHalfUp) {
    // 63.5 rounds to 64 and 63.49 to 63: the impulse response shows which rate is in use.
    const std::vector<double> input = Impulse(500);
    Receiver up(Parameters("6", "0"), BitTime, BitTime / 63.5);
    std::vector<double> wave = input;
    ASSERT_EQ(up.GetWave(wave), 1);
    ExpectSameBits(wave, Expected(1, 6, input, 64.0));

    Receiver down(Parameters("6", "0"), BitTime, BitTime / 63.49);
    wave = input;
    ASSERT_EQ(down.GetWave(wave), 1);
    ExpectSameBits(wave, Expected(1, 6, input, 63.0));
}

// The pole bank holds all six pole tables, even though only the 15 GHz one is selected. 24704 is
// the budget passed for the three filter banks together.
TEST(CorvinaAmi, FiltersStayWithinTheirMemoryBudget) {
    namespace Eq = Kestrel::CorvinaTables;
    namespace Pole = Kestrel::SinglePoleTables;
    ExpectFilterMemoryBudget(Corvina(), "Corvina", Parameters("5", "0"),
                             {
                                 {16, Eq::EqualizerTimeStamps, Eq::EqualizerPointCount},
                                 {16, Eq::EqualizerTimeStamps, Eq::EqualizerPointCount},
                                 {6, Pole::TimeStamps, Pole::PointCount},
                             },
                             24704);
}

#if defined(KESTREL_TEST_ADDRESS_SPACE_LIMIT)
// Built only when KESTREL_TEST_ADDRESS_SPACE_LIMIT is defined.
TEST(CorvinaAmi, LargeBlockNeedsNoMemoryOfItsOwn) {
    ExpectLargeBlockNeedsNoMemory(Corvina(), Parameters("5", "0"), BitTime);
}
#endif

TEST(CorvinaAmi, CallerMistakesNeverCrash) {
    ExpectCallerMistakesNeverCrash(Corvina(), "Corvina", BitTime,
                                   "(Corvina (EQ_Level 5) (Limit 0))");
}

// 100 blocks of 256 PRBS samples on one instance, then AMI_Close when rx goes out of scope.
TEST(CorvinaAmi, ManyBlocksThenClose) {
    Receiver rx(Parameters("8", "1"));
    ASSERT_EQ(rx.InitResult, 1);
    std::vector<double> wave;
    for (int call = 0; call < 100; ++call) {
        wave = Prbs(256);
        ASSERT_EQ(rx.GetWave(wave), 1);
    }
}

} // namespace
