#include "FIRBank.h"

#include "FIRBankKernel.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace Kestrel {

namespace {

using FIRBankDetail::KernelFunction;
using FIRBankDetail::kLaneMultiple;

// Samples entered per window before the newest history moves back to its start: one
// memmove of the history every this many samples.
constexpr std::size_t kWindow = 1024;
// Samples evaluated per kernel call at most (the rows of the outputs' scratch).
constexpr std::size_t kChunk = 64;
constexpr std::size_t kAlignment = 64 / sizeof(double);
static_assert(FIRBank::MaxAhead < kChunk, "the latest input and those ahead fill one chunk");
// Inputs remembered beyond the longest filter's taps: as many as a filter block's history
// holds (its taps and two more), so that a bank can hand its state back to the blocks.
constexpr std::size_t kRememberedBeyondTaps = 2;

bool SameBits(double a, double b) {
    std::uint64_t bitsA;
    std::uint64_t bitsB;
    std::memcpy(&bitsA, &a, sizeof a);
    std::memcpy(&bitsB, &b, sizeof b);
    return bitsA == bitsB;
}

std::size_t RoundUp(std::size_t value, std::size_t multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

double* Align(double* p) {
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t bytes = kAlignment * sizeof(double);
    return reinterpret_cast<double*>((address + bytes - 1) / bytes * bytes);
}

struct Processor {
    bool avx2;
    bool avx512f;
};

// __builtin_cpu_supports also asks the operating system whether it saves the wider registers.
const Processor& ThisProcessor() {
    static const Processor processor = [] {
        __builtin_cpu_init();
        return Processor{__builtin_cpu_supports("avx2") != 0,
                         __builtin_cpu_supports("avx512f") != 0};
    }();
    return processor;
}

KernelFunction FunctionOf(FIRBank::Kernel kernel) {
    switch (kernel) {
    case FIRBank::Kernel::AVX512:
        return &FIRBankDetail::RunAVX512;
    case FIRBank::Kernel::AVX2:
        return &FIRBankDetail::RunAVX2;
    case FIRBank::Kernel::SSE2:
        break;
    }
    return &FIRBankDetail::RunSSE2;
}

} // namespace

FIRBank::FIRBank() : m_Kernel(Best()) {}

FIRBank::~FIRBank() = default;

bool FIRBank::IsSupported(Kernel kernel) {
    switch (kernel) {
    case Kernel::SSE2:
        return true;
    case Kernel::AVX2:
        return ThisProcessor().avx2;
    case Kernel::AVX512:
        return ThisProcessor().avx512f;
    }
    return false;
}

FIRBank::Kernel FIRBank::Best() {
    if (IsSupported(Kernel::AVX512))
        return Kernel::AVX512;
    if (IsSupported(Kernel::AVX2))
        return Kernel::AVX2;
    return Kernel::SSE2;
}

const char* FIRBank::Name(Kernel kernel) {
    switch (kernel) {
    case Kernel::SSE2:
        return "SSE2";
    case Kernel::AVX2:
        return "AVX2";
    case Kernel::AVX512:
        return "AVX512";
    }
    return "";
}

double FIRBank::StorageBytes(double dFilters, double dLongest, double dShortest) {
    const double lanes = std::ceil(dFilters / kLaneMultiple) * kLaneMultiple;
    const double history = std::ceil((dLongest + kRememberedBeyondTaps + kWindow) / kAlignment);
    const double doubles = lanes * dLongest + lanes * (dLongest - dShortest) +
                           history * kAlignment + kChunk * lanes + kAlignment;
    return doubles * sizeof(double);
}

bool FIRBank::SelectKernel(Kernel kernel) {
    if (!IsSupported(kernel))
        return false;
    m_Kernel = kernel;
    return true;
}

bool FIRBank::Setup(std::size_t iNumberFilters, const double* const* ppdTaps,
                    const int* piNumberTaps) {
    m_pdStorage.reset();
    m_iFilters = m_iLanes = m_iFullRows = m_iRows = m_iMemory = m_iHistorySize = m_iNext = 0;
    m_iEvaluated = m_iRow = 0;
    m_pdTaps = m_pdTailMasks = m_pdHistory = m_pdOutputs = nullptr;
    if (iNumberFilters == 0)
        return false;
    std::size_t shortest = 0;
    std::size_t longest = 0;
    for (std::size_t k = 0; k < iNumberFilters; ++k) {
        if (piNumberTaps[k] <= 0 || ppdTaps[k] == nullptr)
            return false;
        const auto taps = static_cast<std::size_t>(piNumberTaps[k]);
        shortest = k == 0 || taps < shortest ? taps : shortest;
        longest = taps > longest ? taps : longest;
    }

    const std::size_t lanes = RoundUp(iNumberFilters, kLaneMultiple);
    const std::size_t memory = longest + kRememberedBeyondTaps;
    const std::size_t historySize = RoundUp(memory + kWindow, kAlignment);
    const std::size_t outputsSize = kChunk * lanes;
    // Sizes in doubles, each checked against what a size type holds before it is formed.
    const std::size_t limit = std::numeric_limits<std::size_t>::max() / sizeof(double) / 4;
    if (longest > limit / lanes || historySize > limit)
        return false;
    const std::size_t tapsSize = longest * lanes;
    const std::size_t masksSize = (longest - shortest) * lanes;
    m_pdStorage.reset(
        new (std::nothrow) double[tapsSize + masksSize + historySize + outputsSize + kAlignment]);
    if (m_pdStorage == nullptr)
        return false;
    m_pdTaps = Align(m_pdStorage.get());
    m_pdTailMasks = m_pdTaps + tapsSize;
    m_pdHistory = m_pdTailMasks + masksSize;
    m_pdOutputs = m_pdHistory + historySize;

    const std::uint64_t allBits = ~std::uint64_t{0};
    double live;
    std::memcpy(&live, &allBits, sizeof live);
    for (std::size_t m = 0; m < longest; ++m) {
        for (std::size_t k = 0; k < lanes; ++k) {
            // Lanes past the last filter only pad the vectors; their sums are never read.
            const bool has = k < iNumberFilters && m < static_cast<std::size_t>(piNumberTaps[k]);
            m_pdTaps[m * lanes + k] = has ? ppdTaps[k][m] : 0.0;
            if (m >= shortest)
                m_pdTailMasks[(m - shortest) * lanes + k] = has || k >= iNumberFilters ? live : 0.0;
        }
    }
    std::memset(m_pdOutputs, 0, outputsSize * sizeof(double));

    m_iFilters = iNumberFilters;
    m_iLanes = lanes;
    m_iFullRows = shortest;
    m_iRows = longest;
    m_iMemory = memory;
    m_iHistorySize = historySize;
    Clear();
    return true;
}

void FIRBank::Clear() {
    if (m_pdHistory == nullptr)
        return;
    std::memset(m_pdHistory, 0, m_iHistorySize * sizeof(double));
    m_iNext = m_iMemory;
    m_iEvaluated = 0;
    m_iRow = 0;
}

// Inputs after the latest one that were entered only to be evaluated ahead leave the history
// again, so that it ends with the inputs actually given.
void FIRBank::DropEvaluatedAhead() {
    if (m_iEvaluated == 0)
        return;
    m_iNext -= m_iEvaluated - (m_iRow + 1);
    m_iEvaluated = 0;
    m_iRow = 0;
}

// Keeps room for a whole chunk after m_iNext: once per window, the remembered inputs move
// back to the start of the history.
void FIRBank::MakeRoom() {
    if (m_iNext + kChunk <= m_iHistorySize)
        return;
    std::memmove(m_pdHistory, m_pdHistory + m_iNext - m_iMemory, m_iMemory * sizeof(double));
    m_iNext = m_iMemory;
}

void FIRBank::Evaluate(std::size_t iSamples) {
    const FIRBankDetail::Plan plan{m_pdTaps, m_pdTailMasks, m_iLanes, m_iFullRows, m_iRows};
    FunctionOf(m_Kernel)(plan, m_pdHistory + m_iNext, iSamples, m_pdOutputs);
    m_iNext += iSamples;
}

const double* FIRBank::LatestInputs() const {
    if (m_pdHistory == nullptr)
        return nullptr;
    // Inputs entered only to be evaluated ahead are not among them.
    const std::size_t entered =
        m_iEvaluated > 0 ? m_iNext - (m_iEvaluated - (m_iRow + 1)) : m_iNext;
    return m_pdHistory + entered - m_iMemory;
}

void FIRBank::Run(double dInput, const double* pdUpcoming, std::size_t iUpcoming) {
    if (m_iRow + 1 < m_iEvaluated &&
        SameBits(m_pdHistory[m_iNext - m_iEvaluated + m_iRow + 1], dInput)) {
        ++m_iRow;
        return;
    }
    DropEvaluatedAhead();
    MakeRoom();
    const std::size_t ahead = iUpcoming < MaxAhead ? iUpcoming : MaxAhead;
    m_pdHistory[m_iNext] = dInput;
    if (ahead > 0)
        std::memcpy(m_pdHistory + m_iNext + 1, pdUpcoming, ahead * sizeof(double));
    Evaluate(1 + ahead);
    m_iEvaluated = 1 + ahead;
}

void FIRBank::Run(const double* pdInputs, std::size_t iSamples, double* pdOutputs) {
    DropEvaluatedAhead();
    while (iSamples > 0) {
        const std::size_t count = iSamples < kChunk ? iSamples : kChunk;
        MakeRoom();
        std::memcpy(m_pdHistory + m_iNext, pdInputs, count * sizeof(double));
        Evaluate(count);
        for (std::size_t s = 0; s < count; ++s)
            std::memcpy(pdOutputs + s * m_iFilters, m_pdOutputs + s * m_iLanes,
                        m_iFilters * sizeof(double));
        pdInputs += count;
        pdOutputs += count * m_iFilters;
        iSamples -= count;
    }
}

} // namespace Kestrel
