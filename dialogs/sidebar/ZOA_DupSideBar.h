// The side bar: a vertical splitter holding a fixed column of panes (ZOA_MultiView), restored
// from the user configuration ("CustomConfigs" / "SideBar", one child per pane) and written back
// there. It relays the window's events to every pane's tool: search start and end, status
// totals, directory progress, report loading and profile changes. It lives in any widget (the
// main window's central splitter, a dock, a test's window) and talks to its window only through
// norv::SideBarHost.
//
// Everything here runs on the GUI thread; threads exist only inside the monitor tools.
#pragma once

#include "zoa/core/ZOA_List.h"

#include <QSplitter>

#include <cstdint>

class ZOA_ConfigObj;
class ZOA_DupCommand;
class ZOA_DupConfigUser;
class ZOA_MultiView;
class ZUM_ProcManager;

namespace norv {
class SideBarHost;
}

class ZOA_DupSideBar : public QSplitter {
public:
    ZOA_DupSideBar(QWidget* parent, norv::SideBarHost* window);
    ~ZOA_DupSideBar() override;

    int LoadConfig();
    int SaveConfig();
    int AddView(uint32_t viewMode, ZOA_ConfigObj* viewConfig, ZOA_MultiView** view);
    int AddDefaultViews();
    int Init();
    int UpdateCommandViews();
    int UpdateInputViews();
    int NotifyCommandChanged(ZOA_MultiView* sender, uint32_t commandId);
    int SelectCommand(uint32_t commandId, int updateInputs);
    int GetCurrentCommand(ZOA_DupCommand** command);
    int SetDirIcons(const char* image);
    int SetDirIcon(const char* path, const char* image);
    int ClearStatus();
    int FillStatus(ZUM_ProcManager* process);
    int UpdateStatus(ZUM_ProcManager* process);
    int UpdateStatus(ZOA_ConfigObj* results);

    ZOA_List<ZOA_MultiView*>* GetViews() { return &m_views; }
    norv::SideBarHost* GetWindow() const { return m_window; }

protected:
    bool event(QEvent* event) override;

private:
    // Calls op on the tool of every pane that has one, in list order.
    template <class Op> void ForEachTool(Op op);

    norv::SideBarHost* m_window;
    ZOA_DupConfigUser* m_userConfig;
    ZOA_List<ZOA_MultiView*> m_views;
};
