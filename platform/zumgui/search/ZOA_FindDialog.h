// What a plain file search looks for, edited on a search command. The "Criteria" page holds the
// common questions (name masks, extensions, size range, modification dates, attributes, owner,
// text inside the file); the "Rules" page holds the full rule editor for everything else. Every
// criterion that is filled in must hold, so the command's rules become an AND list of them, with
// the edited rule list as one more member when it has rules.
//
// The dialog checks its input when the user presses "Search": a criterion that does not read, or
// no criterion at all, is said in a message and the dialog stays open. GetSearchData then writes
// the rules and the display options into the command; a cancelled dialog leaves it as it was.
#pragma once

#include "zum/rules/ZOA_SearchRuleList.h"

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class ZOA_ConfigObj;
class ZOA_SearchCommand;
class ZOA_SearchRules;
class ZUM_Config;
class ZUM_ConfigUser;

class ZOA_FindDialog : public QDialog {
public:
    // The pointers are kept, not owned; the command outlives the dialog.
    ZOA_FindDialog(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* params,
                   ZOA_SearchCommand* command, const char* title);
    ~ZOA_FindDialog() override;

    // Shows the command: its inputs, its rules on the "Rules" page, its options. 0 without a
    // command or when its rules cannot be copied.
    int FillDialog();
    // Writes the criteria and options into the command. 0 (command unchanged) when they do not
    // read or there is none.
    int GetSearchData();

    // Closes the dialog as accepted only when the criteria read; else says why and stays open.
    void accept() override;

    // The criteria as rules (AND list) into out, which is emptied first. 0 with the reason in why.
    int BuildRules(ZOA_SearchRuleList* out, QString* why);

    QLineEdit* GetNameMasks() const { return m_names; }
    QCheckBox* GetCaseSensitive() const { return m_caseSensitive; }
    QLineEdit* GetExtensions() const { return m_extensions; }
    QLineEdit* GetMinSize() const { return m_minSize; }
    QLineEdit* GetMaxSize() const { return m_maxSize; }
    QCheckBox* GetUseModifiedAfter() const { return m_useAfter; }
    QDateEdit* GetModifiedAfter() const { return m_after; }
    QCheckBox* GetUseModifiedBefore() const { return m_useBefore; }
    QDateEdit* GetModifiedBefore() const { return m_before; }
    QCheckBox* GetAttribute(uint32_t index) const {
        return index < kAttributeCount ? m_attributes[index] : nullptr;
    }
    QLineEdit* GetOwner() const { return m_owner; }
    QLineEdit* GetContent() const { return m_content; }
    QCheckBox* GetShowUserNames() const { return m_showUsers; }
    QCheckBox* GetShowMatchingRule() const { return m_showRule; }
    QSpinBox* GetMaxResults() const { return m_maxResults; }
    ZOA_SearchRules* GetRuleEditor() const { return m_editor; }
    QTabWidget* GetPages() const { return m_pages; }

    // The attribute boxes, in this order: read-only, hidden, symbolic link, sparse, compressed.
    static constexpr uint32_t kAttributeCount = 5;

private:
    QWidget* CreateCriteriaPage();

    ZUM_ConfigUser* m_user;
    ZOA_SearchCommand* m_command;
    ZOA_SearchRuleList m_advanced;
    QTabWidget* m_pages = nullptr;
    QLabel* m_inputs = nullptr;
    QLineEdit* m_names = nullptr;
    QCheckBox* m_caseSensitive = nullptr;
    QLineEdit* m_extensions = nullptr;
    QLineEdit* m_minSize = nullptr;
    QLineEdit* m_maxSize = nullptr;
    QCheckBox* m_useAfter = nullptr;
    QDateEdit* m_after = nullptr;
    QCheckBox* m_useBefore = nullptr;
    QDateEdit* m_before = nullptr;
    QCheckBox* m_attributes[kAttributeCount] = {};
    QLineEdit* m_owner = nullptr;
    QLineEdit* m_content = nullptr;
    QCheckBox* m_showUsers = nullptr;
    QCheckBox* m_showRule = nullptr;
    QSpinBox* m_maxResults = nullptr;
    ZOA_SearchRules* m_editor = nullptr;
};
