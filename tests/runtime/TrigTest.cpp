/*
 * Drives each of sixteen CTrig block types one sample at a time through one-element input and
 * output buffers. The returned flag, the output and the captured standard-error text are compared
 * with a case table. The table covers ordinary arguments against the C math library, both
 * neighbouring doubles of each domain limit, the fallback written for a rejected argument, NaN and
 * infinities. Further tests rerun the message checks under foreign global locales, check that a
 * rejected sample does not affect the next, check that life-cycle calls leave the output alone,
 * and pin every MathConstants value.
 */
#include "MathConstants.h"
#include "Trig.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Kestrel;
namespace MC = MathConstants;

// The largest finite double, written as the fallback at poles and on overflow, with a sign that
// depends on the side.
constexpr double M = std::numeric_limits<double>::max();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Up and Down step to the adjacent representable double, so each limit can be tested on both sides
// with nothing in between.
double Up(double x) {
    return std::nextafter(x, Inf);
}
double Down(double x) {
    return std::nextafter(x, -Inf);
}
double StepsAbove(double x, int n) {
    while (n-- > 0)
        x = Up(x);
    return x;
}

using Factory = std::unique_ptr<CTrig> (*)();
// Lets a case name its block type through a plain function pointer, so Case stays an aggregate
// that brace lists can fill.
template <typename Block> std::unique_ptr<CTrig> Make() {
    return std::make_unique<Block>();
}

struct Case {
    const char* block;
    Factory make;
    double x;
    bool ok;
    double expected;     // NaN: the output must be a NaN
    const char* message; // the posted line without its line end; "" when nothing is posted
};

struct Outcome {
    bool ok;
    double output;
    std::string posted;
};

// The output starts at -12345, so a block that never writes is caught. Only Run is inside the
// capture.
Outcome Fire(const Case& c) {
    std::unique_ptr<CTrig> block = c.make();
    double in = c.x;
    double out = -12345.0;
    block->Input.SetBuffer(&in, 1, 1, 0);
    block->Output.SetBuffer(&out, 1, 1, 0);
    testing::internal::CaptureStderr();
    const bool ok = block->Run();
    std::string posted = testing::internal::GetCapturedStderr();
    return {ok, out, posted};
}

// Table messages carry no line end. A posting block writes one line, so the expectation adds
// exactly one.
std::string Line(const char* message) {
    return *message == '\0' ? std::string() : std::string(message) + "\n";
}

// Every block: ordinary values against the mathematics library, both neighbours of every
// limit, fallbacks, messages, NaN and infinities.
std::vector<Case> Cases() {
    // The first double above RadianMax, the largest magnitude that Sin, Cos, Tan and Cot accept.
    // Messages print six significant digits, so it shows the same 3.753e+14 as the limit.
    const double rmaxUp = Up(MC::RadianMax);
    const double aTolBelow = MC::HalfPI + 2.0e-8; // inside the aTol band around PI/2
    const double aTolAbove = MC::HalfPI + 2.2e-8; // just outside it
    // 2^26, where Asinh and Acosh switch from the square-root formula to log(x) + ln 2. The cases
    // at two26 and at Up(two26) pin the switch to that exact value.
    const double two26 = MC::SqrtFloatIntegerMax;
    // belowOne is the largest double below 1, and Atanh rejects it. atanhMax is the next one down
    // and is accepted. acothMin is the first double above 1, the smallest magnitude Acoth accepts.
    const double belowOne = 1.0 - std::ldexp(1.0, -53);
    const double atanhMax = 0.9999999999999998;
    const double acothMin = 1.0000000000000002;
    // The fallback when Asinh, Atanh or Acoth rejects an argument on the negative side.
    const double mnl = MC::MostNegativeLog;
    // 2^1022 is the Coth fallback, with the input's sign. At the smallest normal, tanh(x) equals x
    // and 1 / 2^-1022 gives the same value as a true result.
    const double r1022 = std::ldexp(1.0, 1022);
    // The negative smallest subnormal, which checks that the Coth fallback takes the input's sign.
    const double tiny = -std::numeric_limits<double>::denorm_min();

    // Every block passes NaN through with success and no message. Tan and Cot take fmod by PI and
    // add PI to negatives, so -1 is compared with tan(PI - 1). Tan returns M just below PI/2 and
    // -M from PI/2 up to three steps above it, and computes normally from the fourth step. Cot
    // rejects arguments within EpsilonPI of 0 or PI. Near PI/2 it returns PI/2 - x inside a band
    // of about 2.1e-8.
    return {
        {"Sin", Make<TrigSin>, 0.5, true, std::sin(0.5), ""},
        {"Sin", Make<TrigSin>, MC::RadianMax, true, std::sin(MC::RadianMax), ""},
        {"Sin", Make<TrigSin>, -MC::RadianMax, true, std::sin(-MC::RadianMax), ""},
        {"Sin", Make<TrigSin>, rmaxUp, false, 0.0,
         "Sin magnitude |3.753e+14| exceed 3.753e+14 radians."},
        {"Sin", Make<TrigSin>, Inf, false, 0.0, "Sin magnitude |inf| exceed 3.753e+14 radians."},
        {"Sin", Make<TrigSin>, -Inf, false, 0.0, "Sin magnitude |-inf| exceed 3.753e+14 radians."},
        {"Sin", Make<TrigSin>, NaN, true, NaN, ""},

        {"Cos", Make<TrigCos>, 2.0, true, std::cos(2.0), ""},
        {"Cos", Make<TrigCos>, -MC::RadianMax, true, std::cos(-MC::RadianMax), ""},
        {"Cos", Make<TrigCos>, Down(-MC::RadianMax), false, 1.0,
         "Cos magnitude |-3.753e+14| exceed 3.753e+14 radians."},
        {"Cos", Make<TrigCos>, 1e15, false, 1.0, "Cos magnitude |1e+15| exceed 3.753e+14 radians."},
        {"Cos", Make<TrigCos>, NaN, true, NaN, ""},

        {"Tan", Make<TrigTan>, 0.0, true, 0.0, ""},
        {"Tan", Make<TrigTan>, MC::PI, true, 0.0, ""},
        {"Tan", Make<TrigTan>, 1.0, true, std::tan(1.0), ""},
        {"Tan", Make<TrigTan>, -1.0, true, std::tan(MC::PI + -1.0), ""},
        {"Tan", Make<TrigTan>, 7.0, true, std::tan(std::fmod(7.0, MC::PI)), ""},
        {"Tan", Make<TrigTan>, MC::RadianMax, true, std::tan(std::fmod(MC::RadianMax, MC::PI)), ""},
        {"Tan", Make<TrigTan>, rmaxUp, false, 0.0,
         "Tan magnitude |3.753e+14| exceed 3.753e+14 radians."},
        {"Tan", Make<TrigTan>, -Inf, false, 0.0, "Tan magnitude |-inf| exceed 3.753e+14 radians."},
        {"Tan", Make<TrigTan>, MC::HalfPI, false, -M,
         "Tan argument |1.5708| radians maps to MathConstants::PI/2."},
        {"Tan", Make<TrigTan>, -MC::HalfPI, false, -M,
         "Tan argument |-1.5708| radians maps to MathConstants::PI/2."},
        {"Tan", Make<TrigTan>, Down(MC::HalfPI), false, M,
         "Tan argument |1.5708| radians maps to MathConstants::PI/2."},
        {"Tan", Make<TrigTan>, StepsAbove(MC::HalfPI, 3), false, -M,
         "Tan argument |1.5708| radians maps to MathConstants::PI/2."},
        {"Tan", Make<TrigTan>, StepsAbove(MC::HalfPI, 4), true, std::tan(StepsAbove(MC::HalfPI, 4)),
         ""},
        {"Tan", Make<TrigTan>, NaN, true, NaN, ""},

        {"Cot", Make<TrigCot>, 1.0, true, 1.0 / std::tan(1.0), ""},
        {"Cot", Make<TrigCot>, -1.0, true, 1.0 / std::tan(MC::PI + -1.0), ""},
        {"Cot", Make<TrigCot>, MC::RadianMax, true,
         1.0 / std::tan(std::fmod(MC::RadianMax, MC::PI)), ""},
        {"Cot", Make<TrigCot>, Down(-MC::RadianMax), false, M,
         "Cot magnitude |-3.753e+14| exceed 3.753e+14 radians."},
        {"Cot", Make<TrigCot>, Inf, false, M, "Cot magnitude |inf| exceed 3.753e+14 radians."},
        {"Cot", Make<TrigCot>, 0.0, false, M, "Cot argument 0 radians maps to 0."},
        {"Cot", Make<TrigCot>, -0.0, false, M, "Cot argument -0 radians maps to 0."},
        {"Cot", Make<TrigCot>, MC::PI, false, M, "Cot argument 3.14159 radians maps to 0."},
        {"Cot", Make<TrigCot>, Down(MC::EpsilonPI), false, M,
         "Cot argument 6.97574e-16 radians maps to 0."},
        {"Cot", Make<TrigCot>, MC::EpsilonPI, true, 1.0 / std::tan(MC::EpsilonPI), ""},
        {"Cot", Make<TrigCot>, -1e-17, false, -M,
         "Cot argument -1e-17 radians maps to MathConstants::PI."},
        {"Cot", Make<TrigCot>, MC::HalfPI, true, 0.0, ""},
        {"Cot", Make<TrigCot>, MC::HalfPI + 1e-9, true, MC::HalfPI - (MC::HalfPI + 1e-9), ""},
        {"Cot", Make<TrigCot>, aTolBelow, true, MC::HalfPI - aTolBelow, ""},
        {"Cot", Make<TrigCot>, aTolAbove, true, 1.0 / std::tan(aTolAbove), ""},
        {"Cot", Make<TrigCot>, NaN, true, NaN, ""},

        {"Asin", Make<TrigAsin>, 0.3, true, std::asin(0.3), ""},
        {"Asin", Make<TrigAsin>, 1.0, true, std::asin(1.0), ""},
        {"Asin", Make<TrigAsin>, -1.0, true, std::asin(-1.0), ""},
        {"Asin", Make<TrigAsin>, Up(1.0), false, MC::HalfPI, "Asin magnitude |1| exceed 1.0 ."},
        {"Asin", Make<TrigAsin>, -1.5, false, -MC::HalfPI, "Asin magnitude |-1.5| exceed 1.0 ."},
        {"Asin", Make<TrigAsin>, -Inf, false, -MC::HalfPI, "Asin magnitude |-inf| exceed 1.0 ."},
        {"Asin", Make<TrigAsin>, NaN, true, NaN, ""},

        {"Acos", Make<TrigAcos>, 0.3, true, std::acos(0.3), ""},
        {"Acos", Make<TrigAcos>, -1.0, true, std::acos(-1.0), ""},
        {"Acos", Make<TrigAcos>, Down(-1.0), false, MC::PI, "Acos magnitude |-1| exceed 1.0 ."},
        {"Acos", Make<TrigAcos>, -2.0, false, MC::PI, "Acos magnitude |-2| exceed 1.0 ."},
        {"Acos", Make<TrigAcos>, 2.0, false, 0.0, "Acos magnitude |2| exceed 1.0 ."},
        {"Acos", Make<TrigAcos>, NaN, true, NaN, ""},

        {"Atan", Make<TrigAtan>, 0.7, true, std::atan(0.7), ""},
        {"Atan", Make<TrigAtan>, -Inf, true, -MC::HalfPI, ""},
        {"Atan", Make<TrigAtan>, NaN, true, NaN, ""},

        {"Acot", Make<TrigAcot>, 0.7, true, MC::HalfPI - std::atan(0.7), ""},
        {"Acot", Make<TrigAcot>, -Inf, true, MC::PI, ""},
        {"Acot", Make<TrigAcot>, NaN, true, NaN, ""},

        {"Sinh", Make<TrigSinh>, 3.0, true, std::sinh(3.0), ""},
        {"Sinh", Make<TrigSinh>, MC::HalfExpDomainMax, true, std::sinh(MC::HalfExpDomainMax), ""},
        {"Sinh", Make<TrigSinh>, Up(MC::HalfExpDomainMax), false, M,
         "Sinh input magnitude |710.476| exceed 710.476 ."},
        {"Sinh", Make<TrigSinh>, -711.0, false, -M, "Sinh input magnitude |-711| exceed 710.476 ."},
        {"Sinh", Make<TrigSinh>, Inf, false, M, "Sinh input magnitude |inf| exceed 710.476 ."},
        {"Sinh", Make<TrigSinh>, NaN, true, NaN, ""},

        {"Cosh", Make<TrigCosh>, 0.5, true, std::cosh(0.5), ""},
        {"Cosh", Make<TrigCosh>, -MC::HalfExpDomainMax, true, std::cosh(-MC::HalfExpDomainMax), ""},
        {"Cosh", Make<TrigCosh>, Down(-MC::HalfExpDomainMax), false, M,
         "Cosh input magnitude |-710.476| exceed 710.476 ."},
        {"Cosh", Make<TrigCosh>, -711.0, false, M, "Cosh input magnitude |-711| exceed 710.476 ."},
        {"Cosh", Make<TrigCosh>, NaN, true, NaN, ""},

        {"Tanh", Make<TrigTanh>, 0.5, true, 0x1.d9353d7568af3p-2, ""},
        {"Tanh", Make<TrigTanh>, -20.0, true, std::tanh(-20.0), ""},
        {"Tanh", Make<TrigTanh>, Inf, true, 1.0, ""},
        {"Tanh", Make<TrigTanh>, -Inf, true, -1.0, ""},
        {"Tanh", Make<TrigTanh>, NaN, true, NaN, ""},

        {"Coth", Make<TrigCoth>, 0.5, true, 1.0 / std::tanh(0.5), ""},
        {"Coth", Make<TrigCoth>, -Inf, true, -1.0, ""},
        {"Coth", Make<TrigCoth>, MC::RecipDomainMagnitudeMin, true, r1022, ""},
        {"Coth", Make<TrigCoth>, Down(MC::RecipDomainMagnitudeMin), false, r1022,
         "1/ |tanh(2.22507e-308)| is below 2.22507e-308 ."},
        {"Coth", Make<TrigCoth>, 0.0, false, r1022, "1/ |tanh(0)| is below 2.22507e-308 ."},
        {"Coth", Make<TrigCoth>, -0.0, false, r1022, "1/ |tanh(-0)| is below 2.22507e-308 ."},
        {"Coth", Make<TrigCoth>, tiny, false, -r1022,
         "1/ |tanh(-4.94066e-324)| is below 2.22507e-308 ."},
        {"Coth", Make<TrigCoth>, NaN, true, NaN, ""},

        {"Asinh", Make<TrigAsinh>, 0.5, true, std::log(std::sqrt(0.5 * 0.5 + 1.0) + 0.5), ""},
        {"Asinh", Make<TrigAsinh>, two26, true, std::log(std::sqrt(two26 * two26 + 1.0) + two26),
         ""},
        {"Asinh", Make<TrigAsinh>, Up(two26), true, std::log(Up(two26)) + MC::Ln2, ""},
        {"Asinh", Make<TrigAsinh>, 1e8, true, std::log(1e8) + MC::Ln2, ""},
        {"Asinh", Make<TrigAsinh>, Inf, true, Inf, ""},
        // Large negative inputs cancel inside the formula; that weak result is the
        // documented behaviour.
        {"Asinh", Make<TrigAsinh>, -1e7, true, std::log(std::sqrt(-1e7 * -1e7 + 1.0) + -1e7), ""},
        {"Asinh", Make<TrigAsinh>, -two26, true, std::log(std::sqrt(two26 * two26 + 1.0) - two26),
         ""},
        {"Asinh", Make<TrigAsinh>, Down(-two26), false, mnl,
         "Asinh input -6.71089e+07 is less than -6.71089e+07. "},
        {"Asinh", Make<TrigAsinh>, -1e8, false, mnl,
         "Asinh input -1e+08 is less than -6.71089e+07. "},
        {"Asinh", Make<TrigAsinh>, -Inf, false, mnl,
         "Asinh input -inf is less than -6.71089e+07. "},
        {"Asinh", Make<TrigAsinh>, NaN, true, NaN, ""},

        {"Acosh", Make<TrigAcosh>, 3.0, true, std::log(std::sqrt(std::fabs(3.0 * 3.0 - 1.0)) + 3.0),
         ""},
        {"Acosh", Make<TrigAcosh>, 1.0, true, 0.0, ""},
        {"Acosh", Make<TrigAcosh>, Down(1.0), false, 0.0, "Acosh input 1 is less than 1. "},
        {"Acosh", Make<TrigAcosh>, 0.5, false, 0.0, "Acosh input 0.5 is less than 1. "},
        {"Acosh", Make<TrigAcosh>, -Inf, false, 0.0, "Acosh input -inf is less than 1. "},
        {"Acosh", Make<TrigAcosh>, two26, true,
         std::log(std::sqrt(std::fabs(two26 * two26 - 1.0)) + two26), ""},
        {"Acosh", Make<TrigAcosh>, Up(two26), true, std::log(Up(two26)) + MC::Ln2, ""},
        {"Acosh", Make<TrigAcosh>, Inf, true, Inf, ""},
        {"Acosh", Make<TrigAcosh>, NaN, true, NaN, ""},

        {"Atanh", Make<TrigAtanh>, 0.5, true, std::log(3.0) * 0.5, ""},
        {"Atanh", Make<TrigAtanh>, atanhMax, true,
         std::log((atanhMax + 1.0) / (1.0 - atanhMax)) * 0.5, ""},
        {"Atanh", Make<TrigAtanh>, -atanhMax, true,
         std::log((-atanhMax + 1.0) / (1.0 + atanhMax)) * 0.5, ""},
        {"Atanh", Make<TrigAtanh>, belowOne, false, M,
         "Atanh input magnitude |1| is greater than or equal to 1. "},
        {"Atanh", Make<TrigAtanh>, 1.0, false, M,
         "Atanh input magnitude |1| is greater than or equal to 1. "},
        {"Atanh", Make<TrigAtanh>, -1.0, false, mnl,
         "Atanh input magnitude |-1| is greater than or equal to 1. "},
        {"Atanh", Make<TrigAtanh>, Inf, false, M,
         "Atanh input magnitude |inf| is greater than or equal to 1. "},
        {"Atanh", Make<TrigAtanh>, NaN, true, NaN, ""},

        {"Acoth", Make<TrigAcoth>, 3.0, true, std::log(4.0 / 2.0) * 0.5, ""},
        {"Acoth", Make<TrigAcoth>, acothMin, true,
         std::log((acothMin + 1.0) / (acothMin - 1.0)) * 0.5, ""},
        {"Acoth", Make<TrigAcoth>, -acothMin, true,
         std::log((-acothMin + 1.0) / (-acothMin - 1.0)) * 0.5, ""},
        {"Acoth", Make<TrigAcoth>, 1.0, false, M,
         "Acoth input magnitude |1| is less than or equal to 1. "},
        {"Acoth", Make<TrigAcoth>, 0.5, false, M,
         "Acoth input magnitude |0.5| is less than or equal to 1. "},
        {"Acoth", Make<TrigAcoth>, -0.0, false, M,
         "Acoth input magnitude |-0| is less than or equal to 1. "},
        {"Acoth", Make<TrigAcoth>, -0.5, false, mnl,
         "Acoth input magnitude |-0.5| is less than or equal to 1. "},
        {"Acoth", Make<TrigAcoth>, -1.0, false, mnl,
         "Acoth input magnitude |-1| is less than or equal to 1. "},
        {"Acoth", Make<TrigAcoth>, Inf, true, NaN, ""},
        {"Acoth", Make<TrigAcoth>, -Inf, true, NaN, ""},
        {"Acoth", Make<TrigAcoth>, NaN, true, NaN, ""},
    };
}

// The classic locale and 17 digits make the trace show the exact argument, neighbours from Up and
// Down included, under any global locale.
std::string Label(const Case& c) {
    std::ostringstream label;
    label.imbue(std::locale::classic());
    label.precision(17);
    label << "Trig" << c.block << "(" << c.x << ")";
    return label.str();
}

TEST(Trig, EveryBlockOverItsLimitsFallbacksAndMessages) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(Label(c));
        const Outcome got = Fire(c);
        EXPECT_EQ(got.ok, c.ok);
        // NaN never compares equal to itself, so a NaN expectation only checks that the output is
        // some NaN.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(got.output)) << got.output;
        else
            EXPECT_EQ(got.output, c.expected);
        EXPECT_EQ(got.posted, Line(c.message));
    }
}

// Counts runs of equal block names, so each block's cases must stay together in the table. Sixteen
// runs means every block has at least one case.
TEST(Trig, EveryBlockIsCovered) {
    std::vector<std::string> seen;
    for (const Case& c : Cases())
        if (seen.empty() || seen.back() != c.block)
            seen.push_back(c.block);
    EXPECT_EQ(seen.size(), 16u);
}

// A custom numeric punctuation stands in when no national locale is installed: what
// matters is that the global locale writes numbers differently from the classic one.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// Installs a global locale for one scope and restores the previous one on exit, even when an
// ASSERT returns early. Copying is deleted so the restore happens only once.
class GlobalLocale {
public:
    explicit GlobalLocale(const std::locale& next) : m_previous(std::locale::global(next)) {}
    ~GlobalLocale() { std::locale::global(m_previous); }
    GlobalLocale(const GlobalLocale&) = delete;
    GlobalLocale& operator=(const GlobalLocale&) = delete;

private:
    std::locale m_previous;
};

std::vector<std::locale> ForeignLocales() {
    // The custom facet is always available, so at least one foreign locale is tested. National
    // locales are added only when constructing them does not throw.
    std::vector<std::locale> locales{std::locale(std::locale::classic(), new CommaPunct)};
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        try {
            locales.emplace_back(name);
        } catch (const std::runtime_error&) {
            // not installed on this machine
        }
    }
    return locales;
}

TEST(Trig, MessagesIgnoreTheGlobalLocale) {
    for (const std::locale& foreign : ForeignLocales()) {
        GlobalLocale scope(foreign);
        std::ostringstream probe;
        probe << 1234.5;
        // Guards against a locale that prints numbers like the classic one, which would let the
        // loop pass without testing anything.
        ASSERT_NE(probe.str(), "1234.5") << foreign.name(); // the locale is really foreign
        for (const Case& c : Cases()) {
            if (*c.message == '\0')
                continue;
            SCOPED_TRACE(Label(c) + " under " + foreign.name());
            EXPECT_EQ(Fire(c).posted, Line(c.message));
        }
    }
}

// Each sample is judged alone: two runs at 2 post two identical lines, then 0.5 succeeds with no
// further text. A rejected sample therefore leaves no error state behind.
TEST(Trig, EachFailingSamplePostsItsOwnLineAndTheNextIsJudgedAfresh) {
    TrigAsin block;
    double in = 0.0;
    double out = 0.0;
    block.Input.SetBuffer(&in, 1, 1, 0);
    block.Output.SetBuffer(&out, 1, 1, 0);
    testing::internal::CaptureStderr();
    in = 2.0;
    EXPECT_FALSE(block.Run());
    EXPECT_FALSE(block.Run());
    in = 0.5;
    EXPECT_TRUE(block.Run());
    EXPECT_EQ(out, std::asin(0.5));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Asin magnitude |2| exceed 1.0 .\nAsin magnitude |2| exceed 1.0 .\n");
}

// For every block, the four life-cycle calls must succeed without writing the output. The output
// keeps 3 although the block's function of 7 would differ. A bare CTrig also returns true from
// Run.
TEST(Trig, LifeCycleOperationsSucceedAndLeaveTheOutputAlone) {
    for (const Case& c : Cases()) {
        std::unique_ptr<CTrig> block = c.make();
        double in = 7.0;
        double out = 3.0;
        block->Input.SetBuffer(&in, 1, 1, 0);
        block->Output.SetBuffer(&out, 1, 1, 0);
        DFModel& model = *block;
        EXPECT_TRUE(model.Setup());
        EXPECT_TRUE(model.Initialize());
        EXPECT_TRUE(model.UpdateDynamicParameters());
        EXPECT_TRUE(model.Finalize());
        EXPECT_EQ(out, 3.0);
    }
    CTrig base;
    EXPECT_TRUE(base.Run());
}

// Exact equality, because each constant sets a limit tested bit for bit above, and a change in its
// last bit would move that limit. Each constant is also tied to the expression it is built from.
TEST(MathConstants, EveryMemberHoldsItsExactValue) {
    const double smallestNormal = std::numeric_limits<double>::min();
    EXPECT_EQ(MC::PI, 3.141592653589793);
    EXPECT_EQ(MC::HalfPI, 1.5707963267948966);
    EXPECT_EQ(MC::HalfPI, MC::PI / 2.0);
    EXPECT_EQ(MC::EpsilonPI, 6.975736996017264e-16);
    EXPECT_EQ(MC::EpsilonPI, MC::PI * std::ldexp(1.0, -52));
    EXPECT_EQ(MC::RadianMax, 375299968947541.1);
    // floor(2^52 / 2PI) is about 7.17e14, and dividing by 12 and flooring gives 59730845200236.
    // Times 2PI that is 3.753e14, the radian limit in the messages.
    EXPECT_EQ(MC::RadianMax, 2.0 * MC::PI * 59730845200236.0);
    EXPECT_EQ(59730845200236.0,
              std::floor(std::floor(std::ldexp(1.0, 52) / (2.0 * MC::PI)) / 12.0));
    EXPECT_EQ(MC::ExpDomainMax, 709.782712893384);
    EXPECT_EQ(MC::HalfExpDomainMax, 710.4758600739439);
    // sinh(x) is about e^x / 2, so it stays finite up to ln 2 above the exp limit. That sum is the
    // Sinh and Cosh bound of 710.476.
    EXPECT_EQ(MC::HalfExpDomainMax, MC::Ln2 + MC::ExpDomainMax);
    EXPECT_EQ(MC::MostNegativeLog, -708.3964185322641);
    EXPECT_EQ(MC::MostNegativeLog10, -307.6526555685888);
    EXPECT_EQ(MC::Pow10DomainMax, 308.25471555991675);
    EXPECT_EQ(MC::RecipDomainMagnitudeMin, 2.2250738585072014e-308);
    EXPECT_EQ(MC::RecipDomainMagnitudeMin, smallestNormal);
    EXPECT_EQ(MC::FloatIntegerMax, 4503599627370496.0);
    EXPECT_EQ(MC::FloatIntegerMax, std::ldexp(1.0, 52));
    EXPECT_EQ(MC::SqrDomainMax, 1.3407807929942596e154);
    EXPECT_EQ(MC::SqrtFloatIntegerMax, 67108864.0);
    EXPECT_EQ(MC::SqrtFloatIntegerMax, std::sqrt(MC::FloatIntegerMax));
    EXPECT_EQ(MC::Ln10, 2.302585092994046);
    EXPECT_EQ(MC::Ln2, 0.6931471805599453);
}

} // namespace
