// The report list of the report database window: a tree whose context menu is the window's.
#pragma once

#include <QTreeWidget>

class ZOA_DupReportsDlg;

class ZOA_DupReportsView : public QTreeWidget {
public:
    ZOA_DupReportsView(QWidget* parent, ZOA_DupReportsDlg* dialog) : QTreeWidget(parent), m_dialog(dialog) {}

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ZOA_DupReportsDlg* m_dialog;
};
