// FIR block whose taps come from a tabulated continuous-time response (impulse or step),
// resampled onto the filter's sample grid j / SampleRate and scaled by the sample interval.
//
// The owner sets the response and time-stamp tables, ResponseType and SampleRate, then calls
// Setup; filtering is the FIR's. Setup rebases the time stamps in place so that the first is
// 0: an owner that must keep its table passes a copy. The tables stay the owner's; the taps
// belong to the block.
#pragma once

#include "FIR.h"
#include "KestrelExport.h"

namespace Kestrel {

class KESTREL_API TimeResponseFIR : public FIR<double, false> {
public:
    TimeResponseFIR();
    TimeResponseFIR(const TimeResponseFIR& other);
    TimeResponseFIR& operator=(const TimeResponseFIR& other);
    ~TimeResponseFIR() override;

    bool Setup() override;

    double* m_pdResponse = nullptr;
    double* m_pdTimeStamps = nullptr;
    int m_iResponseSize = 0;
    int m_iTimeStampsSize = 0;
    int ResponseType = 1; // 0 impulse response (1/s), 1 step response
    double SampleRate = 1e12;

private:
    // Slope at t of the parabola through three consecutive points.
    double AnalyticalDifferntiation(double t, const double* T, const double* V);

    bool BuildTaps();

    // Length of the taps array this block allocated (NumberOfTaps may be changed by others).
    int m_iTapsAllocated = 0;
};

} // namespace Kestrel
