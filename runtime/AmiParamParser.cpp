#include "AmiParamParser.h"

#include "CLocaleNumber.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace Kestrel {
namespace AMI {

namespace {

constexpr int kIntMin = -2147483647 - 1;

// Truncation toward zero where it is defined; NaN and values beyond the 32-bit range give the
// same fixed integer on every build.
int TruncateToInt32(double value) {
    if (value > -2147483649.0 && value < 2147483648.0) {
        return static_cast<int>(value);
    }
    return kIntMin;
}

bool EqualsTrueIgnoringCase(const char* text) {
    const char* word = "true";
    for (; *word != '\0'; ++text, ++word) {
        const char c =
            (*text >= 'A' && *text <= 'Z') ? static_cast<char>(*text - 'A' + 'a') : *text;
        if (c != *word) {
            return false;
        }
    }
    return *text == '\0';
}

// The first leaf in pre-order under branch whose full name is path, where the branch's parent
// prefix is path's first `matched` characters (empty exactly when matched is 0). The names are
// matched against path in place, each read no further than its first mismatch, and a branch
// whose prefix leaves path is skipped whole, so a lookup reads every name at most once and
// allocates nothing, however long the names are.
const LEAF_STRUCT* FindLeafBelow(const BRANCH_STRUCT* branch, const char* path,
                                 std::size_t matched) {
    if (branch == nullptr || branch->iChildCount <= 0 || branch->pChildren == nullptr) {
        return nullptr;
    }
    // The branch's prefix: the parent's, a dot unless that is empty, the branch's name.
    std::size_t end = matched;
    if (matched > 0) {
        if (path[end] != '.') {
            return nullptr;
        }
        ++end;
    }
    for (const char* name = branch->pszName; *name != '\0'; ++name, ++end) {
        if (path[end] != *name) {
            return nullptr;
        }
    }

    // A leaf's full name always has the dot, even after an empty prefix.
    const bool leavesCanMatch = path[end] == '.';
    for (std::int32_t i = 0; i < branch->iChildCount; ++i) {
        const NODE_STRUCT& child = branch->pChildren[i];
        if (child.enumNodeType == NODE_TYPE_LEAF) {
            if (leavesCanMatch && child.pLeaf != nullptr &&
                std::strcmp(path + end + 1, child.pLeaf->pszName) == 0) {
                return child.pLeaf;
            }
        } else if (child.pBranch != nullptr) {
            const LEAF_STRUCT* leaf = FindLeafBelow(child.pBranch, path, end);
            if (leaf != nullptr) {
                return leaf;
            }
        }
    }
    return nullptr;
}

} // namespace

ParamParser::ParamParser(const char* text) : m_bValid(false), m_pTree(nullptr) {
    const char* source = text != nullptr ? text : "";
    try {
        // The parser may write into its text; the caller's string stays untouched.
        std::vector<char> copy(source, source + std::strlen(source) + 1);
        const int result = GetParsedTree(copy.data(), &m_pTree);
        m_bValid = result == PARSE_TREE_OK;
        m_bOutOfMemory = result == PARSE_TREE_OUT_OF_MEMORY;
    } catch (const std::bad_alloc&) {
        m_bValid = false;
        m_bOutOfMemory = true;
    }
}

ParamParser::~ParamParser() {
    if (m_pTree != nullptr) {
        FreeParsedTree(&m_pTree);
    }
}

bool ParamParser::GetValue(double& value, const char* path) const {
    const VALUE_STRUCT* first = FirstValue(path);
    if (first == nullptr ||
        (first->enumValueType != VALUE_TYPE_INTEGER && first->enumValueType != VALUE_TYPE_REAL)) {
        return false;
    }
    double number = 0.0;
    if (!ParseCLocaleDouble(first->pszValue, number)) {
        return false;
    }
    value = number;
    return true;
}

bool ParamParser::GetValue(int& value, const char* path) const {
    double number = 0.0;
    if (!GetValue(number, path)) {
        return false;
    }
    value = TruncateToInt32(number);
    return true;
}

bool ParamParser::GetValue(bool& value, const char* path) const {
    const VALUE_STRUCT* first = FirstValue(path);
    if (first == nullptr || first->enumValueType != VALUE_TYPE_BOOLEAN) {
        return false;
    }
    value = EqualsTrueIgnoringCase(first->pszValue);
    return true;
}

bool ParamParser::GetValue(char*& value, const char* path) const {
    const VALUE_STRUCT* first = FirstValue(path);
    if (first == nullptr || first->enumValueType != VALUE_TYPE_TEXT) {
        return false;
    }
    // Allocate before releasing, so a failed allocation leaves the caller's text intact.
    const std::size_t length = std::strlen(first->pszValue);
    char* copy = new (std::nothrow) char[length + 1];
    if (copy == nullptr) {
        m_bOutOfMemory = true;
        return false;
    }
    std::memcpy(copy, first->pszValue, length + 1);
    delete[] value;
    value = copy;
    return true;
}

const LEAF_STRUCT* ParamParser::GetLeaf(const char* path) const {
    if (m_pTree == nullptr || !m_bValid) {
        return nullptr;
    }
    if (m_pTree->iNodeCount <= 0 || m_pTree->pNodes == nullptr) {
        return nullptr;
    }
    // A text whose outermost group is a leaf has no root branch to search.
    const NODE_STRUCT& root = m_pTree->pNodes[0];
    if (root.enumNodeType != NODE_TYPE_BRANCH || root.pBranch == nullptr) {
        return nullptr;
    }
    return FindLeafWithName(root.pBranch, path, "");
}

const LEAF_STRUCT* ParamParser::FindLeafWithName(const BRANCH_STRUCT* branch, const char* path,
                                                 const char* prefix) const {
    // Every full name below branch starts with prefix, so a path that does not is missed
    // without a visit.
    std::size_t matched = 0;
    for (; prefix[matched] != '\0'; ++matched) {
        if (path[matched] != prefix[matched]) {
            return nullptr;
        }
    }
    return FindLeafBelow(branch, path, matched);
}

bool ParamParser::IsParamLeafBranch(const BRANCH_STRUCT* branch) const {
    return branch->iChildCount > 0 && branch->pChildren[0].enumNodeType == NODE_TYPE_LEAF;
}

const VALUE_STRUCT* ParamParser::FirstValue(const char* path) const {
    const LEAF_STRUCT* leaf = GetLeaf(path);
    if (leaf == nullptr || leaf->iValueCount <= 0 || leaf->pValues == nullptr ||
        leaf->pValues[0].pszValue == nullptr) {
        return nullptr;
    }
    return &leaf->pValues[0];
}

} // namespace AMI
} // namespace Kestrel
