/*
 * Tests the parameter reader's lookups by dotted path and the leaf search beneath them.
 * ExpectLookups runs all four GetValue overloads on one text and path, checking that a miss leaves
 * a preset output as it was. Later tests compare FindLeafWithName, by pointer, with NaiveFind, a
 * reference search that builds each branch's dotted name as a string. Both searches walk the same
 * records: a parse held by ParsedText, records built by hand in HandTree, or random HandTree
 * trees. The last test repeats some lookups under a locale whose decimal mark is a comma.
 */
#include "AmiParamParser.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <locale>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Kestrel::AMI::ParamParser;

// The int that out-of-range, infinite and NaN values read as in the table below. It is written as
// a subtraction because the literal 2147483648 does not fit in an int.
constexpr int kIntMin = -2147483647 - 1;
constexpr double kInf = HUGE_VAL;
// NaN compares unequal even to itself, so rows expecting kNaN are checked through SameDouble
// rather than ==.
constexpr double kNaN = NAN;

// What each GetValue overload gives for one path; nullopt means a miss.
struct Lookup {
    // May be null; ExpectLookups then traces it as "(null)" and the row expects every lookup to
    // miss.
    const char* text;
    const char* path;
    // An empty optional means that overload must return false and leave its output untouched.
    std::optional<double> asDouble;
    std::optional<int> asInt;
    std::optional<bool> asBool;
    std::optional<std::string> asText;
};

// Two NaNs count as the same value whatever their payloads; everything else goes through ==, which
// also makes -0.0 equal 0.0.
bool SameDouble(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// Runs every overload over one case; misses must leave a preset output untouched.
void ExpectLookups(const Lookup& c) {
    // A std::string cannot be built from a null pointer, so a null text is printed as "(null)".
    SCOPED_TRACE(std::string(c.text ? c.text : "(null)") + " @ " + c.path);
    const ParamParser reader(c.text);

    // The preset 5.0 is what value_or falls back to, so a miss that wrote anything to d would fail
    // the second check.
    double d = 5.0;
    EXPECT_EQ(reader.GetValue(d, c.path), c.asDouble.has_value());
    EXPECT_TRUE(SameDouble(d, c.asDouble.value_or(5.0))) << d;

    int i = 77;
    EXPECT_EQ(reader.GetValue(i, c.path), c.asInt.has_value());
    EXPECT_EQ(i, c.asInt.value_or(77));

    // Both presets are tried, because a miss that wrote false would pass unnoticed with a preset
    // of false, and likewise for true.
    for (const bool preset : {false, true}) {
        bool b = preset;
        EXPECT_EQ(reader.GetValue(b, c.path), c.asBool.has_value());
        EXPECT_EQ(b, c.asBool.value_or(preset));
    }

    // The preset is a heap string, so the reader could release it when it hands out a new one.
    char* const previous = new char[4]{'o', 'l', 'd', '\0'};
    char* text = previous;
    const bool hit = reader.GetValue(text, c.path);
    EXPECT_EQ(hit, c.asText.has_value());
    if (hit) {
        EXPECT_EQ(std::string(text), *c.asText);
    } else {
        // On a miss the pointer itself must be unchanged, not merely its text.
        EXPECT_EQ(text, previous);
    }
    // Frees whichever string text ends up holding: the reader's string after a hit, the preset
    // after a miss.
    delete[] text;
}

// Names are case-sensitive, and a path must start at the root's name and end at a leaf. A lookup
// takes the first value of the first matching leaf, so "(X 2 3)" reads as 2. A leaf named "B.X"
// matches A.B.X just as X under B does, and whichever comes first wins. Int reads truncate toward
// zero (-2.7 gives -2). Only "True" and "False" read as bools. Text lookups miss for numbers, for
// bools and for an empty quoted string, and quotes are stripped from what they return. "2,5" is
// text, not a number.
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
        // Each row is checked through every overload, with the row's path.
        ExpectLookups(c);
    }
}

TEST(AmiParamParser, TextsThatDoNotParseMakeEveryLookupMiss) {
    // One hundred nested Corvina branches put the leaf on level 101, deeper than the 64 levels
    // that the deepest parsing text in a later test reaches.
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
        // Two paths per text: one to a numeric leaf and one to a text leaf, which some of the
        // texts contain.
        ExpectLookups({text, "Corvina.EQ_Level", {}, {}, {}, {}});
        ExpectLookups({text, "Corvina.Z", {}, {}, {}, {}});
    }
}

TEST(AmiParamParser, LeafBranchTestLooksAtTheFirstChild) {
    // The reader is only the object the search methods are called on; the records come from the
    // separate parse below.
    const ParamParser reader("(A (B (X 1)) (Y 2))");
    // GetParsedTree takes a writable char*, hence a separate array rather than a string literal.
    char text[] = "(A (B (X 1)) (Y 2))";
    TREE_STRUCT* tree = nullptr;
    ASSERT_EQ(GetParsedTree(text, &tree), PARSE_TREE_OK);
    // pNodes lists the nodes in pre-order: A, then B, then B's leaf X. A's first child is the
    // branch B, so A fails the test; B's first child is the leaf X, so B passes.
    EXPECT_FALSE(reader.IsParamLeafBranch(tree->pNodes[0].pBranch));
    EXPECT_TRUE(reader.IsParamLeafBranch(tree->pNodes[1].pBranch));
    EXPECT_EQ(reader.FindLeafWithName(tree->pNodes[1].pBranch, "A.B.X", "A"),
              tree->pNodes[2].pLeaf);
    // Searching from B with an empty prefix joins the name B.X, so the path A.B.X misses.
    EXPECT_EQ(reader.FindLeafWithName(tree->pNodes[1].pBranch, "A.B.X", ""), nullptr);
    FreeParsedTree(&tree);
}

// The search as first written, building every branch's dotted prefix as a string: the meaning
// that the reader's search keeps, quirks with empty names included.
const LEAF_STRUCT* NaiveFind(const BRANCH_STRUCT* branch, const std::string& path,
                             const std::string& prefix) {
    // Null, childless or childless-array branches end the search with no leaf.
    if (branch == nullptr || branch->iChildCount <= 0 || branch->pChildren == nullptr) {
        return nullptr;
    }
    // An empty prefix takes no dot, so the root A gets the name "A", and a leaf X under A's child
    // B is compared as "A.B.X".
    const std::string own = prefix.empty() ? branch->pszName : prefix + "." + branch->pszName;
    for (std::int32_t i = 0; i < branch->iChildCount; ++i) {
        const NODE_STRUCT& child = branch->pChildren[i];
        if (child.enumNodeType == NODE_TYPE_LEAF) {
            if (child.pLeaf != nullptr && own + "." + child.pLeaf->pszName == path) {
                return child.pLeaf;
            }
        } else if (child.pBranch != nullptr) {
            // Descends depth-first in child order and returns the first hit, which makes the
            // earlier of two matching leaves win.
            if (const LEAF_STRUCT* leaf = NaiveFind(child.pBranch, path, own)) {
                return leaf;
            }
        }
    }
    return nullptr;
}

// One parse of a text, so that the reader's search and the reference search the same records.
class ParsedText {
public:
    // Copies the text with a terminator, because the parser takes a writable buffer, and keeps
    // that buffer for as long as the tree exists.
    explicit ParsedText(const std::string& text) : m_text(text.begin(), text.end()) {
        m_text.push_back('\0');
        GetParsedTree(m_text.data(), &m_pTree);
    }
    ~ParsedText() { FreeParsedTree(&m_pTree); }
    // Copies are deleted because each copy would free the same tree in its destructor.
    ParsedText(const ParsedText&) = delete;
    ParsedText& operator=(const ParsedText&) = delete;

    const BRANCH_STRUCT* Root() const {
        // Root stays null when no tree was produced; every test asserts that before searching.
        return m_pTree != nullptr ? m_pTree->pNodes[0].pBranch : nullptr;
    }

private:
    std::vector<char> m_text;
    TREE_STRUCT* m_pTree = nullptr;
};

// The leaves in the path tables carry distinct first values, which name them.
std::optional<std::string> FirstValueOf(const LEAF_STRUCT* leaf) {
    if (leaf == nullptr) {
        return std::nullopt;
    }
    // "(none)" stands for a leaf without values, so it still compares unequal to a miss.
    return std::string(leaf->iValueCount > 0 ? leaf->pValues[0].pszValue : "(none)");
}

// For example, DottedPath("n0", 3, "x") gives "n0.n1.n2.x", where levels counts the branch names.
std::string DottedPath(const std::string& first, int levels, const std::string& last) {
    std::string path = first;
    for (int i = 1; i < levels; ++i) {
        path += ".n" + std::to_string(i);
    }
    return path + "." + last;
}

TEST(AmiParamParser, SearchFindsTheSameLeafAsTheStringSearch) {
    const std::string corvina = "(Corvina (EQ_Level 5) (Limit 0))";
    // The deepest text that parses: branches n0 to n62, the leaf on the 64th level.
    std::string deep;
    // PARSE_TREE_MAX_DEPTH - 1 branches are opened here and closed by the same number of
    // parentheses after the leaf.
    for (int i = 0; i < PARSE_TREE_MAX_DEPTH - 1; ++i) {
        deep += "(n" + std::to_string(i) + ' ';
    }
    deep += "(x 1)" + std::string(PARSE_TREE_MAX_DEPTH - 1, ')');
    // A ten-thousand-character branch name. The third longText case keeps its length but changes
    // its last character, so a match has to compare it in full.
    const std::string longName(10000, 'N');
    const std::string longText = "(Corvina (" + longName + " (b (c 1)) (b (c 2))) (EQ_Level 3))";

    // Among these cases, A.BB.X must step past B, whose name is a prefix of BB; A.B misses because
    // B is a branch, not a leaf; and the deep text misses one level short of its leaf.
    const struct {
        std::string text;
        std::string path;
        const char* leaf; // first value of the leaf found; null for a miss
    } cases[] = {
        {"(A (B.X 1) (B (X 2)))", "A.B.X", "1"},
        {"(A (B (X 2)) (B.X 1))", "A.B.X", "2"},
        {"(A (B (B (X 1))) (B.B (X 2)))", "A.B.B.X", "1"},
        {"(A (B.B (X 2)) (B (B (X 1))))", "A.B.B.X", "2"},
        {"(A (B (X 1)) (BB (X 2)))", "A.BB.X", "2"},
        {"(A (B (X 1)) (X 2))", "A.B", nullptr},
        {corvina, "Corvina.EQ_Level", "5"},
        {corvina, "Corvina.Limit", "0"},
        {corvina, "Corv.EQ_Level", nullptr},
        {corvina, "Corvina.EQ", nullptr},
        {corvina, "Corvina.EQ_Level.x", nullptr},
        {corvina, "CorvinaX.EQ_Level", nullptr},
        {corvina, "Corvina.EQ_LevelX", nullptr},
        {corvina, "Corvina..EQ_Level", nullptr},
        {corvina, "Corvina.", nullptr},
        {corvina, "Corvina.EQ_Level.", nullptr},
        {corvina, ".", nullptr},
        {corvina, "", nullptr},
        // branches whose names the path runs into or past, before the leaf
        {"(Corvina (EQ (X 1)) (EQ_Levels (X 2)) (EQ_Level 3))", "Corvina.EQ_Level", "3"},
        {"(Corvina (EQ (X 1)) (EQ_Levels (X 2)) (EQ_Level 3))", "Corvina.EQ.X", "1"},
        {longText, "Corvina.EQ_Level", "3"},
        {longText, "Corvina." + longName + ".b.c", "1"},
        {longText, "Corvina." + longName.substr(1) + "M.b.c", nullptr},
        {longText, "Corvina." + longName, nullptr},
        {deep, DottedPath("n0", PARSE_TREE_MAX_DEPTH - 1, "x"), "1"},
        {deep, DottedPath("n0", PARSE_TREE_MAX_DEPTH - 1, "y"), nullptr},
        {deep, DottedPath("n0", PARSE_TREE_MAX_DEPTH - 2, "x"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60) + " @ " + c.path.substr(0, 60));
        const ParsedText parsed(c.text);
        ASSERT_NE(parsed.Root(), nullptr);
        const ParamParser reader(c.text.c_str());
        const std::optional<std::string> expected =
            c.leaf != nullptr ? std::optional<std::string>(c.leaf) : std::nullopt;

        // With an empty prefix the search starts at the root's own name, and its result must be
        // the very record that NaiveFind returns.
        const LEAF_STRUCT* found = reader.FindLeafWithName(parsed.Root(), c.path.c_str(), "");
        EXPECT_EQ(found, NaiveFind(parsed.Root(), c.path, ""));
        EXPECT_EQ(FirstValueOf(found), expected);
        // GetLeaf searches the reader's own parse of the same text.
        EXPECT_EQ(FirstValueOf(reader.GetLeaf(c.path.c_str())), expected);
    }
}

TEST(AmiParamParser, PrefixStandsForThePathAboveTheBranch) {
    const std::string text = "(A (B (X 1)) (Y 2))";
    const ParsedText parsed(text);
    ASSERT_NE(parsed.Root(), nullptr);
    const BRANCH_STRUCT* a = parsed.Root();
    const BRANCH_STRUCT* b = a->pChildren[0].pBranch;
    // A null text gives a reader with no parse of its own; only FindLeafWithName is used here.
    const ParamParser reader(nullptr);
    const struct {
        const BRANCH_STRUCT* branch;
        const char* path;
        const char* prefix;
        const char* leaf;
    } cases[] = {
        {b, "A.B.X", "A", "1"},       {b, "Q.B.X", "Q", "1"}, // any text will do
        {b, "A..B.X", "A.", "1"},     {b, "B.X", "", "1"},      {b, "A.B.X", "", nullptr},
        {b, "A.B.X", "A.B", nullptr}, {b, "A", "A.B", nullptr}, {a, "P.A.Y", "P", "2"},
        {a, "P.A.B.X", "P", "1"},     {a, "A.Y", "P", nullptr}, {nullptr, "A.B.X", "A", nullptr},
    };
    // The null branch case expects a miss whatever the path or prefix.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " @ " + c.path);
        const LEAF_STRUCT* found = reader.FindLeafWithName(c.branch, c.path, c.prefix);
        EXPECT_EQ(found, NaiveFind(c.branch, c.path, c.prefix));
        EXPECT_EQ(FirstValueOf(found),
                  c.leaf != nullptr ? std::optional<std::string>(c.leaf) : std::nullopt);
    }
}

// Records made by hand, for trees the parser never gives: empty names, branches without
// children, null children.
class HandTree {
public:
    NODE_STRUCT Leaf(const std::string& name) {
        // Deques keep earlier elements in place on push_back, so the name pointers and record
        // addresses handed out stay valid as the tree grows.
        m_leaves.push_back({Keep(name), nullptr, 0});
        return {NODE_TYPE_LEAF, nullptr, &m_leaves.back()};
    }
    NODE_STRUCT Branch(const std::string& name, std::vector<NODE_STRUCT> children) {
        // The child vector is moved into the deque and never moved again, so kept.data() stays a
        // stable array for the branch.
        m_children.push_back(std::move(children));
        const std::vector<NODE_STRUCT>& kept = m_children.back();
        // A branch without children gets a null child array and a count of zero, as the string
        // search expects.
        m_branches.push_back({Keep(name), kept.empty() ? nullptr : kept.data(),
                              static_cast<std::int32_t>(kept.size())});
        return {NODE_TYPE_BRANCH, &m_branches.back(), nullptr};
    }

private:
    const char* Keep(const std::string& name) {
        m_names.push_back(name);
        return m_names.back().c_str();
    }

    std::deque<std::string> m_names;
    std::deque<LEAF_STRUCT> m_leaves;
    std::deque<BRANCH_STRUCT> m_branches;
    std::deque<std::vector<NODE_STRUCT>> m_children;
};

TEST(AmiParamParser, EmptyNamesJoinAsTheStringSearchJoinedThem) {
    HandTree t;
    const NODE_STRUCT x = t.Leaf("X");
    const NODE_STRUCT bx = t.Leaf("X");
    const NODE_STRUCT y = t.Leaf("Y");
    const NODE_STRUCT z = t.Leaf("Z");
    const NODE_STRUCT unnamed = t.Leaf("");
    // An empty prefix takes no dot before a branch's name, but a leaf's name always gets one.
    const BRANCH_STRUCT* emptyRoot =
        t.Branch("", {x, t.Branch("B", {bx}), t.Branch("", {y, t.Branch("C", {z})}), unnamed})
            .pBranch;
    const NODE_STRUCT rx = t.Leaf("X");
    const NODE_STRUCT rUnnamed = t.Leaf("");
    const NODE_STRUCT rw = t.Leaf("W");
    // Under R, an unnamed branch joins as "R.", so its leaf is "R..X". Two unnamed branches give
    // "R..", so W is "R...W".
    const BRANCH_STRUCT* r =
        t.Branch("R", {t.Branch("", {rx}), rUnnamed, t.Branch("", {t.Branch("", {rw})})}).pBranch;
    const NODE_STRUCT nx = t.Leaf("X");
    const BRANCH_STRUCT* childless = t.Branch("D", {}).pBranch;
    // Null branch and leaf records and the childless D must be passed over, leaving only X under N
    // to find.
    const BRANCH_STRUCT* withNulls = t.Branch("N", {{NODE_TYPE_BRANCH, nullptr, nullptr},
                                                    {NODE_TYPE_LEAF, nullptr, nullptr},
                                                    {NODE_TYPE_BRANCH, childless, nullptr},
                                                    nx})
                                         .pBranch;

    const ParamParser reader(nullptr);
    const struct {
        const BRANCH_STRUCT* branch;
        const char* path;
        const char* prefix;
        const LEAF_STRUCT* leaf;
    } cases[] = {
        {emptyRoot, ".X", "", x.pLeaf},
        {emptyRoot, "X", "", nullptr},
        {emptyRoot, "B.X", "", bx.pLeaf},
        {emptyRoot, ".B.X", "", nullptr},
        {emptyRoot, ".Y", "", y.pLeaf},
        {emptyRoot, "..Y", "", nullptr},
        {emptyRoot, "C.Z", "", z.pLeaf},
        {emptyRoot, ".", "", unnamed.pLeaf},
        {emptyRoot, "", "", nullptr},
        {emptyRoot, "P..X", "P", x.pLeaf},
        {emptyRoot, "P..B.X", "P", bx.pLeaf},
        {emptyRoot, "P.B.X", "P", nullptr},
        {r, "R..X", "", rx.pLeaf},
        {r, "R.X", "", nullptr},
        {r, "R.", "", rUnnamed.pLeaf},
        {r, "R...W", "", rw.pLeaf},
        {withNulls, "N.X", "", nx.pLeaf},
        {withNulls, "N.D", "", nullptr},
        {childless, "D", "", nullptr},
        {childless, "D.", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.branch->pszName) + " @ " + c.prefix + " @ " + c.path);
        const LEAF_STRUCT* found = reader.FindLeafWithName(c.branch, c.path, c.prefix);
        EXPECT_EQ(found, c.leaf);
        EXPECT_EQ(found, NaiveFind(c.branch, c.path, c.prefix));
    }
}

// A branch of up to three children, each a leaf, a branch (above the fourth level) or
// sometimes a null record, named from a few names that join into each other's paths.
NODE_STRUCT RandomBranch(HandTree& tree, std::mt19937& random, int depth) {
    // The names include "", "." and dotted names, so different trees and paths can join into the
    // same full name.
    static const char* const names[] = {"", "A", "B", "X", "A.B", "B.X", "."};
    const auto pick = [&random](std::uint32_t count) { return random() % count; };
    std::vector<NODE_STRUCT> children;
    for (std::uint32_t i = pick(4); i > 0; --i) {
        if (pick(16) == 0) {
            // About one child in sixteen is a null record of either node type.
            children.push_back({static_cast<std::int32_t>(pick(2)), nullptr, nullptr});
        } else if (depth < 4 && pick(2) == 0) {
            children.push_back(RandomBranch(tree, random, depth + 1));
        } else {
            children.push_back(tree.Leaf(names[pick(7)]));
        }
    }
    // The branch's name is drawn after its children, so this order of draws fixes each tree for a
    // given seed.
    return tree.Branch(names[pick(7)], std::move(children));
}

// Every leaf's full name as the string search joins them, in pre-order.
void CollectFullNames(const BRANCH_STRUCT* branch, const std::string& prefix,
                      std::vector<std::string>& names) {
    if (branch == nullptr) {
        return;
    }
    // Joins names exactly as NaiveFind does and skips null leaf records, so each collected name is
    // one that search can hit.
    const std::string own = prefix.empty() ? branch->pszName : prefix + "." + branch->pszName;
    for (std::int32_t i = 0; i < branch->iChildCount; ++i) {
        const NODE_STRUCT& child = branch->pChildren[i];
        if (child.enumNodeType == NODE_TYPE_LEAF && child.pLeaf != nullptr) {
            names.push_back(own + "." + child.pLeaf->pszName);
        } else if (child.enumNodeType == NODE_TYPE_BRANCH) {
            CollectFullNames(child.pBranch, own, names);
        }
    }
}

TEST(AmiParamParser, SearchAgreesWithTheStringSearchOnRandomTrees) {
    // A fixed seed makes every run build the same trees, so a failure reproduces at the same tree
    // number.
    std::mt19937 random(20240611);
    const ParamParser reader(nullptr);
    const char* const prefixes[] = {"", "A", "A.B", "."};
    std::size_t hits = 0;
    for (int n = 0; n < 3000; ++n) {
        HandTree tree;
        const BRANCH_STRUCT* root = RandomBranch(tree, random, 1).pBranch;
        const char* prefix = prefixes[random() % 4];
        std::vector<std::string> names;
        CollectFullNames(root, prefix, names);
        // Each full name, and near misses: cut short, longer, another first character.
        std::vector<std::string> paths = {"", ".", "A", "A.X", ".X", "A..X"};
        for (const std::string& name : names) {
            paths.push_back(name);
            // Every full name holds at least the dot before its leaf's name, so cutting one
            // character off never starts from an empty string.
            paths.push_back(name.substr(0, name.size() - 1));
            paths.push_back(name + ".");
            paths.push_back(name + "X");
            paths.push_back("B" + name.substr(1));
        }
        for (const std::string& path : paths) {
            const LEAF_STRUCT* found = reader.FindLeafWithName(root, path.c_str(), prefix);
            if (found != NaiveFind(root, path, prefix)) {
                ADD_FAILURE() << "tree " << n << ", prefix \"" << prefix << "\", path \"" << path
                              << "\"";
                // Stops at the first disagreement, so one mismatch does not flood the output over
                // thousands of trees.
                return;
            }
            hits += found != nullptr ? 1 : 0;
        }
    }
    // The trees must give the search something to find, not only misses.
    EXPECT_GT(hits, 3000u);
}

// A simulator may run with a locale whose decimal mark is a comma; values must read the same.
TEST(AmiParamParser, LookupsIgnoreTheProcessLocale) {
    // Locale names are spelled differently across platforms; the first one that sets and has a
    // comma decimal mark is used.
    const char* const commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de-DE",
                                        "German_Germany.1252"};
    const char* found = nullptr;
    for (const char* name : commaLocales) {
        // A locale can be accepted yet still use a point, so the decimal mark itself is checked.
        if (std::setlocale(LC_ALL, name) != nullptr &&
            std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
            found = name;
            break;
        }
    }
    if (found == nullptr) {
        // Restores the C locale before skipping, since setlocale may have succeeded for a locale
        // without a comma.
        std::setlocale(LC_ALL, "C");
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    try {
        // std::locale throws std::runtime_error for a name that the C++ library does not know.
        std::locale::global(std::locale(found));
    } catch (const std::runtime_error&) {
        // Some C++ libraries know only the "C" locale; the C library's setting still counts.
    }

    for (const Lookup& c : {
             // Under a comma locale a locale-aware conversion could read "2,5" as 2.5; here it
             // must still be text, and "2.5" must still be 2.5. The hex float 0x1.8p1 is 1.5 times
             // 2, which is 3.
             Lookup{"(A (X 2.5) (Y 2,5))", "A.X", 2.5, 2, {}, {}},
             Lookup{"(A (X 2.5) (Y 2,5))", "A.Y", {}, {}, {}, "2,5"},
             Lookup{"(A (X -1.75e-3))", "A.X", -1.75e-3, 0, {}, {}},
             Lookup{"(A (X 0x1.8p1))", "A.X", 3.0, 3, {}, {}},
         }) {
        ExpectLookups(c);
    }
    // Puts both the C++ and the C locale back, so that tests run later in this process see the C
    // locale.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
}

} // namespace
