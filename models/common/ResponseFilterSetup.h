// Set-up of a model's response bank: each time-response filter from a static table.
#pragma once

#include "DFErrorHandler.h"
#include "SizeBus.h"
#include "TimeResponseFIR.h"

#include <algorithm>
#include <memory>
#include <new>
#include <type_traits>

namespace Kestrel {

// The filter's Setup rebases the time stamps in place, so it always works on copies of the
// static tables; the copies belong to the model, which frees them in its
// DeleteArrayParameters. Where the copies cannot be had, the filter is left as it was.
inline bool SetupResponseFilter(TimeResponseFIR& filter, const double* response,
                                const double* timeStamps, int count, double sampleRate) {
    std::unique_ptr<double[]> responseCopy(new (std::nothrow) double[count]);
    std::unique_ptr<double[]> timeStampsCopy(new (std::nothrow) double[count]);
    if (responseCopy == nullptr || timeStampsCopy == nullptr) {
        DFErrorHandler::PostError(&filter, "Unable to allocate the response table");
        return false;
    }
    std::copy(response, response + count, responseCopy.get());
    std::copy(timeStamps, timeStamps + count, timeStampsCopy.get());
    filter.ResponseType = 0;
    filter.m_pdResponse = responseCopy.release();
    filter.m_iResponseSize = count;
    filter.m_pdTimeStamps = timeStampsCopy.release();
    filter.m_iTimeStampsSize = count;
    filter.SampleRate = sampleRate;
    return filter.Setup();
}

// A response bank: filter k from table row k at the bank's sample rate, the selector and the
// splitter sized to the filters, and the level source emitting `level`.
template <typename Bank, int FilterCount, int PointCount>
bool SetupResponseBank(Bank& bank, const double (&responses)[FilterCount][PointCount],
                       const double (&timeStamps)[PointCount], double level) {
    static_assert(FilterCount == std::extent_v<decltype(Bank::Filters)>);
    bool ok = true;
    for (int k = 0; k < FilterCount; ++k)
        ok &= SetupResponseFilter(bank.Filters[k], responses[k], timeStamps, PointCount,
                                  bank.BitRate * bank.SamplesPerBit);
    ok &= bank.Rounder.Setup();
    bank.LevelMux.BlockSize = 1;
    ok &= SizeBus(bank.LevelMux, bank.LevelMux.Inputs, FilterCount);
    ok &= bank.LevelMux.Setup();
    bank.Level.InitialDelay = 0;
    bank.Level.Value = level;
    ok &= bank.Level.Setup();
    ok &= SizeBus(bank.Split, bank.Split.Outputs, FilterCount);
    ok &= bank.Split.Setup();
    return ok;
}

} // namespace Kestrel
