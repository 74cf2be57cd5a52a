// The user's network drives: one row per drive of the list with its name, share, account and
// last known state. The list is edited in place: a drive can be checked again (connected with its
// account) or removed; the user configuration that holds the list is saved by its owner.
#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;
class ZOA_NetDiskList;
class ZUM_Config;
class ZUM_ConfigUser;

class ZOA_NetDiskListDlg : public QDialog {
public:
    ZOA_NetDiskListDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user, ZOA_NetDiskList* disks);

    int FillDialog();

    QTreeWidget* GetTree() const { return m_tree; }
    // Connects the current drive again and shows how it went. 1 when it connected.
    int ReconnectCurrent();
    // Removes the current drive after the user agreed. 1 when it was removed.
    int RemoveCurrent();

private:
    void UpdateButtons();

    ZOA_NetDiskList* m_disks;
    QTreeWidget* m_tree;
    QPushButton* m_reconnect;
    QPushButton* m_remove;
};
