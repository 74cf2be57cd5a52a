// Edits a set of named rule lists (the user's custom filters): the lists by name on the left,
// Add, Rename and Delete under them, and the rule editor of the chosen list on the right. It
// works on a copy: UpdateSet writes the edited lists into a set, and a cancelled dialog leaves
// the set as it was.
#pragma once

#include <QDialog>

#include <memory>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedLayout;
class ZOA_ConfigObj;
class ZOA_SearchRuleList;
class ZOA_SearchRuleSet;
class ZOA_SearchRules;
class ZUM_Config;
class ZUM_ConfigUser;

class ZOA_SearchRulesSetDlg : public QDialog {
public:
    // itemName: what one list is called ("Custom Filter"); new lists are named "<itemName> <n>".
    ZOA_SearchRulesSetDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* params,
                          const char* title, const char* itemName);
    ~ZOA_SearchRulesSetDlg() override;

    // Copies the set's lists into the dialog. 0 when a list cannot be copied.
    int FillDialog(ZOA_SearchRuleSet* set);
    // Replaces the set's lists with the edited ones, in the dialog's order. 0 when a copy fails.
    int UpdateSet(ZOA_SearchRuleSet* set);

    // Adds an empty list with the next free name and makes it current. Its index.
    int AddList();
    // Renames a list; a name that is empty or taken by another list is refused with a message.
    int RenameList(int index, const QString& name);
    // Removes the current list. 0 when there is none.
    int DeleteList();

    QListWidget* GetNameList() const { return m_names; }
    // The editor of the current list, or null.
    ZOA_SearchRules* GetRuleEditor() const;

protected:
    void accept() override;

private:
    struct Entry;
    void ShowList(int index);
    void KeepEdits();
    void NameEdited(QListWidgetItem* item);

    ZUM_Config* m_config;
    ZUM_ConfigUser* m_user;
    ZOA_ConfigObj* m_params;
    QString m_itemName;
    std::vector<std::unique_ptr<Entry>> m_entries;
    QListWidget* m_names;
    QStackedLayout* m_editors;
    QPushButton* m_rename;
    QPushButton* m_delete;
    int m_filling = 0;
};
