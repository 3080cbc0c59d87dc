// The machine's peak rate of unfused multiply-adds: independent vector multiplies and adds on
// data in L1, at each vector width, as the bank kernel does them.
#pragma once

#include <cstddef>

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

} // namespace KestrelBench
