// File extension rule (kind 6). The value is a list of extensions separated by blanks ("JPG PNG",
// a leading dot is ignored; an empty list stands for "no extension"); EQ matches a file whose
// extension is one of them, NE one whose extension is none of them. The other text operators see
// the value as one text.
#pragma once

#include "zum/rules/ZOA_SearchRuleText.h"

#include <string>
#include <vector>

class ZOA_SearchRuleExt : public ZOA_SearchRuleText {
public:
    ZOA_SearchRuleExt(ZUM_ConfigUser* user, uint32_t kind) : ZOA_SearchRuleText(user, kind) {}
    static ZOA_SearchRule* Create(ZUM_ConfigUser* user, uint32_t kind);

    // Sets the list as users type it (upper case unless the rule is case-sensitive). 1.
    int SetExtData(const char* text);
    // The extensions as compared.
    const std::vector<std::string>& GetExtensions() const { return m_extensions; }

protected:
    int Prepare(std::string* why) override;
    bool GetSubject(const norv::RuleFile& file, norv::RuleContext& ctx, std::string& storage,
                    std::string_view* subject) override;
    bool MatchValue(std::string_view subject) const override;

private:
    std::vector<std::string> m_extensions;
};
