/*
 * Checks the cubic-spline helpers of Interpolators<double>. Spline fits, for each table point, the
 * coefficients b, c and d of the powers of (u - x[i]), and returns a status. EvalSpline evaluates
 * the fit at u, trying the caller's interval hint before searching and writing back the interval
 * it used. CubicSpline fits and evaluates in one call, keeping the status and reusing its
 * coefficient buffers. The cases show status 1 for fewer than two points and 2 for x values that
 * are not strictly increasing.
 */
#include "Interpolators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using Spline = Kestrel::Interpolators<double>;

struct Fit {
    std::vector<double> b, c, d;
    int status;
};

Fit FitPoints(const std::vector<double>& x, const std::vector<double>& y, int firstEnd = 0,
              int lastEnd = 0, double firstSlope = 0.0, double lastSlope = 0.0) {
    // Each array has at least one element, so data() is usable for an empty table. Every
    // coefficient starts at 7.0, so any write by a failing fit shows.
    const std::size_t size = x.empty() ? 1 : x.size();
    Fit fit{std::vector<double>(size, 7.0), std::vector<double>(size, 7.0),
            std::vector<double>(size, 7.0), 0};
    fit.status =
        Spline::Spline(static_cast<int>(x.size()), firstEnd, lastEnd, firstSlope, lastSlope,
                       x.data(), y.data(), fit.b.data(), fit.c.data(), fit.d.data());
    return fit;
}

double Evaluate(const std::vector<double>& x, const std::vector<double>& y, const Fit& fit,
                double u) {
    // The search starts from interval 0 on every call.
    int last = 0;
    return Spline::EvalSpline(static_cast<int>(x.size()), u, x.data(), y.data(), fit.b.data(),
                              fit.c.data(), fit.d.data(), last);
}

TEST(Interpolators, BadTablesReturnAStatusAndLeaveTheCoefficientsAlone) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<double> x;
        int status;
    };
    // Fewer than two points give 1; a repeat, a decrease or a NaN in x gives 2.
    const Case cases[] = {{{}, 1},
                          {{0.0}, 1},
                          {{0.0, 0.0, 1.0}, 2},
                          {{0.0, 2.0, 1.0}, 2},
                          {{0.0, 1.0, 2.0, 2.0}, 2},
                          {{0.0, nan, 2.0}, 2}};
    for (const Case& c : cases) {
        const Fit fit = FitPoints(c.x, std::vector<double>(c.x.size(), 1.0));
        EXPECT_EQ(fit.status, c.status) << c.x.size();
        for (double v : fit.b)
            EXPECT_EQ(v, 7.0);
        for (double v : fit.c)
            EXPECT_EQ(v, 7.0);
        for (double v : fit.d)
            EXPECT_EQ(v, 7.0);
    }
}

TEST(Interpolators, TwoPointsGiveTheLineWhateverTheEnds) {
    // Two points give the straight line for free and clamped ends alike: slope (5 - 1) / 2 = 2,
    // value 3 at u = 1, and the slopes -3 and 9 are ignored.
    for (int flag : {0, 1}) {
        const std::vector<double> x = {0.0, 2.0}, y = {1.0, 5.0};
        const Fit fit = FitPoints(x, y, flag, flag, -3.0, 9.0);
        ASSERT_EQ(fit.status, 0);
        EXPECT_EQ(fit.b, (std::vector<double>{2.0, 2.0}));
        EXPECT_EQ(fit.c, (std::vector<double>{0.0, 0.0}));
        EXPECT_EQ(fit.d, (std::vector<double>{0.0, 0.0}));
        EXPECT_EQ(Evaluate(x, y, fit, 1.0), 3.0);
    }
}

TEST(Interpolators, UnclampedEndsReproduceACubicAndAParabola) {
    // u^3 on 0..3: on interval i, b = 3 x^2, c = 3 x, d = 1; outside, the end pieces
    // extrapolate the same cubic.
    const std::vector<double> x = {0.0, 1.0, 2.0, 3.0}, y = {0.0, 1.0, 8.0, 27.0};
    const Fit fit = FitPoints(x, y);
    ASSERT_EQ(fit.status, 0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        EXPECT_NEAR(fit.b[i], 3.0 * x[i] * x[i], 1e-12) << i;
        EXPECT_NEAR(fit.c[i], 3.0 * x[i], 1e-12) << i;
        EXPECT_NEAR(fit.d[i], 1.0, 1e-12) << i;
    }
    // -1 and 4 lie outside the table and use the end pieces.
    for (double u : {1.5, -1.0, 4.0, 0.25, 2.75})
        EXPECT_NEAR(Evaluate(x, y, fit, u), u * u * u, 1e-12) << u;

    // Six points of a cubic: one cubic across every interval, not a natural spline.
    std::vector<double> x6, y6;
    for (double u : {-2.0, -0.5, 0.0, 1.0, 2.5, 3.0}) {
        x6.push_back(u);
        y6.push_back(2.0 * u * u * u - u * u + 0.5);
    }
    // These are unevenly spaced points of 2u^3 - u^2 + 0.5.
    const Fit fit6 = FitPoints(x6, y6);
    for (double u : {-1.0, 0.5, 1.75, 2.9})
        EXPECT_NEAR(Evaluate(x6, y6, fit6, u), 2.0 * u * u * u - u * u + 0.5, 1e-11) << u;

    const std::vector<double> x3 = {0.0, 1.0, 2.0}, y3 = {0.0, 1.0, 4.0};
    // Three points of u^2 give back the parabola: 1.5 squared is 2.25.
    EXPECT_NEAR(Evaluate(x3, y3, FitPoints(x3, y3), 1.5), 2.25, 1e-15);
}

TEST(Interpolators, ClampedEndsTakeTheGivenSlopes) {
    const std::vector<double> x = {0.0, 1.0, 2.0, 3.0}, y = {0.0, 1.0, 4.0, 9.0};
    // Slopes 0 and 6 are those of u^2 at 0 and 3, so the clamped fit is exact between points.
    const Fit exact = FitPoints(x, y, 1, 1, 0.0, 6.0);
    ASSERT_EQ(exact.status, 0);
    EXPECT_NEAR(Evaluate(x, y, exact, 1.5), 2.25, 1e-15);
    EXPECT_NEAR(Evaluate(x, y, exact, 2.5), 6.25, 1e-15);

    // b[] holds the first derivative at each point: a clamped end shows its slope there; an
    // end flag other than 1 leaves the end free (u^2 has slopes 0 and 6).
    struct Case {
        int firstEnd, lastEnd;
        double firstSlope, lastSlope;
    };
    // Flags 2 and -1 act as free ends, like 0.
    const Case cases[] = {{1, 1, -2.0, 10.0},
                          {1, 0, 3.0, 99.0},
                          {2, 1, 99.0, -4.0},
                          {0, 0, 5.0, 5.0},
                          {2, -1, 5.0, 5.0}};
    for (const Case& c : cases) {
        const Fit fit = FitPoints(x, y, c.firstEnd, c.lastEnd, c.firstSlope, c.lastSlope);
        ASSERT_EQ(fit.status, 0);
        if (c.firstEnd == 1) {
            EXPECT_NEAR(fit.b[0], c.firstSlope, 1e-12) << c.firstEnd << c.lastEnd;
        }
        if (c.lastEnd == 1) {
            EXPECT_NEAR(fit.b[3], c.lastSlope, 1e-12) << c.firstEnd << c.lastEnd;
        }
        if (c.firstEnd != 1 && c.lastEnd != 1) {
            EXPECT_NEAR(fit.b[0], 0.0, 1e-12) << c.firstEnd << c.lastEnd;
            EXPECT_NEAR(fit.b[3], 6.0, 1e-12) << c.firstEnd << c.lastEnd;
        }
        // At a table point the spline gives the tabled value, whatever the ends.
        EXPECT_NEAR(Evaluate(x, y, fit, 2.0), 4.0, 1e-12);
    }

    // Three points clamped at both ends: no longer the parabola.
    const std::vector<double> x3 = {0.0, 1.0, 2.0}, y3 = {0.0, 1.0, 4.0};
    // Slope 1 at both ends differs from the parabola's 0 and 4, yet the middle point keeps its
    // value 1.
    const Fit fit3 = FitPoints(x3, y3, 1, 1, 1.0, 1.0);
    EXPECT_NEAR(fit3.b[0], 1.0, 1e-12);
    EXPECT_NEAR(fit3.b[2], 1.0, 1e-12);
    EXPECT_NEAR(Evaluate(x3, y3, fit3, 1.0), 1.0, 1e-15);
}

TEST(Interpolators, EvaluationTriesTheHintedIntervalThenSearches) {
    const std::vector<double> x = {0.0, 1.0, 2.0, 3.0, 4.0}, y = {1.0, 3.0, 2.0, 5.0, 4.0};
    const Fit fit = FitPoints(x, y);
    struct Case {
        int hint;
        double u;
        int used;
    };
    // A hint is kept when u lies in its interval, ends included, so hint 1 with u = 2 stays 1
    // while hint 0 searches on to 2. Hints out of range are replaced. A u below the table uses
    // interval 0, and a u above it uses interval 4, the last point.
    const Case cases[] = {{1, 2.0, 1}, {0, 2.0, 2},  {4, 0.5, 0}, {-3, 0.5, 0},
                          {9, 2.5, 2}, {3, -1.0, 0}, {0, 7.0, 4}, {2, 3.999, 3}};
    for (const Case& c : cases) {
        int last = c.hint;
        const double value = Spline::EvalSpline(5, c.u, x.data(), y.data(), fit.b.data(),
                                                fit.c.data(), fit.d.data(), last);
        EXPECT_EQ(last, c.used) << c.hint << " " << c.u;
        if (c.u == 2.0) {
            EXPECT_NEAR(value, 2.0, 1e-15);
        }
    }

    // A table point that is not a number still ends the search.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> holed = {0.0, 1.0, nan, 3.0, 4.0};
    int last = 0;
    Spline::EvalSpline(5, 3.5, holed.data(), y.data(), fit.b.data(), fit.c.data(), fit.d.data(),
                       last);
    // With x[2] not a number, u = 3.5 still lands in interval 3.
    EXPECT_EQ(last, 3);
}

TEST(Interpolators, CubicSplineKeepsItsStatusAndGrowsItsArraysOnly) {
    Spline spline;
    const double x4[] = {0.0, 1.0, 2.0, 3.0}, y4[] = {0.0, 1.0, 8.0, 27.0};
    // 1.5 cubed is 3.375, and the buffers are sized for four points.
    EXPECT_NEAR(spline.CubicSpline(4, 1.5, x4, y4), 3.375, 1e-15);
    EXPECT_EQ(spline.m_iStatus, 0);
    EXPECT_EQ(spline.m_iBufferSize, 4u);
    const double* const b = spline.m_pBufferB;

    const double bad[] = {0.0, 2.0, 2.0, 3.0};
    // A failed fit returns 0.0, and status 2 is kept until the next call.
    EXPECT_EQ(spline.CubicSpline(4, 1.5, bad, y4), 0.0);
    EXPECT_EQ(spline.m_iStatus, 2);

    const double x3[] = {0.0, 1.0, 2.0}, y3[] = {0.0, 1.0, 4.0};
    EXPECT_NEAR(spline.CubicSpline(3, 1.5, x3, y3), 2.25, 1e-15);
    EXPECT_EQ(spline.m_iStatus, 0);
    EXPECT_EQ(spline.m_iBufferSize, 4u);
    // A smaller table reuses the same buffers without shrinking them.
    EXPECT_EQ(spline.m_pBufferB, b);

    const double x6[] = {0.0, 1.0, 2.0, 3.0, 4.0, 5.0}, y6[] = {0.0, 1.0, 8.0, 27.0, 64.0, 125.0};
    EXPECT_NEAR(spline.CubicSpline(6, 4.5, x6, y6), 91.125, 1e-12);
    // A larger table grows them; 4.5 cubed is 91.125.
    EXPECT_EQ(spline.m_iBufferSize, 6u);
}

} // namespace
