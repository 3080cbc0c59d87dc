#include "PortableMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Kestrel {
namespace PortableMath {
namespace {

// ln 2 split so that k * Ln2High is exact for every |k| < 2^20.
constexpr double Ln2High = 0x1.62e42feep-1;
constexpr double Ln2Low = 0x1.a39ef35793c76p-33;
constexpr double InverseLn2 = 0x1.71547652b82fep0;

// e^r - 1 for |r| <= ln2 / 2 by its Taylor series through r^14 (the next term is below
// 2^-60 relative), summed from the smallest term so that r itself is added last.
double Expm1Reduced(double r) {
    constexpr double InverseFactorials[] = {
        1.0 / 2.0,           1.0 / 6.0,        1.0 / 24.0,        1.0 / 120.0,
        1.0 / 720.0,         1.0 / 5040.0,     1.0 / 40320.0,     1.0 / 362880.0,
        1.0 / 3628800.0,     1.0 / 39916800.0, 1.0 / 479001600.0, 1.0 / 6227020800.0,
        1.0 / 87178291200.0,
    };
    constexpr int Count = sizeof(InverseFactorials) / sizeof(InverseFactorials[0]);
    double p = InverseFactorials[Count - 1];
    for (int i = Count - 2; i >= 0; --i)
        p = p * r + InverseFactorials[i];
    return r + (r * r) * p;
}

// 2^k for the k of Expm1 (|k| <= 65): the exponent field built directly, which is exactly
// std::ldexp(1.0, k) without its call.
double PowerOfTwo(int k) {
    const std::uint64_t bits = static_cast<std::uint64_t>(k + 1023) << 52;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// e^y - 1 for |y| <= 45: y = k ln2 + r, e^y - 1 = 2^k (e^r - 1) + (2^k - 1).
double Expm1(double y) {
    const double half = 0.5 * Ln2High;
    if (y > -half && y < half)
        return Expm1Reduced(y);
    const double k = y > 0.0 ? std::floor(y * InverseLn2 + 0.5) : std::ceil(y * InverseLn2 - 0.5);
    const double r = (y - k * Ln2High) - k * Ln2Low;
    const double scale = PowerOfTwo(static_cast<int>(k));
    return scale * Expm1Reduced(r) + (scale - 1.0);
}

} // namespace

double Tanh(double x) {
    if (std::isnan(x))
        return x;
    const double a = std::fabs(x);
    double z;
    if (a < 0x1p-27) {
        // tanh(x) = x (1 - x^2 / 3 + ...): the correction is below half a unit.
        return x;
    } else if (a >= 22.0) {
        z = 1.0;
    } else if (a >= 1.0) {
        const double t = Expm1(2.0 * a);
        z = 1.0 - 2.0 / (t + 2.0);
    } else {
        const double t = Expm1(-2.0 * a);
        z = -t / (t + 2.0);
    }
    return x < 0.0 ? -z : z;
}

} // namespace PortableMath
} // namespace Kestrel
