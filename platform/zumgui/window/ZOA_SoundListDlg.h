// The notification sounds: one row per sound (its event, whether it plays, its file), edited in
// place on the list it was given. The caller gives it a copy and keeps the copy only on Ok.
#pragma once

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;
class ZOA_SoundList;

class ZOA_SoundListDlg : public QDialog {
public:
    ZOA_SoundListDlg(QWidget* parent, ZOA_SoundList* list);

    // Fills the rows from the list. 1.
    int UpdateSoundsView();
    QTreeWidget* GetView() const { return m_view; }

private:
    void RowChanged(QTreeWidgetItem* row, int column);
    void Browse(QTreeWidgetItem* row);

    ZOA_SoundList* m_list;
    QTreeWidget* m_view;
};
