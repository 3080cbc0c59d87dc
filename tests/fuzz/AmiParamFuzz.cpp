// libFuzzer target: any byte string as an AMI parameter string, through the parameter-tree
// parser and the reader. Besides crashes, leaks and undefined behaviour it stops on any
// broken promise: a result code outside the documented set, a tree on failure, a malformed
// tree, a value kind that disagrees with strtol/strtod in the "C" locale, or a lookup that
// misses a leaf, finds the wrong one or reads the wrong kind.
#include "AmiParamParser.h"
#include "CLocaleNumber.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Bounds the work per input so that large inputs still run quickly.
constexpr std::size_t kMaxCheckedLeaves = 64;

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

bool SameDouble(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// The kind must be what the C library, in the "C" locale this process keeps, says.
void CheckValue(const VALUE_STRUCT& value) {
    Require(value.pszValue != nullptr, "value text");
    const char* text = value.pszValue;
    const char* end = text + std::strlen(text);

    char* longEnd = nullptr;
    errno = 0;
    (void)std::strtol(text, &longEnd, 10);
    const bool isInteger = *text != '\0' && longEnd == end;
    char* doubleEnd = nullptr;
    const double number = std::strtod(text, &doubleEnd);
    const bool isNumber = *text != '\0' && doubleEnd == end;

    switch (value.enumValueType) {
    case VALUE_TYPE_EMPTY:
        Require(*text == '\0', "empty kind");
        break;
    case VALUE_TYPE_INTEGER:
        Require(isInteger, "integer kind");
        break;
    case VALUE_TYPE_REAL:
        Require(!isInteger && isNumber, "real kind");
        break;
    case VALUE_TYPE_BOOLEAN:
        Require(std::strcmp(text, "True") == 0 || std::strcmp(text, "False") == 0, "bool kind");
        break;
    case VALUE_TYPE_TEXT:
        Require(*text != '\0' && !isNumber && std::strcmp(text, "True") != 0 &&
                    std::strcmp(text, "False") != 0,
                "text kind");
        break;
    default:
        Require(false, "value kind");
    }
    if (isNumber) {
        double parsed = 0.0;
        Require(Kestrel::ParseCLocaleDouble(text, parsed), "number accepted");
        Require(SameDouble(parsed, number) || (std::isnan(parsed) && std::isnan(number)),
                "number value");
    }
}

struct Leaf {
    std::string path;
    const LEAF_STRUCT* leaf;
};

// Collects leaves depth-first in pre-order with their dotted paths, and checks the records.
void Walk(const BRANCH_STRUCT& branch, const std::string& prefix, std::vector<Leaf>& leaves,
          int depth) {
    Require(depth <= PARSE_TREE_MAX_DEPTH, "depth");
    Require(branch.pszName != nullptr && *branch.pszName != '\0', "branch name");
    Require(branch.iChildCount > 0 && branch.pChildren != nullptr, "branch children");
    const std::string own = prefix.empty() ? branch.pszName : prefix + '.' + branch.pszName;
    for (std::int32_t i = 0; i < branch.iChildCount; ++i) {
        const NODE_STRUCT& child = branch.pChildren[i];
        if (child.enumNodeType == NODE_TYPE_LEAF) {
            Require(child.pLeaf != nullptr && child.pBranch == nullptr, "leaf node");
            const LEAF_STRUCT& leaf = *child.pLeaf;
            Require(leaf.pszName != nullptr && *leaf.pszName != '\0', "leaf name");
            Require(leaf.iValueCount >= 0 && (leaf.iValueCount == 0) == (leaf.pValues == nullptr),
                    "leaf values");
            for (std::int32_t v = 0; v < leaf.iValueCount; ++v) {
                CheckValue(leaf.pValues[v]);
            }
            leaves.push_back({own + '.' + leaf.pszName, &leaf});
        } else {
            Require(child.enumNodeType == NODE_TYPE_BRANCH, "node kind");
            Require(child.pBranch != nullptr && child.pLeaf == nullptr, "branch node");
            Walk(*child.pBranch, own, leaves, depth + 1);
        }
    }
}

void CheckLookups(const Kestrel::AMI::ParamParser& reader, const Leaf& expected) {
    const char* path = expected.path.c_str();
    // The reader holds its own parse of the same text, so the leaf is compared by content.
    const LEAF_STRUCT* found = reader.GetLeaf(path);
    Require(found != nullptr && std::strcmp(found->pszName, expected.leaf->pszName) == 0 &&
                found->iValueCount == expected.leaf->iValueCount,
            "leaf on the path");
    for (std::int32_t v = 0; v < found->iValueCount; ++v) {
        Require(std::strcmp(found->pValues[v].pszValue, expected.leaf->pValues[v].pszValue) == 0 &&
                    found->pValues[v].enumValueType == expected.leaf->pValues[v].enumValueType,
                "first leaf on the path");
    }

    const std::int32_t kind =
        expected.leaf->iValueCount > 0 ? expected.leaf->pValues[0].enumValueType : -2;
    double d = 0.5;
    Require(reader.GetValue(d, path) == (kind == VALUE_TYPE_INTEGER || kind == VALUE_TYPE_REAL),
            "double lookup");
    int i = 7;
    Require(reader.GetValue(i, path) == (kind == VALUE_TYPE_INTEGER || kind == VALUE_TYPE_REAL),
            "int lookup");
    bool b = false;
    Require(reader.GetValue(b, path) == (kind == VALUE_TYPE_BOOLEAN), "bool lookup");
    char* text = nullptr;
    const bool hit = reader.GetValue(text, path);
    Require(hit == (kind == VALUE_TYPE_TEXT), "text lookup");
    if (hit) {
        Require(std::strcmp(text, expected.leaf->pValues[0].pszValue) == 0, "text copy");
        Require(reader.GetValue(text, path), "second text lookup");
    }
    delete[] text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<char> text(data, data + size);
    text.push_back('\0');

    TREE_STRUCT* tree = nullptr;
    const int result = GetParsedTree(text.data(), &tree);
    Require(result >= PARSE_TREE_OK && result <= PARSE_TREE_MISPLACED_VALUE, "result code");
    Require((result == PARSE_TREE_OK) == (tree != nullptr), "tree only on success");

    const Kestrel::AMI::ParamParser reader(text.data());
    std::vector<Leaf> leaves;
    if (tree != nullptr) {
        Require(tree->iNodeCount > 0 && tree->pNodes != nullptr, "nodes");
        const NODE_STRUCT& root = tree->pNodes[0];
        if (root.enumNodeType == NODE_TYPE_BRANCH) {
            Walk(*root.pBranch, "", leaves, 1);
        }
    }
    // Leaves sharing a path answer with the first of them in pre-order.
    for (std::size_t n = 0; n < leaves.size() && n < kMaxCheckedLeaves; ++n) {
        bool first = true;
        for (std::size_t m = 0; m < n && first; ++m) {
            first = leaves[m].path != leaves[n].path;
        }
        if (first) {
            CheckLookups(reader, leaves[n]);
        }
    }
    if (tree == nullptr) {
        double d = 0.5;
        Require(!reader.GetValue(d, "Corvina.EQ_Level") && d == 0.5, "miss on failure");
    }
    FreeParsedTree(&tree);
    Require(tree == nullptr, "free clears");
    return 0;
}
