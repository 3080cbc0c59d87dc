#include "AmiParamParser.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using Kestrel::AMI::ParamParser;

constexpr int kIntMin = -2147483647 - 1;
constexpr double kInf = HUGE_VAL;
constexpr double kNaN = NAN;

// What each GetValue overload gives for one path; nullopt means a miss.
struct Lookup {
    const char* text;
    const char* path;
    std::optional<double> asDouble;
    std::optional<int> asInt;
    std::optional<bool> asBool;
    std::optional<std::string> asText;
};

bool SameDouble(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// Runs every overload over one case; misses must leave a preset output untouched.
void ExpectLookups(const Lookup& c) {
    SCOPED_TRACE(std::string(c.text ? c.text : "(null)") + " @ " + c.path);
    const ParamParser reader(c.text);

    double d = 5.0;
    EXPECT_EQ(reader.GetValue(d, c.path), c.asDouble.has_value());
    EXPECT_TRUE(SameDouble(d, c.asDouble.value_or(5.0))) << d;

    int i = 77;
    EXPECT_EQ(reader.GetValue(i, c.path), c.asInt.has_value());
    EXPECT_EQ(i, c.asInt.value_or(77));

    for (const bool preset : {false, true}) {
        bool b = preset;
        EXPECT_EQ(reader.GetValue(b, c.path), c.asBool.has_value());
        EXPECT_EQ(b, c.asBool.value_or(preset));
    }

    char* const previous = new char[4]{'o', 'l', 'd', '\0'};
    char* text = previous;
    const bool hit = reader.GetValue(text, c.path);
    EXPECT_EQ(hit, c.asText.has_value());
    if (hit) {
        EXPECT_EQ(std::string(text), *c.asText);
    } else {
        EXPECT_EQ(text, previous);
    }
    delete[] text;
}

const Lookup kLookups[] = {
    // text, path, double, int, bool, text
    {"(Corvina (EQ_Level 5) (Limit 0))", "Corvina.EQ_Level", 5.0, 5, {}, {}},
    {"(Corvina (EQ_Level 5) (Limit 0))", "Corvina.Limit", 0.0, 0, {}, {}},
    {"(Corvina (EQ_Level 5) (Limit 0))", "corvina.eq_level", {}, {}, {}, {}},
    {"(Corvina (EQ_Level 5) (Limit 0))", "EQ_Level", {}, {}, {}, {}},
    {"(Corvina (EQ_Level 5) (Limit 0))", "Corvina", {}, {}, {}, {}},
    {"(Corvina (EQ_Level 5) (Limit 0))", "Corvina.", {}, {}, {}, {}},
    {"(Corvina (EQ_Level 5) (Limit 0))", "Corvina.EQ_Level.", {}, {}, {}, {}},
    {"(Corvina (EQ_Level 5) (Limit 0))", ".Corvina.EQ_Level", {}, {}, {}, {}},
    {"(Corvina (EQ_Level 5) (Limit 0))", "", {}, {}, {}, {}},
    {"(rx(EQ_Level 5)(Limit 1))", "rx.Limit", 1.0, 1, {}, {}},
    {"\r\n(rx\t(EQ_Level\t7)\r\n\t(Limit 1)\r\n)\r\n", "rx.EQ_Level", 7.0, 7, {}, {}},
    // nesting, several values, duplicates and search order
    {"(Corvina (Sub (X 1.5)))", "Corvina.Sub.X", 1.5, 1, {}, {}},
    {"(Corvina (X 2 3))", "Corvina.X", 2.0, 2, {}, {}},
    {"(Corvina (X abc 3))", "Corvina.X", {}, {}, {}, "abc"},
    {"(Corvina (X 1) (X 2))", "Corvina.X", 1.0, 1, {}, {}},
    {"(A (B (Y 1)) (B (X 3)))", "A.B.X", 3.0, 3, {}, {}},
    {"(A (B (C (X 1))) (X 2))", "A.X", 2.0, 2, {}, {}},
    {"(A (B (C (X 1))) (X 2))", "A.B.C.X", 1.0, 1, {}, {}},
    {"(A (B.X 1) (B (X 2)))", "A.B.X", 1.0, 1, {}, {}},
    {"(A (B (X 2)) (B.X 1))", "A.B.X", 2.0, 2, {}, {}},
    {"(Corvina.v2 (A.b 4))", "Corvina.v2.A.b", 4.0, 4, {}, {}},
    {"(tx (Taps (-1 0.1) (0 0.8) (1 -0.1)))", "tx.Taps.-1", 0.1, 0, {}, {}},
    {"(tx (Taps (-1 0.1) (0 0.8) (1 -0.1)))", "tx.Taps.1", -0.1, 0, {}, {}},
    {"(A (X) (Y 1))", "A.X", {}, {}, {}, {}},
    {"(X 1)", "X", {}, {}, {}, {}},
    {"(X (Y 1))", "X.Y", 1.0, 1, {}, {}},
    // each value kind against each lookup
    {"(Corvina (X True) (Y true) (Z abc) (F False))", "Corvina.X", {}, {}, true, {}},
    {"(Corvina (X True) (Y true) (Z abc) (F False))", "Corvina.F", {}, {}, false, {}},
    {"(Corvina (X True) (Y true) (Z abc) (F False))", "Corvina.Y", {}, {}, {}, "true"},
    {"(Corvina (X True) (Y true) (Z abc) (F False))", "Corvina.Z", {}, {}, {}, "abc"},
    {"(A (D \"a (quoted) text\"))", "A.D", {}, {}, {}, "a (quoted) text"},
    {"(A (D \"\"))", "A.D", {}, {}, {}, {}},
    {"(A (D \"5\"))", "A.D", 5.0, 5, {}, {}},
    {"(A (D \"True\"))", "A.D", {}, {}, true, {}},
    {"(A (X 2,5))", "A.X", {}, {}, {}, "2,5"},
    {"(Corvina (X -2.7))", "Corvina.X", -2.7, -2, {}, {}},
    {"(A (X 2.7))", "A.X", 2.7, 2, {}, {}},
    {"(A (X 1e3))", "A.X", 1000.0, 1000, {}, {}},
    {"(A (X +05))", "A.X", 5.0, 5, {}, {}},
    {"(A (X 0x10))", "A.X", 16.0, 16, {}, {}},
    {"(A (X 2147483647.9))", "A.X", 2147483647.9, 2147483647, {}, {}},
    {"(A (X -2147483648.9))", "A.X", -2147483648.9, kIntMin, {}, {}},
    {"(A (X 2147483648))", "A.X", 2147483648.0, kIntMin, {}, {}},
    {"(A (X -2147483649))", "A.X", -2147483649.0, kIntMin, {}, {}},
    {"(A (X 1e400))", "A.X", kInf, kIntMin, {}, {}},
    {"(A (X -inf))", "A.X", -kInf, kIntMin, {}, {}},
    {"(A (X nan))", "A.X", kNaN, kIntMin, {}, {}},
};

TEST(AmiParamParser, LookupsFindTheFirstValueOfTheFirstLeafOnThePath) {
    for (const Lookup& c : kLookups) {
        ExpectLookups(c);
    }
}

TEST(AmiParamParser, TextsThatDoNotParseMakeEveryLookupMiss) {
    const std::string deep = [] {
        std::string text;
        for (int i = 0; i < 100; ++i) {
            text += "(Corvina ";
        }
        return text + "(EQ_Level 5)" + std::string(100, ')');
    }();
    for (const char* text : {
             "Corvina (EQ_Level 5)",
             "(Corvina (EQ_Level 5)",
             "(Corvina (EQ_Level 5)))",
             "",
             " \r\n",
             static_cast<const char*>(nullptr),
             "(Corvina (EQ_Level 5)) (Limit 0)",
             "(Corvina (EQ_Level 5)) junk",
             "(Corvina (EQ_Level 5) (D \"open))",
             "()",
             "(Corvina ((EQ_Level 5)))",
             "(\"Corvina\" (EQ_Level 5))",
             "(Corvina 1 (EQ_Level 5))",
             "(Corvina (EQ_Level 5) 1)",
             "(Corvina (Z abc) (EQ_Level 5)",
             deep.c_str(),
         }) {
        ExpectLookups({text, "Corvina.EQ_Level", {}, {}, {}, {}});
        ExpectLookups({text, "Corvina.Z", {}, {}, {}, {}});
    }
}

TEST(AmiParamParser, LeafBranchTestLooksAtTheFirstChild) {
    const ParamParser reader("(A (B (X 1)) (Y 2))");
    char text[] = "(A (B (X 1)) (Y 2))";
    TREE_STRUCT* tree = nullptr;
    ASSERT_EQ(GetParsedTree(text, &tree), PARSE_TREE_OK);
    EXPECT_FALSE(reader.IsParamLeafBranch(tree->pNodes[0].pBranch));
    EXPECT_TRUE(reader.IsParamLeafBranch(tree->pNodes[1].pBranch));
    EXPECT_EQ(reader.FindLeafWithName(tree->pNodes[1].pBranch, "A.B.X", "A"),
              tree->pNodes[2].pLeaf);
    EXPECT_EQ(reader.FindLeafWithName(tree->pNodes[1].pBranch, "A.B.X", ""), nullptr);
    FreeParsedTree(&tree);
}

// A simulator may run with a locale whose decimal mark is a comma; values must read the same.
TEST(AmiParamParser, LookupsIgnoreTheProcessLocale) {
    const char* const commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de-DE",
                                        "German_Germany.1252"};
    const char* found = nullptr;
    for (const char* name : commaLocales) {
        if (std::setlocale(LC_ALL, name) != nullptr &&
            std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
            found = name;
            break;
        }
    }
    if (found == nullptr) {
        std::setlocale(LC_ALL, "C");
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    try {
        std::locale::global(std::locale(found));
    } catch (const std::runtime_error&) {
        // Some C++ libraries know only the "C" locale; the C library's setting still counts.
    }

    for (const Lookup& c : {
             Lookup{"(A (X 2.5) (Y 2,5))", "A.X", 2.5, 2, {}, {}},
             Lookup{"(A (X 2.5) (Y 2,5))", "A.Y", {}, {}, {}, "2,5"},
             Lookup{"(A (X -1.75e-3))", "A.X", -1.75e-3, 0, {}, {}},
             Lookup{"(A (X 0x1.8p1))", "A.X", 3.0, 3, {}, {}},
         }) {
        ExpectLookups(c);
    }
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
}

} // namespace
