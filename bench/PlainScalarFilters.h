// The plain evaluation of a set of FIR filters that share one input: each filter keeps its
// own circular history (a buffer with wrapping indices) and sums its taps in one sequential
// loop. The baseline the bank kernel is measured against.
#pragma once

#include "CircularBuffer.h"

#include <cstddef>
#include <vector>

namespace KestrelBench {

class PlainScalarFilters {
public:
    // One filter of random taps per entry of tapCounts.
    explicit PlainScalarFilters(const std::vector<std::size_t>& tapCounts);
    PlainScalarFilters(const PlainScalarFilters&) = delete;
    PlainScalarFilters& operator=(const PlainScalarFilters&) = delete;

    // pdOutputs[n * NumberOfFilters() + k]: filter k's output for pdInputs[n].
    void Run(const double* pdInputs, std::size_t iSamples, double* pdOutputs);

    std::size_t NumberOfFilters() const { return m_TapCounts.size(); }
    double MultiplyAddsPerSample() const { return m_dMultiplyAdds; }

private:
    std::vector<std::size_t> m_TapCounts;
    std::vector<std::vector<double>> m_Taps;
    std::vector<std::vector<double>> m_Memory;
    std::vector<Kestrel::CircularBuffer<double>> m_Histories;
    double m_dMultiplyAdds = 0.0;
};

} // namespace KestrelBench
