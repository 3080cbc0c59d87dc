// Finite-impulse-response block with rational resampling: the input is upsampled by
// Interpolation, filtered through the taps and decimated by Decimation, keeping the output
// phase DecimationPhase. With both ratios 1 it is a plain convolution, one sample in and one
// out per firing.
//
// The owner sets NumberOfTaps, m_pdTaps, Decimation, DecimationPhase and Interpolation, calls
// Setup, binds memory to Input and Output, then Initialize, Run once per firing, Finalize.
// The taps stay the owner's; the block owns only its history.
#pragma once

#include "CircularBuffer.h"
#include "DFModel.h"
#include "KestrelExport.h"

#include <cstddef>

namespace Kestrel {

// Only FIR<double, false> exists (compiled in FIR.cpp); the flag has no meaning in this build.
template <typename T, bool bReserved> class FIR : public DFModel {
public:
    FIR();
    FIR(const FIR& other);
    FIR& operator=(const FIR& other);
    ~FIR() override;

    bool Setup() override;
    bool Initialize() override;
    bool Run() override;
    bool Finalize() override;

    // For an owner that evaluates the filter elsewhere for a while (several filters side by
    // side) and hands the state back to the block:
    // The number of taps the next Run uses; 0 while the block has no history (before
    // Initialize, after Finalize).
    std::size_t TapsInUse() const;
    // Replaces the history with the one the block would hold had its latest iCount inputs been
    // pdInputs[0 .. iCount - 1] (oldest first) and every input before them 0.0. False, and
    // nothing changed, while the block has no history.
    bool RestoreHistory(const T* pdInputs, std::size_t iCount);

    CircularBuffer<T> Input;
    CircularBuffer<T> Output;

protected:
    // Rate Decimation and history depth NumberOfTaps / Interpolation + Decimation + 1, as
    // the owner and the models see it. Its memory is the first half of m_pdHistoryMemory:
    // every sample is also written one depth further on, so the whole window reads as one
    // contiguous run starting at the current location and Run needs no wrap in its inner
    // loop.
    CircularBuffer<T> m_History;
    T* m_pdHistoryMemory = nullptr;

public:
    T* m_pdTaps = nullptr;
    int NumberOfTaps = 0;
    int Decimation = 1;
    int DecimationPhase = 0;
    int Interpolation = 1;

protected:
    int m_iTapsPerPhase = 0;

private:
    // What a successful Setup derived, and what the history was allocated for. Run works
    // from the latter only, so a later Setup can never make it step outside its memory.
    struct Geometry {
        std::size_t iTaps = 0;
        std::size_t iDecimation = 1;
        std::size_t iPhase = 0;
        std::size_t iInterpolation = 1;
        std::size_t iTapsPerPhase = 0;
        std::size_t iDepth = 0;
    };

    void CopyFrom(const FIR& other, T* pdHistoryMemory);
    static T* CloneHistory(const FIR& other);

    Geometry m_Configured;
    bool m_bConfigured = false;
    Geometry m_Running;
};

extern template class KESTREL_API FIR<double, false>;

} // namespace Kestrel
