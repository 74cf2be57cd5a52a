// A list of rules joined by a logic; itself a rule (kind 0), so lists nest. The list owns its
// rules; the id of each rule is its item id in the list.
//
// Logics: OR (0, and any unknown value) any rule matches; AND (1) every rule matches; XOR (2)
// exactly one rule matches; NOR (3) no rule matches; NOT (4) not every rule matches (for one
// rule: that rule does not match). Evaluation stops as soon as the result is known, so cheap
// rules belong first. An empty list matches every file, or none when MatchRequired is set.
//
// Stored forms: a configuration object with "RuleId", "RuleType" (0), "RuleName", "RuleLogic",
// "MatchRequired" and a child "Rules" holding one child per rule, named by its decimal id; XML
//   <rules logic='AND' [id='2'] [name='...'] [match-required='1']> rule and rules elements </rules>
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zum/rules/ZOA_SearchRule.h"

class ZOA_SearchRuleFactory;
class ZOA_FileTask;

class ZOA_SearchRuleList : public ZOA_SearchRule {
public:
    explicit ZOA_SearchRuleList(ZUM_ConfigUser* user);
    ~ZOA_SearchRuleList() override;
    static ZOA_SearchRule* Create(ZUM_ConfigUser* user, uint32_t kind);

    static const char* GetRuleLogicDescr(uint32_t logic);
    // The logic of a name ("AND", any case) or decimal number; 0 when none.
    static int FindLogic(const char* text, uint32_t* logic);

    int GetMatchRequired() const { return m_matchRequired; }
    void SetMatchRequired(int required) { m_matchRequired = required ? 1 : 0; }
    uint32_t GetRuleLogic() const { return m_ruleLogic; }
    void SetRuleLogic(uint32_t logic) { m_ruleLogic = logic; }
    uint32_t GetRuleCount() const { return m_rules.Count(); }
    ZOA_List<ZOA_SearchRule*>* GetRuleList() { return &m_rules; }
    // The first rule with that id; 0 (out untouched) when none.
    int GetRule(uint32_t id, ZOA_SearchRule** out) const {
        ZOA_SearchRule* rule = nullptr;
        if (!m_rules.GetItem(id, &rule)) return 0;
        if (out) *out = rule;
        return 1;
    }

    // Removes (and destroys) every rule. 1.
    int ClearAll();
    // Creates a rule of the kind through the factory and adds it with the id (ZOA_NO_ID: the next
    // free id) at the position (ZOA_NO_ID: the end); *out gets the rule, which the list owns.
    // 0 for an unknown kind, an id already used, a position past the end or no memory.
    int AddRule(ZOA_SearchRuleFactory* factory, uint32_t kind, ZOA_SearchRule** out, uint32_t id = ZOA_NO_ID,
                uint32_t pos = ZOA_NO_ID);
    // Adds a rule made elsewhere; the list owns it from then on, also when 0 is returned (it is
    // destroyed then).
    int AddRule(ZOA_SearchRule* rule, uint32_t id = ZOA_NO_ID, uint32_t pos = ZOA_NO_ID);
    int DeleteRule(uint32_t id);
    // Becomes a copy of the other list (rules, logic, name, match-required), keeping its own id
    // and parent. 0 (this list then empty) when the copy fails.
    int SetContent(ZOA_SearchRuleList* other);

    // Nonzero when the file matches the list under its logic. stop may be null; flags must be 0;
    // *out gets the first error met (0 for none), result (may be null) what matched.
    int Evaluate(const norv::RuleFile& file, ZOA_VirtualEvent* stop, uint32_t flags, uint32_t* out,
                 ZOA_SEARCH_RESULT* result = nullptr);

    // The same for a file task: the engine, the action manager, the display, filter and finder
    // threads and the classifier pass theirs.
    int Evaluate(ZOA_FileTask* task, ZOA_VirtualEvent* stop, uint32_t flags, uint32_t* out,
                 ZOA_SEARCH_RESULT* result = nullptr);
    // Processing of a task for the file finder: 1 when the evaluation ran (the result's status is
    // then 1 for a hit and 0 otherwise, also when the file could not be read or the stop event was
    // set), 0 with ZOA_ERR_RULE_INVALID in *out when the rules cannot be evaluated at all.
    int DoProcess(ZOA_FileTask* task, ZOA_VirtualEvent* stop, uint32_t flags, ZOA_SEARCH_RESULT* result,
                  uint32_t* out);

    int BuildDescription(char* text, uint32_t capacity) override;
    int BuildRuleDescriptor(char* text, uint32_t capacity) override;
    int GetRuleById(const char* id, uint32_t flags, ZOA_SearchRule** out) override;
    int Init(ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* parameters) override;
    using ZOA_SearchRule::Init;
    int Serialize(ZOA_ConfigObj* node) override;
    int Deserialize(ZOA_ConfigObj* node) override;
    int Deserialize(ZOA_ConfigObj* node, ZOA_SearchRuleFactory* factory);
    int ImportXml(ZOA_XmlElement* element) override;
    int ExportXml(uint32_t level, ZOA_XmlExporter* exporter) override;
    uint32_t GetFileInfoFlags(uint32_t* flags) override;
    int IsValid(char* message, uint32_t capacity) override;
    using ZOA_SearchRule::IsValid;
    int IsForDirsOnly() override;
    int Match(const norv::RuleFile& file, norv::RuleContext& ctx) override;
    std::string GetValueText() const override { return ""; }
    int SetValueText(std::string_view text, std::string* why) override;
    int IsOperatorAllowed(uint32_t) const override { return 1; }
    int IsReady() override;

    virtual int ImportXml(ZOA_XmlElement* element, ZOA_SearchRuleFactory* factory);
    // Init that also gives the reason of a failure in text.
    virtual int InitEx(ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* parameters, uint32_t flags,
                       char* text, uint32_t capacity);

private:
    int ImportList(ZOA_XmlElement* element, ZOA_SearchRuleFactory* factory, std::string* why);
    int DeserializeList(ZOA_ConfigObj* node, ZOA_SearchRuleFactory* factory, std::string* why);

    int m_matchRequired = 0;
    uint32_t m_ruleLogic = ZOA_RULE_LOGIC_OR;
    ZOA_List<ZOA_SearchRule*> m_rules;
};
