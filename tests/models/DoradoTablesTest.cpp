// The de-emphasis tables against every figure they were made to meet.
#include "DoradoTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace {

namespace De = Kestrel::DoradoTables;

constexpr double kPi = 3.14159265358979323846;
constexpr double kStep = 4e-12;

// One row of the characterization figures. Times in ps; values to five significant digits.
struct DeemphasisFigures {
    // Fields follow the row layout of kFigures; crossingFromPs and minimumPs are times in ps,
    // which IndexAt turns into table entries.
    double atZero;
    double peak; // at 28 ps
    int crossingFromPs;
    double minimum;
    int minimumPs;
    double atEnd; // at 316 ps
    double area;
    double boostDb;
};

// One row per table, in table order, so kFigures[k] checks DeemphasisResponses[k], reported as
// table T(k+1).
constexpr DeemphasisFigures kFigures[De::DeemphasisTableCount] = {
    {2.7773e7, 9.8069e10, 52, -3.5673e10, 76, -2.5435e8, 0.6582, 13.61},
    {2.8049e7, 9.8208e10, 52, -3.4442e10, 76, -2.3876e8, 0.7694, 12.19},
    {2.8490e7, 9.8349e10, 52, -3.3226e10, 76, -2.2379e8, 0.8788, 10.98},
    {2.8904e7, 9.8489e10, 56, -3.2020e10, 76, -2.0945e8, 0.9862, 9.93},
    {2.9728e7, 9.8679e10, 56, -3.0273e10, 76, -1.8830e8, 1.1438, 8.57},
    {3.1643e7, 9.9226e10, 56, -2.5671e10, 76, -1.3920e8, 1.5444, 5.84},
    {3.4987e7, 1.0011e11, 60, -1.8589e10, 76, -7.3854e7, 2.1423, 2.97},
    {4.7331e7, 1.0202e11, 68, -5.3208e9, 80, -4.1660e6, 3.2468, -0.14},
};

using Response = double[De::DeemphasisPointCount];

// Equal to `printed` in its five significant digits.
void ExpectPrinted(double value, double printed, const std::string& what) {
    // The digit is one unit in the fifth significant digit of printed: for 9.8069e10, floor(log10)
    // is 10, so the digit is 1e6 and value must lie within 5e5 of it.
    const double digit = std::pow(10.0, std::floor(std::log10(std::fabs(printed))) - 4);
    EXPECT_LE(std::fabs(value - printed), 0.5 * digit) << what << ": " << value;
}

// Rectangle-rule integral of the response: the sum of the samples times the 4 ps step.
double Area(const Response& h) {
    double sum = 0.0;
    for (double v : h)
        sum += v;
    return sum * kStep;
}

// Gain at 4 GHz relative to DC in dB, from a discrete Fourier sum over the table's own time
// stamps; the step would multiply both sums, so it cancels in the ratio and is left out. A
// negative result, as in T8's row, means less gain at 4 GHz than at DC.
double BoostDb(const Response& h) {
    std::complex<double> at4GHz = 0.0;
    double dc = 0.0;
    for (int i = 0; i < De::DeemphasisPointCount; ++i) {
        const double t = De::DeemphasisTimeStamps[i];
        at4GHz += h[i] * std::exp(std::complex<double>(0.0, -2.0 * kPi * 4e9 * t));
        dc += h[i];
    }
    return 20.0 * std::log10(std::abs(at4GHz) / std::fabs(dc));
}

// Indices i where h[i] and h[i - 1] have different signs.
std::vector<int> Crossings(const Response& h) {
    std::vector<int> at;
    for (int i = 1; i < De::DeemphasisPointCount; ++i)
        if ((h[i] > 0.0) != (h[i - 1] > 0.0))
            at.push_back(i);
    return at;
}

// Integer division truncates, so 30 ps would give entry 7, the one at 28 ps.
int IndexAt(int ps) {
    return ps / 4;
}

TEST(DoradoTables, TimeStampsLieOnTheFourPicosecondGrid) {
    for (int i = 0; i < De::DeemphasisPointCount; ++i) {
        const double exact = i * 4e-12;
        // The allowed error is two spacings of doubles just above the exact time; at entry 0 that
        // spacing is denorm_min, so the first stamp must be 0 or almost exactly 0.
        EXPECT_LE(std::fabs(De::DeemphasisTimeStamps[i] - exact),
                  2.0 * (std::nextafter(exact, 1.0) - exact))
            << "entry " << i;
    }
}

TEST(DoradoTables, EveryTableMeetsItsFigures) {
    for (int k = 0; k < De::DeemphasisTableCount; ++k) {
        SCOPED_TRACE("table T" + std::to_string(k + 1));
        const Response& h = De::DeemphasisResponses[k];
        const DeemphasisFigures& f = kFigures[k];
        constexpr int last = De::DeemphasisPointCount - 1;

        ExpectPrinted(h[0], f.atZero, "value at 0 ps");
        ExpectPrinted(h[last], f.atEnd, "value at 316 ps");
        // Both searches start at entry 0, and the strict comparisons keep the first entry on ties.
        int peak = 0, minimum = 0;
        for (int i = 1; i <= last; ++i) {
            if (h[i] > h[peak])
                peak = i;
            if (h[i] < h[minimum])
                minimum = i;
        }
        EXPECT_EQ(peak, IndexAt(28));
        ExpectPrinted(h[peak], f.peak, "peak");
        EXPECT_EQ(minimum, IndexAt(f.minimumPs));
        ExpectPrinted(h[minimum], f.minimum, "minimum");
        EXPECT_NEAR(Area(h), f.area, 5e-5);
        EXPECT_NEAR(BoostDb(h), f.boostDb, 0.005);

        // Positive from 0 ps to the first crossing, inside its 4 ps window; T8 alone crosses
        // twice more, between 104 and 108 ps and between 132 and 136 ps.
        std::vector<int> expected = {IndexAt(f.crossingFromPs) + 1};
        // k == 7 is table T8. Crossings reports the entry after each sign change, so a
        // crossingFromPs of 52 expects index 14, the change between 52 and 56 ps.
        if (k == 7) {
            expected.push_back(IndexAt(108));
            expected.push_back(IndexAt(136));
        }
        EXPECT_EQ(Crossings(h), expected);
        EXPECT_GT(h[0], 0.0);

        // The final negative run decays toward 316 ps from its deepest point.
        const int start = expected.back();
        // The search for the deepest point starts at the last crossing, so it covers only the
        // final negative run.
        int deepest = start;
        for (int i = start; i <= last; ++i)
            if (h[i] < h[deepest])
                deepest = i;
        // Each step from the deepest point to the last entry must rise strictly; a flat step
        // fails.
        for (int i = deepest; i < last; ++i)
            EXPECT_LT(h[i], h[i + 1]) << "tail at entry " << i;
    }
}

TEST(DoradoTables, BoostFallsAndAreaRisesFromT1ToT8) {
    // Adjacent tables are compared with strict inequalities, so equal boost or area between
    // neighbours fails.
    for (int k = 1; k < De::DeemphasisTableCount; ++k) {
        EXPECT_LT(BoostDb(De::DeemphasisResponses[k]), BoostDb(De::DeemphasisResponses[k - 1]))
            << "T" << k + 1;
        EXPECT_GT(Area(De::DeemphasisResponses[k]), Area(De::DeemphasisResponses[k - 1]))
            << "T" << k + 1;
    }
}

} // namespace
