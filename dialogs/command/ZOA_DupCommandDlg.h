// "Duplicate Files Search Options": every setting of a search command except its inputs, on five
// pages chosen in a tree on the left. The pages write into the command only when the caller calls
// UpdateCommand after an accepted exec(); the Actions page alone edits the command's action list
// at once.
#pragma once

#include "zoa/core/ZOA_List.h"

#include <QDialog>
#include <QVBoxLayout>

class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class ZOA_ConfigObj;
class ZOA_DupCommand;
class ZOA_DupCommandTab;
class ZOA_DupConfigUser;
class ZUM_Config;

class ZOA_DupCommandDlg : public QDialog {
    Q_OBJECT
public:
    ZOA_DupCommandDlg(QWidget* parent, ZUM_Config* config, ZOA_DupConfigUser* user, ZOA_ConfigObj* params,
                      ZOA_DupCommand* command);
    ~ZOA_DupCommandDlg() override;

    int FillDialog(ZOA_DupCommand* command);
    int UpdateCommand(ZOA_DupCommand* command);
    int AddTab(ZOA_DupCommandTab* page, const char* icon, const char* name);

    // For tests and screenshots: the page tree, the page stack and a page by name.
    QTreeWidget* GetTabTree() const { return m_tree; }
    QStackedWidget* GetPages() const { return m_pages; }
    ZOA_DupCommandTab* GetTab(const char* name) const;

public slots:
    void Accept();
    void TabSelected(QTreeWidgetItem* item, int column);

private:
    QVBoxLayout m_layout;
    QTreeWidget* m_tree;
    QStackedWidget* m_pages;
    ZOA_List<ZOA_DupCommandTab*> m_tabs;
    QToolButton* m_ok;
    QToolButton* m_cancel;
    ZOA_DupConfigUser* m_user;
};
