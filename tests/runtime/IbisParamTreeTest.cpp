/*
 * Checks a parser that turns parenthesized parameter text into a tree of named branches and
 * leaves, where each leaf value is tagged with a kind. GetParsedTree returns a result code and
 * stores a tree only on success, and FreeParsedTree releases it and nulls the caller's pointer.
 * The Parse helper copies each text into its own NUL-terminated buffer, parses in its constructor
 * and frees in its destructor, so every case releases its tree. The tests cover the code for each
 * malformed form, node order and ownership, value kinds, very long tokens and null arguments.
 */
#include "IbisParamTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Owns the tree of one parse for the length of a test.
class Parse {
public:
    // The text is copied into writable memory ending in a NUL, and it outlives the parse so a test
    // can overwrite it afterwards.
    explicit Parse(std::string text) : m_text(text.begin(), text.end()) {
        m_text.push_back('\0');
        m_iResult = GetParsedTree(m_text.data(), &m_pTree);
    }
    // Runs for failed parses too, where the tree pointer is still null.
    ~Parse() { FreeParsedTree(&m_pTree); }
    Parse(const Parse&) = delete;
    Parse& operator=(const Parse&) = delete;

    int Result() const { return m_iResult; }
    const TREE_STRUCT* Tree() const { return m_pTree; }
    std::vector<char>& Text() { return m_text; }

private:
    std::vector<char> m_text;
    TREE_STRUCT* m_pTree = nullptr;
    int m_iResult;
};

// Nested(2) gives "(n0 (n1 (x 1)))": the given number of branches around one leaf, so the leaf
// sits one level deeper than the last branch.
std::string Nested(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) {
        text += "(n" + std::to_string(i) + ' ';
    }
    text += "(x 1)";
    return text + std::string(static_cast<std::size_t>(levels), ')');
}

std::string Repeated(const std::string& part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += part;
    }
    return text;
}

TEST(IbisParamTree, EveryTextGetsTheResultOfItsForm) {
    // Among the cases, "(rx)" and "(X 1)" parse, while "((rx 1))" and a quoted name lack a name
    // and ")(" has no opening parenthesis first. A million "(a " reach the depth limit, but a
    // million bare "(" fail on the missing name.
    const struct {
        std::string text;
        int result;
    } cases[] = {
        {"(Corvina (EQ_Level 5) (Limit 0))", PARSE_TREE_OK},
        {"(rx(EQ_Level 5)(Limit 0))", PARSE_TREE_OK},
        {" \t\r\n(rx\t(EQ_Level\r\n5)\n)\r\n ", PARSE_TREE_OK},
        {"(tx (Taps (-1 0.1) (0 0.8) (1 -0.1)))", PARSE_TREE_OK},
        {"(rx (Description \"a (quoted) text\"))", PARSE_TREE_OK},
        {"(rx (X))", PARSE_TREE_OK},
        {"(X 1)", PARSE_TREE_OK},
        {"(rx)", PARSE_TREE_OK},
        {Nested(PARSE_TREE_MAX_DEPTH - 1), PARSE_TREE_OK}, // the leaf is the deepest level

        {"(rx (EQ_Level 5)", PARSE_TREE_UNBALANCED},
        {"(rx (EQ_Level 5)))", PARSE_TREE_UNBALANCED},
        {"(rx (D \")\")", PARSE_TREE_UNBALANCED},
        {"", PARSE_TREE_NO_OPENING_PARENTHESIS},
        {" \r\n\t", PARSE_TREE_NO_OPENING_PARENTHESIS},
        {"rx (EQ_Level 5)", PARSE_TREE_NO_OPENING_PARENTHESIS},
        {")(", PARSE_TREE_NO_OPENING_PARENTHESIS},
        {"(rx (EQ_Level 5)) (Limit 0)", PARSE_TREE_NO_ENCLOSING_BRANCH},
        {Nested(PARSE_TREE_MAX_DEPTH), PARSE_TREE_TOO_DEEP},
        {Repeated("(a ", 1000000), PARSE_TREE_TOO_DEEP},
        {Repeated("(", 1000000), PARSE_TREE_MISSING_NAME},
        {"()", PARSE_TREE_MISSING_NAME},
        {"((rx 1))", PARSE_TREE_MISSING_NAME},
        {"(\"rx\" (EQ_Level 5))", PARSE_TREE_MISSING_NAME},
        {"(rx (D \"unterminated))", PARSE_TREE_UNTERMINATED_STRING},
        {"(rx 1 (EQ_Level 5))", PARSE_TREE_MISPLACED_VALUE},
        {"(rx (EQ_Level 5) 1)", PARSE_TREE_MISPLACED_VALUE},
        {"(rx (EQ_Level 5)) trailing", PARSE_TREE_MISPLACED_VALUE},
    };
    for (const auto& c : cases) {
        Parse parse(c.text);
        // Only the first 80 characters go into a failure message, which keeps the
        // million-character texts out.
        EXPECT_EQ(parse.Result(), c.result) << c.text.substr(0, 80);
        // A tree is stored exactly when the result is PARSE_TREE_OK.
        EXPECT_EQ(parse.Tree() != nullptr, c.result == PARSE_TREE_OK) << c.text.substr(0, 80);
    }
}

TEST(IbisParamTree, RecordsFollowTheTextAndOwnTheirTexts) {
    Parse parse("(root (a 1 2.5 \"x y\") (b (c True)) (d) (a 2))");
    ASSERT_EQ(parse.Result(), PARSE_TREE_OK);
    // The tree must not point into the parsed text.
    std::fill(parse.Text().begin(), parse.Text().end(), '#');

    const TREE_STRUCT& tree = *parse.Tree();
    const struct {
        const char* name;
        std::int32_t type;
        std::int32_t count; // children of a branch, values of a leaf
    } nodes[] = {{"root", NODE_TYPE_BRANCH, 4}, {"a", NODE_TYPE_LEAF, 3},
                 {"b", NODE_TYPE_BRANCH, 1},    {"c", NODE_TYPE_LEAF, 1},
                 {"d", NODE_TYPE_LEAF, 0},      {"a", NODE_TYPE_LEAF, 1}};
    // Nodes are listed in the order their parentheses open: root, a, b, c, d, a.
    ASSERT_EQ(tree.iNodeCount, 6);
    for (int i = 0; i < 6; ++i) {
        const NODE_STRUCT& node = tree.pNodes[i];
        ASSERT_EQ(node.enumNodeType, nodes[i].type) << i;
        if (node.enumNodeType == NODE_TYPE_BRANCH) {
            ASSERT_NE(node.pBranch, nullptr);
            EXPECT_EQ(node.pLeaf, nullptr);
            EXPECT_STREQ(node.pBranch->pszName, nodes[i].name);
            EXPECT_EQ(node.pBranch->iChildCount, nodes[i].count);
        } else {
            ASSERT_NE(node.pLeaf, nullptr);
            EXPECT_EQ(node.pBranch, nullptr);
            EXPECT_STREQ(node.pLeaf->pszName, nodes[i].name);
            EXPECT_EQ(node.pLeaf->iValueCount, nodes[i].count);
            // A leaf without values has a null value array.
            EXPECT_EQ(node.pLeaf->pValues == nullptr, nodes[i].count == 0);
        }
    }

    // A branch's children are its groups in text order, the same records as in the node list.
    const BRANCH_STRUCT& root = *tree.pNodes[0].pBranch;
    // Index 3 is skipped because leaf c belongs to b, not to the root.
    const int rootChildren[] = {1, 2, 4, 5};
    for (int i = 0; i < 4; ++i) {
        const NODE_STRUCT& child = root.pChildren[i];
        const NODE_STRUCT& node = tree.pNodes[rootChildren[i]];
        EXPECT_EQ(child.enumNodeType, node.enumNodeType);
        // Children are the same records as those in the node list, compared by pointer.
        EXPECT_EQ(child.pBranch, node.pBranch);
        EXPECT_EQ(child.pLeaf, node.pLeaf);
    }
    EXPECT_EQ(tree.pNodes[2].pBranch->pChildren[0].pLeaf, tree.pNodes[3].pLeaf);

    const LEAF_STRUCT& a = *tree.pNodes[1].pLeaf;
    EXPECT_STREQ(a.pValues[0].pszValue, "1");
    EXPECT_STREQ(a.pValues[1].pszValue, "2.5");
    // The quotes are stripped from a quoted value, and the space inside is kept.
    EXPECT_STREQ(a.pValues[2].pszValue, "x y");
    EXPECT_EQ(a.pValues[0].enumValueType, VALUE_TYPE_INTEGER);
    EXPECT_EQ(a.pValues[1].enumValueType, VALUE_TYPE_REAL);
    EXPECT_EQ(a.pValues[2].enumValueType, VALUE_TYPE_TEXT);
    // Only the exact spellings True and False are boolean; the lower- and upper-case forms below
    // stay text.
    EXPECT_EQ(tree.pNodes[3].pLeaf->pValues[0].enumValueType, VALUE_TYPE_BOOLEAN);
}

TEST(IbisParamTree, ValueKindsAreTheCLocaleReadingsOfTheText) {
    const struct {
        const char* value;
        std::int32_t type;
    } cases[] = {
        {"5", VALUE_TYPE_INTEGER},         {"-12", VALUE_TYPE_INTEGER},
        {"+007", VALUE_TYPE_INTEGER},      {"99999999999999999999999", VALUE_TYPE_INTEGER},
        {"\" 5\"", VALUE_TYPE_INTEGER},    {"5.0", VALUE_TYPE_REAL},
        {"1e-3", VALUE_TYPE_REAL},         {"-.5", VALUE_TYPE_REAL},
        {"0x1A", VALUE_TYPE_REAL},         {"1e400", VALUE_TYPE_REAL},
        {"-Infinity", VALUE_TYPE_REAL},    {"nan", VALUE_TYPE_REAL},
        {"\"nan(x_1)\"", VALUE_TYPE_REAL}, {"True", VALUE_TYPE_BOOLEAN},
        {"False", VALUE_TYPE_BOOLEAN},     {"\"\"", VALUE_TYPE_EMPTY},
        {"true", VALUE_TYPE_TEXT},         {"TRUE", VALUE_TYPE_TEXT},
        {"abc", VALUE_TYPE_TEXT},          {"2,5", VALUE_TYPE_TEXT},
        {"1e", VALUE_TYPE_TEXT},           {"\"5 \"", VALUE_TYPE_TEXT},
        {"\" \"", VALUE_TYPE_TEXT},        {"\"a (b) c\"", VALUE_TYPE_TEXT},
    };
    for (const auto& c : cases) {
        // Each value is the only value of leaf v under branch r, so pNodes[1] is that leaf.
        Parse parse(std::string("(r (v ") + c.value + "))");
        ASSERT_EQ(parse.Result(), PARSE_TREE_OK) << c.value;
        const LEAF_STRUCT& leaf = *parse.Tree()->pNodes[1].pLeaf;
        ASSERT_EQ(leaf.iValueCount, 1) << c.value;
        EXPECT_EQ(leaf.pValues[0].enumValueType, c.type) << c.value;
    }
}

TEST(IbisParamTree, LongNamesAndValuesAreKeptWhole) {
    // Names and values are a mebibyte each, and the value appears once quoted and once bare.
    const std::string name(1 << 20, 'n');
    const std::string value(1 << 20, 'v');
    Parse parse("(" + name + " (" + name + " \"" + value + "\" " + value + "))");
    ASSERT_EQ(parse.Result(), PARSE_TREE_OK);
    const LEAF_STRUCT& leaf = *parse.Tree()->pNodes[1].pLeaf;
    // Comparing the stored C string with a std::string compares their contents.
    EXPECT_EQ(parse.Tree()->pNodes[0].pBranch->pszName, name);
    EXPECT_EQ(leaf.pszName, name);
    ASSERT_EQ(leaf.iValueCount, 2);
    EXPECT_EQ(leaf.pValues[0].pszValue, value);
    EXPECT_EQ(leaf.pValues[1].pszValue, value);
}

TEST(IbisParamTree, NullArgumentsFailAndFailuresStoreNoTree) {
    char text[] = "(rx (EQ_Level 5))";
    // A null tree pointer is reported as PARSE_TREE_NO_ENCLOSING_BRANCH, the same code as null
    // text.
    EXPECT_EQ(GetParsedTree(text, nullptr), PARSE_TREE_NO_ENCLOSING_BRANCH);

    TREE_STRUCT marker{};
    TREE_STRUCT* tree = &marker;
    EXPECT_EQ(GetParsedTree(nullptr, &tree), PARSE_TREE_NO_ENCLOSING_BRANCH);
    char broken[] = "(rx (EQ_Level 5)";
    EXPECT_EQ(GetParsedTree(broken, &tree), PARSE_TREE_UNBALANCED);
    // A failed parse leaves the caller's pointer untouched.
    EXPECT_EQ(tree, &marker);

    tree = nullptr;
    ASSERT_EQ(GetParsedTree(text, &tree), PARSE_TREE_OK);
    FreeParsedTree(&tree);
    // Freeing nulls the pointer, and freeing again or passing null is accepted.
    EXPECT_EQ(tree, nullptr);
    FreeParsedTree(&tree);
    FreeParsedTree(nullptr);
}

} // namespace
