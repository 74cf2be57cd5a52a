// Asks which classification modes the slide show covers: one check box row per mode offered,
// all checked at first, in the order given.
#pragma once

#include "zoa/core/ZOA_List.h"

#include <QDialog>

class QListWidget;
class QPushButton;

class ZOA_SlidesSelectDlg : public QDialog {
public:
    explicit ZOA_SlidesSelectDlg(QWidget* parent);

    // Offers the modes of the list (each item's element a mode); flags 1 leaves them unchecked.
    // 1, or 0 for a null or empty list.
    int FillDialog(ZOA_List<uint32_t>* modes, uint32_t flags);
    // Replaces the list's items by the checked modes, in the order shown; 0 when none is checked.
    int GetReportData(ZOA_List<uint32_t>* modes);

    QListWidget* GetList() const { return m_list; }
    QPushButton* GetOkButton() const { return m_ok; }

private:
    void SetAllChecked(bool checked);
    void UpdateOk();

    QListWidget* m_list;
    QPushButton* m_ok = nullptr;
};
