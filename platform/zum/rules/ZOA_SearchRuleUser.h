// Owner rules: the owner's user name (kind 21) or group name (kind 32), with the text operators.
// A file whose owner has no account reads as "Unknown"; the group is looked up from the path.
#pragma once

#include "zum/rules/ZOA_SearchRuleText.h"

class ZOA_SearchRuleUser : public ZOA_SearchRuleText {
public:
    ZOA_SearchRuleUser(ZUM_ConfigUser* user, uint32_t kind) : ZOA_SearchRuleText(user, kind) {}
    static ZOA_SearchRule* Create(ZUM_ConfigUser* user, uint32_t kind);

protected:
    bool GetSubject(const norv::RuleFile& file, norv::RuleContext& ctx, std::string& storage,
                    std::string_view* subject) override;
};
