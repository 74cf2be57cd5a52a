// The rule editor: shows a rule list's rules and logic and lets the user add and delete rules.
// It edits a working copy; UpdateWidget reloads the copy from the list and
// UpdateSearchOperation writes it back, so a cancelled dialog leaves the list as it was.
#pragma once

#include "zum/rules/ZOA_SearchRuleList.h"

#include <QWidget>

#include <cstdint>

class QComboBox;
class QLineEdit;
class QTreeWidget;
class ZUM_Config;
class ZOA_ConfigObj;
class ZOA_SearchRuleFactory;

class ZOA_SearchRules : public QWidget {
public:
    ZOA_SearchRules(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* params,
                    ZOA_SearchRuleList* rules, const char* title, uint32_t flags);
    ~ZOA_SearchRules() override;

    int UpdateWidget();
    int UpdateSearchOperation();

    // Adds a rule to the working copy: kind, operator and the value as a user types it. 0 with
    // a message when the rule does not take it.
    int AddRule(uint32_t kind, uint32_t op, const char* value);
    uint32_t GetRuleCount() const { return m_work.GetRuleCount(); }

private:
    void Refill();
    void AddClicked();
    void DeleteClicked();

    ZOA_SearchRuleList* m_rules;
    ZOA_SearchRuleList m_work;
    ZOA_SearchRuleFactory* m_factory;
    QTreeWidget* m_view;
    QComboBox* m_logic;
    QComboBox* m_kind;
    QComboBox* m_operator;
    QLineEdit* m_value;
};
