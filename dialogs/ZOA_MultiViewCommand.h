// The directories pane (side-bar view mode 1): the inputs of the current profile, directories and
// single files in search order, each with an icon that follows its scan state during a search.
// This pane only shows them; the profile's inputs are edited in the search dialog.
#pragma once

#include "dialogs/ZOA_MultiViewTool.h"

class QTreeWidget;
class QVBoxLayout;

class ZOA_MultiViewCommand : public ZOA_MultiViewTool {
public:
    explicit ZOA_MultiViewCommand(ZOA_MultiView* host);

    int Init() override { return UpdateView(); }
    int CommandChanged(uint32_t) override { return UpdateView(); }
    int SetDirIcons(const char* image) override;
    int SetDirIcon(const char* path, const char* image) override;
    int UpdateView() override;

    QTreeWidget* GetView() const { return m_view; }

private:
    QVBoxLayout* m_layout;
    QTreeWidget* m_view;
};
