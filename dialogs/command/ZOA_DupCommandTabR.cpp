/*
 * Hosts a rule editor as a page and passes the fill and update calls on to it.
 */
#include "dialogs/command/ZOA_DupCommandTabR.h"

#include "zumgui/search/ZOA_SearchRules.h"

ZOA_DupCommandTabR::ZOA_DupCommandTabR(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user,
                                       ZOA_ConfigObj* params, ZOA_SearchRuleList* rules)
    : ZOA_DupCommandTab(parent), m_layout(this),
      m_rules(new ZOA_SearchRules(this, config, user, params, rules, "Process Files Matching Criteria", 1)) {
    m_layout.setContentsMargins(0, 0, 0, 0);
    m_layout.addWidget(m_rules, 1);
}

// The command is not needed, since the editor got its rule list at construction. The comma
// operator drops the editor's result, so the page reports 1.
int ZOA_DupCommandTabR::FillTab(ZOA_DupCommand*) {
    return m_rules->UpdateWidget(), 1;
}

int ZOA_DupCommandTabR::UpdateTab(ZOA_DupCommand*) {
    return m_rules->UpdateSearchOperation(), 1;
}
