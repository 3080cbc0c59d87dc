#include "FIR.h"

#include "DFErrorHandler.h"
#include "FIRKernel.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <new>

namespace Kestrel {

template <typename T, bool bReserved> FIR<T, bReserved>::FIR() = default;

template <typename T, bool bReserved> FIR<T, bReserved>::FIR(const FIR& other) : DFModel(other) {
    CopyFrom(other, CloneHistory(other));
}

template <typename T, bool bReserved>
FIR<T, bReserved>& FIR<T, bReserved>::operator=(const FIR& other) {
    if (this != &other) {
        T* pdHistoryMemory = CloneHistory(other);
        DFModel::operator=(other);
        CopyFrom(other, pdHistoryMemory);
    }
    return *this;
}

template <typename T, bool bReserved> FIR<T, bReserved>::~FIR() {
    delete[] m_pdHistoryMemory;
}

// A copy runs on a history of its own, never on the original's.
template <typename T, bool bReserved> T* FIR<T, bReserved>::CloneHistory(const FIR& other) {
    if (other.m_pdHistoryMemory == nullptr)
        return nullptr;
    const std::size_t count = 2 * other.m_Running.iDepth;
    T* pdMemory = new T[count];
    std::copy(other.m_pdHistoryMemory, other.m_pdHistoryMemory + count, pdMemory);
    return pdMemory;
}

template <typename T, bool bReserved>
void FIR<T, bReserved>::CopyFrom(const FIR& other, T* pdHistoryMemory) {
    Input = other.Input;
    Output = other.Output;
    m_History = other.m_History;
    delete[] m_pdHistoryMemory;
    m_pdHistoryMemory = pdHistoryMemory;
    if (pdHistoryMemory != nullptr) {
        m_History.SetBuffer(pdHistoryMemory, other.m_Running.iDepth, other.m_Running.iDecimation,
                            other.m_History.GetLocation());
        m_History.SetRate(other.m_History.GetRate());
    }
    m_pdTaps = other.m_pdTaps;
    NumberOfTaps = other.NumberOfTaps;
    Decimation = other.Decimation;
    DecimationPhase = other.DecimationPhase;
    Interpolation = other.Interpolation;
    m_iTapsPerPhase = other.m_iTapsPerPhase;
    m_Configured = other.m_Configured;
    m_bConfigured = other.m_bConfigured;
    m_Running = other.m_Running;
}

template <typename T, bool bReserved> bool FIR<T, bReserved>::Setup() {
    bool bValid = true;
    if (NumberOfTaps <= 0) {
        DFErrorHandler::PostError(this, "There must be at least one Tap");
        bValid = false;
    }
    if (Decimation <= 0) {
        DFErrorHandler::PostError(this, "Decimation must be > 0");
        bValid = false;
    }
    if (DecimationPhase < 0) {
        DFErrorHandler::PostError(this, "DecimationPhase must be >= 0");
        bValid = false;
    }
    if (DecimationPhase >= Decimation) {
        DFErrorHandler::PostError(this, "DecimationPhase must be < Decimation ratio");
        bValid = false;
    }
    if (Interpolation <= 0) {
        DFErrorHandler::PostError(this, "Interpolation must be > 0");
        bValid = false;
    }
    if (!bValid)
        return false;

    Geometry geometry;
    geometry.iTaps = static_cast<std::size_t>(NumberOfTaps);
    geometry.iDecimation = static_cast<std::size_t>(Decimation);
    geometry.iPhase = static_cast<std::size_t>(DecimationPhase);
    geometry.iInterpolation = static_cast<std::size_t>(Interpolation);
    // Both ratios are at most INT_MAX, so the depth fits a size type even on 32-bit targets.
    geometry.iDepth = geometry.iTaps / geometry.iInterpolation + geometry.iDecimation + 1;
    geometry.iTapsPerPhase = geometry.iTaps / geometry.iInterpolation +
                             (geometry.iTaps % geometry.iInterpolation != 0 ? 1 : 0);

    Input.SetRate(geometry.iDecimation);
    Output.SetRate(geometry.iInterpolation);
    // The rate first: the new depth always exceeds the new rate, but not always the old one.
    m_History.SetRate(geometry.iDecimation);
    m_History.SetHistoryDepth(geometry.iDepth);
    m_iTapsPerPhase = static_cast<int>(geometry.iTapsPerPhase);
    m_Configured = geometry;
    m_bConfigured = true;
    return true;
}

template <typename T, bool bReserved> bool FIR<T, bReserved>::Initialize() {
    if (!m_bConfigured)
        return false;
    const std::size_t depth = m_Configured.iDepth;
    T* pdMemory = nullptr;
    if (depth <= std::numeric_limits<std::size_t>::max() / (2 * sizeof(T)))
        pdMemory = new (std::nothrow) T[2 * depth];
    if (pdMemory == nullptr) {
        DFErrorHandler::PostError(this, "Unable to allocate the FIR history");
        return false;
    }
    std::fill(pdMemory, pdMemory + 2 * depth, T(0));
    delete[] m_pdHistoryMemory;
    m_pdHistoryMemory = pdMemory;
    m_History.SetBuffer(pdMemory, depth, m_Configured.iDecimation, 0);
    m_Running = m_Configured;
    return true;
}

template <typename T, bool bReserved> bool FIR<T, bReserved>::Run() {
    T* const pdMemory = m_pdHistoryMemory;
    if (pdMemory == nullptr || m_pdTaps == nullptr)
        return false;
    const std::size_t depth = m_Running.iDepth;
    const std::size_t decimation = m_Running.iDecimation;
    const std::size_t interpolation = m_Running.iInterpolation;
    const std::size_t taps = TapsInUse();
    const std::size_t location = m_History.GetLocation();

    // The new block goes to the top of the window, oldest first, in both copies.
    std::size_t position = location + depth - decimation;
    if (position >= depth)
        position -= depth;
    for (std::size_t i = 0; i < decimation; ++i) {
        const T sample = Input[i];
        pdMemory[position] = sample;
        pdMemory[position + depth] = sample;
        if (++position == depth)
            position = 0;
    }

    // window[l] is logical history element l for every l below the depth.
    const T* const window = pdMemory + location;
    std::size_t j = 0;
    std::size_t phase = m_Running.iPhase;
    for (std::size_t k = 1; k <= decimation; ++k) {
        const T* const newest = window + (depth - decimation + k - 1);
        for (; phase < interpolation; phase += decimation) {
            // Taps phase, phase + I, ... below the tap count; the others are skipped.
            const std::size_t count = phase < taps ? (taps - phase - 1) / interpolation + 1 : 0;
            Output[j] = FirDotProduct(m_pdTaps + phase, interpolation, newest, count);
            ++j;
        }
        phase -= interpolation;
    }

    std::size_t next = location + decimation;
    if (next >= depth)
        next -= depth;
    const std::size_t rate = m_History.GetRate();
    m_History.SetBuffer(pdMemory, depth, decimation, next);
    m_History.SetRate(rate);
    return true;
}

// Never more taps than the owner now declares, nor more than the history was sized for.
template <typename T, bool bReserved> std::size_t FIR<T, bReserved>::TapsInUse() const {
    if (m_pdHistoryMemory == nullptr || m_pdTaps == nullptr || NumberOfTaps <= 0)
        return 0;
    return std::min(m_Running.iTaps, static_cast<std::size_t>(NumberOfTaps));
}

// Run enters each block of D inputs at window positions L - D .. L - 1 and then moves the
// location on by D, so that between Runs the window, read from its location, holds the latest
// L inputs rotated by D: position l holds the input (L - D - 1 - l) mod L firings back.
template <typename T, bool bReserved>
bool FIR<T, bReserved>::RestoreHistory(const T* pdInputs, std::size_t iCount) {
    T* const pdMemory = m_pdHistoryMemory;
    if (pdMemory == nullptr)
        return false;
    const std::size_t depth = m_Running.iDepth;
    const std::size_t newest = depth - m_Running.iDecimation - 1;
    for (std::size_t l = 0; l < depth; ++l) {
        const std::size_t age = (newest + depth - l) % depth;
        const T sample = age < iCount ? pdInputs[iCount - 1 - age] : T(0);
        pdMemory[l] = sample;
        pdMemory[l + depth] = sample;
    }
    const std::size_t rate = m_History.GetRate();
    m_History.SetBuffer(pdMemory, depth, m_Running.iDecimation, 0);
    m_History.SetRate(rate);
    return true;
}

template <typename T, bool bReserved> bool FIR<T, bReserved>::Finalize() {
    delete[] m_pdHistoryMemory;
    m_pdHistoryMemory = nullptr;
    m_History.SetBuffer(nullptr, 0, m_History.GetRate(), 0);
    return true;
}

// Exported where the runtime exports its classes: FIR.h declares this instantiation with
// KESTREL_API (repeating the attribute here is ignored and warned about).
template class FIR<double, false>;

} // namespace Kestrel
