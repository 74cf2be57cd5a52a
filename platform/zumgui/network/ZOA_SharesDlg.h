// Picks network shares from an enumeration: one checkable row per share found, in the
// enumeration's order, with its server and whether it can be opened. Rows start as the shares'
// selection flags; a share that cannot be opened cannot be checked. The three display texts are
// the accept button's icon and text and the window title. ZOA_NetworkDlg shows the same shares
// under their servers.
#pragma once

#include <QDialog>

#include "zoa/core/ZOA_List.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class ZOA_DupConfigUser;
class ZOA_NetEnumManager;
class ZOA_NetEnumShare;
class ZUM_Config;
class ZUM_ConfigUser;

class ZOA_SharesDlg : public QDialog {
public:
    ZOA_SharesDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user, ZOA_NetEnumManager* manager,
                  const char* icon, const char* buttonText, const char* title);

    int FillDialog();
    // Appends the checked shares in row order and sets the selection flag of every share to its
    // row's state. 1.
    int GetSelectedShares(ZOA_List<ZOA_NetEnumShare*>* shares);

    QTreeWidget* GetTree() const { return m_tree; }
    QPushButton* GetAcceptButton() const { return m_accept; }
    // Accepts only with a share checked, after setting the selection flags.
    void accept() override;

protected:
    // Fills the tree with the manager's shares; the network view groups them by server.
    virtual void FillRows();
    // A checkable row for a share under parent (null: at the top).
    QTreeWidgetItem* AddShareRow(QTreeWidgetItem* parent, ZOA_NetEnumShare* share);
    // Sets each listed share's selection flag to its row's state.
    void ApplySelection();
    void SetAll(bool checked);
    void UpdateCount();

    ZOA_NetEnumManager* m_manager;
    QTreeWidget* m_tree;
    QLabel* m_count;
    QPushButton* m_accept;
};
