/*
 * Evaluates each filter directly: for every input sample, each filter in turn writes the sample
 * into its history and sums taps times history entries in one sequential loop, writing outputs
 * sample-major.
 */
#include "PlainScalarFilters.h"

#include "RandomValues.h"

namespace KestrelBench {

PlainScalarFilters::PlainScalarFilters(const std::vector<std::size_t>& tapCounts)
    : m_TapCounts(tapCounts), m_Histories(tapCounts.size()) {
    for (std::size_t k = 0; k < tapCounts.size(); ++k) {
        // Seeded by the filter's index, so filter k gets the same taps in every instance.
        m_Taps.push_back(RandomValues(tapCounts[k], static_cast<unsigned>(k)));
        m_Memory.emplace_back(tapCounts[k] + 2, 0.0);
        m_Histories[k].SetBuffer(m_Memory[k].data(), m_Memory[k].size(), 1, 0);
        m_dMultiplyAdds += static_cast<double>(tapCounts[k]);
    }
}

void PlainScalarFilters::Run(const double* pdInputs, std::size_t iSamples, double* pdOutputs) {
    const std::size_t filters = m_TapCounts.size();
    for (std::size_t n = 0; n < iSamples; ++n) {
        for (std::size_t k = 0; k < filters; ++k) {
            Kestrel::CircularBuffer<double>& history = m_Histories[k];
            const std::size_t depth = history.GetSize();
            const double* h = m_Taps[k].data();
            history[depth - 1] = pdInputs[n];
            double y = 0.0;
            for (std::size_t m = 0; m < m_TapCounts[k]; ++m)
                y = y + h[m] * history[depth - 1 - m];
            pdOutputs[n * filters + k] = y;
            history.Advance();
        }
    }
}

} // namespace KestrelBench
