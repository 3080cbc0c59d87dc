// The most memory one model instance may take for its response filters, and what a model's
// filters would take at a given sample rate. AMI_Init weighs the one against the other before
// any filter memory is allocated (only the record, the parsed parameters and the port storage
// come first), so that no bit time or sample interval a simulator passes can make a model take
// the host's memory.
//
// The budget, 128 MiB, is the taps, the FIR histories and the FIRBank storage of all the
// filters together. At the usual bit time of 125 ps the receiver needs 5.35 MiB at 1024
// samples per bit and 21.26 MiB at 4096, the transmitter 0.84 and 3.31 MiB: 4096 samples per
// bit stays 6 times inside the budget for the receiver (which fits it down to a bit time of
// about 21 ps, the transmitter down to about 3.2 ps), and up to 24704 (receiver) and 159716
// (transmitter) samples per bit fit. A 32-bit simulator process has 2 GiB for everything,
// channel data and other instances included: 128 MiB leaves room for them.
#pragma once

#include "FIRBank.h"

#include <cmath>
#include <cstddef>

namespace Kestrel {
namespace FilterMemory {

inline constexpr double BytesPerMiB = 1024.0 * 1024.0;
inline constexpr double BudgetMiB = 128.0;
inline constexpr double BudgetBytes = BudgetMiB * BytesPerMiB;

// A bank of time-response filters that share one time-stamp table and are evaluated side by
// side through one FIRBank: all its filters have the same number of taps.
struct ResponseBank {
    std::size_t Filters;
    const double* TimeStamps;
    std::size_t PointCount;
};

// The sample rate of the models' filters: the bit rate times the samples per bit, computed as
// the banks compute it, so that the tap counts below are theirs.
inline double SampleRate(double bitTime, double samplesPerBit) {
    const double bitRate = 1.0 / bitTime;
    return bitRate * samplesPerBit;
}

// Bytes that the filters of `banks` allocate at `sampleRate`: each filter holds
// taps = floor(rate x span of its time stamps) + 1 and a history of 2 (taps + 2) samples (FIR),
// and each bank its FIRBank's storage. Computed in floating point, so that no rate overflows
// it: a NaN rate gives NaN, an infinite one infinity.
template <std::size_t BankCount>
double NeedInBytes(const ResponseBank (&banks)[BankCount], double sampleRate) {
    double bytes = 0.0;
    for (const ResponseBank& bank : banks) {
        const double span = bank.TimeStamps[bank.PointCount - 1] - bank.TimeStamps[0];
        const double taps = std::floor(sampleRate * span) + 1.0;
        const double filters = static_cast<double>(bank.Filters);
        bytes += filters * (taps + 2.0 * (taps + 2.0)) * sizeof(double);
        bytes += FIRBank::StorageBytes(filters, taps, taps);
    }
    return bytes;
}

} // namespace FilterMemory
} // namespace Kestrel
