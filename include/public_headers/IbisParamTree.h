// The IBIS parser's AMI parameter tree: GetParsedTree turns an AMI parameter string such as
//   (Corvina (EQ_Level 5) (Limit 0) (Taps (-1 0.1) (0 0.8)))
// into branch and leaf records, FreeParsedTree releases them.
//
// A group is a name followed either by values (a leaf) or by groups (a branch); a group with
// a name alone is a leaf without values. Values are bare words or double-quoted strings that
// may hold blanks and parentheses (no escapes); the quotes are not part of the value text.
// Every text in the tree is the tree's own copy. The parser answers every input with a
// result code and never reads past the terminating NUL.
#pragma once

#include <cstdint>

// Results of GetParsedTree. Every code except PARSE_TREE_OK means that no tree was stored.
inline constexpr int PARSE_TREE_OK = 0;
// The parentheses outside double quotes do not balance.
inline constexpr int PARSE_TREE_UNBALANCED = 1;
// The first non-blank character is not "(" (an empty or all-blank text included).
inline constexpr int PARSE_TREE_NO_OPENING_PARENTHESIS = 2;
// An argument is null, or a group follows the closed root group.
inline constexpr int PARSE_TREE_NO_ENCLOSING_BRANCH = 3;
inline constexpr int PARSE_TREE_OUT_OF_MEMORY = 4;
// Groups nest deeper than PARSE_TREE_MAX_DEPTH.
inline constexpr int PARSE_TREE_TOO_DEEP = 5;
// A group does not start with a bare name: "()", "((", "(\"name\"".
inline constexpr int PARSE_TREE_MISSING_NAME = 6;
// A double quote is never closed.
inline constexpr int PARSE_TREE_UNTERMINATED_STRING = 7;
// A value stands where none may: after a group inside the same group, before a group, or
// after the closed root group.
inline constexpr int PARSE_TREE_MISPLACED_VALUE = 8;

// Levels of nesting, the root group counted as one. Deeper texts are rejected rather than
// risking the stack of a searching reader.
inline constexpr int PARSE_TREE_MAX_DEPTH = 64;

inline constexpr std::int32_t NODE_TYPE_BRANCH = 0;
inline constexpr std::int32_t NODE_TYPE_LEAF = 1;

// Kinds of value text; numbers are recognised as strtol and strtod do in the "C" locale.
inline constexpr std::int32_t VALUE_TYPE_EMPTY = -1;  // ""
inline constexpr std::int32_t VALUE_TYPE_TEXT = 0;    // anything else
inline constexpr std::int32_t VALUE_TYPE_INTEGER = 1; // entirely a base-10 integer
inline constexpr std::int32_t VALUE_TYPE_BOOLEAN = 2; // exactly True or False
inline constexpr std::int32_t VALUE_TYPE_REAL = 3;    // entirely a number, not an integer

struct VALUE_STRUCT {
    const char* pszValue;
    std::int32_t enumValueType;
};

struct LEAF_STRUCT {
    const char* pszName;
    const VALUE_STRUCT* pValues; // null when the leaf has no value
    std::int32_t iValueCount;
};

struct _tagBranchStruct;
typedef struct _tagBranchStruct BRANCH_STRUCT;

struct NODE_STRUCT {
    std::int32_t enumNodeType;
    const BRANCH_STRUCT* pBranch; // set for NODE_TYPE_BRANCH, else null
    const LEAF_STRUCT* pLeaf;     // set for NODE_TYPE_LEAF, else null
};

struct _tagBranchStruct {
    const char* pszName;
    const NODE_STRUCT* pChildren; // in text order
    std::int32_t iChildCount;
};

struct TREE_STRUCT {
    const NODE_STRUCT* pNodes; // every group in the order it opens in the text; the root first
    std::int32_t iNodeCount;
};

// Parses text into a new tree. Returns PARSE_TREE_OK and stores the tree through tree only on
// success; on any other result *tree is left as it was. text is only read, and only during
// the call.
int GetParsedTree(char* text, TREE_STRUCT** tree);

// Releases a tree that GetParsedTree built and sets *tree to null. Null is accepted.
void FreeParsedTree(TREE_STRUCT** tree);
