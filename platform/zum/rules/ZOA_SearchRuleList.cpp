/*
 * Joins the results of child rules, which may be lists themselves, into one match by the list's
 * logic. Evaluate sets up a context and Match passes it down the tree, so all rules share one
 * clock reading, stop event and error. The list owns its children: AddRule takes them over, and
 * ClearAll, DeleteRule or the destructor destroys them. Reading from a config node or XML first
 * clears the list, then makes each child through a factory and hands it to AddRule. DoProcess
 * checks IsReady before evaluating; Evaluate itself does not.
 */
#include "zum/rules/ZOA_SearchRuleList.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/xml/ZOA_XmlElement.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"
#include "zum/tasks/ZOA_FileTask.h"
#include "zum/xml/ZOA_XmlExporter.h"
#include "zum/xml/ZOA_XmlImporter.h"

#include <charconv>
#include <cstring>
#include <new>

namespace norv::searchrulelist_detail {

// The position is the logic's number: GetRuleLogicDescr indexes with it and FindLogic returns it,
// so the order must stay as it is.
constexpr const char* kLogicNames[] = {"OR", "AND", "XOR", "NOR", "NOT"};

// The decimal id at the start of a full id and the rest after its '.'; false when it does not read.
bool SplitFirstId(std::string_view id, uint32_t* first, std::string_view* rest) {
    size_t dot = id.find('.');
    // Without a dot substr takes the whole id. "2.7.1" gives 2 and "7.1", "2" gives 2 and an empty
    // rest.
    std::string_view head = id.substr(0, dot);
    if (head.empty()) return false;
    auto r = std::from_chars(head.data(), head.data() + head.size(), *first, 10);
    if (r.ec != std::errc() || r.ptr != head.data() + head.size()) return false;
    *rest = dot == std::string_view::npos ? std::string_view() : id.substr(dot + 1);
    // A dot must be followed by something, so "2." is refused and not read as "2".
    return dot == std::string_view::npos || !rest->empty();
}

} // namespace norv::searchrulelist_detail

ZOA_SearchRuleList::ZOA_SearchRuleList(ZUM_ConfigUser* user) : ZOA_SearchRule(user, ZOA_RULE_KIND_LIST) {}

ZOA_SearchRuleList::~ZOA_SearchRuleList() {
    ClearAll();
}

ZOA_SearchRule* ZOA_SearchRuleList::Create(ZUM_ConfigUser* user, uint32_t) {
    return new (std::nothrow) ZOA_SearchRuleList(user);
}

const char* ZOA_SearchRuleList::GetRuleLogicDescr(uint32_t logic) {
    // Numbers outside the table read as "OR", the same fallback that Match and BuildDescription
    // use.
    return logic >= 1 && logic <= 4 ? norv::searchrulelist_detail::kLogicNames[logic] : "OR";
}

// Accepts a decimal number or a name in any case. A number is passed on without a range check; one
// above ZOA_RULE_LOGIC_NOT then works as OR in Match.
int ZOA_SearchRuleList::FindLogic(const char* text, uint32_t* logic) {
    if (!text) return 0;
    std::string_view v = text;
    uint32_t value = 0;
    auto r = std::from_chars(v.data(), v.data() + v.size(), value, 10);
    if (!v.empty() && r.ec == std::errc() && r.ptr == v.data() + v.size()) {
        if (logic) *logic = value;
        return 1;
    }
    for (uint32_t i = 0; i < 5; ++i) {
        if (norv::EqualsNoCase(v, norv::searchrulelist_detail::kLogicNames[i])) {
            if (logic) *logic = i;
            return 1;
        }
    }
    return 0;
}

int ZOA_SearchRuleList::ClearAll() {
    // The list items hold bare pointers, so the rules have to be destroyed before Clear drops the
    // last reference to them.
    for (ZOA_ListItem<ZOA_SearchRule*>& item : m_rules)
        ZOA_Destroy(item.GetData());
    m_rules.Clear();
    return 1;
}

// Takes over the rule whatever the outcome: on failure it is destroyed here, and the caller must
// not touch it again. An id already in use or a position past the end fails; a position equal to
// the count is allowed.
int ZOA_SearchRuleList::AddRule(ZOA_SearchRule* rule, uint32_t id, uint32_t pos) {
    if (!rule) return 0;
    bool ok = id == ZOA_NO_ID || !m_rules.GetListItem(id);
    if (ok && pos != ZOA_NO_ID && pos > m_rules.Count()) ok = false;
    if (ok) {
        if (id == ZOA_NO_ID) {
            // The next id past every id in use, so that a rule keeps an id nobody else had.
            id = m_rules.GetNextItemId();
            while (id != ZOA_NO_ID && m_rules.GetListItem(id))
                ++id;
            // Reaching ZOA_NO_ID means that no id is left to give, since that value stands for
            // "none".
            ok = id != ZOA_NO_ID;
        }
        if (ok) ok = pos == ZOA_NO_ID ? m_rules.AddItemToTail(rule, id) : m_rules.AddItemByPos(rule, pos, id);
    }
    if (!ok) {
        rule->Destroy();
        return 0;
    }
    rule->SetRuleId(id);
    rule->SetParent(this);
    // Moves the counter past an id chosen by the caller: after adding id 7 with the counter at 3,
    // the next automatic id is 8.
    if (id >= m_rules.GetNextItemId()) m_rules.SetNextItemId(id + 1);
    return 1;
}

int ZOA_SearchRuleList::AddRule(ZOA_SearchRuleFactory* factory, uint32_t kind, ZOA_SearchRule** out,
                                uint32_t id, uint32_t pos) {
    if (!factory) return 0;
    ZOA_SearchRule* rule = factory->CreateRule(kind);
    // No clean-up is needed when AddRule fails, because it has already destroyed the rule. *out is
    // then left unchanged.
    if (!rule || !AddRule(rule, id, pos)) return 0;
    if (out) *out = rule;
    return 1;
}

int ZOA_SearchRuleList::DeleteRule(uint32_t id) {
    ZOA_ListItem<ZOA_SearchRule*>* item = m_rules.GetListItem(id);
    if (!item) return 0;
    // The pointer is fetched first because the item that holds it is gone after DeleteListItem.
    ZOA_SearchRule* rule = item->GetData();
    m_rules.DeleteListItem(item);
    ZOA_Destroy(rule);
    return 1;
}

// Copies by writing the other list to a config node and reading it back, which gives this list new
// rule objects of its own. The node is complete before Deserialize clears anything, so the other
// list may even be nested in this one.
int ZOA_SearchRuleList::SetContent(ZOA_SearchRuleList* other) {
    if (!other) return 0;
    if (other == this) return 1;
    ZOA_ConfigObj copy("Rules");
    ZOA_SearchRuleFactory factory(GetConfigUser(), 1);
    // Deserialize takes over the stored id of the other list, so this list's own id is kept aside
    // and put back, also after a failure.
    uint32_t id = GetRuleId();
    int ok = other->Serialize(&copy) && Deserialize(&copy, &factory);
    SetRuleId(id);
    // A failed copy leaves the list empty, not half filled; the former rules are lost.
    if (!ok) ClearAll();
    return ok;
}

// A return of 0 can mean no match, a stop or an error, so *out has to be read as well. Flags other
// than 0 are refused with ZOA_ERR_RULE_INVALID.
int ZOA_SearchRuleList::Evaluate(const norv::RuleFile& file, ZOA_VirtualEvent* stop, uint32_t flags,
                                 uint32_t* out, ZOA_SEARCH_RESULT* result) {
    norv::RuleContext ctx;
    ctx.stop = stop;
    // The clock is read once, so that every rule of the tree judges by the same moment even if the
    // evaluation takes long.
    ctx.now = norv::RuleNow();
    ctx.result = result;
    if (result) {
        std::memset(result, 0, sizeof *result);
        // The status is 2 while the rules run and becomes 1 or 0 at the end.
        result->status = 2;
        result->ruleId = ZOA_NO_ID;
    }
    int matched = 0;
    if (flags != 0)
        ctx.Fail(ZOA_ERR_RULE_INVALID);
    else if (!ctx.StopRequested())
        matched = Match(file, ctx);
    // A child cut short by the stop event returns 0, which a NOR or NOT list would turn into a
    // match if it came last. Any result is therefore dropped after a stop.
    if (ctx.stopped) matched = 0;
    if (result) result->status = matched ? 1 : 0;
    if (out) *out = ctx.error;
    return matched;
}

// Walks the children in order and returns as soon as the result is certain, so later children may
// not run at all. Placing cheap rules first saves work.
int ZOA_SearchRuleList::Match(const norv::RuleFile& file, norv::RuleContext& ctx) {
    // An empty list matches under any logic, NOR and NOT included, unless m_matchRequired is set.
    if (m_rules.Count() == 0) return m_matchRequired ? 0 : 1;
    const uint32_t logic = m_ruleLogic <= ZOA_RULE_LOGIC_NOT ? m_ruleLogic : ZOA_RULE_LOGIC_OR;
    uint32_t hits = 0;
    for (ZOA_ListItem<ZOA_SearchRule*>& item : m_rules) {
        if (ctx.stopped) return 0;
        const bool m = item.GetData() && item.GetData()->Match(file, ctx);
        hits += m ? 1 : 0;
        switch (logic) {
        case ZOA_RULE_LOGIC_AND:
            if (!m) return 0;
            break;
        case ZOA_RULE_LOGIC_XOR:
            // XOR means exactly one match. With the results 1, 1, 0 the second child brings hits
            // to 2 and the third is not asked.
            if (hits > 1) return 0;
            break;
        case ZOA_RULE_LOGIC_NOR:
            if (m) return 0;
            break;
        case ZOA_RULE_LOGIC_NOT:
            // NOT is the negation of AND: one child that does not match settles it.
            if (!m) return 1;
            break;
        default:
            if (m) return 1;
            break;
        }
    }
    switch (logic) {
    case ZOA_RULE_LOGIC_AND:
    case ZOA_RULE_LOGIC_NOR:
        return 1;
    case ZOA_RULE_LOGIC_XOR:
        return hits == 1 ? 1 : 0;
    // Reached by OR when no child matched and by NOT when every child did; both mean no match.
    default:
        return 0;
    }
}

// NOR and NOT are written as a negated group: "NOT (a OR b)" and "NOT (a AND b)".
int ZOA_SearchRuleList::BuildDescription(char* text, uint32_t capacity) {
    const uint32_t logic = m_ruleLogic <= ZOA_RULE_LOGIC_NOT ? m_ruleLogic : ZOA_RULE_LOGIC_OR;
    const char* join = logic == ZOA_RULE_LOGIC_AND || logic == ZOA_RULE_LOGIC_NOT ? " AND "
                       : logic == ZOA_RULE_LOGIC_XOR                              ? " XOR "
                                                                                  : " OR ";
    std::string line = logic == ZOA_RULE_LOGIC_NOR || logic == ZOA_RULE_LOGIC_NOT ? "NOT (" : "(";
    bool first = true;
    for (ZOA_ListItem<ZOA_SearchRule*>& item : m_rules) {
        char part[ZOA_MAX_PATH];
        item.GetData()->BuildDescription(part, sizeof part);
        if (!first) line += join;
        line += part;
        first = false;
        // Once the line is as long as the buffer, further parts could not show, so large trees are
        // not described to the end.
        if (line.size() >= capacity) break;
    }
    line += ")";
    norv::CopyText(text, capacity, line);
    return 1;
}

int ZOA_SearchRuleList::BuildRuleDescriptor(char* text, uint32_t capacity) {
    std::string line =
        std::string("LIST ") + GetRuleLogicDescr(m_ruleLogic) + " " + std::to_string(m_rules.Count());
    norv::CopyText(text, capacity, line);
    return 1;
}

// Each level uses up one number of the id: "2.7" looks up rule 2 here and asks it for "7". An
// empty id means the list itself, which ends the descent.
int ZOA_SearchRuleList::GetRuleById(const char* id, uint32_t flags, ZOA_SearchRule** out) {
    if (flags != 0 || !id) return 0;
    if (!*id) {
        if (out) *out = this;
        return 1;
    }
    uint32_t first = 0;
    std::string_view rest;
    ZOA_SearchRule* rule = nullptr;
    if (!norv::searchrulelist_detail::SplitFirstId(id, &first, &rest) || !GetRule(first, &rule)) return 0;
    // The rest is a view without a terminator of its own to rely on, so it is copied; the
    // temporary lives until the call returns.
    return rule->GetRuleById(std::string(rest).c_str(), 0, out);
}

int ZOA_SearchRuleList::InitEx(ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* parameters,
                               uint32_t flags, char* text, uint32_t capacity) {
    (void)flags;
    if (text && capacity) text[0] = '\0';
    for (ZOA_ListItem<ZOA_SearchRule*>& item : m_rules) {
        if (!item.GetData()->Init(config, user, parameters)) {
            // The reason comes from the child's IsValid. A nested list is initialised without a
            // text buffer, but its IsValid still names the rule at fault.
            if (text) item.GetData()->IsValid(text, capacity);
            return 0;
        }
    }
    return 1;
}

int ZOA_SearchRuleList::Init(ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* parameters) {
    return InitEx(config, user, parameters, 0, nullptr, 0);
}

// Reports the first invalid child. Every list on the way up adds its own "rule id: " in front, so
// a fault two levels down carries two of them.
int ZOA_SearchRuleList::IsValid(char* message, uint32_t capacity) {
    for (ZOA_ListItem<ZOA_SearchRule*>& item : m_rules) {
        char why[ZOA_MAX_PATH];
        if (!item.GetData()->IsValid(why, sizeof why)) {
            char id[ZOA_MAX_NAME] = "";
            item.GetData()->BuildFullId(id, sizeof id, nullptr);
            norv::CopyText(message, capacity, std::string("rule ") + id + ": " + why);
            return 0;
        }
    }
    norv::CopyText(message, capacity, "");
    return 1;
}

int ZOA_SearchRuleList::IsReady() {
    for (ZOA_ListItem<ZOA_SearchRule*>& item : m_rules)
        if (!item.GetData()->IsReady()) return 0;
    return 1;
}

int ZOA_SearchRuleList::IsForDirsOnly() {
    // Without this test an empty list would fall through the loop and claim to be for directories
    // only.
    if (m_rules.Count() == 0) return 0;
    for (ZOA_ListItem<ZOA_SearchRule*>& item : m_rules)
        if (!item.GetData()->IsForDirsOnly()) return 0;
    return 1;
}

// Gathers the needs of all children, also those that Match may skip, since the file information
// has to be there before the order of results is known. The caller's bits are kept.
uint32_t ZOA_SearchRuleList::GetFileInfoFlags(uint32_t* flags) {
    uint32_t all = flags ? *flags : 0;
    for (ZOA_ListItem<ZOA_SearchRule*>& item : m_rules)
        item.GetData()->GetFileInfoFlags(&all);
    if (flags) *flags = all;
    return all;
}

int ZOA_SearchRuleList::SetValueText(std::string_view text, std::string* why) {
    if (text.empty()) return 1;
    if (why) *why = "a rule list has no value";
    return 0;
}

int ZOA_SearchRuleList::Serialize(ZOA_ConfigObj* node) {
    if (!node) return 0;
    if (!node->AddField("RuleId", GetRuleId()) || !node->AddField("RuleType", GetRuleType()) ||
        !node->AddField("RuleName", GetRuleName()) || !node->AddField("RuleLogic", m_ruleLogic) ||
        !node->AddField("MatchRequired", static_cast<int32_t>(m_matchRequired)))
        return 0;
    ZOA_ConfigObj* rules = node->AddConfigObj("Rules");
    if (!rules) return 0;
    for (ZOA_ListItem<ZOA_SearchRule*>& item : m_rules) {
        // The node is named after the id, but reading goes by the child's own RuleId field and the
        // order of the nodes.
        ZOA_ConfigObj* child = rules->AddConfigObj(std::to_string(item.GetId()).c_str());
        if (!child || !item.GetData()->Serialize(child)) return 0;
    }
    return 1;
}

int ZOA_SearchRuleList::DeserializeList(ZOA_ConfigObj* node, ZOA_SearchRuleFactory* factory,
                                        std::string* why) {
    ClearAll();
    // The present values serve as defaults for absent fields. All are read before any is stored,
    // so an unreadable field leaves the logic and id unchanged, though the rules are already
    // cleared.
    uint32_t id = GetRuleId(), logic = m_ruleLogic, type = ZOA_RULE_KIND_LIST;
    int32_t required = m_matchRequired;
    if ((node->IsFieldExists("RuleType") &&
         (!node->GetField("RuleType", &type) || type != ZOA_RULE_KIND_LIST)) ||
        (node->IsFieldExists("RuleId") && !node->GetField("RuleId", &id)) ||
        (node->IsFieldExists("RuleLogic") && !node->GetField("RuleLogic", &logic)) ||
        (node->IsFieldExists("MatchRequired") && !node->GetField("MatchRequired", &required))) {
        *why = "a field of the rule list does not read";
        return 0;
    }
    char name[ZOA_MAX_PATH];
    if (node->GetField("RuleName", name, sizeof name)) SetRuleName(name);
    SetRuleId(id);
    m_ruleLogic = logic;
    m_matchRequired = required ? 1 : 0;

    ZOA_ConfigObj* rules = nullptr;
    // A node without "Rules" is valid and gives an empty list.
    if (!node->GetField("Rules", &rules)) return 1;
    for (ZOA_Field* f = rules->GetHead(); f; f = f->GetNext()) {
        if (!f->IsObject()) continue;
        auto* child = static_cast<ZOA_ConfigObj*>(f);
        uint32_t kind = 0, childId = ZOA_NO_ID;
        if (!child->GetField("RuleType", &kind)) {
            *why = "a stored rule has no kind";
            return 0;
        }
        if (child->IsFieldExists("RuleId") && !child->GetField("RuleId", &childId)) {
            *why = "a stored rule id does not read";
            return 0;
        }
        ZOA_SearchRule* rule = factory->CreateRule(kind);
        if (!rule) {
            *why = "the stored rule kind " + std::to_string(kind) + " is not known";
            return 0;
        }
        // A nested list is read with the same factory and reason text, so the cause found deepest
        // down reaches the single report in Deserialize.
        int ok = kind == ZOA_RULE_KIND_LIST
                     ? static_cast<ZOA_SearchRuleList*>(rule)->DeserializeList(child, factory, why)
                     : rule->Deserialize(child);
        if (!ok) {
            if (why->empty()) *why = "a stored rule does not read";
            // The rule is not in the list yet, so it has to be destroyed here. After a failed
            // AddRule below that would be a second destruction.
            rule->Destroy();
            return 0;
        }
        if (!AddRule(rule, childId)) {
            *why = "the rule id " + std::to_string(childId) + " is used twice";
            return 0;
        }
    }
    return 1;
}

// On failure the rules read so far stay in the list, so a caller that goes on using it has to
// clear it, as SetContent does.
int ZOA_SearchRuleList::Deserialize(ZOA_ConfigObj* node, ZOA_SearchRuleFactory* factory) {
    if (!node || !factory) return 0;
    std::string why;
    if (DeserializeList(node, factory, &why)) return 1;
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SearchRuleList::Deserialize: %s", why.c_str());
    return 0;
}

int ZOA_SearchRuleList::Deserialize(ZOA_ConfigObj* node) {
    ZOA_SearchRuleFactory factory(GetConfigUser(), 1);
    return Deserialize(node, &factory);
}

int ZOA_SearchRuleList::ExportXml(uint32_t level, ZOA_XmlExporter* exporter) {
    if (!exporter) return 0;
    norv::XmlAttributes attributes;
    // The id only has meaning inside a parent list, so the outermost list is written without one.
    if (GetParent()) attributes.emplace_back("id", std::to_string(GetRuleId()));
    attributes.emplace_back("logic", GetRuleLogicDescr(m_ruleLogic));
    if (*GetRuleName()) attributes.emplace_back("name", GetRuleName());
    if (m_matchRequired) attributes.emplace_back("match-required", "1");
    if (!exporter->AddOpenTag(level, "rules", attributes)) return 0;
    for (ZOA_ListItem<ZOA_SearchRule*>& item : m_rules)
        if (!item.GetData()->ExportXml(level + 1, exporter)) return 0;
    return exporter->AddCloseTag(level, "rules");
}

int ZOA_SearchRuleList::ImportList(ZOA_XmlElement* element, ZOA_SearchRuleFactory* factory,
                                   std::string* why) {
    ClearAll();
    ZOA_XmlImporter in;
    // Unlike DeserializeList, absent attributes fall back to fixed defaults, OR and 0, and not to
    // the list's present settings.
    uint32_t logic = ZOA_RULE_LOGIC_OR, required = 0;
    const char* logicText = element->GetProperty("LOGIC");
    if (logicText && !FindLogic(logicText, &logic)) {
        *why = std::string("unknown logic '") + logicText + "'";
        return 0;
    }
    if (!in.GetNumProperty(element, "MATCH-REQUIRED", &required, 0)) {
        *why = "match-required does not read";
        return 0;
    }
    const char* name = element->GetProperty("NAME");
    SetRuleName(name ? name : "");
    m_ruleLogic = logic;
    m_matchRequired = required ? 1 : 0;

    for (ZOA_ListItem<ZOA_XmlElement*>& item : *element) {
        ZOA_XmlElement* child = item.GetData();
        const char* childName = child->GetName() ? child->GetName() : "";
        uint32_t id = ZOA_NO_ID;
        // The parent reads the child's id because it is AddRule that assigns it; without the
        // attribute the next free id is used.
        if (!in.GetNumProperty(child, "ID", &id, ZOA_NO_ID)) {
            *why = "a rule id does not read";
            return 0;
        }
        ZOA_SearchRule* rule = nullptr;
        if (std::strcmp(childName, "RULES") == 0) {
            // The cast holds because the catalogue creates this kind with
            // ZOA_SearchRuleList::Create.
            auto* list = static_cast<ZOA_SearchRuleList*>(factory->CreateRule(ZOA_RULE_KIND_LIST));
            if (!list) {
                *why = "out of memory";
                return 0;
            }
            if (!list->ImportList(child, factory, why)) {
                list->Destroy();
                return 0;
            }
            rule = list;
        } else if (std::strcmp(childName, "RULE") == 0) {
            const char* kindText = child->GetProperty("KIND");
            const ZOA_SEARCH_RULE_FACTORY* kind = ZOA_SearchRuleFactory::FindKind(kindText);
            // Lists have an element of their own, so KIND="LIST" is refused. A missing KIND ends
            // here too, as FindKind returns null for it.
            if (!kind || kind->kind == ZOA_RULE_KIND_LIST) {
                *why = std::string("unknown rule kind '") + (kindText ? kindText : "") + "'";
                return 0;
            }
            rule = factory->CreateRule(kind->kind);
            if (!rule) {
                *why = "out of memory";
                return 0;
            }
            if (!rule->ImportXml(child)) {
                rule->Destroy();
                *why = "a rule does not read";
                return 0;
            }
        } else {
            *why = std::string("invalid element '") + childName + "' in a rule list";
            return 0;
        }
        if (!AddRule(rule, id)) {
            *why = "the rule id " + std::to_string(id) + " is used twice";
            return 0;
        }
    }
    return 1;
}

int ZOA_SearchRuleList::ImportXml(ZOA_XmlElement* element, ZOA_SearchRuleFactory* factory) {
    if (!element || !factory) return 0;
    std::string why;
    if (ImportList(element, factory, &why)) return 1;
    // A failed import leaves no rules behind, neither the old ones nor those read before the
    // error.
    ClearAll();
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SearchRuleList::ImportXml: %s", why.c_str());
    return 0;
}

int ZOA_SearchRuleList::ImportXml(ZOA_XmlElement* element) {
    ZOA_SearchRuleFactory factory(GetConfigUser(), 1);
    return ImportXml(element, &factory);
}

int ZOA_SearchRuleList::Evaluate(ZOA_FileTask* task, ZOA_VirtualEvent* stop, uint32_t flags, uint32_t* out,
                                 ZOA_SEARCH_RESULT* result) {
    if (!task) {
        if (out) *out = ZOA_ERR_RULE_INVALID;
        return 0;
    }
    // Declared here so that it outlives the evaluation, as the RuleFile made from the task may
    // refer to it.
    std::string storage;
    return Evaluate(norv::RuleFileFromTask(*task, storage), stop, flags, out, result);
}

// Returns 1 when the evaluation was carried out, whether or not the file matched; the match is in
// result->status and an error in *out. Rules that are not ready give 0 and ZOA_ERR_RULE_INVALID.
int ZOA_SearchRuleList::DoProcess(ZOA_FileTask* task, ZOA_VirtualEvent* stop, uint32_t flags,
                                  ZOA_SEARCH_RESULT* result, uint32_t* out) {
    uint32_t error = 0;
    if (!IsReady()) {
        if (result) result->status = 0;
        if (out) *out = ZOA_ERR_RULE_INVALID;
        return 0;
    }
    Evaluate(task, stop, flags, &error, result);
    if (out) *out = error;
    return 1;
}
