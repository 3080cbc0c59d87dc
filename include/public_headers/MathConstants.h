// Named limits and constants that the trigonometric and hyperbolic blocks test against.
//
// Each value is written so that it reads back as exactly the 64-bit float its comment
// defines; the blocks' limits and fallbacks depend on those exact bits.
#pragma once

namespace Kestrel {
namespace MathConstants {

// pi, rounded to 64 bits.
inline constexpr double PI = 3.141592653589793;
// PI / 2.
inline constexpr double HalfPI = 1.5707963267948966;
// PI * 2^-52: the spacing of doubles near PI.
inline constexpr double EpsilonPI = 6.975736996017264e-16;
// 2 * PI * n with n = floor(floor(2^52 / (2 * PI)) / 12) = 59730845200236: the largest
// angle whose reduction still keeps a useful number of bits.
inline constexpr double RadianMax = 375299968947541.1;
// Natural log of the largest finite double.
inline constexpr double ExpDomainMax = 709.782712893384;
// Ln2 + ExpDomainMax: beyond it sinh and cosh overflow.
inline constexpr double HalfExpDomainMax = 710.4758600739439;
// Natural log of the smallest normal double, 2^-1022.
inline constexpr double MostNegativeLog = -708.3964185322641;
// Base-10 log of the smallest normal double.
inline constexpr double MostNegativeLog10 = -307.6526555685888;
// Base-10 log of the largest finite double.
inline constexpr double Pow10DomainMax = 308.25471555991675;
// The smallest normal double, 2^-1022.
inline constexpr double RecipDomainMagnitudeMin = 2.2250738585072014e-308;
// 2^52: from here on every double is an integer.
inline constexpr double FloatIntegerMax = 4503599627370496.0;
// Square root of the largest finite double.
inline constexpr double SqrDomainMax = 1.3407807929942596e154;
// Square root of FloatIntegerMax, 2^26.
inline constexpr double SqrtFloatIntegerMax = 67108864.0;
// Natural log of 10.
inline constexpr double Ln10 = 2.302585092994046;
// Natural log of 2.
inline constexpr double Ln2 = 0.6931471805599453;

} // namespace MathConstants
} // namespace Kestrel
