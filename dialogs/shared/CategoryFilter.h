// Turns selected categories of a classification back into search rules: one rule per category,
// appended to a filter list whose logic becomes OR (a file passes when any category's rule
// matches). With a batch set, each category's rule also becomes a rule list of that name, so that
// a report can be written per category.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ZOA_SearchRuleList;
class ZOA_SearchRuleSet;
class ZUM_ConfigUser;

namespace norv {

struct CategoryFilterInput {
    uint32_t mode = 0;                        // the classification mode the names come from
    std::vector<std::string> names;           // the selected categories, in tree order
    ZUM_ConfigUser* user = nullptr;           // for the rule factory
    ZOA_SearchRuleSet* customRules = nullptr; // the user's named rule lists (custom-rules mode)
};

// 1 when every name gave its rule (names a mode cannot read back are skipped where noted);
// 0 for a mode without a filter, a name that does not read, or a rule that cannot be added.
int BuildCategoryFilter(const CategoryFilterInput& input, ZOA_SearchRuleList* filter,
                        ZOA_SearchRuleSet* batch);

} // namespace norv
