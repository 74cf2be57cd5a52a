/*
 * Holds what search rules of different kinds share: operator names, ids, preparation, and the
 * stored, XML and readable forms. Changing the operator or flags, or loading a rule, invalidates
 * it; the next use runs the common operator check and then the kind's own Prepare under a lock,
 * and the outcome is kept until the next change. Loading reads the common fields first and then
 * hands the value to SetValueText. A RuleContext travels with a search and takes up failures, the
 * stop request and the details of a match.
 */
#include "zum/rules/ZOA_SearchRule.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_FileInfo.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/text/ZOA_Time.h"
#include "zoa/threads/ZOA_VirtualEvent.h"
#include "zoa/xml/ZOA_XmlElement.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"
#include "zum/tasks/ZOA_FileTask.h"
#include "zum/xml/ZOA_XmlExporter.h"
#include "zum/xml/ZOA_XmlImporter.h"

#include <charconv>
#include <cstring>

static_assert(ZOA_RULE_INFO_OWNER == ZOA_FILE_INFO_OWNER && ZOA_RULE_INFO_GROUP == ZOA_FILE_INFO_GROUP,
              "rule info bits are handed to ZOA_GetFileInfo as they are");

namespace norv {

namespace searchrule_detail {

struct OperatorName {
    const char* descriptor;
    const char* code;
};

// The position is the operator number written by Serialize and used by the matching functions;
// entry 5, for example, is "IN". Reordering would change the meaning of stored rules. If the count
// grew without a new entry, the last one would hold null pointers.
constexpr OperatorName kOperators[ZOA_RULE_OP_COUNT] = {
    {"Equals", "EQ"},
    {"Less Than", "LT"},
    {"Greater Than", "GT"},
    {"Less or Equal", "LE"},
    {"Greater or Equal", "GE"},
    {"In Range", "IN"},
    {"Not In Range", "NI"},
    {"Not Equal", "NE"},
    {"Begins With", "BW"},
    {"Not Begin With", "NB"},
    {"Contains", "CS"},
    {"Not Contain", "NC"},
    {"Ends With", "EW"},
    {"Not End With", "NS"},
    {"Today", "TODAY"},
    {"During This Week", "WEEK"},
    {"During This Month", "MONTH"},
    {"During This Year", "YEAR"},
    {"In Future", "FUTURE"},
    {"RegEx", "REGEX"},
    {"Wildcard", "WILDCARD"},
    {"Empty", "EMPTY"},
    {"Not Empty", "NOTEMPTY"},
    {"RegEx File", "REGEX_FILE"},
};

// Null selects ZOA_GetAbsTime. Atomic, so the clock can be replaced while other threads ask for
// the time.
std::atomic<RuleClock> g_clock{nullptr};

bool ParseUnsigned(std::string_view text, uint32_t* out) {
    if (text.empty()) return false;
    auto r = std::from_chars(text.data(), text.data() + text.size(), *out, 10);
    // The whole text must be digits: "12x" stops at 'x' and fails, as do a sign and a number above
    // 32 bits.
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

} // namespace searchrule_detail

bool RuleContext::StopRequested() {
    // A wait of 0 polls without blocking. Once seen, the stop is remembered, so later calls no
    // longer ask the event but still report the failure to the context.
    if (!stopped && stop && stop->Wait(0) == ZOA_WAIT_SIGNALED) stopped = true;
    if (stopped) Fail(ZOA_ERR_RULE_STOPPED);
    return stopped;
}

void SetRuleClock(RuleClock clock) {
    searchrule_detail::g_clock.store(clock);
}

uint64_t RuleNow() {
    // Loaded once into a local, because a null could be stored between a test of g_clock and a
    // call through it.
    RuleClock clock = searchrule_detail::g_clock.load();
    return clock ? clock() : ZOA_GetAbsTime();
}

} // namespace norv

ZOA_SearchRule::ZOA_SearchRule(ZUM_ConfigUser* user, uint32_t kind) : m_user(user), m_ruleType(kind) {
    const ZOA_SEARCH_RULE_FACTORY* entry = ZOA_SearchRuleFactory::FindKind(kind);
    // An unknown kind is not refused: the operator keeps its initial value and the kind texts fall
    // back to "Unknown Rule" and "UNKNOWN".
    if (entry) m_operator = entry->defaultOperator;
    m_valid = 1;
}

ZOA_SearchRule::~ZOA_SearchRule() = default;

const char* ZOA_SearchRule::GetOpDescriptor(uint32_t op) {
    // A number out of range gives an empty text and not null, which lets Prepare test the first
    // character directly.
    return op < ZOA_RULE_OP_COUNT ? norv::searchrule_detail::kOperators[op].descriptor : "";
}

const char* ZOA_SearchRule::GetOpDescriptorEx(uint32_t op) {
    return op < ZOA_RULE_OP_COUNT ? norv::searchrule_detail::kOperators[op].code : "";
}

// Takes a number or a code in any letter case, with spaces around it: " 7 " and "ne" both give 7.
// *op is written only on success.
int ZOA_SearchRule::FindOperator(const char* text, uint32_t* op) {
    if (!text) return 0;
    std::string_view v = text;
    while (!v.empty() && norv::IsAsciiSpace(v.front()))
        v.remove_prefix(1);
    while (!v.empty() && norv::IsAsciiSpace(v.back()))
        v.remove_suffix(1);
    uint32_t value = 0;
    if (norv::searchrule_detail::ParseUnsigned(v, &value)) {
        if (value >= ZOA_RULE_OP_COUNT) return 0;
        if (op) *op = value;
        return 1;
    }
    for (uint32_t i = 0; i < ZOA_RULE_OP_COUNT; ++i) {
        if (norv::EqualsNoCase(v, norv::searchrule_detail::kOperators[i].code)) {
            if (op) *op = i;
            return 1;
        }
    }
    return 0;
}

// A new name leaves the prepared state in place, unlike a new operator or new flags.
void ZOA_SearchRule::SetRuleName(const char* name) {
    norv::CopyText(m_ruleName, name ? name : "");
}

void ZOA_SearchRule::SetOperator(uint32_t op) {
    m_operator = op;
    // An operator that does not suit the kind is accepted here and reported by the next
    // preparation.
    Invalidate();
}

void ZOA_SearchRule::SetRuleFlags(uint32_t flags) {
    m_flags = flags;
    Invalidate();
}

const char* ZOA_SearchRule::GetKindDescription() const {
    const ZOA_SEARCH_RULE_FACTORY* entry = ZOA_SearchRuleFactory::FindKind(m_ruleType);
    return entry ? entry->description : "Unknown Rule";
}

const char* ZOA_SearchRule::GetKindCode() const {
    const ZOA_SEARCH_RULE_FACTORY* entry = ZOA_SearchRuleFactory::FindKind(m_ruleType);
    return entry ? entry->code : "UNKNOWN";
}

int ZOA_SearchRule::BuildDescription(char* text, uint32_t capacity) {
    std::string line = std::string(GetKindDescription()) + " " + GetOpDescriptor(m_operator);
    std::string value = GetValueText();
    // Joined only when there is a value, so an operator such as "Empty" leaves no trailing space.
    if (!value.empty()) line += " " + value;
    norv::CopyText(text, capacity, line);
    return 1;
}

// The short form, made of codes, which RecordMatch stores with a match.
int ZOA_SearchRule::BuildRuleDescriptor(char* text, uint32_t capacity) {
    std::string line = std::string(GetKindCode()) + " " + GetOpDescriptorEx(m_operator);
    std::string value = GetValueText();
    if (!value.empty()) line += " " + value;
    norv::CopyText(text, capacity, line);
    return 1;
}

int ZOA_SearchRule::BuildFullId(char* text, uint32_t capacity, uint32_t* out) {
    std::string id;
    uint32_t count = 0;
    // Climbs towards the root and puts each id in front: rule 3 below rule 2 below the root gives
    // "2.3" and a count of 2. The root has no parent and is left out, so its own full id is empty.
    for (const ZOA_SearchRule* r = this; r && r->m_parent; r = r->m_parent, ++count)
        id = std::to_string(r->m_ruleId) + (id.empty() ? "" : ".") + id;
    if (out) *out = count;
    return norv::CopyText(text, capacity, id) ? 1 : 0;
}

int ZOA_SearchRule::GetRuleById(const char* id, uint32_t flags, ZOA_SearchRule** out) {
    // The empty id means this rule itself; any other id, and any flag, is refused.
    if (flags != 0 || !id || *id) return 0;
    if (out) *out = this;
    return 1;
}

int ZOA_SearchRule::Init(ZUM_Config*, ZUM_ConfigUser*, ZOA_ConfigObj*) {
    // Forces a fresh preparation even after an earlier success, so an error is logged with the
    // rule's id at start-up and not first met during a search.
    Invalidate();
    norv::RuleContext ctx;
    if (EnsurePrepared(ctx)) return 1;
    char id[ZOA_MAX_NAME];
    BuildFullId(id, sizeof id, nullptr);
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SearchRule::Init: rule %s (%s): %s", id, GetKindDescription(),
               m_prepareError.c_str());
    return 0;
}

int ZOA_SearchRule::Init(const char* value) {
    return value && SetValueText(value, nullptr) ? 1 : 0;
}

// EnsurePrepared calls this check before the kind's own Prepare, which can therefore count on an
// allowed operator.
int ZOA_SearchRule::Prepare(std::string* why) {
    if (!IsOperatorAllowed(m_operator)) {
        // An operator without a name is shown by its number.
        std::string name =
            *GetOpDescriptor(m_operator) ? GetOpDescriptor(m_operator) : std::to_string(m_operator);
        if (why) *why = "the operator " + name + " does not apply to " + GetKindDescription();
        return 0;
    }
    return 1;
}

int ZOA_SearchRule::EnsurePrepared(norv::RuleContext& ctx) {
    // The acquire load pairs with the release store below: a thread that reads true also sees the
    // finished m_prepareOk and m_prepareError, without taking the lock.
    if (!m_prepared.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(m_prepareLock);
        // Tested again because another thread may have prepared the rule while this one waited for
        // the lock.
        if (!m_prepared.load(std::memory_order_relaxed)) {
            std::string why;
            // The qualified call runs the common check; the plain call reaches the kind's version.
            // A failure is kept like a success, so a bad rule is not prepared again for every
            // file.
            m_prepareOk = ZOA_SearchRule::Prepare(&why) && Prepare(&why);
            m_prepareError = m_prepareOk ? "" : why;
            // Must come last, since it publishes the two results set above.
            m_prepared.store(true, std::memory_order_release);
        }
    }
    // Outside the block, so a context that arrives after the failed preparation learns of it too.
    if (!m_prepareOk) ctx.Fail(ZOA_ERR_RULE_INVALID);
    return m_prepareOk ? 1 : 0;
}

int ZOA_SearchRule::IsReady() {
    norv::RuleContext ctx;
    return EnsurePrepared(ctx);
}

int ZOA_SearchRule::IsValid(char* message, uint32_t capacity) {
    norv::RuleContext ctx;
    int ok = EnsurePrepared(ctx);
    norv::CopyText(message, capacity, ok ? std::string() : m_prepareError);
    return ok;
}

void ZOA_SearchRule::RecordMatch(norv::RuleContext& ctx, std::string_view data, uint64_t offset) {
    // A caller that wants only yes or no passes no result and saves building the descriptor.
    if (!ctx.result) return;
    ctx.result->ruleId = m_ruleId;
    ctx.result->offset = offset;
    BuildRuleDescriptor(ctx.result->ruleDescriptor, sizeof ctx.result->ruleDescriptor);
    norv::CopyText(ctx.result->data, sizeof ctx.result->data, data);
}

int ZOA_SearchRule::Serialize(ZOA_ConfigObj* node) {
    if (!node) return 0;
    // Stops at the first field that cannot be added, so on 0 the node may hold only some of them.
    // The value is stored as the text that SetValueText reads back.
    return node->AddField("RuleId", m_ruleId) && node->AddField("RuleType", m_ruleType) &&
                   node->AddField("RuleName", m_ruleName) && node->AddField("Operator", m_operator) &&
                   node->AddField("Flags", m_flags) && node->AddField("Value", GetValueText().c_str())
               ? 1
               : 0;
}

int ZOA_SearchRule::DeserializeCommon(ZOA_ConfigObj* node, std::string* why) {
    // Read into locals first, so a node refused by a check below leaves the rule unchanged. A
    // missing field keeps the current value.
    uint32_t type = m_ruleType, op = m_operator, flags = m_flags;
    // A node without a type is accepted; one with a different type is not, as its value belongs to
    // another kind.
    if (node->IsFieldExists("RuleType") && (!node->GetField("RuleType", &type) || type != m_ruleType)) {
        *why = "the stored rule is of another kind";
        return 0;
    }
    if (node->IsFieldExists("Operator") && (!node->GetField("Operator", &op) || !IsOperatorAllowed(op))) {
        *why = "the stored operator does not apply to " + std::string(GetKindDescription());
        return 0;
    }
    if (node->IsFieldExists("Flags") && !node->GetField("Flags", &flags)) {
        *why = "the stored flags do not read";
        return 0;
    }
    node->GetField("RuleId", &m_ruleId);
    char name[ZOA_MAX_PATH];
    if (node->GetField("RuleName", name, sizeof name)) SetRuleName(name);
    m_operator = op;
    m_flags = flags;
    Invalidate();
    return 1;
}

int ZOA_SearchRule::Deserialize(ZOA_ConfigObj* node) {
    if (!node) return 0;
    std::string why;
    int ok = DeserializeCommon(node, &why);
    if (ok) {
        ZOA_Field* value = nullptr;
        // A node without a value is no error; the rule then keeps the value it has.
        if (node->GetFieldByName("Value", &value) && !value->IsObject())
            ok = SetValueText(
                std::string_view(value->GetValue() ? value->GetValue() : "", value->GetValueLength()), &why);
    }
    if (!ok)
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SearchRule::Deserialize: %s: %s", GetKindDescription(), why.c_str());
    return ok;
}

int ZOA_SearchRule::ImportCommon(ZOA_XmlElement* element, std::string* why) {
    ZOA_XmlImporter in;
    uint32_t op = m_operator, flags = m_flags, id = m_ruleId;
    const char* opText = element->GetProperty("OP");
    // The operator is required here, while the stored form may omit it. Number and code are both
    // accepted, so "7" and "NE" mean the same.
    if (!opText || !FindOperator(opText, &op) || !IsOperatorAllowed(op)) {
        *why = std::string("the operator '") + (opText ? opText : "") + "' does not apply to " +
               GetKindDescription();
        return 0;
    }
    if (!in.GetNumProperty(element, "FLAGS", &flags, 0)) {
        *why = "the flags do not read";
        return 0;
    }
    if (!in.GetNumProperty(element, "ID", &id, m_ruleId)) {
        *why = "the id does not read";
        return 0;
    }
    const char* name = element->GetProperty("NAME");
    // A missing name clears the old one, whereas DeserializeCommon keeps it.
    SetRuleName(name ? name : "");
    m_ruleId = id;
    m_operator = op;
    m_flags = flags;
    Invalidate();
    return 1;
}

int ZOA_SearchRule::ImportXml(ZOA_XmlElement* element) {
    if (!element) return 0;
    std::string why;
    // The order matters: operator and flags are in place before SetValueText reads the value, and
    // a failure in the common part leaves the value untouched.
    int ok =
        ImportCommon(element, &why) && SetValueText(element->GetValue() ? element->GetValue() : "", &why);
    if (!ok)
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SearchRule::ImportXml: %s: %s", GetKindDescription(), why.c_str());
    return ok;
}

int ZOA_SearchRule::ExportXml(uint32_t level, ZOA_XmlExporter* exporter) {
    if (!exporter) return 0;
    norv::XmlAttributes attributes = {
        {"id", std::to_string(m_ruleId)}, {"kind", GetKindCode()}, {"op", GetOpDescriptorEx(m_operator)}};
    // Flags of 0 and an empty name add no attribute.
    if (m_flags) attributes.emplace_back("flags", std::to_string(m_flags));
    if (*m_ruleName) attributes.emplace_back("name", m_ruleName);
    return exporter->AddElement(level, "rule", attributes, GetValueText());
}

namespace norv {

// The full path may refer to storage, which the caller supplies for that reason; it must outlive
// the result and stay unchanged while the result is in use.
RuleFile RuleFileFromTask(ZOA_FileTask& task, std::string& storage) {
    RuleFile file;
    file.name = task.GetFileName();
    file.directory = task.GetDirName();
    file.extension = task.GetFileExt();
    file.owner = task.GetUserName();
    file.size = task.GetSize();
    const tagZOA_FILE_DATE* date = task.GetFileDate();
    file.creationTime = date->creationTime;
    file.modificationTime = date->modificationTime;
    file.accessTime = date->accessTime;
    file.attributes = task.GetAttributes();
    file.fullPath = task.GetFullPath();
    // Built only when the task gives no full path: "/data" and "a.txt" become "/data/a.txt". A
    // directory that ends in '/' gets no second one, and an empty directory leaves the bare name.
    if (file.fullPath.empty() && !file.name.empty()) {
        storage.assign(file.directory);
        if (!storage.empty() && storage.back() != '/') storage += '/';
        storage += file.name;
        file.fullPath = storage;
    }
    return file;
}

} // namespace norv
