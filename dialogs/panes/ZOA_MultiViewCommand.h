// The directories pane (side-bar view mode 1): the inputs of the current profile, directories and
// single files in search order, each with an icon that follows its scan state during a search.
// Its context menu edits them in place: one directory, several picked in the file navigator, the
// roots of all disks, network shares, and editing or deleting a row. Changes go straight into the profile and
// every inputs pane reloads; the profile is saved with the user configuration.
#pragma once

#include "dialogs/panes/ZOA_MultiViewTool.h"

#include "zoa/core/ZOA_List.h"

#include <QPoint>

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class ZOA_DupCommand;
class ZOA_MultiViewInputs;

class ZOA_MultiViewCommand : public ZOA_MultiViewTool {
public:
    explicit ZOA_MultiViewCommand(ZOA_MultiView* host);

    int Init() override { return UpdateView(); }
    int CommandChanged(uint32_t) override { return UpdateView(); }
    int SetDirIcons(const char* image) override;
    int SetDirIcon(const char* path, const char* image) override;
    int UpdateView() override;

    QTreeWidget* GetView() const;
    // Builds the context menu (parent: the pane); the caller runs it.
    QMenu* CreateContextMenu();
    void ShowContextMenu(const QPoint& position);

    void ItemClicked(QTreeWidgetItem* item, int column);
    void AddInputDirectory();
    void AddMultipleDirectories();
    void AddAllHardDrives();
    // Network shares (ZOA_MultiViewCommandNet): picked from the whole network, of hosts typed
    // by the user, or of servers picked from the network.
    void AddNetworkShares();
    void AddServers();
    void AddNetwork();
    // Enumerates the shares of the hosts (item names) and adds those the user picks that can be
    // opened; 1 when the user accepted the pick.
    int EnumNetworkShares(uint32_t mode, ZOA_List<uint32_t>* hosts, ZOA_DupCommand* profile);
    void EditDir();
    void DeleteDir();
    void DeleteAllDirs();

private:
    // The current profile after the search was stopped; null (with its message) otherwise.
    ZOA_DupCommand* ProfileToEdit();
    void Changed();

    QVBoxLayout* m_layout;
    ZOA_MultiViewInputs* m_view;
};
