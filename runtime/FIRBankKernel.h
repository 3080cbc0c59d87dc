// The arithmetic of FIRBank, shared by its instruction-set variants (FIRBankSSE2.cpp,
// FIRBankAVX2.cpp, FIRBankAVX512.cpp). Internal to the runtime.
//
// For every lane k of the bank and every sample n:
//
//     y_k[n] = 0.0;  for m = 0 .. N_k - 1:  y_k[n] = y_k[n] + h_k[m] * x[n - m]
//
// one rounding per multiply and per add, in that order: each SIMD lane keeps one filter's
// sequential sum, so the result is the scalar filter's, bit for bit. The speed comes from
// running many such sums side by side (lanes, and several consecutive samples) so that the
// adders never wait on one another.
// A NaN sum is stored as the one quiet NaN that the block's kernel gives (FIRKernel.h).
//
// Each variant's file is compiled with its own instruction-set flags. Everything here that
// such a file instantiates has internal linkage (anonymous namespace), so no inline function
// compiled for a wider instruction set can be picked by the linker for code that runs on
// any SSE2 processor. For the same reason these headers use no standard-library template.
#pragma once

#include <cstddef>

namespace Kestrel {
namespace FIRBankDetail {

// How the taps of a bank lie in memory, as FIRBank lays them out at Setup.
struct Plan {
    // iRows rows of iLanes taps; row m holds tap m of every lane (0.0 past a lane's end).
    // Aligned to 64 bytes; iLanes is a multiple of kLaneMultiple.
    const double* pdTaps;
    // Rows iFullRows .. iRows - 1 of the same shape: all bits set where the lane still has a
    // tap, all clear where the lane has ended. A lane that has ended must not even add 0.0
    // (0 * inf is NaN), so these rows keep the old sum there.
    const double* pdTailMasks;
    std::size_t iLanes;
    std::size_t iFullRows;
    std::size_t iRows;
};

// The widest vector holds 8 doubles; every variant steps through whole vectors of lanes.
constexpr std::size_t kLaneMultiple = 8;

// pdNewest[s] is the newest input of sample s and pdNewest[s - m] its input m samples back,
// for m < iRows: the history is one contiguous window. pdOutputs receives iSamples rows of
// iLanes sums; it is aligned like the taps.
using KernelFunction = void (*)(const Plan& plan, const double* pdNewest, std::size_t iSamples,
                                double* pdOutputs);

void RunSSE2(const Plan& plan, const double* pdNewest, std::size_t iSamples, double* pdOutputs);
void RunAVX2(const Plan& plan, const double* pdNewest, std::size_t iSamples, double* pdOutputs);
void RunAVX512(const Plan& plan, const double* pdNewest, std::size_t iSamples, double* pdOutputs);

} // namespace FIRBankDetail
} // namespace Kestrel
