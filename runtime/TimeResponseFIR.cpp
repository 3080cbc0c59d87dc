/*
 * Turns a sampled impulse or step response, given as values at time stamps, into the taps of an
 * FIR filter. Setup checks the block's settings, rebases the stamps to start at 0 and checks that
 * they rise, then calls BuildTaps and finally FIR::Setup. BuildTaps samples the response at each
 * multiple of 1/SampleRate from 0 to the last stamp. It uses a cubic spline for an impulse
 * response and the slope of a three-point quadratic for a step response, then divides every tap by
 * SampleRate. The block frees only its taps; copies share the response and stamp tables.
 */
#include "TimeResponseFIR.h"

#include "DFErrorHandler.h"
#include "Interpolators.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <memory>
#include <new>
#include <sstream>

namespace Kestrel {

namespace {

// The tap count is (int)(SampleRate x span) + 1: the product must stay below this for the
// count to fit a 32-bit signed integer.
constexpr double TapCountLimit = 2147483647.0;

// Returns null for a null table or a count of 0 or less, so a copy of a block without taps has
// none either.
std::unique_ptr<double[]> CloneTaps(const double* pdTaps, int iCount) {
    if (pdTaps == nullptr || iCount <= 0)
        return nullptr;
    std::unique_ptr<double[]> copy(new double[static_cast<std::size_t>(iCount)]);
    std::copy(pdTaps, pdTaps + iCount, copy.get());
    return copy;
}

} // namespace

TimeResponseFIR::TimeResponseFIR() = default;

// A copy gets taps of its own; the tables stay shared with the owner.
TimeResponseFIR::TimeResponseFIR(const TimeResponseFIR& other)
    : FIR(other), m_pdResponse(other.m_pdResponse), m_pdTimeStamps(other.m_pdTimeStamps),
      m_iResponseSize(other.m_iResponseSize), m_iTimeStampsSize(other.m_iTimeStampsSize),
      ResponseType(other.ResponseType), SampleRate(other.SampleRate) {
    m_pdTaps = CloneTaps(other.m_pdTaps, other.m_iTapsAllocated).release();
    m_iTapsAllocated = m_pdTaps != nullptr ? other.m_iTapsAllocated : 0;
}

TimeResponseFIR& TimeResponseFIR::operator=(const TimeResponseFIR& other) {
    if (this == &other)
        return *this;
    // The clone is made before anything changes, so a failed allocation leaves this block as it
    // was; the old taps are freed only after the base assignment.
    std::unique_ptr<double[]> taps = CloneTaps(other.m_pdTaps, other.m_iTapsAllocated);
    double* pdOldTaps = m_pdTaps;
    FIR::operator=(other);
    m_pdTaps = taps.release();
    delete[] pdOldTaps;
    m_iTapsAllocated = m_pdTaps != nullptr ? other.m_iTapsAllocated : 0;
    m_pdResponse = other.m_pdResponse;
    m_pdTimeStamps = other.m_pdTimeStamps;
    m_iResponseSize = other.m_iResponseSize;
    m_iTimeStampsSize = other.m_iTimeStampsSize;
    ResponseType = other.ResponseType;
    SampleRate = other.SampleRate;
    return *this;
}

TimeResponseFIR::~TimeResponseFIR() {
    delete[] m_pdTaps;
}

bool TimeResponseFIR::Setup() {
    bool bResult = true;
    const int n = m_iResponseSize;

    // ResponseType 0 is an impulse response and 1 a step response; both need at least 4 points,
    // because BuildTaps keeps its window start s between 1 and n - 3.
    if (ResponseType == 0 && n <= 3) {
        DFErrorHandler::PostError(
            this, "At least 4 response coefficients are required for input impulse response");
        bResult = false;
    } else if (ResponseType == 1 && n <= 3) {
        DFErrorHandler::PostError(
            this, "At least 4 response coefficients are required for input step response");
        bResult = false;
    }
    if (ResponseType != 0 && ResponseType != 1) {
        DFErrorHandler::PostError(this, "Inavlid ResponseType is specified, it can be either "
                                        "Impulse Response or Step Response");
        bResult = false;
    }
    if (bResult && m_iTimeStampsSize != n) {
        DFErrorHandler::PostError(this, "Number of coefficients in response must be same as the "
                                        "number of values in time stamps");
        bResult = false;
    }
    // The negated test also refuses NaN.
    if (bResult && !(SampleRate > 0.0 && std::isfinite(SampleRate))) {
        DFErrorHandler::PostError(this, "SampleRate must be > 0.0");
        bResult = false;
    }

    if (bResult) {
        double* ts = m_pdTimeStamps;
        // Rebases the stamps in place so that ts[0] becomes 0; the message adds t0 back to show
        // the values as given, with 1-based indexes, and the loop stops at the first bad stamp.
        const double t0 = ts[0];
        ts[0] = 0.0;
        for (int i = 1; i < m_iTimeStampsSize; ++i) {
            ts[i] = ts[i] - t0;
            // Written so that a NaN stamp fails as well.
            if (!(ts[i - 1] < ts[i])) {
                std::ostringstream message;
                message.imbue(std::locale::classic());
                message << "ResponseTimeStamps[" << static_cast<unsigned>(i + 1)
                        << "] = " << ts[i] + t0 << "  <= ResponseTimeStamps["
                        << static_cast<unsigned>(i) << "] = " << ts[i - 1] + t0
                        << ". Time stamps must be in non-repeating ascending order.";
                DFErrorHandler::PostError(this, message.str().c_str());
                bResult = false;
                break;
            }
        }
    }

    if (bResult)
        bResult = BuildTaps();
    if (bResult)
        bResult = FIR::Setup();
    return bResult;
}

bool TimeResponseFIR::BuildTaps() {
    const int n = m_iResponseSize;
    const double* ts = m_pdTimeStamps;
    const double* r = m_pdResponse;

    // The stamps now start at 0 and increase, so the span is positive (or infinite).
    const double span = SampleRate * ts[m_iTimeStampsSize - 1];
    if (!(span < TapCountLimit)) {
        DFErrorHandler::PostError(this, "Too many taps: SampleRate times the span of the time "
                                        "stamps must be below 2147483647");
        return false;
    }
    // Example: SampleRate 1000 and a last stamp of 0.0105 give a span of 10.5 and 11 taps, at t =
    // 0, 0.001, ..., 0.010.
    const int count = static_cast<int>(span) + 1;
    // Owned here until complete: the spline below may fail to allocate its buffers.
    std::unique_ptr<double[]> pdTaps(new (std::nothrow) double[static_cast<std::size_t>(count)]);
    if (pdTaps == nullptr) {
        DFErrorHandler::PostError(this, "Unable to allocate the filter taps");
        return false;
    }

    // The spline allocates its work arrays at its first fit; where they cannot be had the
    // block keeps its previous taps and Setup fails.
    try {
        Interpolators<double> spline;
        int s = 0;
        for (int j = 0; j < count; ++j) {
            const double t = static_cast<double>(j) / SampleRate;
            // Moves s to the first stamp at or after t; t only grows, so s never goes back, and
            // past the last stamp s stays at n - 1.
            while (t > ts[s]) {
                if (++s == n) {
                    s = n - 1;
                    break;
                }
            }
            double tap;
            // In impulse mode, a tap that falls exactly on a stamp takes that stamp's value
            // directly.
            if (ResponseType == 0 && ts[s] == t) {
                tap = r[s];
            } else {
                // Keeps the window ts[s - 1] .. ts[s + 2] inside the table; with n = 4, s is
                // always 1.
                if (s == 0)
                    s = 1;
                if (s > n - 3)
                    s = n - 3;
                // For a step response, the slope at t through the three stamps from s - 1 gives
                // the impulse response.
                if (ResponseType == 0)
                    tap = spline.CubicSpline(4, t, ts + s - 1, r + s - 1);
                else
                    tap = AnalyticalDifferntiation(t, ts + s - 1, r + s - 1);
            }
            pdTaps[j] = tap;
        }
    } catch (const std::bad_alloc&) {
        DFErrorHandler::PostError(this, "Unable to allocate the filter taps");
        return false;
    }
    // Dividing by SampleRate multiplies each sampled value by the sample period.
    for (int j = 0; j < count; ++j)
        pdTaps[j] = pdTaps[j] / SampleRate;

    // The old taps are replaced only here, so every failure above leaves them in place.
    delete[] m_pdTaps;
    m_pdTaps = pdTaps.release();
    m_iTapsAllocated = count;
    NumberOfTaps = count;
    return true;
}

// The derivative at t of the quadratic through (T[i], V[i]) for i = 0 .. 2: each term is one
// Lagrange basis polynomial's slope times its value.
double TimeResponseFIR::AnalyticalDifferntiation(double t, const double* T, const double* V) {
    double slope = 0.0;
    slope = slope + V[0] * (2.0 * t - T[1] - T[2]) / ((T[0] - T[2]) * (T[0] - T[1]));
    slope = slope + V[1] * (2.0 * t - T[0] - T[2]) / ((T[1] - T[2]) * (T[1] - T[0]));
    slope = slope + V[2] * (2.0 * t - T[0] - T[1]) / ((T[2] - T[1]) * (T[2] - T[0]));
    return slope;
}

} // namespace Kestrel
