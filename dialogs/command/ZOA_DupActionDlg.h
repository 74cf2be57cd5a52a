// "Duplicate Files Removal Action": one removal action of a search command (how the original is
// chosen, what happens to the other files, the directory the action needs, and optionally the
// rules a set's files must match). Written back only by UpdateAction after an accepted exec().
#pragma once

#include "zoa/core/ZOA_Object.h"

#include <QDialog>
#include <QVBoxLayout>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class ZOA_ConfigObj;
class ZOA_DupAction;
class ZOA_SearchRules;
class ZOA_StatusLabel;
class ZUM_Config;
class ZUM_ConfigUser;

class ZOA_DupActionDlg : public QDialog, public ZOA_Object {
    Q_OBJECT
public:
    ZOA_DupActionDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* params,
                     ZOA_DupAction* action);
    ~ZOA_DupActionDlg() override;

    int FillDialog();
    int UpdateAction();
    int ValidateAction();
    int UpdateControls();

    QComboBox* GetOriginalMode() const { return m_originalMode; }
    QLineEdit* GetLocation() const { return m_location; }
    QToolButton* GetLocationBrowse() const { return m_locationBrowse; }
    QComboBox* GetActionType() const { return m_actionType; }
    QLineEdit* GetValue() const { return m_value; }
    QToolButton* GetValueBrowse() const { return m_valueBrowse; }
    QComboBox* GetMatchMode() const { return m_matchMode; }
    QToolButton* GetMoreButton() const { return m_more; }
    ZOA_SearchRules* GetRuleEditor() const { return m_rules; }

public slots:
    void Accept();
    void AdvancedOptions();
    void OriginalModeChanged(int index);
    void ActionTypeChanged(int index);
    void BrowseOriginalLocation();
    void BrowseActionValue();

private:
    ZUM_Config* m_config;
    ZUM_ConfigUser* m_user;
    ZOA_DupAction* m_action;
    QVBoxLayout m_layout;
    ZOA_StatusLabel* m_caption;
    QLabel* m_originalLabel;
    QComboBox* m_originalMode;
    QLineEdit* m_location;
    QToolButton* m_locationBrowse;
    QLabel* m_actionLabel;
    QComboBox* m_actionType;
    QLineEdit* m_value;
    QToolButton* m_valueBrowse;
    QFrame* m_rulesLine;
    ZOA_SearchRules* m_rules;
    QComboBox* m_matchMode;
    QToolButton* m_more;
    QToolButton* m_ok;
    QToolButton* m_cancel;
};
