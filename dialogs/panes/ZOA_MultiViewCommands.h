// The profiles pane (side-bar view mode 0): the user's search profiles from the user
// configuration's command list, the current one selected, and the profile operations: add, edit,
// copy, rename, export to XML files, import from XML files, move up, move down, delete. A click
// makes a profile current, a double click runs it. Changes go straight into the command list in
// memory (the window saves the configuration when it closes); an import saves it at once.
//
// "Default Profile" is protected: it cannot be renamed or deleted and becomes current after every
// deletion. Every operation that changes the list or the current profile passes
// StopSearchIfRunning first. An export asks before it replaces an existing file, and each file is
// written to a temporary name and renamed over the target.
#pragma once

#include "dialogs/panes/ZOA_MultiViewTool.h"

#include <cstdint>

class QContextMenuEvent;
class QTreeWidgetItem;
class QVBoxLayout;
class ZOA_ConfigObj;
class ZOA_DupCommand;
class ZOA_DupConfigUser;
class ZOA_EntryDlg;
class ZOA_MultiViewCommandsView;
class ZUM_Config;

inline constexpr const char* ZOA_DEFAULT_PROFILE = "Default Profile";

class ZOA_MultiViewCommands : public ZOA_MultiViewTool {
    Q_OBJECT
public:
    explicit ZOA_MultiViewCommands(ZOA_MultiView* host);
    ~ZOA_MultiViewCommands() override;

    int Init() override { return UpdateView(); }
    int CommandChanged(uint32_t commandId) override { return SelectCommand(commandId); }
    int SelectCommand(uint32_t commandId) override;
    int UpdateView() override;
    void ShowContextMenu(QContextMenuEvent* event);

    ZOA_MultiViewCommandsView* GetView() const { return m_view; }

public slots:
    void ItemSelected(QTreeWidgetItem* item, int column);
    void ItemClicked(QTreeWidgetItem* item, int column);
    void AddCommand();
    void EditCommand();
    void ExecuteCommand();
    void CopyCommand();
    void RenameCommand();
    void ExportCommand();
    void ImportCommand();
    void MoveCommandUp();
    void MoveCommandDown();
    void DeleteCommand();

private:
    // The id of the selected profile; false when there is none.
    bool SelectedId(uint32_t* id) const;
    // The profile of the selected row (after StopSearchIfRunning when asked); null when missing.
    ZOA_DupCommand* Lookup(uint32_t id) const;
    // The entry loop of copy and rename: a new name that passes the four checks; false when the
    // user cancelled.
    bool AskNewName(ZOA_EntryDlg* dialog, const char* oldName, char* name, uint32_t capacity);
    void StartDirectory(char* buffer, uint32_t capacity) const;
    int CurrentId() const;

    ZUM_Config* m_config;
    ZOA_DupConfigUser* m_userConfig;
    ZOA_ConfigObj* m_params;
    QVBoxLayout* m_layout;
    ZOA_MultiViewCommandsView* m_view;
};
