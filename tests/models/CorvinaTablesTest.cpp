/*
 * Checks the equalizer and single-pole tables against fixed figures, independent of the model that
 * uses them. For each equalizer table it locates the peak and minimum and reads the end values,
 * area and 4 GHz boost. ReadsAs compares these at the precision of the printed figure. Across
 * tables it checks that peak and boost grow with level, and that the two banks agree once scaled
 * by their output gains. The time stamps must lie on their 8 ps and 1 ps grids, and every pole
 * value must follow ω e^(-ωt).
 */
#include "CorvinaTables.h"
#include "SinglePoleTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>

namespace {

namespace Eq = Kestrel::CorvinaTables;
namespace Pole = Kestrel::SinglePoleTables;

// π to double precision, used for every angular frequency here.
constexpr double kPi = 3.14159265358979323846;

// One row of the characterization figures of an equalizer table. Times in ps; the values are
// given to five significant digits.
struct EqualizerFigures {
    // Value of the first sample, at 0 ps.
    double atZero;
    double peak;
    // Time of the peak in ps, converted to a sample index by IndexOfPs at 8 ps per sample.
    int peakPs;
    double minimum;
    int minimumPs;
    double atEnd;
    // Area as computed by Area, checked to four decimal places.
    double area;
    // Magnitude at 4 GHz over the magnitude at DC, in dB, checked to two decimal places.
    double boostDb;
    int tailCrossings; // zero crossings after the first one
};

// One row per table, T1 first. Row k is checked against Equalizer1Responses[k].
constexpr EqualizerFigures kBank1[Eq::EqualizerTableCount] = {
    {-5.1973e8, 3.0527e10, 72, -3.7662e9, 184, -2.0105e8, 1.3407, 2.29, 0},
    {-1.1779e9, 4.5005e10, 72, -9.3093e9, 160, -2.9862e8, 1.3473, 5.20, 0},
    {-1.3123e9, 5.3321e10, 72, -1.3389e10, 160, -4.1768e8, 1.3790, 6.96, 0},
    {-1.3598e9, 5.8940e10, 72, -1.5480e10, 168, -5.4641e8, 1.4052, 7.91, 0},
    {-4.4356e7, 9.1658e10, 72, -3.5829e10, 152, -5.8760e8, 1.3813, 11.55, 0},
    {4.3589e8, 1.0807e11, 72, -5.5214e10, 136, -4.0059e8, 1.3200, 12.42, 2},
    {-1.4220e9, 1.1050e11, 80, -5.2424e10, 152, -6.6636e8, 1.3611, 14.36, 0},
    {-2.1060e9, 1.2700e11, 80, -6.3706e10, 160, -7.3981e8, 1.3320, 16.12, 0},
    {1.2269e9, 1.6126e11, 72, -1.0877e11, 136, -4.0816e8, 1.2927, 16.12, 2},
    {8.6257e8, 1.9341e11, 80, -1.2510e11, 152, -6.7054e8, 1.2865, 19.96, 2},
    {5.1871e7, 2.3655e11, 80, -1.6715e11, 152, -6.4406e8, 1.2301, 23.05, 2},
    {1.1996e9, 2.6727e11, 80, -1.9467e11, 160, -6.1237e8, 1.1772, 24.99, 2},
    {1.4747e8, 3.3212e11, 80, -2.9137e11, 152, -4.1435e8, 1.1813, 26.75, 2},
    {2.3007e9, 3.9683e11, 80, -3.4461e11, 152, -3.8492e8, 1.0915, 29.14, 2},
    {1.8512e9, 4.7219e11, 80, -4.4068e11, 160, -1.4289e8, 1.0008, 32.41, 2},
    {2.0146e9, 5.2853e11, 80, -5.0872e11, 160, 1.0620e8, 0.9057, 34.73, 3},
};

constexpr EqualizerFigures kBank2[Eq::EqualizerTableCount] = {
    {-2.9402e8, 1.0361e10, 64, -1.5898e9, 160, -5.6134e7, 0.3793, 3.36, 0},
    {-5.8918e8, 1.5588e10, 64, -3.7631e9, 144, -8.2814e7, 0.3799, 6.30, 0},
    {-7.9199e8, 1.8313e10, 64, -5.1484e9, 144, -1.1542e8, 0.3871, 8.11, 0},
    {-8.1409e8, 2.0160e10, 64, -5.9117e9, 152, -1.5095e8, 0.3939, 9.08, 0},
    {-9.7571e8, 3.1570e10, 64, -1.3646e10, 136, -1.6076e8, 0.3829, 12.82, 0},
    {1.8318e8, 3.7946e10, 64, -2.1188e10, 128, -1.0909e8, 0.3742, 13.49, 2},
    {-9.3954e8, 3.8678e10, 72, -1.9416e10, 144, -1.8128e8, 0.3801, 15.57, 2},
    {-9.5392e8, 4.4190e10, 72, -2.3197e10, 144, -2.0024e8, 0.3728, 17.32, 2},
    {2.5609e8, 5.6157e10, 64, -4.0821e10, 128, -1.1008e8, 0.3652, 17.24, 2},
    {-1.7818e8, 6.8245e10, 72, -4.5639e10, 136, -1.7912e8, 0.3594, 21.19, 2},
    {-3.8946e8, 8.1983e10, 72, -6.0024e10, 144, -1.6937e8, 0.3434, 24.29, 2},
    {2.5946e8, 9.2019e10, 72, -6.8861e10, 144, -1.5843e8, 0.3310, 26.17, 2},
    {-2.8942e9, 1.1425e11, 72, -1.0361e11, 144, -1.1108e8, 0.3118, 28.48, 2},
    {9.3666e7, 1.3682e11, 72, -1.2279e11, 144, -9.6704e7, 0.3035, 30.43, 2},
    {-1.2823e8, 1.6110e11, 80, -1.5427e11, 144, -3.2692e7, 0.2778, 33.73, 2},
    {8.4092e8, 1.8211e11, 80, -1.7753e11, 152, 3.7311e7, 0.2592, 35.80, 3},
};

// Output gains of the two banks, the same values CorvinaModel reads from the model's OutputGain
// stages.
constexpr double kBank1Gain = 0.8327;
constexpr double kBank2Gain = 2.985;

using Response = double[Eq::EqualizerPointCount];

// Rectangle-rule integral: the sum of samples times the 8 ps spacing that
// TimeStampsLieOnTheirGrids checks.
double Area(const Response& h) {
    double sum = 0.0;
    for (double v : h)
        sum += v;
    return sum * 8e-12;
}

// Evaluates the transform at 4 GHz from the actual time stamps and divides its magnitude by the DC
// sum. The sample spacing cancels in the ratio. 4 GHz is half of the 8 Gb/s rate, 1 / 125 ps, used
// by the model tests.
double BoostDb(const Response& h) {
    std::complex<double> atBoost = 0.0;
    double atDc = 0.0;
    for (int i = 0; i < Eq::EqualizerPointCount; ++i) {
        const double phase = -2.0 * kPi * 4e9 * Eq::EqualizerTimeStamps[i];
        atBoost += h[i] * std::complex<double>(std::cos(phase), std::sin(phase));
        atDc += h[i];
    }
    return 20.0 * std::log10(std::abs(atBoost) / std::abs(atDc));
}

// True when value, rounded to the place of the printed figure's last digit (1e-4 for 0.7541),
// gives the printed figure.
::testing::AssertionResult ReadsAs(double value, double printed, double lastDigit) {
    // Rounds both numbers to the digit place and compares the integers. With a digit of 1e-4,
    // 0.75414 becomes 7541, which reads as the printed 0.7541, while 0.75416 becomes 7542 and does
    // not.
    if (std::round(value / lastDigit) == std::round(printed / lastDigit))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << value << " does not read as " << printed;
}

// The same for a figure printed to five significant digits.
::testing::AssertionResult ReadsAs(double value, double printed) {
    // The digit place comes from the magnitude of the printed figure. For 3.0527e10, floor(log10)
    // is 10, so the place is 1e6 and the value must round to 30527 millions. abs lets negative
    // figures use the same place.
    return ReadsAs(value, printed, std::pow(10.0, std::floor(std::log10(std::abs(printed))) - 4.0));
}

constexpr double kAreaDigit = 1e-4;
constexpr double kBoostDigit = 0.01;

// Integer division. Every listed time is a multiple of 8 ps, so for example 72 ps is index 9.
int IndexOfPs(int ps) {
    return ps / 8;
}

// Ties a bank's figures, tables and gain together so every check loops over both banks the same
// way.
struct Bank {
    const char* name;
    const EqualizerFigures* figures;
    const double (*tables)[Eq::EqualizerPointCount];
    double gain;
};

const Bank kBanks[] = {{"bank 1", kBank1, Eq::Equalizer1Responses, kBank1Gain},
                       {"bank 2", kBank2, Eq::Equalizer2Responses, kBank2Gain}};

std::string TableName(const Bank& bank, int k) {
    return std::string(bank.name) + " T" + std::to_string(k + 1);
}

TEST(CorvinaTables, EveryEqualizerTableMeetsItsFigures) {
    for (const Bank& bank : kBanks) {
        for (int k = 0; k < Eq::EqualizerTableCount; ++k) {
            SCOPED_TRACE(TableName(bank, k));
            const EqualizerFigures& f = bank.figures[k];
            const Response& h = bank.tables[k];
            const int last = Eq::EqualizerPointCount - 1;

            // Strict comparisons keep the earliest index when values tie.
            int peakAt = 0;
            int minimumAt = 0;
            for (int i = 1; i <= last; ++i) {
                if (h[i] > h[peakAt])
                    peakAt = i;
                if (h[i] < h[minimumAt])
                    minimumAt = i;
            }
            EXPECT_TRUE(ReadsAs(h[0], f.atZero));
            EXPECT_TRUE(ReadsAs(h[peakAt], f.peak));
            EXPECT_EQ(peakAt, IndexOfPs(f.peakPs));
            EXPECT_TRUE(ReadsAs(h[minimumAt], f.minimum));
            EXPECT_EQ(minimumAt, IndexOfPs(f.minimumPs));
            EXPECT_TRUE(ReadsAs(h[last], f.atEnd));
            EXPECT_TRUE(ReadsAs(Area(h), f.area, kAreaDigit));
            EXPECT_TRUE(ReadsAs(BoostDb(h), f.boostDb, kBoostDigit));

            // Indices 0 through 3, covering 0 to 24 ps, must stay within 2.9e9 in magnitude before
            // the main lobe rises.
            for (int i = 0; i <= IndexOfPs(24); ++i)
                EXPECT_LE(std::abs(h[i]), 2.9e9) << "at " << 8 * i << " ps";

            // The main lobe ends in one crossing from positive to negative, both of its samples
            // within 96..144 ps; the tail crosses zero only where it rings.
            int crossing = peakAt;
            // Scans forward from the peak for the first step from positive to negative. If none
            // exists, it stops at the last index, and the 144 ps check then fails.
            while (crossing < last && !(h[crossing] > 0.0 && h[crossing + 1] < 0.0))
                ++crossing;
            // Index 12 (96 ps) through index 18 (144 ps).
            EXPECT_GE(crossing, IndexOfPs(96));
            EXPECT_LE(crossing + 1, IndexOfPs(144));
            int tailCrossings = 0;
            // Counts sign changes after the main-lobe crossing. An exact zero counts as
            // non-positive.
            for (int i = crossing + 1; i < last; ++i)
                if ((h[i] > 0.0) != (h[i + 1] > 0.0))
                    ++tailCrossings;
            EXPECT_EQ(tailCrossings, f.tailCrossings);
        }
    }
}

// Each table is compared with the one before it, from T2 on. The peak maxima start at 0.0, so only
// positive peaks count.
TEST(CorvinaTables, PeakAndBoostGrowWithTheLevel) {
    for (const Bank& bank : kBanks) {
        for (int k = 1; k < Eq::EqualizerTableCount; ++k) {
            SCOPED_TRACE(TableName(bank, k));
            double previousPeak = 0.0;
            double peak = 0.0;
            for (int i = 0; i < Eq::EqualizerPointCount; ++i) {
                previousPeak = std::max(previousPeak, bank.tables[k - 1][i]);
                peak = std::max(peak, bank.tables[k][i]);
            }
            EXPECT_GT(peak, previousPeak);
            const double step = BoostDb(bank.tables[k]) - BoostDb(bank.tables[k - 1]);
            // k == 8 compares T9 with T8, the one step where the boost does not rise.
            if (k == 8) {
                // From T8 to T9 the boost holds in bank 1 and dips slightly in bank 2.
                if (&bank == &kBanks[0]) {
                    EXPECT_NEAR(step, 0.0, 0.01);
                } else {
                    EXPECT_LT(step, 0.0);
                    EXPECT_GT(step, -0.1);
                }
            } else {
                EXPECT_GT(step, 0.0);
            }
        }
    }
}

// Scaled area is gain times Area. The banks must agree within 2.6% of the smaller area, except
// level 12 (T13), which is allowed 6%.
TEST(CorvinaTables, BanksAgreeInScaledAreaAtEveryLevel) {
    for (int k = 0; k < Eq::EqualizerTableCount; ++k) {
        SCOPED_TRACE("level " + std::to_string(k));
        const double scaled1 = kBank1Gain * Area(Eq::Equalizer1Responses[k]);
        const double scaled2 = kBank2Gain * Area(Eq::Equalizer2Responses[k]);
        const double bound = k == 12 ? 0.06 : 0.026;
        EXPECT_LE(std::abs(scaled1 - scaled2), bound * std::min(scaled1, scaled2));
    }
    // Scaled areas at the lowest and highest levels, pinned to four decimal places.
    EXPECT_TRUE(ReadsAs(kBank1Gain * Area(Eq::Equalizer1Responses[0]), 1.1164, kAreaDigit));
    EXPECT_TRUE(ReadsAs(kBank1Gain * Area(Eq::Equalizer1Responses[15]), 0.7541, kAreaDigit));
    EXPECT_TRUE(ReadsAs(kBank2Gain * Area(Eq::Equalizer2Responses[0]), 1.1322, kAreaDigit));
    EXPECT_TRUE(ReadsAs(kBank2Gain * Area(Eq::Equalizer2Responses[15]), 0.7737, kAreaDigit));
}

// Within three units in the last place of i * step, and strictly ascending.
void ExpectGrid(const double* stamps, int count, double step) {
    // Tolerance is three ulps of i * step. At i = 0 the ulp is the smallest subnormal, so stamp 0
    // must be essentially exactly 0.
    for (int i = 0; i < count; ++i) {
        const double exact = i * step;
        const double ulp = std::nextafter(exact, std::numeric_limits<double>::infinity()) - exact;
        EXPECT_LE(std::abs(stamps[i] - exact), 3.0 * ulp) << "stamp " << i;
        if (i > 0) {
            EXPECT_LT(stamps[i - 1], stamps[i]) << "stamp " << i;
        }
    }
}

TEST(CorvinaTables, TimeStampsLieOnTheirGrids) {
    // Equalizer samples lie every 8 ps and pole samples every 1 ps.
    ExpectGrid(Eq::EqualizerTimeStamps, Eq::EqualizerPointCount, 8e-12);
    ExpectGrid(Pole::TimeStamps, Pole::PointCount, 1e-12);
}

// ω = 2πf. The expected value is the first-order impulse response ω e^(-ωt), with a relative
// tolerance of 1.5e-14.
TEST(SinglePoleTables, EveryValueFollowsTheFirstOrderResponse) {
    for (int k = 0; k < Pole::TableCount; ++k) {
        const double omega = 2.0 * kPi * Pole::PoleFrequencies[k];
        for (int i = 0; i < Pole::PointCount; ++i) {
            const double expected = omega * std::exp(-omega * Pole::TimeStamps[i]);
            EXPECT_NEAR(Pole::Responses[k][i], expected, 1.5e-14 * expected)
                << "table T" << k + 1 << ", point " << i;
        }
    }
}

TEST(SinglePoleTables, EndPointsMatchTheListedValues) {
    struct Row {
        double frequency, atZero, atEnd;
    };
    // The value at zero equals ω itself. For example, 2π · 5e9 = 31415926535.89793.
    const Row rows[Pole::TableCount] = {
        {5e9, 31415926535.89793, 1357605281.502947},
        {7.5e9, 47123889803.84689, 423327616.1555942},
        {10e9, 62831853071.79585, 117334887.3386691},
        {12.5e9, 78539816339.74483, 30489408.33890896},
        {15e9, 94247779607.69379, 7605750.34641332},
        {17.5e9, 109955742875.6428, 1844593.519815746},
    };
    for (int k = 0; k < Pole::TableCount; ++k) {
        SCOPED_TRACE("table T" + std::to_string(k + 1));
        // Frequencies are compared exactly, since they are stored as exact decimal doubles such as
        // 12.5e9.
        EXPECT_EQ(Pole::PoleFrequencies[k], rows[k].frequency);
        EXPECT_NEAR(Pole::Responses[k][0], rows[k].atZero, 1e-15 * rows[k].atZero);
        EXPECT_NEAR(Pole::Responses[k][Pole::PointCount - 1], rows[k].atEnd,
                    1.5e-14 * rows[k].atEnd);
    }
}

} // namespace
