// One search rule: an operator applied to a property of a file. Rule kinds (file name, size,
// times, ...) derive from this class; ZOA_SearchRuleList, itself a rule, joins rules by a logic.
// docs/rules.md lists the kinds with their operators and value texts.
//
// Every leaf rule has one value text: the form a user types, the text of its XML element and the
// "Value" field of its configuration object (Init(const char*) sets it). Evaluation needs a
// prepared rule (regular expressions compiled, pattern files read): Init prepares it and reports
// what is wrong; a rule evaluated without Init prepares itself on first use. Preparation and
// evaluation are safe from several threads at once; setters are not, and must not run while the
// rule is being evaluated.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

class ZUM_Config;
class ZUM_ConfigUser;
class ZOA_ConfigObj;
class ZOA_XmlElement;
class ZOA_XmlExporter;
class ZOA_VirtualEvent;
class ZOA_FileTask;

// Operators. Their values are stored in files: never change them.
inline constexpr uint32_t ZOA_RULE_OP_EQ = 0;
inline constexpr uint32_t ZOA_RULE_OP_LT = 1;
inline constexpr uint32_t ZOA_RULE_OP_GT = 2;
inline constexpr uint32_t ZOA_RULE_OP_LE = 3;
inline constexpr uint32_t ZOA_RULE_OP_GE = 4;
inline constexpr uint32_t ZOA_RULE_OP_IN = 5;
inline constexpr uint32_t ZOA_RULE_OP_NI = 6;
inline constexpr uint32_t ZOA_RULE_OP_NE = 7;
inline constexpr uint32_t ZOA_RULE_OP_BW = 8;
inline constexpr uint32_t ZOA_RULE_OP_NB = 9;
inline constexpr uint32_t ZOA_RULE_OP_CS = 10;
inline constexpr uint32_t ZOA_RULE_OP_NC = 11;
inline constexpr uint32_t ZOA_RULE_OP_EW = 12;
inline constexpr uint32_t ZOA_RULE_OP_NS = 13;
inline constexpr uint32_t ZOA_RULE_OP_TODAY = 14;
inline constexpr uint32_t ZOA_RULE_OP_WEEK = 15;
inline constexpr uint32_t ZOA_RULE_OP_MONTH = 16;
inline constexpr uint32_t ZOA_RULE_OP_YEAR = 17;
inline constexpr uint32_t ZOA_RULE_OP_FUTURE = 18;
inline constexpr uint32_t ZOA_RULE_OP_REGEX = 19;
inline constexpr uint32_t ZOA_RULE_OP_WILDCARD = 20;
inline constexpr uint32_t ZOA_RULE_OP_EMPTY = 21;
inline constexpr uint32_t ZOA_RULE_OP_NOTEMPTY = 22;
inline constexpr uint32_t ZOA_RULE_OP_REGEX_FILE = 23;
inline constexpr uint32_t ZOA_RULE_OP_COUNT = 24;

// Logics of a rule list (any other value reads as OR).
inline constexpr uint32_t ZOA_RULE_LOGIC_OR = 0;
inline constexpr uint32_t ZOA_RULE_LOGIC_AND = 1;
inline constexpr uint32_t ZOA_RULE_LOGIC_XOR = 2;
inline constexpr uint32_t ZOA_RULE_LOGIC_NOR = 3;
inline constexpr uint32_t ZOA_RULE_LOGIC_NOT = 4;

// Rule kinds of the factory's catalogue. Stored in files: never change them.
inline constexpr uint32_t ZOA_RULE_KIND_LIST = 0;
inline constexpr uint32_t ZOA_RULE_KIND_NAME = 1;
inline constexpr uint32_t ZOA_RULE_KIND_PATH = 2;
inline constexpr uint32_t ZOA_RULE_KIND_CONTENT = 3;
inline constexpr uint32_t ZOA_RULE_KIND_EXTENSION = 6;
inline constexpr uint32_t ZOA_RULE_KIND_SIZE = 7;
inline constexpr uint32_t ZOA_RULE_KIND_ACCESS_AGE = 8;
inline constexpr uint32_t ZOA_RULE_KIND_CREATION_AGE = 9;
inline constexpr uint32_t ZOA_RULE_KIND_MODIFICATION_AGE = 10;
inline constexpr uint32_t ZOA_RULE_KIND_ATTRIBUTES = 11;
inline constexpr uint32_t ZOA_RULE_KIND_CATEGORY = 14;
inline constexpr uint32_t ZOA_RULE_KIND_ACCESS_DATE = 15;
inline constexpr uint32_t ZOA_RULE_KIND_CREATION_DATE = 16;
inline constexpr uint32_t ZOA_RULE_KIND_MODIFICATION_DATE = 17;
inline constexpr uint32_t ZOA_RULE_KIND_OWNER = 21;
inline constexpr uint32_t ZOA_RULE_KIND_DIRECTORY = 25;
inline constexpr uint32_t ZOA_RULE_KIND_NAME_LENGTH = 26;
inline constexpr uint32_t ZOA_RULE_KIND_ACCESS_TIME = 28;
inline constexpr uint32_t ZOA_RULE_KIND_CREATION_TIME = 29;
inline constexpr uint32_t ZOA_RULE_KIND_MODIFICATION_TIME = 30;
inline constexpr uint32_t ZOA_RULE_KIND_GROUP = 32;

// Rule flags.
inline constexpr uint32_t ZOA_RULE_FLAG_CASE_SENSITIVE = 0x1; // texts keep their case and compare exactly

// What GetFileInfoFlags asks of ZOA_GetFileInfo before a file that is only known by its path can
// be evaluated: owner and group names (the bits of ZOA_FILE_INFO_OWNER and ZOA_FILE_INFO_GROUP),
// the file's times and attributes (STAT), and the file itself (CONTENT: it is opened and read).
inline constexpr uint32_t ZOA_RULE_INFO_OWNER = 0x1;
inline constexpr uint32_t ZOA_RULE_INFO_GROUP = 0x2;
inline constexpr uint32_t ZOA_RULE_INFO_STAT = 0x100;
inline constexpr uint32_t ZOA_RULE_INFO_CONTENT = 0x200;

// What an evaluation found. The first field is 2 before the evaluation, then 1 when the file
// matches and 0 when it does not; the others describe the last leaf rule that matched.
typedef struct tagZOA_SEARCH_RESULT {
    uint32_t status;
    uint32_t ruleId;                   // ZOA_NO_ID when no rule matched
    uint64_t offset;                   // content rules: where the match starts in the file
    char ruleDescriptor[ZOA_MAX_NAME]; // BuildRuleDescriptor of that rule
    char data[ZOA_MAX_NAME];           // what it matched (cut to fit)
} ZOA_SEARCH_RESULT;

namespace norv {

// The file a rule looks at. Texts are not owned. Times are absolute times, 0 when unknown (a
// time rule never matches an unknown time). An empty owner is looked up from the path.
struct RuleFile {
    std::string_view fullPath;
    std::string_view name;
    std::string_view directory;
    std::string_view extension; // without the dot
    std::string_view owner;
    uint64_t size = 0;
    uint64_t creationTime = 0;
    uint64_t modificationTime = 0;
    uint64_t accessTime = 0;
    uint32_t attributes = 0;
};

// One evaluation: its stop event, its clock reading and what went wrong.
struct RuleContext {
    ZOA_VirtualEvent* stop = nullptr;
    uint64_t now = 0;
    uint32_t error = 0; // the first error met; the rule that met it did not match
    bool stopped = false;
    ZOA_SEARCH_RESULT* result = nullptr;

    // Polls the stop event without waiting; once set, stays set.
    bool StopRequested();
    void Fail(uint32_t code) {
        if (error == 0) error = code;
    }
};

// The record of a file task: its file, times, attributes and owner. A task without a full path
// gets directory and name joined in storage. The task and storage must outlive the record.
RuleFile RuleFileFromTask(ZOA_FileTask& task, std::string& storage);

// The clock of the relative date operators (absolute time); null restores the system clock.
using RuleClock = uint64_t (*)();
void SetRuleClock(RuleClock clock);
uint64_t RuleNow();

} // namespace norv

class ZOA_SearchRule : public ZOA_Object {
public:
    ZOA_SearchRule(ZUM_ConfigUser* user, uint32_t kind);
    ~ZOA_SearchRule() override;
    using ZOA_Object::IsValid;

    // Texts of an operator shown to users and used in stored forms; "" for an unknown value.
    static const char* GetOpDescriptor(uint32_t op);
    static const char* GetOpDescriptorEx(uint32_t op);
    // 1 for the negated value tests NI, NE, NB, NC and NS.
    static int IsNotOperator(uint32_t op) {
        return op == 6 || op == 7 || op == 9 || op == 11 || op == 13 ? 1 : 0;
    }
    // The operator of a code ("GT") or a decimal number; 0 when none.
    static int FindOperator(const char* text, uint32_t* op);

    uint32_t GetRuleId() const { return m_ruleId; }
    void SetRuleId(uint32_t id) { m_ruleId = id; }
    uint32_t GetRuleType() const { return m_ruleType; }
    void SetRuleType(uint32_t type) { m_ruleType = type; }
    const char* GetRuleName() const { return m_ruleName; }
    // Copies the name, cut to fit its 64 bytes at a whole UTF-8 character.
    void SetRuleName(const char* name);
    ZOA_SearchRule* GetParent() const { return m_parent; }
    void SetParent(ZOA_SearchRule* parent) { m_parent = parent; }
    uint32_t GetOperator() const { return m_operator; }
    void SetOperator(uint32_t op);
    uint32_t GetRuleFlags() const { return m_flags; }
    void SetRuleFlags(uint32_t flags);
    int IsCaseSensitive() const { return (m_flags & ZOA_RULE_FLAG_CASE_SENSITIVE) ? 1 : 0; }
    ZUM_ConfigUser* GetConfigUser() const { return m_user; }
    // The kind's description ("File Size") and code ("SIZE") from the catalogue.
    const char* GetKindDescription() const;
    const char* GetKindCode() const;

    // One line for users: "File Size Greater Than 10 MB". Cut to capacity; 1.
    virtual int BuildDescription(char* text, uint32_t capacity);
    // The short stored form: "SIZE GT 10 MB". Cut to capacity; 1.
    virtual int BuildRuleDescriptor(char* text, uint32_t capacity);
    // The ids from the top-level list down to this rule joined by '.' ("2.0"; "" for a top-level
    // list); *out gets the number of ids. 0 when it does not fit.
    virtual int BuildFullId(char* text, uint32_t capacity, uint32_t* out);
    // The rule of a full id relative to this rule ("" is the rule itself). flags must be 0.
    virtual int GetRuleById(const char* id, uint32_t flags, ZOA_SearchRule** out);
    // Prepares the rule for evaluation; 0 with a level-5 report naming the rule when it cannot be
    // evaluated (an operator the kind does not take, a bad value, a pattern that does not compile).
    virtual int Init(ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* parameters);
    // Sets the value from its text; 0 (value unchanged) when the text does not read.
    virtual int Init(const char* value);
    // Configuration-object form: "RuleId", "RuleType", "RuleName", "Operator", "Flags", "Value".
    // Deserialize leaves absent fields as they are; 0 on a value that does not read, an operator
    // the kind does not take or a different kind.
    virtual int Serialize(ZOA_ConfigObj* node);
    virtual int Deserialize(ZOA_ConfigObj* node);
    // XML form: <rule id='1' kind='SIZE' op='GT'>10 MB</rule> with flags='1' and name='...' when
    // set. ImportXml reads an element of that form (already checked to be of this kind).
    virtual int ImportXml(ZOA_XmlElement* element);
    virtual int ExportXml(uint32_t level, ZOA_XmlExporter* exporter);
    // Adds the file information the rule needs (ZOA_RULE_INFO_*) to *flags; returns *flags.
    virtual uint32_t GetFileInfoFlags(uint32_t* flags) = 0;
    // 1 when the rule can be evaluated; else 0 with the reason in message.
    virtual int IsValid(char* message, uint32_t capacity);
    // 1 when the rule only makes sense for directories (no kind of ours).
    virtual int IsForDirsOnly() = 0;

    // Evaluates the rule on a file: 1 match, 0 not. A rule that cannot be evaluated for this file
    // (unreadable content, a pattern limit, a stop) does not match and sets ctx.error.
    virtual int Match(const norv::RuleFile& file, norv::RuleContext& ctx) = 0;
    // The value text, and setting it (without the case rule of the text setters).
    virtual std::string GetValueText() const = 0;
    virtual int SetValueText(std::string_view text, std::string* why) = 0;
    // 1 when the kind takes the operator.
    virtual int IsOperatorAllowed(uint32_t op) const = 0;
    // Prepares the rule (once) and gives 1 when it can be evaluated; quiet, unlike Init.
    virtual int IsReady();

protected:
    // Builds what evaluation needs from operator, flags and value; 0 with the reason.
    virtual int Prepare(std::string* why);
    // Prepares once (thread-safe); 0 (with ctx.error set) when the rule cannot be evaluated.
    int EnsurePrepared(norv::RuleContext& ctx);
    // The value changed: the next evaluation prepares again.
    void Invalidate() { m_prepared.store(false, std::memory_order_release); }
    // Notes a match in the evaluation's result record.
    void RecordMatch(norv::RuleContext& ctx, std::string_view data, uint64_t offset = 0);
    // Reads the fields common to every rule from a node; 0 on a bad field.
    int DeserializeCommon(ZOA_ConfigObj* node, std::string* why);
    int ImportCommon(ZOA_XmlElement* element, std::string* why);

private:
    ZUM_ConfigUser* m_user;
    uint32_t m_ruleId = ZOA_NO_ID;
    uint32_t m_ruleType;
    char m_ruleName[ZOA_SHORT_TEXT] = {};
    ZOA_SearchRule* m_parent = nullptr;
    uint32_t m_operator = ZOA_RULE_OP_EQ;
    uint32_t m_flags = 0;

    std::mutex m_prepareLock;
    std::atomic<bool> m_prepared{false};
    bool m_prepareOk = false;
    std::string m_prepareError;
};
