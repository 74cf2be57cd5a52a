// Picks servers of an enumeration and the mode of the share enumeration that follows: one
// checkable row per server found (starting as its selection flag); accepting sets the flags.
#pragma once

#include <QDialog>

#include <cstdint>

class QRadioButton;
class QTreeWidget;
class ZOA_NetEnumManager;

class ZOA_NetServersDlg : public QDialog {
public:
    ZOA_NetServersDlg(QWidget* parent, ZOA_NetEnumManager* manager);

    int FillDialog();
    // The enumeration mode (0 only shares this user may open, 1 every listed share). 1.
    int GetData(uint32_t* mode) const;
    QTreeWidget* GetTree() const { return m_tree; }

    // Sets the servers' selection flags from the rows, then accepts.
    void accept() override;

private:
    ZOA_NetEnumManager* m_manager;
    QTreeWidget* m_tree;
    QRadioButton* m_checkMode;
    QRadioButton* m_listMode;
};
