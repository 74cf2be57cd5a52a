// The file list of the duplicate-set dialog; its context menu is the dialog's.
#pragma once

#include <QTreeWidget>

class ZOA_DupSetDlg;

class ZOA_DupSetFileView : public QTreeWidget {
public:
    ZOA_DupSetFileView(QWidget* parent, ZOA_DupSetDlg* dialog) : QTreeWidget(parent), m_dialog(dialog) {}

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ZOA_DupSetDlg* m_dialog;
};
