// Set-up of a model's response bank: each time-response filter from a static table, and the
// bank's filters laid out side by side for their evaluation together.
#pragma once

#include "FIRBank.h"
#include "TimeResponseFIR.h"

#include <algorithm>
#include <cstddef>

namespace Kestrel {

// The filter's Setup rebases the time stamps in place, so it always works on copies of the
// static tables; the copies belong to the model, which frees them in its
// DeleteArrayParameters.
inline bool SetupResponseFilter(TimeResponseFIR& filter, const double* response,
                                const double* timeStamps, int count, double sampleRate) {
    filter.ResponseType = 0;
    filter.m_pdResponse = new double[count];
    std::copy(response, response + count, filter.m_pdResponse);
    filter.m_iResponseSize = count;
    filter.m_pdTimeStamps = new double[count];
    std::copy(timeStamps, timeStamps + count, filter.m_pdTimeStamps);
    filter.m_iTimeStampsSize = count;
    filter.SampleRate = sampleRate;
    return filter.Setup();
}

// Copies the taps of a bank's filters, as their Setup made them, into the FIRBank that
// evaluates them side by side. A bank evaluates plain convolutions only: false, and the bank
// left to the blocks' own Run, when a filter resamples.
template <std::size_t N> bool SetupFilterBank(const TimeResponseFIR (&filters)[N], FIRBank& bank) {
    const double* taps[N];
    int tapCounts[N];
    for (std::size_t k = 0; k < N; ++k) {
        if (filters[k].Decimation != 1 || filters[k].Interpolation != 1)
            return false;
        taps[k] = filters[k].m_pdTaps;
        tapCounts[k] = filters[k].NumberOfTaps;
    }
    return bank.Setup(N, taps, tapCounts);
}

} // namespace Kestrel
