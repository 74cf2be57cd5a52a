// The system status pane (side-bar view mode 5): processor and memory use from its monitor, read
// once a second on the GUI thread.
#pragma once

#include "dialogs/panes/ZOA_MultiViewTool.h"
#include "zum/monitors/ZOA_SystemStatusMonitor.h"

class QVBoxLayout;
class ZOA_SystemStatusLabel;

class ZOA_MultiViewSystem : public ZOA_MultiViewTool {
public:
    explicit ZOA_MultiViewSystem(ZOA_MultiView* host);
    // Stops the monitor before anything else goes.
    ~ZOA_MultiViewSystem() override;

    int Init() override;
    int Update();

    ZOA_SystemStatusLabel* GetLabel() const { return m_label; }
    ZOA_SystemStatusMonitor* GetMonitor() { return &m_monitor; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    int m_timerId = 0;
    char m_title[64] = "System Status";
    ZOA_SystemStatusMonitor m_monitor;
    QVBoxLayout* m_layout;
    ZOA_SystemStatusLabel* m_label;
};
