/*
 * Shows the current command's inputs as a flat two-column list, icon and path. A change of command
 * rebuilds the list, while the icon setters alter existing rows in place. They find their rows by
 * what the rebuild stored: the input's number in column 0's user role and the path in column 1.
 */
#include "dialogs/ZOA_MultiViewCommand.h"

#include "dialogs/DialogStyle.h"
#include "dialogs/ZOA_DupSideBar.h"
#include "dialogs/ZOA_MultiView.h"
#include "model/ZOA_DupCommand.h"

#include <QHeaderView>
#include <QIcon>
#include <QTreeWidget>
#include <QVBoxLayout>

ZOA_MultiViewCommand::ZOA_MultiViewCommand(ZOA_MultiView* host) : ZOA_MultiViewTool(host) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QTreeWidget(this);
    m_view->setStyleSheet(norv::kTreeViewSelectionStyle);
    m_view->header()->hide();
    m_view->setUniformRowHeights(true);
    m_view->setRootIsDecorated(false);
    m_view->setItemsExpandable(false);
    m_view->setAllColumnsShowFocus(true);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // The second column must exist before its width is set below, as Qt ignores a resize of a
    // missing section.
    m_view->setColumnCount(2);
    m_view->header()->resizeSection(0, 20);
    m_view->header()->resizeSection(1, 100);
    m_layout->addWidget(m_view, 1);
}

// Without a pane or a current command the list is left empty, and the result is still 1.
int ZOA_MultiViewCommand::UpdateView() {
    m_view->clear();
    ZOA_DupCommand* command = nullptr;
    if (!m_pane || !m_pane->GetSideBar()->GetCurrentCommand(&command)) return 1;
    const QIcon folder(":/images/folder_16px.png");
    const QIcon file(":/images/file_16px.png");
    for (ZOA_ListItem<uint32_t>& input : *command->GetInputs()) {
        auto* row = new QTreeWidgetItem(m_view);
        row->setIcon(0, input.GetData() == 1 ? file : folder);
        row->setText(1, QString::fromUtf8(input.GetName() ? input.GetName() : ""));
        // SetDirIcons reads this number back to tell directories from single files.
        row->setData(0, Qt::UserRole, input.GetData());
    }
    return 1;
}

// Changes only rows whose stored number is 0, so single files keep their icon. A null image clears
// the icon.
int ZOA_MultiViewCommand::SetDirIcons(const char* image) {
    const QIcon icon(QString::fromUtf8(image ? image : ""));
    for (int i = 0; i < m_view->topLevelItemCount(); ++i)
        if (m_view->topLevelItem(i)->data(0, Qt::UserRole).toUInt() == 0)
            m_view->topLevelItem(i)->setIcon(0, icon);
    return 1;
}

// The path must equal the row text exactly, and only the first matching row changes.
int ZOA_MultiViewCommand::SetDirIcon(const char* path, const char* image) {
    if (!path) return 1;
    const QString wanted = QString::fromUtf8(path);
    for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_view->topLevelItem(i);
        if (row->text(1) == wanted) {
            row->setIcon(0, QIcon(QString::fromUtf8(image ? image : "")));
            break;
        }
    }
    return 1;
}
