// Reads typed parameter values out of the AMI parameter string that a simulator passes to
// AMI_Init, for example (Corvina (EQ_Level 5) (Limit 0)).
//
// A value is found by the exact, case-sensitive dotted path of its leaf from the root's name
// ("Corvina.EQ_Level"); the search is depth-first and pre-order, the first match wins, and
// only a leaf's first value is read. A lookup that misses returns false and leaves its output
// untouched, so callers preset each parameter to its default. A text that does not parse
// makes every lookup miss; nothing is reported.
#pragma once

#include "IbisParamTree.h"

namespace Kestrel {
namespace AMI {

class ParamParser {
public:
    // A null text reads as an empty one.
    explicit ParamParser(const char* text);
    ~ParamParser();

    ParamParser(const ParamParser&) = delete;
    ParamParser& operator=(const ParamParser&) = delete;

    // Integer or real values; read in the "C" locale whatever the process locale is.
    bool GetValue(double& value, const char* path) const;
    // As the double lookup, truncated toward zero; a NaN or a value whose truncation lies
    // outside the 32-bit range gives -2147483648.
    bool GetValue(int& value, const char* path) const;
    // True or False.
    bool GetValue(bool& value, const char* path) const;
    // Any other non-empty text. value must be null or come from an earlier text lookup: it is
    // released with delete[] and replaced by a new[] copy that the caller owns.
    bool GetValue(char*& value, const char* path) const;

    const LEAF_STRUCT* GetLeaf(const char* path) const;
    // The first leaf in pre-order under branch whose dotted path is path, prefix standing for
    // the dotted path of branch's parent ("" at the root, as GetLeaf searches). Reads each name
    // at most once and allocates nothing.
    const LEAF_STRUCT* FindLeafWithName(const BRANCH_STRUCT* branch, const char* path,
                                        const char* prefix) const;
    // branch must not be null.
    bool IsParamLeafBranch(const BRANCH_STRUCT* branch) const;

    // Whether memory ran out while parsing or looking up: the misses since then say nothing
    // about the text.
    bool OutOfMemory() const { return m_bOutOfMemory; }

private:
    const VALUE_STRUCT* FirstValue(const char* path) const;

    bool m_bValid;
    TREE_STRUCT* m_pTree;
    mutable bool m_bOutOfMemory = false;
};

} // namespace AMI
} // namespace Kestrel
