// The machine's peak rate of unfused multiply-adds: independent vector multiplies and adds on
// data in L1, at each vector width, as the bank kernel does them.
#pragma once

#include "FIRBank.h"

#include <cstddef>
#include <memory>

namespace KestrelBench {

// Performs iRepeats passes over pdData (iSize doubles, a multiple of 16, aligned to 64
// bytes); returns a sum of the results so that the work stays live, and the number of
// multiply-adds performed (counting each vector lane) through iMultiplyAdds.
double PeakSSE2(const double* pdData, std::size_t iSize, std::size_t iRepeats,
                double& iMultiplyAdds);
double PeakAVX2(const double* pdData, std::size_t iSize, std::size_t iRepeats,
                double& iMultiplyAdds);
double PeakAVX512(const double* pdData, std::size_t iSize, std::size_t iRepeats,
                  double& iMultiplyAdds);

// The loop above at one vector width, on 4 KiB of its own data (well inside L1).
class PeakLoop {
public:
    explicit PeakLoop(Kestrel::FIRBank::Kernel kernel);
    // Returns the multiply-adds performed in iRepeats passes.
    double Run(std::size_t iRepeats);
    // A sum of every result, so that no pass can be left out.
    double Total() const { return m_dTotal; }

private:
    static constexpr std::size_t kSize = 512;
    Kestrel::FIRBank::Kernel m_Kernel;
    std::unique_ptr<double[]> m_pdStorage;
    double* m_pdData;
    double m_dTotal = 0.0;
};

} // namespace KestrelBench
