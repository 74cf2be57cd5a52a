// The report list of the report database window: a tree whose context menu is the window's.
// Its columns follow what they show (date, time and inputs never below their first widths), the
// inputs with what the title does not need, the title with the rest.
#pragma once

#include <QTreeWidget>
#include <QVector>

class ZOA_DupReportsDlg;

class ZOA_DupReportsView : public QTreeWidget {
public:
    ZOA_DupReportsView(QWidget* parent, ZOA_DupReportsDlg* dialog) : QTreeWidget(parent), m_dialog(dialog) {}

    // The section widths now are the least each column gets.
    void KeepFirstWidths();
    void FitColumns();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ZOA_DupReportsDlg* m_dialog;
    QVector<int> m_firstWidths;
};
