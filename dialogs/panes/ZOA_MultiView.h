// One pane of the side bar: a header (icon, title, view-type button) above the tool of its view
// mode. The pane owns its tool: SetViewMode deletes the old one before it builds the new one, so a
// monitor's thread always stops before its pane shows anything else. A tool tells the side bar what
// it changed through the pane's signals, so that the panes never call the side bar back. The pane
// builds its tools with the factory it is given, and so knows none of them but their base.
// The view modes are in ZOA_MultiViewHeader.h.
#pragma once

#include "dialogs/panes/ZOA_MultiViewHeader.h"

#include <QWidget>

#include <cstdint>

class QVBoxLayout;
class ZOA_ConfigObj;
class ZOA_DupCommand;
class ZOA_DupConfigUser;
class ZOA_MultiViewTool;

namespace norv {
class SideBarHost;
}

class ZOA_MultiView : public QWidget {
    Q_OBJECT

public:
    // The tool of a view mode for the pane, null for a mode without one.
    using ToolFactory = ZOA_MultiViewTool* (*)(ZOA_MultiView* pane, uint32_t viewMode);

    // userConfig: the side bar's, where the current profile is looked up.
    ZOA_MultiView(QWidget* parent, norv::SideBarHost* window, ZOA_DupConfigUser* userConfig,
                  uint32_t viewMode, ToolFactory tools);
    ~ZOA_MultiView() override;

    // Replaces the tool by the one of the mode, configured from viewConfig when given, then Init;
    // 1 when a tool exists afterwards.
    int SetViewMode(uint32_t viewMode, ZOA_ConfigObj* viewConfig);
    // "ViewMode", "ViewWidth", "ViewHeight", then the tool's own fields.
    int SaveConfig(ZOA_ConfigObj* viewConfig);

    norv::SideBarHost* GetWindow() const { return m_window; }
    // The window's current profile; 0 when none is current or the id names no profile.
    int GetCurrentCommand(ZOA_DupCommand** command);
    uint32_t GetId() const { return m_id; }
    void SetId(uint32_t id) { m_id = id; }
    uint32_t GetViewMode() const { return m_viewMode; }
    ZOA_MultiViewHeader* GetHeader() const { return m_header; }
    ZOA_MultiViewTool* GetTool() const { return m_tool; }

signals:
    // The profile list changed: the profiles panes show it again.
    void CommandsChanged();
    // The current profile's inputs changed: the directories panes show them again.
    void InputsChanged();
    // This pane made commandId the current profile: the other panes follow.
    void CommandChanged(ZOA_MultiView* sender, uint32_t commandId);
    // Asks for commandId to become the current profile everywhere, inputs included.
    void CommandSelected(uint32_t commandId);

private:
    norv::SideBarHost* m_window;
    ToolFactory m_tools;
    ZOA_DupConfigUser* m_userConfig;
    uint32_t m_id = 0;
    uint32_t m_viewMode;
    QVBoxLayout* m_layout;
    ZOA_MultiViewHeader* m_header;
    ZOA_MultiViewTool* m_tool = nullptr;
};
