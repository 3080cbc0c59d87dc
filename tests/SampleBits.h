// Comparing computed samples bit for bit.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace KestrelTest {

// The bits of a sample, every NaN alike: which NaN an add of two NaNs keeps depends on the
// operand order the compiler picks, which the language leaves open, so only "is a NaN" is a
// result.
inline std::uint64_t SampleBits(double value) {
    if (std::isnan(value))
        return 0x7ff8000000000000u;
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace KestrelTest
