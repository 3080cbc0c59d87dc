// Set-up of a model's response bank: each time-response filter from a static table, and the
// bank's filters laid out side by side for their evaluation together.
#pragma once

#include "FIRBank.h"
#include "TimeResponseFIR.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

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
    bank.LevelMux.Inputs.Initialize(FilterCount);
    ok &= bank.LevelMux.Setup();
    bank.Level.InitialDelay = 0;
    bank.Level.Value = level;
    ok &= bank.Level.Setup();
    bank.Split.Outputs.Initialize(FilterCount);
    ok &= bank.Split.Setup();
    return ok;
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
