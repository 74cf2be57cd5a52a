/*
 * Parses the labels of classification categories back into search rules. BuildCategoryFilter picks
 * one rule kind for the mode, and for each name adds a blank rule to the OR list and lets FillRule
 * set it from the label text; a rule whose label does not read is taken out again. Custom-rules
 * mode takes its own path, looking names up among the user's lists instead of parsing them.
 * Matching depends on wording and case, so a label reworded where the categories are named must be
 * changed here too.
 */
#include "dialogs/shared/CategoryFilter.h"

#include "classifier/ClsCategoryNames.h"
#include "classifier/ZOA_DupClassifier.h"
#include "zum/classify/ZOA_SearchRuleCategory.h"
#include "zum/records/ZOA_ClsModuleInfo.h"
#include "zum/rules/ZOA_SearchRuleAttr.h"
#include "zum/rules/ZOA_SearchRuleDate.h"
#include "zum/rules/ZOA_SearchRuleExt.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"
#include "zum/rules/ZOA_SearchRuleList.h"
#include "zum/rules/ZOA_SearchRuleNumber.h"
#include "zum/rules/ZOA_SearchRuleSet.h"
#include "zum/rules/ZOA_SearchRuleText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace norv {

namespace {

// The words of a name after the time prefix of its mode ("Last Modified ", ...).
std::vector<std::string> WordsAfterPrefix(const std::string& name, uint32_t index) {
    // The prefix is cut when the name starts with it, and the rest is split at white space: "Last
    // Modified 2 - 3 Weeks Ago" gives 2, -, 3, Weeks, Ago. An empty rest gives no words, so
    // callers check the count before indexing.
    std::string rest = name;
    const std::string prefix = ClsTimePrefix(index);
    if (!prefix.empty() && rest.rfind(prefix, 0) == 0) rest = rest.substr(prefix.size());
    std::istringstream in(rest);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Takes digits alone, so a sign, a blank or "12a" fails and leaves the output untouched; a value
// past 64 bits is clamped to the largest one by strtoull.
bool ReadNumber(const std::string& word, uint64_t* out) {
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos) return false;
    *out = std::strtoull(word.c_str(), nullptr, 10);
    return true;
}

// Months count as 30 days and years as 365, so longer ages are approximate. The 0 for an unknown
// unit also serves as the failed test in SetAge.
uint64_t UnitDays(const std::string& unit) {
    if (unit == "Days") return 1;
    if (unit == "Weeks") return 7;
    if (unit == "Months") return 30;
    if (unit == "Years") return 365;
    return 0;
}

// Age labels: "Today", "Yesterday", "in the Future", "N - M Units Ago", "More Than N Units Ago".
bool SetAge(ZOA_SearchRuleNumber* rule, const std::vector<std::string>& w) {
    if (w.empty()) return false;
    if (w[0] == "Today" || w[0] == "Yesterday") {
        rule->SetOperator(ZOA_RULE_OP_EQ);
        rule->SetValue1(w[0] == "Today" ? 0 : 1);
        return true;
    }
    if (w[0] == "in" && w.size() >= 3 && w[2] == "Future") {
        rule->SetOperator(ZOA_RULE_OP_FUTURE);
        return true;
    }
    uint64_t n = 0, m = 0;
    // "More Than 2 Weeks Ago" becomes greater than 14 days.
    if (w.size() >= 4 && w[0] == "More" && w[1] == "Than" && ReadNumber(w[2], &n) && UnitDays(w[3])) {
        rule->SetOperator(ZOA_RULE_OP_GT);
        rule->SetValue1(n * UnitDays(w[3]));
        return true;
    }
    // "2 - 3 Weeks Ago" becomes 14 to 21 days; the closing word is not checked.
    if (w.size() >= 4 && ReadNumber(w[0], &n) && w[1] == "-" && ReadNumber(w[2], &m) && UnitDays(w[3])) {
        rule->SetOperator(ZOA_RULE_OP_IN);
        rule->SetValue1(n * UnitDays(w[3]));
        rule->SetValue2(m * UnitDays(w[3]));
        return true;
    }
    return false;
}

struct SizeBand {
    const char* name;
    uint32_t op;
    uint64_t low, high;
};
// Bounds are in bytes with 1 KB as 1024, so 100 KB is 102400 and the Small band stops at 102399.
// With both ends counted, the bands meet without gap or overlap; names must equal the labels
// exactly.
constexpr SizeBand kSizeBands[] = {
    {"Zero-Length Files", ZOA_RULE_OP_EQ, 0, 0},
    {"Tiny Files (1 Byte ... 1 KB)", ZOA_RULE_OP_IN, 1, 1023},
    {"Small Files (1 KB ... 100 KB)", ZOA_RULE_OP_IN, 1024, 102399},
    {"Medium-Sized Files (100 KB ... 10 MB)", ZOA_RULE_OP_IN, 102400, 10485759},
    {"Large Files (10 MB ... 100 MB)", ZOA_RULE_OP_IN, 10485760, 104857599},
    {"Very Large Files (100 MB ... 1 GB)", ZOA_RULE_OP_IN, 104857600, 1073741823},
    {"Huge Files (More Than 1 GB)", ZOA_RULE_OP_GE, 1073741824, 0},
};

// Gives 0, 1 or 2 for a mode's place in its family of three, counted from first, which relies on
// the family having consecutive numbers; a mode outside gives 3.
uint32_t TimeIndex(uint32_t mode, uint32_t first) {
    return mode >= first && mode <= first + 2 ? mode - first : 3;
}

// Sets the rule from the name; false when the name does not read.
bool FillRule(uint32_t mode, const std::string& name, ZOA_SearchRule* rule) {
    // The casts below are unchecked, so the rule must be of the kind RuleKind returns for this
    // same mode; change the two switches together.
    switch (mode) {
    case ZOA_CLS_MODE_EXTENSION: {
        // "JPG Files" gives "JPG"; without a space, find returns npos and the whole name is kept.
        std::string ext = name.substr(0, name.find(' '));
        if (ext == "NOEXT") ext.clear();
        static_cast<ZOA_SearchRuleExt*>(rule)->SetExtData(ext.c_str());
        return true;
    }
    case ZOA_CLS_MODE_PLUGIN:
        // The classifier's file-type categories are the groups of the default plug-in.
        static_cast<ZOA_SearchRuleCategory*>(rule)->SetCategory(ZOA_DEFAULT_CLS_PLUGIN, name.c_str());
        return !name.empty();
    case ZOA_CLS_MODE_SIZE:
        for (const SizeBand& band : kSizeBands)
            if (name == band.name) {
                auto* size = static_cast<ZOA_SearchRuleNumber*>(rule);
                size->SetOperator(band.op);
                size->SetValue1(band.low);
                if (band.op == ZOA_RULE_OP_IN) size->SetValue2(band.high);
                return true;
            }
        return false;
    case ZOA_CLS_MODE_DIRECTORY:
    case ZOA_CLS_MODE_USER:
        rule->SetOperator(ZOA_RULE_OP_EQ);
        static_cast<ZOA_SearchRuleText*>(rule)->SetText(name.c_str());
        return true;
    case ZOA_CLS_MODE_ATTRIBUTES:
        for (const ClsAttributeName& a : kClsAttributeNames)
            if (name == a.name) {
                static_cast<ZOA_SearchRuleAttr*>(rule)->SetAttributes(a.bit);
                return true;
            }
        return false;
    case ZOA_CLS_MODE_CREATION_TIME:
    case ZOA_CLS_MODE_MODIFICATION_TIME:
    case ZOA_CLS_MODE_ACCESS_TIME:
        return SetAge(static_cast<ZOA_SearchRuleNumber*>(rule),
                      WordsAfterPrefix(name, TimeIndex(mode, ZOA_CLS_MODE_CREATION_TIME)));
    case ZOA_CLS_MODE_CREATION_DATE:
    case ZOA_CLS_MODE_MODIFICATION_DATE:
    case ZOA_CLS_MODE_ACCESS_DATE: {
        const auto w = WordsAfterPrefix(name, TimeIndex(mode, ZOA_CLS_MODE_CREATION_DATE));
        if (w.empty()) return false;
        // "Mar-2024" splits at the dash into month 3 and year 2024. The month must be three
        // characters long and match an abbreviation, else month stays 0 and the name is refused.
        const size_t dash = w[0].find('-');
        uint64_t year = 0;
        if (dash == std::string::npos || !ReadNumber(w[0].substr(dash + 1), &year)) return false;
        uint32_t month = 0;
        for (uint32_t m = 1; m <= 12; ++m)
            if (w[0].compare(0, dash, ClsMonthAbbrev(m)) == 0 && dash == 3) month = m;
        if (!month) return false;
        rule->SetOperator(ZOA_RULE_OP_EQ);
        static_cast<ZOA_SearchRuleDate*>(rule)->SetDate(0, uint32_t(year), month, 0);
        return true;
    }
    case ZOA_CLS_MODE_CREATION_YEAR:
    case ZOA_CLS_MODE_MODIFICATION_YEAR:
    case ZOA_CLS_MODE_ACCESS_YEAR: {
        const auto w = WordsAfterPrefix(name, TimeIndex(mode, ZOA_CLS_MODE_CREATION_YEAR));
        uint64_t year = 0;
        if (w.empty() || !ReadNumber(w[0], &year)) return false;
        rule->SetOperator(ZOA_RULE_OP_EQ);
        static_cast<ZOA_SearchRuleDate*>(rule)->SetDate(0, uint32_t(year), 0, 0);
        return true;
    }
    case ZOA_CLS_MODE_CREATION_HOUR:
    case ZOA_CLS_MODE_MODIFICATION_HOUR:
    case ZOA_CLS_MODE_ACCESS_HOUR: {
        // "Last Modified From 23:00 To 23:59"
        const auto w = WordsAfterPrefix(name, TimeIndex(mode, ZOA_CLS_MODE_CREATION_HOUR));
        if (w.size() < 2 || w[0] != "From") return false;
        uint64_t hour = 0;
        // Cuts "23:00" at the colon to get 23. The part after "To" is ignored, since the range is
        // rebuilt as the full hour, here "23:00:00 23:59:59"; hour 9 is padded to 09.
        if (!ReadNumber(w[1].substr(0, w[1].find(':')), &hour) || hour > 23) return false;
        char text[32];
        std::snprintf(text, sizeof text, "%.2lu:00:00 %.2lu:59:59", static_cast<unsigned long>(hour),
                      static_cast<unsigned long>(hour));
        rule->SetOperator(ZOA_RULE_OP_IN);
        return rule->SetValueText(text, nullptr) != 0;
    }
    default:
        return false;
    }
}

// Date and year modes share a kind because FillRule sets both through the date rule, the year
// modes with month 0. ZOA_NO_ID marks modes that cannot be filtered this way, among them custom
// rules, which BuildCategoryFilter handles before asking.
uint32_t RuleKind(uint32_t mode) {
    switch (mode) {
    case ZOA_CLS_MODE_EXTENSION:
        return ZOA_RULE_KIND_EXTENSION;
    case ZOA_CLS_MODE_PLUGIN:
        return ZOA_RULE_KIND_CATEGORY;
    case ZOA_CLS_MODE_SIZE:
        return ZOA_RULE_KIND_SIZE;
    case ZOA_CLS_MODE_USER:
        return ZOA_RULE_KIND_OWNER;
    case ZOA_CLS_MODE_CREATION_TIME:
        return ZOA_RULE_KIND_CREATION_AGE;
    case ZOA_CLS_MODE_MODIFICATION_TIME:
        return ZOA_RULE_KIND_MODIFICATION_AGE;
    case ZOA_CLS_MODE_ACCESS_TIME:
        return ZOA_RULE_KIND_ACCESS_AGE;
    case ZOA_CLS_MODE_CREATION_DATE:
    case ZOA_CLS_MODE_CREATION_YEAR:
        return ZOA_RULE_KIND_CREATION_DATE;
    case ZOA_CLS_MODE_MODIFICATION_DATE:
    case ZOA_CLS_MODE_MODIFICATION_YEAR:
        return ZOA_RULE_KIND_MODIFICATION_DATE;
    case ZOA_CLS_MODE_ACCESS_DATE:
    case ZOA_CLS_MODE_ACCESS_YEAR:
        return ZOA_RULE_KIND_ACCESS_DATE;
    case ZOA_CLS_MODE_CREATION_HOUR:
        return ZOA_RULE_KIND_CREATION_TIME;
    case ZOA_CLS_MODE_MODIFICATION_HOUR:
        return ZOA_RULE_KIND_MODIFICATION_TIME;
    case ZOA_CLS_MODE_ACCESS_HOUR:
        return ZOA_RULE_KIND_ACCESS_TIME;
    case ZOA_CLS_MODE_DIRECTORY:
        return ZOA_RULE_KIND_DIRECTORY;
    case ZOA_CLS_MODE_ATTRIBUTES:
        return ZOA_RULE_KIND_ATTRIBUTES;
    default:
        return ZOA_NO_ID;
    }
}

int BuildCustomRules(const CategoryFilterInput& input, ZOA_SearchRuleFactory* factory,
                     ZOA_SearchRuleList* filter, ZOA_SearchRuleSet* batch) {
    ZOA_SearchRuleSet* custom = input.customRules;
    for (const std::string& name : input.names) {
        // The user's lists are searched first, so a list that is itself named "Unknown Files" wins
        // over the built-in meaning below.
        ZOA_SearchRuleList* found = custom ? custom->GetRuleList(name.c_str()) : nullptr;
        if (found) {
            ZOA_SearchRule* rule = nullptr;
            if (!filter->AddRule(factory, ZOA_RULE_KIND_LIST, &rule)) return 0;
            auto* nested = static_cast<ZOA_SearchRuleList*>(rule);
            if (!nested->SetContent(found)) return 0;
            if (batch && !batch->AddRuleList(name.c_str(), nested)) return 0;
        } else if (name == "Unknown Files" && custom && custom->Count() > 0) {
            // Files that match none of the custom lists.
            ZOA_SearchRule* rule = nullptr;
            if (!filter->AddRule(factory, ZOA_RULE_KIND_LIST, &rule)) return 0;
            auto* none = static_cast<ZOA_SearchRuleList*>(rule);
            // NOR passes a file when none of the nested lists matches, so every custom list goes
            // in, not just the selected ones.
            none->SetRuleLogic(ZOA_RULE_LOGIC_NOR);
            for (auto* i = custom->GetHead(); i; i = i->GetNext()) {
                ZOA_SearchRule* copy = nullptr;
                if (!none->AddRule(factory, ZOA_RULE_KIND_LIST, &copy)) return 0;
                if (!static_cast<ZOA_SearchRuleList*>(copy)->SetContent(i->GetData())) return 0;
            }
        }
    }
    return 1;
}

} // namespace

int BuildCategoryFilter(const CategoryFilterInput& input, ZOA_SearchRuleList* filter,
                        ZOA_SearchRuleSet* batch) {
    ZOA_SearchRuleFactory factory(input.user, 1);
    filter->SetRuleLogic(ZOA_RULE_LOGIC_OR);
    if (input.mode == ZOA_CLS_MODE_RULES) return BuildCustomRules(input, &factory, filter, batch);
    const uint32_t kind = RuleKind(input.mode);
    if (kind == ZOA_NO_ID) return 0;
    if (kind == ZOA_RULE_KIND_CATEGORY) ZOA_SearchRuleCategory::Register();
    for (const std::string& name : input.names) {
        ZOA_SearchRule* rule = nullptr;
        if (!filter->AddRule(&factory, kind, &rule)) return 0;
        // AddRule creates the rule inside the filter, so it is there before its name is parsed. On
        // failure it has to be removed, or a half-set rule would stay in the OR list.
        if (!FillRule(input.mode, name, rule)) {
            // Attribute names the rule kind has no bit for are passed over, as are unknown size bands.
            filter->DeleteRule(rule->GetRuleId());
            if (input.mode == ZOA_CLS_MODE_ATTRIBUTES || input.mode == ZOA_CLS_MODE_SIZE) continue;
            return 0;
        }
        // Comes after FillRule so that the batch gets the finished rule.
        if (batch && !batch->AddRuleList(name.c_str(), &factory, rule)) return 0;
    }
    return 1;
}

} // namespace norv
