// Set-up of one time-response filter of a model's response bank from a static table.
#pragma once

#include "TimeResponseFIR.h"

#include <algorithm>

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

} // namespace Kestrel
