#include "FIRBank.h"

#include "SampleBits.h"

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

const FIRBank::Kernel kAllKernels[] = {FIRBank::Kernel::SSE2, FIRBank::Kernel::AVX2,
                                       FIRBank::Kernel::AVX512};

using KestrelTest::SampleBits;

// The filter as the block defines it: from 0.0, tap after tap, the history starting cleared.
std::vector<double> ReferenceFilter(const std::vector<double>& taps,
                                    const std::vector<double>& input) {
    std::vector<double> output(input.size());
    for (std::size_t n = 0; n < input.size(); ++n) {
        double y = 0.0;
        for (std::size_t m = 0; m < taps.size(); ++m)
            y = y + taps[m] * (m <= n ? input[n - m] : 0.0);
        output[n] = y;
    }
    return output;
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
    int specialOneIn; // 0: no special values
};

class FIRBankAgainstReference : public testing::TestWithParam<BankCase> {};

// Every variant that this processor runs, fed in one block, in uneven blocks and sample by
// sample, must give the reference's bits for every filter. Runs long enough to wrap the
// history window several times.
TEST_P(FIRBankAgainstReference, EveryKernelGivesTheReferenceBits) {
    const BankCase& bankCase = GetParam();
    std::mt19937_64 random(12345);
    const std::size_t filters = bankCase.tapCounts.size();
    std::vector<std::vector<double>> taps;
    std::vector<const double*> tapPointers;
    for (int count : bankCase.tapCounts) {
        taps.push_back(Values(random, static_cast<std::size_t>(count), bankCase.specialOneIn));
        tapPointers.push_back(taps.back().data());
    }
    const std::size_t samples = 2600;
    const std::vector<double> input = Values(random, samples, bankCase.specialOneIn * 8);
    std::vector<std::vector<double>> expected;
    for (const auto& t : taps)
        expected.push_back(ReferenceFilter(t, input));

    for (FIRBank::Kernel kernel : kAllKernels) {
        FIRBank bank;
        if (!bank.SelectKernel(kernel)) {
            std::printf("[ SKIPPED  ] %s: not supported by this processor\n",
                        FIRBank::Name(kernel));
            continue;
        }
        ASSERT_TRUE(bank.Setup(filters, tapPointers.data(), bankCase.tapCounts.data()));
        SCOPED_TRACE(FIRBank::Name(kernel));

        std::vector<double> blocked(samples * filters);
        const std::size_t splits[] = {1, 700, 3, 64, 65, 1000, 129};
        std::size_t done = 0;
        for (std::size_t i = 0; done < samples; ++i) {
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

        // Single samples told the upcoming inputs; every 100 samples an expected input differs
        // from the actual one, which must cost speed only.
        bank.Clear();
        std::vector<double> upcoming = input;
        for (std::size_t n = 150; n < samples; n += 100)
            upcoming[n] = -upcoming[n];
        std::vector<double> ahead(samples * filters);
        for (std::size_t n = 0; n < samples; ++n) {
            bank.Run(input[n], upcoming.data() + n + 1, samples - n - 1);
            for (std::size_t k = 0; k < filters; ++k)
                ahead[n * filters + k] = bank.Output(k);
        }

        for (std::size_t k = 0; k < filters; ++k) {
            for (std::size_t n = 0; n < samples; ++n) {
                const std::uint64_t want = SampleBits(expected[k][n]);
                ASSERT_EQ(SampleBits(blocked[n * filters + k]), want)
                    << "block run, filter " << k << ", sample " << n;
                ASSERT_EQ(SampleBits(single[n * filters + k]), want)
                    << "single-sample run, filter " << k << ", sample " << n;
                ASSERT_EQ(SampleBits(ahead[n * filters + k]), want)
                    << "single-sample run told the upcoming inputs, filter " << k << ", sample "
                    << n;
            }
        }
    }
}

std::vector<int> Repeat(int count, int taps) {
    return std::vector<int>(count, taps);
}

INSTANTIATE_TEST_SUITE_P(
    Banks, FIRBankAgainstReference,
    testing::Values(
        BankCase{"EqualizerBank", Repeat(16, 324), 0},
        BankCase{"EqualizerBankWithSpecialValues", Repeat(16, 324), 50},
        BankCase{"PoleBankWithSpecialValues", Repeat(6, 52), 20},
        BankCase{"BothEqualizerBanks", Repeat(32, 41), 30}, BankCase{"OneFilterOneTap", {1}, 4},
        BankCase{"LengthsDifferWithSpecialValues", {7, 1, 40, 3, 40, 12, 2, 33, 9, 5, 26}, 6},
        BankCase{"LengthsDifferOrdinary", {162, 26, 41, 7, 324, 6, 103, 1, 648}, 0}),
    [](const testing::TestParamInfo<BankCase>& info) { return std::string(info.param.name); });

TEST(FIRBank, ZeroTimesInfinityInAnEndedLaneDoesNotReachItsSum) {
    // Filter 0 has one tap, filter 1 two: when the input of one sample back is infinite,
    // filter 1 sees inf * h while filter 0 must not see 0 * inf.
    const double shortTaps[] = {2.0};
    const double longTaps[] = {1.0, 1.0};
    const double* taps[] = {shortTaps, longTaps};
    const int counts[] = {1, 2};
    const double input[] = {std::numeric_limits<double>::infinity(), 3.0};
    for (FIRBank::Kernel kernel : kAllKernels) {
        FIRBank bank;
        if (!bank.SelectKernel(kernel))
            continue;
        ASSERT_TRUE(bank.Setup(2, taps, counts));
        double output[4];
        bank.Run(input, 2, output);
        EXPECT_EQ(output[2], 6.0) << FIRBank::Name(kernel);
        EXPECT_EQ(output[3], std::numeric_limits<double>::infinity()) << FIRBank::Name(kernel);
    }
}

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

TEST(FIRBank, NewBankUsesTheWidestSupportedKernel) {
    FIRBank bank;
    EXPECT_EQ(bank.GetKernel(), FIRBank::Best());
    EXPECT_TRUE(FIRBank::IsSupported(FIRBank::Kernel::SSE2));
    if (FIRBank::IsSupported(FIRBank::Kernel::AVX512)) {
        EXPECT_EQ(FIRBank::Best(), FIRBank::Kernel::AVX512);
    }
}

} // namespace
