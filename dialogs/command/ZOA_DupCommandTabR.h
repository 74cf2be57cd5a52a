// "Rules" page: the rule editor, bound to the command's own rule list for its whole life.
#pragma once

#include "dialogs/command/ZOA_DupCommandTab.h"

#include <QVBoxLayout>

class ZOA_ConfigObj;
class ZOA_SearchRuleList;
class ZOA_SearchRules;
class ZUM_Config;
class ZUM_ConfigUser;

class ZOA_DupCommandTabR : public ZOA_DupCommandTab {
public:
    ZOA_DupCommandTabR(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* params,
                       ZOA_SearchRuleList* rules);

    int FillTab(ZOA_DupCommand* command) override;
    int UpdateTab(ZOA_DupCommand* command) override;
    ZOA_SearchRules* GetRuleEditor() const { return m_rules; }

private:
    QVBoxLayout m_layout;
    ZOA_SearchRules* m_rules;
};
