// Mathematics functions that give the same bits on every build. The platform libraries
// differ in their last place (the 32-bit x86 C library's tanh is not the 64-bit one's, nor
// the Windows one's), so the functions whose results reach a model's output are computed
// here from additions, multiplications and divisions alone, in a fixed order.
#pragma once

namespace Kestrel {
namespace PortableMath {

// Hyperbolic tangent, within three units in the last place of the exact value (at most 2.56
// measured over 96 million arguments; at most 3 units from the 64-bit GNU C library's tanh);
// tanh(-x) == -tanh(x), NaN stays NaN, and |x| >= 22 gives exactly +-1.
double Tanh(double x);

} // namespace PortableMath
} // namespace Kestrel
