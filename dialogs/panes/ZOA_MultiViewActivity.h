// The disk activity pane (side-bar view mode 4): how busy the disks are and their read and write
// rates, for all disks or one chosen through the label's menu. The choice is saved as
// "CurrentDisk" (the disk's name; empty for all disks).
#pragma once

#include "dialogs/panes/DiskMenu.h"
#include "dialogs/panes/ZOA_MultiViewTool.h"
#include "zum/monitors/ZOA_DiskActivityMonitor.h"

class QAction;
class QContextMenuEvent;
class QVBoxLayout;
class ZOA_DiskActivityLabel;

class ZOA_MultiViewActivity : public ZOA_MultiViewTool {
    Q_OBJECT
public:
    explicit ZOA_MultiViewActivity(ZOA_MultiView* host);
    // Stops the monitor before anything else goes.
    ~ZOA_MultiViewActivity() override;

    int Init() override;
    int SaveConfig(ZOA_ConfigObj* viewConfig) override;
    int LoadConfig(ZOA_ConfigObj* viewConfig) override;
    int Update();
    void ShowDiskMenu(QContextMenuEvent* event);
    // The entries ShowDiskMenu offers: (text, disk id), "All Disks" first with id 0.
    norv::DiskMenuItems DiskMenuEntries() const;

    ZOA_DiskActivityLabel* GetLabel() const { return m_label; }
    const char* GetTitle() const { return m_title; }
    const char* GetCurrentDisk() const { return m_currentDisk; }

public slots:
    void ViewAllDisks();
    void ViewSpecificDisk(QAction* action);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void SetDisk(uint32_t id, const char* name);

    int m_timerId = 0;
    char m_title[64] = "Disk Activity";
    char m_currentDisk[64] = {};
    uint32_t m_currentDiskId = 0;
    ZOA_DiskActivityMonitor m_monitor;
    QVBoxLayout* m_layout;
    ZOA_DiskActivityLabel* m_label;
};
