/*
 * Parses a parenthesised text into a tree of named groups and hands it out as linked C records.
 * ScanGroups reads the text once into a flat list of groups in the order they open, each with its
 * name, its words and the indices of its child groups. BuildRecords then lays that list out as
 * node, branch, leaf and value records inside one ParsedTree. A group with children becomes a
 * branch; any other group becomes a leaf whose words are typed values. GetParsedTree runs both
 * steps and gives the caller the tree, which FreeParsedTree releases as a whole.
 */
#include "IbisParamTree.h"

#include "CLocaleNumber.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// A group as the scan collects it; the records are laid out once the whole text is read.
struct Group {
    // Set by the group's first unquoted word; every later word is a value.
    std::string name;
    bool named = false;
    std::vector<std::string> values;
    std::vector<std::size_t> children; // indices into the group list
};

// Owner of every record and text of one tree. GetParsedTree hands out its TREE_STRUCT part;
// FreeParsedTree deletes it as a whole. The vectors are sized before any record points into
// them, so the pointers stay valid for the tree's life.
struct ParsedTree : TREE_STRUCT {
    // Starts with no nodes; BuildRecords sets pNodes and iNodeCount only after every record is in
    // place.
    ParsedTree() : TREE_STRUCT{nullptr, 0} {}

    // Kept for the tree's life, because every name and value record points into these strings.
    std::vector<Group> groups;
    std::vector<NODE_STRUCT> nodes;
    // Each branch's children as one contiguous run of node copies, in the order the branches
    // appear.
    std::vector<NODE_STRUCT> childSlots;
    std::vector<BRANCH_STRUCT> branches;
    std::vector<LEAF_STRUCT> leaves;
    std::vector<VALUE_STRUCT> values;
};

// An unquoted word runs up to a blank, a parenthesis, a quote or the end, so ab"c" reads as the
// word ab and then the quoted word c.
bool EndsWord(char c) {
    return c == '\0' || c == '(' || c == ')' || c == '"' || Kestrel::IsCLocaleBlank(c);
}

// Tried in this order, so 12 is an integer rather than a real, only the exact spellings True and
// False are booleans, and an empty text, which only a quoted "" can give, is EMPTY.
std::int32_t ClassifyValue(const std::string& text) {
    if (text.empty()) {
        return VALUE_TYPE_EMPTY;
    }
    if (Kestrel::IsCLocaleInteger(text)) {
        return VALUE_TYPE_INTEGER;
    }
    if (text == "True" || text == "False") {
        return VALUE_TYPE_BOOLEAN;
    }
    double number = 0.0;
    if (Kestrel::ParseCLocaleDouble(text, number)) {
        return VALUE_TYPE_REAL;
    }
    return VALUE_TYPE_TEXT;
}

// Reads the whole text into groups, in the order they open.
int ScanGroups(const char* text, std::vector<Group>& groups) {
    const char* p = text;
    while (Kestrel::IsCLocaleBlank(*p)) {
        ++p;
    }
    // Only blanks may come before the first group; blank or empty text fails here.
    if (*p != '(') {
        return PARSE_TREE_NO_OPENING_PARENTHESIS;
    }

    std::vector<std::size_t> open; // groups not yet closed, innermost last
    while (*p != '\0') {
        const char c = *p;
        if (Kestrel::IsCLocaleBlank(c)) {
            ++p;
        } else if (c == '(') {
            // A second top-level group, opened after the first has closed, is refused, so the text
            // has one root.
            if (open.empty() && !groups.empty()) {
                return PARSE_TREE_NO_ENCLOSING_BRANCH;
            }
            // A child may open only after its parent's name and before any of its values; the
            // depth check allows at most PARSE_TREE_MAX_DEPTH groups open at once.
            if (!open.empty()) {
                Group& parent = groups[open.back()];
                if (!parent.named) {
                    return PARSE_TREE_MISSING_NAME;
                }
                if (!parent.values.empty()) {
                    return PARSE_TREE_MISPLACED_VALUE;
                }
                if (open.size() >= static_cast<std::size_t>(PARSE_TREE_MAX_DEPTH)) {
                    return PARSE_TREE_TOO_DEEP;
                }
                parent.children.push_back(groups.size());
            }
            open.push_back(groups.size());
            groups.emplace_back();
            ++p;
        } else if (c == ')') {
            if (open.empty()) {
                return PARSE_TREE_UNBALANCED;
            }
            // A group closed before any word, as in (), has no name.
            if (!groups[open.back()].named) {
                return PARSE_TREE_MISSING_NAME;
            }
            open.pop_back();
            ++p;
        } else {
            std::string word;
            const bool quoted = c == '"';
            if (quoted) {
                // A quoted word ends at the next quote, with no escape, and may hold blanks or
                // parentheses.
                const char* close = std::strchr(p + 1, '"');
                if (close == nullptr) {
                    return PARSE_TREE_UNTERMINATED_STRING;
                }
                word.assign(p + 1, close);
                p = close + 1;
            } else {
                const char* start = p;
                while (!EndsWord(*p)) {
                    ++p;
                }
                word.assign(start, p);
            }
            if (open.empty()) {
                return PARSE_TREE_MISPLACED_VALUE;
            }
            Group& group = groups[open.back()];
            if (!group.named) {
                // A quoted first word cannot be a name.
                if (quoted) {
                    return PARSE_TREE_MISSING_NAME;
                }
                group.name = std::move(word);
                group.named = true;
            } else if (!group.children.empty()) {
                return PARSE_TREE_MISPLACED_VALUE;
            } else {
                group.values.push_back(std::move(word));
            }
        }
    }
    return open.empty() ? PARSE_TREE_OK : PARSE_TREE_UNBALANCED;
}

bool FitsCount(std::size_t count) {
    return count <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
}

// Lays the scanned groups out as records. Returns false when a count does not fit a record.
bool BuildRecords(ParsedTree& tree) {
    const std::vector<Group>& groups = tree.groups;
    std::size_t branchCount = 0;
    std::size_t childCount = 0;
    std::size_t valueCount = 0;
    for (const Group& group : groups) {
        if (!FitsCount(group.children.size()) || !FitsCount(group.values.size())) {
            return false;
        }
        branchCount += group.children.empty() ? 0 : 1;
        childCount += group.children.size();
        valueCount += group.values.size();
    }
    if (!FitsCount(groups.size())) {
        return false;
    }

    // Every vector gets its final size before any address is taken: branches and leaves are
    // reserved exactly, so push_back never moves them and &back() stays valid.
    tree.nodes.resize(groups.size());
    tree.childSlots.resize(childCount);
    tree.values.resize(valueCount);
    tree.branches.reserve(branchCount);
    tree.leaves.reserve(groups.size() - branchCount);

    std::size_t nextValue = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const Group& group = groups[i];
        if (!group.children.empty()) {
            tree.branches.push_back(
                {group.name.c_str(), nullptr, static_cast<std::int32_t>(group.children.size())});
            tree.nodes[i] = {NODE_TYPE_BRANCH, &tree.branches.back(), nullptr};
        } else {
            // A leaf's values form one run in tree.values; a leaf without values gets a null
            // pointer and a count of 0.
            const VALUE_STRUCT* first = group.values.empty() ? nullptr : &tree.values[nextValue];
            for (const std::string& text : group.values) {
                tree.values[nextValue++] = {text.c_str(), ClassifyValue(text)};
            }
            tree.leaves.push_back(
                {group.name.c_str(), first, static_cast<std::int32_t>(group.values.size())});
            tree.nodes[i] = {NODE_TYPE_LEAF, nullptr, &tree.leaves.back()};
        }
    }

    // Children are copies of the nodes, so they are filled once every node exists.
    std::size_t nextChild = 0;
    std::size_t nextBranch = 0;
    // Walks the groups in the same order as the first pass, so nextBranch meets the branches in
    // the order they were pushed.
    for (const Group& group : groups) {
        if (group.children.empty()) {
            continue;
        }
        tree.branches[nextBranch++].pChildren = &tree.childSlots[nextChild];
        for (std::size_t child : group.children) {
            tree.childSlots[nextChild++] = tree.nodes[child];
        }
    }

    tree.pNodes = tree.nodes.data();
    tree.iNodeCount = static_cast<std::int32_t>(tree.nodes.size());
    return true;
}

} // namespace

// A null text or output pointer returns PARSE_TREE_NO_ENCLOSING_BRANCH and leaves *tree unchanged.
// On any failure the unique_ptr frees the partial tree and *tree is never written. A length_error
// is reported as out of memory, the same as bad_alloc.
int GetParsedTree(char* text, TREE_STRUCT** tree) {
    if (text == nullptr || tree == nullptr) {
        return PARSE_TREE_NO_ENCLOSING_BRANCH;
    }
    try {
        auto parsed = std::make_unique<ParsedTree>();
        const int result = ScanGroups(text, parsed->groups);
        if (result != PARSE_TREE_OK) {
            return result;
        }
        if (!BuildRecords(*parsed)) {
            return PARSE_TREE_OUT_OF_MEMORY;
        }
        *tree = parsed.release();
        return PARSE_TREE_OK;
    } catch (const std::bad_alloc&) {
        return PARSE_TREE_OUT_OF_MEMORY;
    } catch (const std::length_error&) {
        return PARSE_TREE_OUT_OF_MEMORY;
    }
}

// Sets *tree to null afterwards, so a second call deletes nothing.
void FreeParsedTree(TREE_STRUCT** tree) {
    if (tree == nullptr) {
        return;
    }
    // Every tree handed out is the base of a ParsedTree.
    delete static_cast<ParsedTree*>(*tree);
    *tree = nullptr;
}
