// A bank of FIR filters that all see the same input stream (the filters behind one Fork),
// evaluated side by side, one SIMD lane per filter.
//
// Filter k computes, for every input sample x[n] (x of negative index = 0):
//
//     y_k[n] = 0.0;  for m = 0 .. N_k - 1:  y_k[n] = y_k[n] + h_k[m] * x[n - m]
//
// with one rounding per multiply and per add, in that order: the bits of FIR<double, false>
// with Decimation = Interpolation = 1, for any input and any taps, NaN and infinity included,
// and for filters of different lengths in one bank (a NaN output is the one quiet NaN of
// WithCanonicalNaN, FIRKernel.h, in both). Each lane keeps its own sequential sum; only
// independent sums run side by side (lanes, and consecutive samples in a block).
//
// The taps are laid out once, interleaved across the filters; the history of the shared
// input is one contiguous window, so the inner loop has no modulo, branch, call or
// allocation. Setup allocates; Run never does.
//
// The instruction set is chosen once per bank at construction: SSE2 (every processor the
// libraries support), AVX2 or AVX-512F where the processor and the operating system have
// them. Every variant gives the same bits; SelectKernel forces one, for tests and benchmarks.
#pragma once

#include <cstddef>
#include <memory>

namespace Kestrel {

class FIRBank {
public:
    enum class Kernel { SSE2, AVX2, AVX512 };

    FIRBank();
    ~FIRBank();
    // A bank is a stateful kernel behind a block; nothing needs a copy of one.
    FIRBank(const FIRBank&) = delete;
    FIRBank& operator=(const FIRBank&) = delete;

    // Whether this processor runs the variant.
    static bool IsSupported(Kernel kernel);
    // The widest supported variant: what a new bank uses.
    static Kernel Best();
    static const char* Name(Kernel kernel);

    // Bytes that Setup allocates for dFilters filters of dLongest taps at most and dShortest
    // at least; in floating point, so that any count can be weighed before it is asked for.
    static double StorageBytes(double dFilters, double dLongest, double dShortest);

    // False, and the bank unchanged, where the processor lacks the variant.
    bool SelectKernel(Kernel kernel);
    Kernel GetKernel() const { return m_Kernel; }

    // Copies the taps of iNumberFilters filters: filter k has piNumberTaps[k] taps at
    // ppdTaps[k]. False, and the bank left empty, when there is no filter, a filter has no
    // tap, or the memory cannot be had. Clears the history.
    bool Setup(std::size_t iNumberFilters, const double* const* ppdTaps, const int* piNumberTaps);

    // Forgets every past input: the next sample is filtered as the first.
    void Clear();

    // Enters one input sample; Output(k) then holds filter k's output for it.
    //
    // pdUpcoming[0 .. iUpcoming - 1], when given, are the inputs expected to follow. The bank
    // then evaluates them together with this one, which is several times faster, and serves
    // the following Runs from those results for as long as their inputs are, bit for bit,
    // the expected ones; any other input makes it drop the results ahead and go on from the
    // inputs actually entered. The outputs are the same either way.
    void Run(double dInput, const double* pdUpcoming = nullptr, std::size_t iUpcoming = 0);
    double Output(std::size_t iFilter) const { return m_pdOutputs[m_iRow * m_iLanes + iFilter]; }

    // The most upcoming inputs a single-sample Run evaluates ahead.
    static constexpr std::size_t MaxAhead = 63;
    // How many of the upcoming inputs told to the latest Runs are evaluated already, and
    // filter k's output for the i-th of them (i = 1 .. EvaluatedAhead()): what the next Runs
    // will give if their inputs are the expected ones.
    std::size_t EvaluatedAhead() const { return m_iEvaluated > 0 ? m_iEvaluated - m_iRow - 1 : 0; }
    double OutputAhead(std::size_t iFilter, std::size_t iAhead) const {
        return m_pdOutputs[(m_iRow + iAhead) * m_iLanes + iFilter];
    }

    // Enters iSamples input samples; pdOutputs[s * NumberOfFilters() + k] receives filter k's
    // output for pdInputs[s]. The same bits as iSamples single-sample runs.
    void Run(const double* pdInputs, std::size_t iSamples, double* pdOutputs);

    std::size_t NumberOfFilters() const { return m_iFilters; }

    // The latest RememberedInputs() inputs entered, oldest first, 0.0 for those before the
    // first (inputs only told as upcoming are not among them); valid until the next Setup,
    // Clear or Run. The bank remembers as many inputs as its longest filter's block keeps in
    // its history (its taps and two more), so that it can hand its state back to the blocks.
    // Null before a successful Setup.
    const double* LatestInputs() const;
    std::size_t RememberedInputs() const { return m_iMemory; }

private:
    void DropEvaluatedAhead();
    void MakeRoom();
    void Evaluate(std::size_t iSamples);

    Kernel m_Kernel;
    std::size_t m_iFilters = 0;
    std::size_t m_iLanes = 0;
    std::size_t m_iFullRows = 0;
    std::size_t m_iRows = 0;
    // One allocation, cut into 64-byte aligned parts: taps, tail masks, history, outputs.
    std::unique_ptr<double[]> m_pdStorage;
    double* m_pdTaps = nullptr;
    double* m_pdTailMasks = nullptr;
    double* m_pdHistory = nullptr;
    double* m_pdOutputs = nullptr;
    std::size_t m_iHistorySize = 0;
    // Inputs kept before the next one: the m_iRows - 1 that the sums read, and more.
    std::size_t m_iMemory = 0;
    // Where the next input goes; the m_iMemory inputs before it are the latest ones entered.
    std::size_t m_iNext = 0;
    // Single-sample Runs: the outputs of m_iEvaluated inputs ending just before m_iNext are
    // in m_pdOutputs; row m_iRow is the latest input's.
    std::size_t m_iEvaluated = 0;
    std::size_t m_iRow = 0;
};

} // namespace Kestrel
