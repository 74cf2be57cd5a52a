// "Exclude" page: the directories the search skips. The page edits its own rows; the command's
// exclude-directories object is read in FillTab and rewritten in UpdateTab.
#pragma once

#include "dialogs/command/ZOA_DupCommandTab.h"

#include <QHBoxLayout>

class QContextMenuEvent;
class QToolButton;
class QTreeWidgetItem;
class ZOA_DupExcludeView;

class ZOA_DupCommandTabE : public ZOA_DupCommandTab {
    Q_OBJECT
public:
    explicit ZOA_DupCommandTabE(QWidget* parent);

    int FillTab(ZOA_DupCommand* command) override;
    int UpdateTab(ZOA_DupCommand* command) override;
    int AddExcludeItem(const char* path);
    int IsExcludeDirListed(const char* path);
    int ContextMenuEvent(QContextMenuEvent* event);
    ZOA_DupExcludeView* GetView() const { return m_view; }

public slots:
    void ExcludeDirClicked(QTreeWidgetItem* item, int column);
    void AddExcludeDir();
    void EditExcludeDir();
    void DeleteExcludeDir();

private:
    QHBoxLayout m_layout;
    ZOA_DupExcludeView* m_view;
    QToolButton* m_add;
    QToolButton* m_delete;
};
