// The multiply-add kernel behind every FIR output sample.
//
// Results must be bit-identical on every build, so the order of the arithmetic is fixed: the
// sum starts at 0.0 and adds tap[m * stride] * newest[-m] for m = 0, 1, ..., count - 1, one
// rounding per product and one per addition. Faster variants (several filters side by side)
// must keep exactly this order for each of their sums.
//
// Which NaN an addition of two NaNs returns depends on the order in which the compiler puts
// the operands (it may swap them: the sum is the same number either way), so a NaN sum
// always leaves the kernel as the one quiet NaN below. Every other result keeps its bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Kestrel {

// The quiet NaN with sign and payload clear: 0x7ff8000000000000.
inline double CanonicalNaN() {
    const std::uint64_t bits = 0x7ff8000000000000u;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline double WithCanonicalNaN(double value) {
    return value != value ? CanonicalNaN() : value;
}

// pdTaps points at the first tap of one polyphase branch; iTapStride is the distance between
// its taps (the interpolation ratio). pdNewest points at the newest history sample; older
// samples lie at lower addresses, so the history must be contiguous over iCount samples.
inline double FirDotProduct(const double* pdTaps, std::size_t iTapStride, const double* pdNewest,
                            std::size_t iCount) {
    double sum = 0.0;
    for (std::size_t m = 0; m < iCount; ++m)
        sum = sum + pdTaps[m * iTapStride] * pdNewest[-static_cast<std::ptrdiff_t>(m)];
    return WithCanonicalNaN(sum);
}

} // namespace Kestrel
