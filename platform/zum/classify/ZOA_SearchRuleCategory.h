// Category rule (kind 14): a file matches when a classification plug-in puts it in a category, a
// group of the plug-in with its sub-groups. The value text is "<plug-in name>|<category name>";
// EQ matches the files in the category, NE the others. The plug-in is read from the user's
// plug-in list when the rule is prepared; a plug-in or category that is not there makes the rule
// one that cannot be evaluated.
#pragma once

#include "zum/rules/ZOA_SearchRule.h"

#include <memory>
#include <string>
#include <vector>

class ZOA_ClsClass;
class ZOA_ClsModule;

class ZOA_SearchRuleCategory : public ZOA_SearchRule {
public:
    ZOA_SearchRuleCategory(ZUM_ConfigUser* user, uint32_t kind);
    ~ZOA_SearchRuleCategory() override;
    static ZOA_SearchRule* Create(ZUM_ConfigUser* user, uint32_t kind);
    // Lets the rule factory make category rules (idempotent). Programs whose profiles may hold
    // category rules call it before reading them.
    static void Register();

    const char* GetPluginName() const { return m_plugin.c_str(); }
    const char* GetCategoryName() const { return m_category.c_str(); }
    void SetCategory(const char* plugin, const char* category);

    std::string GetValueText() const override { return m_plugin + "|" + m_category; }
    int SetValueText(std::string_view text, std::string* why) override;
    int IsOperatorAllowed(uint32_t op) const override { return op == ZOA_RULE_OP_EQ || op == ZOA_RULE_OP_NE; }
    uint32_t GetFileInfoFlags(uint32_t* flags) override;
    int IsForDirsOnly() override { return 0; }
    int Match(const norv::RuleFile& file, norv::RuleContext& ctx) override;

protected:
    int Prepare(std::string* why) override;

private:
    std::string m_plugin;
    std::string m_category;
    std::unique_ptr<ZOA_ClsModule> m_module;
    std::vector<ZOA_ClsClass*> m_classes;
};
