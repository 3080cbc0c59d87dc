/*
 * Checks the FIR filter bank against its reference, the single-filter FIR block fired once per
 * sample, and requires the same bits for every filter and sample. Each kernel that the processor
 * supports is run in three ways: in uneven blocks, one sample at a time, and one sample at a time
 * while being told the upcoming inputs. Clear is called between the ways so that each starts from
 * silence. Random taps and inputs over wide magnitudes, with infinities, NaNs, signed zeros and
 * subnormals mixed in, are combined with fixed cases for the lookahead API, Clear, Setup
 * validation and kernel choice.
 */
#include "FIRBank.h"

#include "FIR.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Kestrel::FIRBank;

// All kernels the bank names. Tests skip the ones that IsSupported rejects.
const FIRBank::Kernel kAllKernels[] = {FIRBank::Kernel::SSE2, FIRBank::Kernel::AVX2,
                                       FIRBank::Kernel::AVX512};

// The bits of a sample as they are, NaN payload and sign included.
std::uint64_t RawBits(double value) {
    // memcpy reads the bits without conversion, so NaNs and signed zeros can be compared exactly.
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// What the bank stands in for: the filter block itself, fired once per input sample.
std::vector<double> FilterBlock(const std::vector<double>& taps, const std::vector<double>& input) {
    // The block reads the caller's taps through m_pdTaps and has one-sample wires over local
    // doubles. Setup runs before the wires are bound and Initialize after, and each write to `in`
    // reaches the block through the bound memory.
    Kestrel::FIR<double, false> block;
    block.m_pdTaps = const_cast<double*>(taps.data());
    block.NumberOfTaps = static_cast<int>(taps.size());
    double in = 0.0;
    double out = 0.0;
    EXPECT_TRUE(block.Setup());
    block.Input.SetBuffer(&in, 1, 1, 0);
    block.Output.SetBuffer(&out, 1, 1, 0);
    EXPECT_TRUE(block.Initialize());
    std::vector<double> output;
    for (double x : input) {
        in = x;
        EXPECT_TRUE(block.Run());
        output.push_back(out);
    }
    return output;
}

// Runs the bank on `input` with a kernel, in one block, in uneven blocks, sample by sample and
// sample by sample told the upcoming inputs (some of them told wrong), and expects the bits
// of each filter's block for every filter and sample in each way.
void ExpectBlockBits(FIRBank::Kernel kernel, const std::vector<std::vector<double>>& taps,
                     const std::vector<double>& input) {
    const std::size_t filters = taps.size();
    const std::size_t samples = input.size();
    std::vector<const double*> tapPointers;
    std::vector<int> tapCounts;
    // expected[k] holds filter k's reference output, one value per input sample.
    std::vector<std::vector<double>> expected;
    for (const auto& t : taps) {
        tapPointers.push_back(t.data());
        tapCounts.push_back(static_cast<int>(t.size()));
        expected.push_back(FilterBlock(t, input));
    }
    FIRBank bank;
    ASSERT_TRUE(bank.SelectKernel(kernel));
    ASSERT_TRUE(bank.Setup(filters, tapPointers.data(), tapCounts.data()));
    SCOPED_TRACE(FIRBank::Name(kernel));

    // Bank outputs are laid out sample by sample, with filter k of sample n at n * filters + k.
    std::vector<double> blocked(samples * filters);
    const std::size_t splits[] = {1, 700, 3, 64, 65, 1000, 129};
    for (std::size_t done = 0, i = 0; done < samples; ++i) {
        // Block sizes cycle through splits and are clipped to what is left. For 2100 samples that
        // gives 1, 700, 3, 64, 65, 1000, 129, 1 and then a final 137.
        const std::size_t count = std::min(splits[i % std::size(splits)], samples - done);
        bank.Run(input.data() + done, count, blocked.data() + done * filters);
        done += count;
    }
    bank.Clear();
    std::vector<double> single(samples * filters);
    for (std::size_t n = 0; n < samples; ++n) {
        bank.Run(input[n]);
        for (std::size_t k = 0; k < filters; ++k)
            single[n * filters + k] = bank.Output(k);
    }
    // Every 100 samples an expected input differs from the actual one: that costs speed only.
    bank.Clear();
    std::vector<double> upcoming = input;
    // The samples at 150, 250, 350 and so on are negated in the hint copy only, while the bank is
    // still fed the true input.
    for (std::size_t n = 150; n < samples; n += 100)
        upcoming[n] = -upcoming[n];
    std::vector<double> ahead(samples * filters);
    for (std::size_t n = 0; n < samples; ++n) {
        // The hint is every input after n, so the count drops to 0 on the last sample.
        bank.Run(input[n], upcoming.data() + n + 1, samples - n - 1);
        for (std::size_t k = 0; k < filters; ++k)
            ahead[n * filters + k] = bank.Output(k);
    }

    for (std::size_t k = 0; k < filters; ++k) {
        for (std::size_t n = 0; n < samples; ++n) {
            const std::uint64_t want = RawBits(expected[k][n]);
            // ASSERT stops at the first mismatch, so a failure reports only the first wrong sample
            // with its filter and its way of running.
            ASSERT_EQ(RawBits(blocked[n * filters + k]), want)
                << "block run, filter " << k << ", sample " << n;
            ASSERT_EQ(RawBits(single[n * filters + k]), want)
                << "single-sample run, filter " << k << ", sample " << n;
            ASSERT_EQ(RawBits(ahead[n * filters + k]), want)
                << "single-sample run told the upcoming inputs, filter " << k << ", sample " << n;
        }
    }
}

// Unsupported kernels are left out and a line is printed for each. The test is not marked skipped
// in gtest.
std::vector<FIRBank::Kernel> SupportedKernels() {
    std::vector<FIRBank::Kernel> kernels;
    for (FIRBank::Kernel kernel : kAllKernels) {
        if (FIRBank::IsSupported(kernel))
            kernels.push_back(kernel);
        else
            std::printf("[ SKIPPED  ] %s: not supported by this processor\n",
                        FIRBank::Name(kernel));
    }
    return kernels;
}

// Mostly ordinary numbers over a wide range of magnitudes, with every awkward value mixed in.
std::vector<double> Values(std::mt19937_64& random, std::size_t count, int specialOneIn) {
    const double specials[] = {0.0,
                               -0.0,
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::denorm_min(),
                               -std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::max(),
                               -1e300};
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::uniform_int_distribution<int> pick(0, specialOneIn - 1);
    std::uniform_int_distribution<std::size_t> special(0, std::size(specials) - 1);
    std::vector<double> values(count);
    for (double& v : values)
        v = specialOneIn > 0 && pick(random) == 0 ? specials[special(random)]
                                                  : std::ldexp(mantissa(random), exponent(random));
    return values;
}

struct BankCase {
    const char* name;
    std::vector<int> tapCounts;
    // Also sets the special rate for the input, which is eight times rarer than in the taps.
    int specialOneIn; // 0: no special values
};

class FIRBankAgainstBlocks : public testing::TestWithParam<BankCase> {};

// Every variant that this processor runs gives the bits of the filter blocks, for several
// random taps and inputs. Runs long enough to wrap the history window.
TEST_P(FIRBankAgainstBlocks, EveryKernelGivesTheBlocksBits) {
    const BankCase& bankCase = GetParam();
    for (unsigned seed : {12345u, 7u, 2027u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937_64 random(seed);
        std::vector<std::vector<double>> taps;
        for (int count : bankCase.tapCounts)
            taps.push_back(Values(random, static_cast<std::size_t>(count), bankCase.specialOneIn));
        // 2100 samples, enough to wrap the bank's history window, as the test's comment states.
        const std::vector<double> input = Values(random, 2100, bankCase.specialOneIn * 8);
        for (FIRBank::Kernel kernel : SupportedKernels())
            ExpectBlockBits(kernel, taps, input);
    }
}

std::vector<int> Repeat(int count, int taps) {
    return std::vector<int>(count, taps);
}

// Each case's name becomes the test name, so it must be a valid gtest identifier.
INSTANTIATE_TEST_SUITE_P(
    Banks, FIRBankAgainstBlocks,
    testing::Values(
        BankCase{"EqualizerBank", Repeat(16, 324), 0},
        BankCase{"EqualizerBankWithSpecialValues", Repeat(16, 324), 50},
        BankCase{"PoleBankWithSpecialValues", Repeat(6, 52), 20},
        BankCase{"BothEqualizerBanks", Repeat(32, 41), 30}, BankCase{"OneFilterOneTap", {1}, 4},
        BankCase{"LengthsDifferWithSpecialValues", {7, 1, 40, 3, 40, 12, 2, 33, 9, 5, 26}, 6},
        BankCase{"LengthsDifferOrdinary", {162, 26, 41, 7, 324, 6, 103, 1, 648}, 0}),
    [](const testing::TestParamInfo<BankCase>& info) { return std::string(info.param.name); });

TEST(FIRBank, NaNAndInfinityGiveTheBlocksBits) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<std::vector<double>> taps;
        std::vector<double> input;
    };
    const Case cases[] = {
        // Filter 0's last tap meets the infinity (0 * inf, a NaN of its own) in a sum that is
        // already NaN; filters 1 and 2 have ended before it, and must not even add 0 * inf.
        {"NaN sum meets 0 * inf", {{2, 2, 0}, {1, 1}, {1}}, {inf, nan, nan, 1.0}},
        {"ended lanes skip 0 * inf", {{2.0}, {1.0, 1.0}}, {inf, 3.0, -inf, 0.0}},
        {"NaN and infinite taps",
         {{nan, 1.0}, {1.0, -nan}, {inf, -inf, 0.0}},
         {1.0, -2.0, inf, nan}},
        {"negative NaN input", {{1.0, 1.0, 1.0}, {0.5}}, {-nan, nan, inf, -inf, 0.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (FIRBank::Kernel kernel : SupportedKernels())
            ExpectBlockBits(kernel, c.taps, c.input);
    }
}

// One Run given four upcoming inputs evaluates four samples ahead. Each later Run without a hint
// uses up one of them, and its outputs must equal what OutputAhead reported. The last value for
// filter 0 is 5 + 0.5 * 4 + 0.25 * 3 = 7.75, and for filter 1 it is -2 * 5 = -10.
TEST(FIRBank, OutputsAheadAreThoseTheNextRunsGive) {
    const double h0[] = {1.0, 0.5, 0.25};
    const double h1[] = {-2.0};
    const double* taps[] = {h0, h1};
    const int counts[] = {3, 1};
    const double input[] = {1.0, 2.0, 3.0, 4.0, 5.0};
    FIRBank bank;
    ASSERT_TRUE(bank.Setup(2, taps, counts));
    EXPECT_EQ(bank.EvaluatedAhead(), 0u);
    bank.Run(input[0], input + 1, 4);
    ASSERT_EQ(bank.EvaluatedAhead(), 4u);
    double ahead[4][2];
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t k = 0; k < 2; ++k)
            ahead[i][k] = bank.OutputAhead(k, i + 1);
    for (std::size_t i = 0; i < 4; ++i) {
        bank.Run(input[i + 1]);
        EXPECT_EQ(bank.EvaluatedAhead(), 3u - i);
        EXPECT_EQ(bank.Output(0), ahead[i][0]);
        EXPECT_EQ(bank.Output(1), ahead[i][1]);
    }
    EXPECT_EQ(ahead[3][0], 5.0 + 0.5 * 4.0 + 0.25 * 3.0);
    EXPECT_EQ(ahead[3][1], -10.0);
}

// Without Clear, the 1.0 would be added to the history of 5.0 and 7.0, giving 1 + 70 + 500. After
// Clear, the output is 1 * 1.0 = 1, and the next sample gives 10 * 1.0 = 10.
TEST(FIRBank, ClearRestartsFromSilence) {
    const double h[] = {1.0, 10.0, 100.0};
    const double* taps[] = {h};
    const int counts[] = {3};
    FIRBank bank;
    ASSERT_TRUE(bank.Setup(1, taps, counts));
    bank.Run(5.0);
    bank.Run(7.0);
    bank.Clear();
    bank.Run(1.0);
    EXPECT_EQ(bank.Output(0), 1.0);
    bank.Run(0.0);
    EXPECT_EQ(bank.Output(0), 10.0);
}

// Each rejected Setup, whether it has zero filters, a zero or negative tap count, or a null tap
// pointer, leaves the bank with no filters. A valid Setup then succeeds.
TEST(FIRBank, SetupRejectsAnEmptyBankOrAFilterWithoutTaps) {
    const double h[] = {1.0};
    const double* taps[] = {h, h};
    const double* missing[] = {h, nullptr};
    const int counts[] = {1, 1};
    const int noTaps[] = {1, 0};
    const int negative[] = {-3, 1};
    FIRBank bank;
    EXPECT_FALSE(bank.Setup(0, taps, counts));
    EXPECT_FALSE(bank.Setup(2, taps, noTaps));
    EXPECT_FALSE(bank.Setup(2, taps, negative));
    EXPECT_FALSE(bank.Setup(2, missing, counts));
    EXPECT_EQ(bank.NumberOfFilters(), 0u);
    EXPECT_TRUE(bank.Setup(2, taps, counts));
    EXPECT_EQ(bank.NumberOfFilters(), 2u);
}

// A default bank uses Best(). SSE2 is expected on every processor that runs these tests, and
// AVX512 is chosen whenever it is supported.
TEST(FIRBank, NewBankUsesTheWidestSupportedKernel) {
    FIRBank bank;
    EXPECT_EQ(bank.GetKernel(), FIRBank::Best());
    EXPECT_TRUE(FIRBank::IsSupported(FIRBank::Kernel::SSE2));
    if (FIRBank::IsSupported(FIRBank::Kernel::AVX512)) {
        EXPECT_EQ(FIRBank::Best(), FIRBank::Kernel::AVX512);
    }
}

} // namespace
