// The list of planned actions; its context menu is the owner's.
#pragma once

#include <QTreeWidget>

class ZOA_DupPreviewDlg;

class ZOA_DupActionView : public QTreeWidget {
public:
    ZOA_DupActionView(QWidget* parent, ZOA_DupPreviewDlg* owner) : QTreeWidget(parent), m_owner(owner) {}

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ZOA_DupPreviewDlg* m_owner;
};
