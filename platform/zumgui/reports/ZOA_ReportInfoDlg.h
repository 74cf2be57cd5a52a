// The properties of a report: the fields of its "Results" object as name and value rows, in the
// object's order, with a button to copy them as text.
#pragma once

#include <QDialog>

#include <cstdint>

class QTreeWidget;
class ZOA_ConfigObj;

class ZOA_ReportInfoDlg : public QDialog {
public:
    // flags: 1 the window may be resized.
    ZOA_ReportInfoDlg(QWidget* parent, const char* title, uint32_t flags);

    // One row per plain field of results (child objects are left out). 0 for a null object.
    int FillDialog(ZOA_ConfigObj* results);
    // The rows as "name<TAB>value" lines.
    QString RowsText() const;

    QTreeWidget* GetView() const { return m_view; }

private:
    QTreeWidget* m_view;
};
