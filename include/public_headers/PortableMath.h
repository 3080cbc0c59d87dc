// Mathematics functions that give the same bits on every build. The platform libraries
// differ in their last place (the 32-bit x86 C library's tanh is not the 64-bit one's, nor
// the Windows one's), so the functions whose results reach a model's output are computed
// here from additions, multiplications and divisions alone, in a fixed order.
#pragma once

namespace Kestrel {
namespace PortableMath {

// Hyperbolic tangent, within two units in the last place; tanh(-x) == -tanh(x), NaN stays
// NaN, and |x| >= 22 gives exactly +-1.
double Tanh(double x);

} // namespace PortableMath
} // namespace Kestrel
