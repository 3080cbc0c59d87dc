/*
 * Scalar trigonometric and hyperbolic blocks: each Run reads Input[0], checks it against the
 * block's limits and writes one result to Output[0]. An input in range goes through Accept, which
 * writes the value and returns true. An input out of range goes through Reject, which posts an
 * error naming the input, writes a fallback at the matching end of the range and returns false.
 * Setup and Finalize do nothing, and every block has default copy and destruction.
 */
#include "Trig.h"

#include "DFErrorHandler.h"
#include "MathConstants.h"
#include "PortableMath.h"

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace Kestrel {

namespace {

namespace MC = MathConstants;

// The fallback for results that tend to infinity.
constexpr double LargestDouble = std::numeric_limits<double>::max();
// 2^1022, the reciprocal of RecipDomainMagnitudeMin.
constexpr double LargestReciprocal = 0x1p1022;

// Reports a sample outside the block's limits and writes the fallback in its place. The
// message is built only here, on the failing path, and never follows the process locale.
template <typename... Pieces> bool Reject(CTrig& block, double fallback, const Pieces&... pieces) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    (text << ... << pieces);
    const std::string message = text.str();
    DFErrorHandler::PostError(&block, message.c_str());
    block.Output[0] = fallback;
    return false;
}

bool Accept(CTrig& block, double value) {
    block.Output[0] = value;
    return true;
}

// The angle reduced to [0, PI]: the remainder keeps the sign of x, and a negative one is
// moved up by PI (a tiny negative remainder rounds to PI; -0 stays -0).
double ReduceToHalfTurn(double x) {
    // Example: x = -0.5 gives a remainder of -0.5 and then PI - 0.5, and x = 4 gives 4 - PI; tan
    // and cot have period PI, so the reduced angle gives the same value.
    double a = std::fmod(x, MC::PI);
    if (a < 0.0)
        a = MC::PI + a;
    return a;
}

} // namespace

CTrig::CTrig() = default;
CTrig::CTrig(const CTrig& other) = default;
CTrig& CTrig::operator=(const CTrig& other) = default;
CTrig::~CTrig() = default;

bool CTrig::Setup() {
    return true;
}

bool CTrig::Finalize() {
    return true;
}

TrigSin::TrigSin() = default;
TrigSin::TrigSin(const TrigSin& other) = default;
TrigSin& TrigSin::operator=(const TrigSin& other) = default;
TrigSin::~TrigSin() = default;

TrigCos::TrigCos() = default;
TrigCos::TrigCos(const TrigCos& other) = default;
TrigCos& TrigCos::operator=(const TrigCos& other) = default;
TrigCos::~TrigCos() = default;

TrigTan::TrigTan() = default;
TrigTan::TrigTan(const TrigTan& other) = default;
TrigTan& TrigTan::operator=(const TrigTan& other) = default;
TrigTan::~TrigTan() = default;

TrigCot::TrigCot() = default;
TrigCot::TrigCot(const TrigCot& other) = default;
TrigCot& TrigCot::operator=(const TrigCot& other) = default;
TrigCot::~TrigCot() = default;

TrigAsin::TrigAsin() = default;
TrigAsin::TrigAsin(const TrigAsin& other) = default;
TrigAsin& TrigAsin::operator=(const TrigAsin& other) = default;
TrigAsin::~TrigAsin() = default;

TrigAcos::TrigAcos() = default;
TrigAcos::TrigAcos(const TrigAcos& other) = default;
TrigAcos& TrigAcos::operator=(const TrigAcos& other) = default;
TrigAcos::~TrigAcos() = default;

TrigAtan::TrigAtan() = default;
TrigAtan::TrigAtan(const TrigAtan& other) = default;
TrigAtan& TrigAtan::operator=(const TrigAtan& other) = default;
TrigAtan::~TrigAtan() = default;

TrigAcot::TrigAcot() = default;
TrigAcot::TrigAcot(const TrigAcot& other) = default;
TrigAcot& TrigAcot::operator=(const TrigAcot& other) = default;
TrigAcot::~TrigAcot() = default;

TrigSinh::TrigSinh() = default;
TrigSinh::TrigSinh(const TrigSinh& other) = default;
TrigSinh& TrigSinh::operator=(const TrigSinh& other) = default;
TrigSinh::~TrigSinh() = default;

TrigCosh::TrigCosh() = default;
TrigCosh::TrigCosh(const TrigCosh& other) = default;
TrigCosh& TrigCosh::operator=(const TrigCosh& other) = default;
TrigCosh::~TrigCosh() = default;

TrigTanh::TrigTanh() = default;
TrigTanh::TrigTanh(const TrigTanh& other) = default;
TrigTanh& TrigTanh::operator=(const TrigTanh& other) = default;
TrigTanh::~TrigTanh() = default;

TrigCoth::TrigCoth() = default;
TrigCoth::TrigCoth(const TrigCoth& other) = default;
TrigCoth& TrigCoth::operator=(const TrigCoth& other) = default;
TrigCoth::~TrigCoth() = default;

TrigAsinh::TrigAsinh() = default;
TrigAsinh::TrigAsinh(const TrigAsinh& other) = default;
TrigAsinh& TrigAsinh::operator=(const TrigAsinh& other) = default;
TrigAsinh::~TrigAsinh() = default;

TrigAcosh::TrigAcosh() = default;
TrigAcosh::TrigAcosh(const TrigAcosh& other) = default;
TrigAcosh& TrigAcosh::operator=(const TrigAcosh& other) = default;
TrigAcosh::~TrigAcosh() = default;

TrigAtanh::TrigAtanh() = default;
TrigAtanh::TrigAtanh(const TrigAtanh& other) = default;
TrigAtanh& TrigAtanh::operator=(const TrigAtanh& other) = default;
TrigAtanh::~TrigAtanh() = default;

TrigAcoth::TrigAcoth() = default;
TrigAcoth::TrigAcoth(const TrigAcoth& other) = default;
TrigAcoth& TrigAcoth::operator=(const TrigAcoth& other) = default;
TrigAcoth::~TrigAcoth() = default;

bool TrigSin::Run() {
    const double x = Input[0];
    if (std::fabs(x) > MC::RadianMax)
        return Reject(*this, 0.0, "Sin magnitude |", x, "| exceed ", MC::RadianMax, " radians.");
    return Accept(*this, std::sin(x));
}

bool TrigCos::Run() {
    const double x = Input[0];
    if (std::fabs(x) > MC::RadianMax)
        return Reject(*this, 1.0, "Cos magnitude |", x, "| exceed ", MC::RadianMax, " radians.");
    return Accept(*this, std::cos(x));
}

bool TrigTan::Run() {
    const double x = Input[0];
    if (std::fabs(x) > MC::RadianMax)
        return Reject(*this, 0.0, "Tan magnitude |", x, "| exceed ", MC::RadianMax, " radians.");
    const double a = ReduceToHalfTurn(x);
    // Within EpsilonPI of PI/2, tan is refused; the fallback takes the sign tan has on that side,
    // +LargestDouble below PI/2.
    if (std::fabs(a - MC::HalfPI) < MC::EpsilonPI)
        return Reject(*this, a < MC::HalfPI ? LargestDouble : -LargestDouble, "Tan argument |", x,
                      "| radians maps to MathConstants::PI/2.");
    return Accept(*this, std::tan(a));
}

bool TrigCot::Run() {
    // Near the zero of cot, 1/tan loses every bit; PI/2 - a is the better value there.
    const double aTol = 2.1073424255447017e-8; // sqrt(2 * 2^-52)
    const double x = Input[0];
    if (std::fabs(x) > MC::RadianMax)
        return Reject(*this, LargestDouble, "Cot magnitude |", x, "| exceed ", MC::RadianMax,
                      " radians.");
    const double a = ReduceToHalfTurn(x);
    // Both ends of [0, PI] are poles of cot: the fallback is +LargestDouble near 0 and
    // -LargestDouble near PI, matching the sign cot takes just inside.
    if (std::fabs(a) < MC::EpsilonPI)
        return Reject(*this, LargestDouble, "Cot argument ", x, " radians maps to 0.");
    if (std::fabs(a - MC::PI) < MC::EpsilonPI)
        return Reject(*this, -LargestDouble, "Cot argument ", x,
                      " radians maps to MathConstants::PI.");
    // cot(PI/2 - d) = tan d, which differs from d only by about d^3 / 3, so the difference itself
    // is returned; for example, a = PI/2 - 1e-9 gives 1e-9.
    if (std::fabs(a - MC::HalfPI) < aTol)
        return Accept(*this, MC::HalfPI - a);
    return Accept(*this, 1.0 / std::tan(a));
}

bool TrigAsin::Run() {
    const double x = Input[0];
    // Outside [-1, 1], the fallback is the asin of the nearer end, -PI/2 or PI/2.
    if (std::fabs(x) > 1.0)
        return Reject(*this, x < 0.0 ? -MC::HalfPI : MC::HalfPI, "Asin magnitude |", x,
                      "| exceed 1.0 .");
    return Accept(*this, std::asin(x));
}

bool TrigAcos::Run() {
    const double x = Input[0];
    // The fallbacks are acos(-1) = PI and acos(1) = 0.
    if (std::fabs(x) > 1.0)
        return Reject(*this, x < 0.0 ? MC::PI : 0.0, "Acos magnitude |", x, "| exceed 1.0 .");
    return Accept(*this, std::acos(x));
}

bool TrigAtan::Run() {
    return Accept(*this, std::atan(Input[0]));
}

bool TrigAcot::Run() {
    // Gives acot in (0, PI); for example, acot(-1) = 3 PI / 4.
    return Accept(*this, MC::HalfPI - std::atan(Input[0]));
}

bool TrigSinh::Run() {
    const double x = Input[0];
    // Past HalfExpDomainMax, the fallback is LargestDouble with the sign that sinh takes.
    if (std::fabs(x) > MC::HalfExpDomainMax)
        return Reject(*this, x < 0.0 ? -LargestDouble : LargestDouble, "Sinh input magnitude |", x,
                      "| exceed ", MC::HalfExpDomainMax, " .");
    return Accept(*this, std::sinh(x));
}

bool TrigCosh::Run() {
    const double x = Input[0];
    if (std::fabs(x) > MC::HalfExpDomainMax)
        return Reject(*this, LargestDouble, "Cosh input magnitude |", x, "| exceed ",
                      MC::HalfExpDomainMax, " .");
    return Accept(*this, std::cosh(x));
}

// The models' limiters and amplitude stage: their output must not depend on the platform's
// mathematics library.
bool TrigTanh::Run() {
    return Accept(*this, PortableMath::Tanh(Input[0]));
}

bool TrigCoth::Run() {
    const double x = Input[0];
    const double t = std::tanh(x);
    // The fallback is 2^1022 with the sign of t; for x = -0, tanh gives -0, and -0 < 0.0 is false,
    // so the fallback is positive.
    if (std::fabs(t) < MC::RecipDomainMagnitudeMin)
        return Reject(*this, t < 0.0 ? -LargestReciprocal : LargestReciprocal, "1/ |tanh(", x,
                      ")| is below ", MC::RecipDomainMagnitudeMin, " .");
    return Accept(*this, 1.0 / t);
}

bool TrigAsinh::Run() {
    const double x = Input[0];
    // For large x, asinh x approaches ln(2x), computed as ln x + ln 2; negative inputs this large
    // are refused instead.
    if (std::fabs(x) > MC::SqrtFloatIntegerMax) {
        if (x < 0.0)
            return Reject(*this, MC::MostNegativeLog, "Asinh input ", x, " is less than ",
                          -MC::SqrtFloatIntegerMax, ". ");
        // x * x would lose the 1 (or overflow) here.
        return Accept(*this, std::log(x) + MC::Ln2);
    }
    return Accept(*this, std::log(std::sqrt(x * x + 1.0) + x));
}

bool TrigAcosh::Run() {
    const double x = Input[0];
    // acosh is defined from 1 upward; below that, the fallback is 0, which is acosh(1).
    if (x < 1.0)
        return Reject(*this, 0.0, "Acosh input ", x, " is less than 1. ");
    // Large inputs use ln(2x), as asinh does.
    if (x > MC::SqrtFloatIntegerMax)
        return Accept(*this, std::log(x) + MC::Ln2);
    return Accept(*this, std::log(std::sqrt(std::fabs(x * x - 1.0)) + x));
}

bool TrigAtanh::Run() {
    const double x = Input[0];
    // The fallback is MostNegativeLog on the -1 side and LargestDouble on the +1 side.
    if (std::fabs(x) > 0.9999999999999998) // 1 - 2^-52
        return Reject(*this, x < 0.0 ? MC::MostNegativeLog : LargestDouble,
                      "Atanh input magnitude |", x, "| is greater than or equal to 1. ");
    // atanh x = ln((1 + x) / (1 - x)) / 2; the check above keeps 1 - x at least 2^-52.
    return Accept(*this, std::log((x + 1.0) / (1.0 - x)) * 0.5);
}

bool TrigAcoth::Run() {
    const double x = Input[0];
    if (std::fabs(x) < 1.0000000000000002) // 1 + 2^-52: every magnitude up to 1
        return Reject(*this, x < 0.0 ? MC::MostNegativeLog : LargestDouble,
                      "Acoth input magnitude |", x, "| is less than or equal to 1. ");
    // acoth x = ln((x + 1) / (x - 1)) / 2; for x < -1, both parts of the ratio are negative, so it
    // stays positive.
    return Accept(*this, std::log((x + 1.0) / (x - 1.0)) * 0.5);
}

} // namespace Kestrel
