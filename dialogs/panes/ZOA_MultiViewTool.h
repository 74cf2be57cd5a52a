// The base of every side-bar tool: the widget of one pane's view mode. Its virtual operations are
// the side bar's only way of talking to a tool; the base answers each with 1 and does nothing.
// QWidget comes first among the bases so that tools with slots can carry Qt's meta-object.
#pragma once

#include "zoa/core/ZOA_Object.h"

#include <QWidget>

#include <cstdint>

class ZOA_ConfigObj;
class ZOA_MultiView;
class ZUM_ProcManager;

namespace norv {
class SideBarHost;
}

class ZOA_MultiViewTool : public QWidget, public ZOA_Object {
public:
    // parent: the pane as a widget; window: the pane's. A tool passes its pane as both pane and
    // parent, so that this base needs only the pane's name: the pane includes it, not back.
    ZOA_MultiViewTool(ZOA_MultiView* pane, QWidget* parent, norv::SideBarHost* window);
    ~ZOA_MultiViewTool() override = default;

    void Destroy() override { delete this; }
    virtual int Init() = 0;
    virtual int SaveConfig(ZOA_ConfigObj*) { return 1; }
    virtual int LoadConfig(ZOA_ConfigObj*) { return 1; }
    virtual int CommandChanged(uint32_t) { return 1; }
    virtual int SelectCommand(uint32_t) { return 1; }
    virtual int SetDirIcons(const char*) { return 1; }
    virtual int SetDirIcon(const char*, const char*) { return 1; }
    virtual int ClearStatus() { return 1; }
    virtual int FillStatus(ZUM_ProcManager*) { return 1; }
    virtual int UpdateStatus(ZOA_ConfigObj*) { return 1; }
    virtual int UpdateStatus(ZUM_ProcManager*) { return 1; }
    virtual int UpdateView() { return 1; }

    ZOA_MultiView* GetPane() const { return m_pane; }
    norv::SideBarHost* GetWindow() const { return m_window; }

protected:
    ZOA_MultiView* m_pane;
    norv::SideBarHost* m_window;
};
