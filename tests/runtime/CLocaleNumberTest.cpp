/*
 * Checks the two C-locale number readers against what the C library functions accept.
 * IsCLocaleInteger must accept exactly the texts that strtol consumes entirely. ParseCLocaleDouble
 * must return the value strtod gives in the C locale, including hexadecimal forms, infinities,
 * NaNs and correctly rounded edge values. Any text that is not wholly a number must be rejected
 * without touching the output.
 */
#include "CLocaleNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using Kestrel::IsCLocaleInteger;
using Kestrel::ParseCLocaleDouble;

// Expected value both for spelled-out infinities and for decimal or hexadecimal exponents that
// overflow.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Leading whitespace and a sign are allowed, but trailing characters, decimal points, exponents
// and hex prefixes are not. A digit string too long for any integer type still counts, so only the
// form is judged and not the range.
TEST(CLocaleNumber, IntegerTextsAreWhatStrtolReadsEntirely) {
    const struct {
        const char* text;
        bool integer;
    } cases[] = {
        {"5", true},      {"-12", true},       {"+7", true},
        {" \t\n7", true}, {"007", true},       {"99999999999999999999999", true},
        {"", false},      {"-", false},        {"+-1", false},
        {"5 ", false},    {"5.0", false},      {"1e3", false},
        {"0x10", false},  {"\xd9\xa3", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsCLocaleInteger(c.text), c.integer) << '"' << c.text << '"';
    }
}

TEST(CLocaleNumber, RealTextsConvertAsStrtodDoesInTheCLocale) {
    // Each case sets the value to 123.0 first, so a parse that reports success without writing
    // shows up. 9007199254740993 lies halfway between two doubles and must round to the even one,
    // 9007199254740992.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"0.1", 0.1},
        {"-2.7", -2.7},
        {"  +5.", 5.0},
        {"-.5", -0.5},
        {"1e3", 1000.0},
        {"1E-3", 1e-3},
        {"0x1A", 26.0},
        {"0X.8P1", 1.0},
        {"-0x1.8p-1", -0.75},
        {"inf", kInf},
        {"-INFINITY", -kInf},
        // correctly rounded, including at the edge of the subnormal range
        {"2.2250738585072011e-308", 2.2250738585072009e-308},
        {"4.9e-324", std::numeric_limits<double>::denorm_min()},
        {"9007199254740993", 9007199254740992.0},
        // overflow gives HUGE_VAL, underflow a zero of the right sign
        {"1e400", kInf},
        {"-1e400", -kInf},
        {"1e99999999999999999999", kInf},
        {"0x1p99999999999999999999", kInf},
        {"0.00000000001e-320", 0.0},
        {"-1e-400", -0.0},
        {"0e99999", 0.0},
    };
    for (const auto& c : cases) {
        double value = 123.0;
        ASSERT_TRUE(ParseCLocaleDouble(c.text, value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        // EXPECT_EQ treats 0.0 and -0.0 as equal, so the sign is checked on its own. This is what
        // catches "-1e-400", which must underflow to a negative zero.
        EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.text;
    }

    // NaN never compares equal, so only NaN-ness is checked, for both signs and for the
    // parenthesised payload forms.
    for (const char* text : {"nan", "-NaN", "nan()", "nan(0x1_a)"}) {
        double value = 123.0;
        ASSERT_TRUE(ParseCLocaleDouble(text, value)) << text;
        EXPECT_TRUE(std::isnan(value)) << text;
    }
}

TEST(CLocaleNumber, TextsThatAreNotEntirelyANumberLeaveTheValueUntouched) {
    for (const char* text :
         {"",      " ",        "+",     ".",    "e5",    "1e",   "1e+",     "0x",
          "0x.p1", "0x1p",     "1.2.3", "2,5",  "5 ",    "--1",  "infinit", "infinityy",
          "nan(",  "nan(a-b)", "nanx",  "True", "1_000", "0b101"}) {
        double value = 123.0;
        // Partial numbers are rejected, such as "1e", "0x" or "nan(" with no closing parenthesis,
        // and so are near misses such as "infinit" and "infinityy" and other notations such as
        // "2,5", "1_000" and "0b101".
        EXPECT_FALSE(ParseCLocaleDouble(text, value)) << '"' << text << '"';
        EXPECT_EQ(value, 123.0) << text;
    }
}

} // namespace
