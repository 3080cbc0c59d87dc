// Cubic-spline fit and evaluation (0-based indexing).
//
// The end conditions are not those of a natural spline: unless an end is clamped to a given
// slope, the third derivative at each end matches that of the cubic through the four
// outermost points. Three points therefore give the parabola through them and four points
// the cubic through them.
#pragma once

#include <cstddef>
#include <memory>

namespace Kestrel {

template <typename T> class Interpolators {
    // Statuses of a fit, as Spline returns them and m_iStatus keeps them.
    static constexpr int Success = 0;
    static constexpr int TooFewPoints = 1;
    static constexpr int NotIncreasing = 2;

public:
    Interpolators() = default;
    Interpolators(const Interpolators&) = delete;
    Interpolators& operator=(const Interpolators&) = delete;
    ~Interpolators() {
        delete[] m_pBufferB;
        delete[] m_pBufferC;
        delete[] m_pBufferD;
    }

    // Value at t of the unclamped spline through iBufferSize points (pastT[i], pastV[i]); 0.0,
    // with the status left in m_iStatus, when the points do not make a spline.
    T CubicSpline(std::size_t iBufferSize, double t, const double* pastT, const T* pastV) {
        m_iStatus = Success;
        int hint = 0;
        if (m_iBufferSize < iBufferSize) {
            // All three arrays first, so that a failed allocation keeps the old ones.
            std::unique_ptr<T[]> b(new T[iBufferSize]);
            std::unique_ptr<T[]> c(new T[iBufferSize]);
            std::unique_ptr<T[]> d(new T[iBufferSize]);
            delete[] m_pBufferB;
            delete[] m_pBufferC;
            delete[] m_pBufferD;
            m_pBufferB = b.release();
            m_pBufferC = c.release();
            m_pBufferD = d.release();
            m_iBufferSize = iBufferSize;
        }
        const int n = static_cast<int>(iBufferSize);
        m_iStatus = Spline(n, 0, 0, 0.0, 0.0, pastT, pastV, m_pBufferB, m_pBufferC, m_pBufferD);
        if (m_iStatus != Success)
            return 0.0;
        return EvalSpline(n, t, pastT, pastV, m_pBufferB, m_pBufferC, m_pBufferD, hint);
    }

    // Fits the spline through (x[i], y[i]), i < n, into b, c, d. An end flag of 1 clamps the
    // slope at that end to the given value. Returns the status; b, c, d are untouched unless
    // it is Success.
    static int Spline(int n, int iFirstEnd, int iLastEnd, double firstSlope, double lastSlope,
                      const double* x, const T* y, T* b, T* c, T* d) {
        if (n < 2)
            return TooFewPoints;
        // Written so that a NaN abscissa fails too: the evaluation's search relies on order.
        for (int i = 1; i < n; ++i)
            if (!(x[i - 1] < x[i]))
                return NotIncreasing;

        if (n == 2) {
            b[0] = (y[1] - y[0]) / (x[1] - x[0]);
            c[0] = 0.0;
            d[0] = 0.0;
            b[1] = b[0];
            c[1] = 0.0;
            d[1] = 0.0;
            return Success;
        }

        // Tridiagonal system: b the diagonal, d the off-diagonal, c the right-hand side.
        const int last = n - 1;
        d[0] = x[1] - x[0];
        c[1] = (y[1] - y[0]) / d[0];
        for (int i = 1; i < last; ++i) {
            d[i] = x[i + 1] - x[i];
            b[i] = 2.0 * (d[i - 1] + d[i]);
            c[i + 1] = (y[i + 1] - y[i]) / d[i];
            c[i] = c[i + 1] - c[i];
        }

        // Third derivatives at the ends from divided differences.
        b[0] = -d[0];
        b[last] = -d[n - 2];
        c[0] = 0.0;
        c[last] = 0.0;
        if (n > 3) {
            c[0] = c[2] / (x[3] - x[1]) - c[1] / (x[2] - x[0]);
            c[last] = c[n - 2] / (x[last] - x[n - 3]) - c[n - 3] / (x[n - 2] - x[n - 4]);
            c[0] = c[0] * d[0] * d[0] / (x[3] - x[0]);
            c[last] = -c[last] * d[n - 2] * d[n - 2] / (x[last] - x[n - 4]);
        }

        if (iFirstEnd == 1) {
            b[0] = 2.0 * (x[1] - x[0]);
            c[0] = (y[1] - y[0]) / (x[1] - x[0]) - firstSlope;
        }
        if (iLastEnd == 1) {
            b[last] = 2.0 * (x[last] - x[n - 2]);
            c[last] = lastSlope - (y[last] - y[n - 2]) / (x[last] - x[n - 2]);
        }

        for (int i = 1; i < n; ++i) {
            const T t = d[i - 1] / b[i - 1];
            b[i] = b[i] - t * d[i - 1];
            c[i] = c[i] - t * c[i - 1];
        }

        c[last] = c[last] / b[last];
        for (int i = n - 2; i >= 0; --i)
            c[i] = (c[i] - d[i] * c[i + 1]) / b[i];

        b[last] = (y[last] - y[n - 2]) / d[n - 2] + d[n - 2] * (c[n - 2] + 2.0 * c[last]);
        for (int i = 0; i < last; ++i) {
            b[i] = (y[i + 1] - y[i]) / d[i] - d[i] * (c[i + 1] + 2.0 * c[i]);
            d[i] = (c[i + 1] - c[i]) / d[i];
            c[i] = 3.0 * c[i];
        }
        c[last] = 3.0 * c[last];
        d[last] = d[n - 2];
        return Success;
    }

    // Value at u of a fitted spline. last names the interval to try first and receives the
    // interval used; outside the table the end pieces extrapolate.
    static double EvalSpline(int n, double u, const double* x, const T* y, const T* b, const T* c,
                             const T* d, int& last) {
        int i = last;
        if (i >= n - 1)
            i = 0;
        if (i < 0)
            i = 0;
        if (u < x[i] || u > x[i + 1]) {
            i = 0;
            int j = n;
            do {
                const int k = (i + j) / 2;
                // Either way round, so that a NaN point still ends the search.
                if (u < x[k])
                    j = k;
                else
                    i = k;
            } while (i + 1 < j);
        }
        last = i;
        const double dx = u - x[i];
        return ((d[i] * dx + c[i]) * dx + b[i]) * dx + y[i];
    }

    std::size_t m_iBufferSize = 0;
    T* m_pBufferB = nullptr;
    T* m_pBufferC = nullptr;
    T* m_pBufferD = nullptr;
    int m_iStatus = 0;
};

} // namespace Kestrel
