// The disk space pane (side-bar view mode 3): free, used and total space of all disks or of one
// chosen through the label's menu (saved as "CurrentDisk", the disk's name; empty for all disks).
// Changes of free space arrive from the monitor's thread through DiskSpaceChangeCallback; each
// one is shown for one tick ("Disk %s Change", "+" or "-" and the amount), queued ones follow
// one a second.
//
// Threads: the callback and the GUI thread meet in the change queue (at most 32 events wait; the
// rest are dropped) and in the current disk name, which a lock of its own guards. The destructor
// stops the monitor before it drains the queue, so no callback runs against a dying pane.
#pragma once

#include "dialogs/panes/DiskMenu.h"
#include "dialogs/panes/ZOA_MultiViewTool.h"
#include "zoa/threads/ZOA_FastDataQueue.h"
#include "zum/monitors/ZOA_DiskSpaceMonitor.h"

#include <mutex>
#include <utility>
#include <vector>

class QAction;
class QContextMenuEvent;
class QVBoxLayout;
class ZOA_DiskSpaceLabel;

// One change notification, owned by the queue until the GUI thread takes it.
struct tagZOA_SPACE_CHANGE_EVENT {
    uint32_t code = 0;
    char diskName[64] = {};
    uint64_t value1 = 0;
    uint64_t value2 = 0;
    uint64_t value3 = 0; // free space before
    uint64_t value4 = 0; // free space after
};

class ZOA_MultiViewSpace : public ZOA_MultiViewTool {
    Q_OBJECT
public:
    explicit ZOA_MultiViewSpace(ZOA_MultiView* host);
    ~ZOA_MultiViewSpace() override;

    int Init() override;
    int SaveConfig(ZOA_ConfigObj* viewConfig) override;
    int LoadConfig(ZOA_ConfigObj* viewConfig) override;
    int Update();
    // One tick: the next queued change, or the normal figures when none waits.
    void Tick();
    void ShowDiskMenu(QContextMenuEvent* event);
    // The entries ShowDiskMenu offers: (text, disk id), "All Disks" first with id 0.
    norv::DiskMenuItems DiskMenuEntries() const;
    // Runs on the monitor's thread; 1 when the change was queued or is not for the shown disk.
    static int DiskSpaceChangeCallback(uint32_t code, const char* diskName, uint64_t value1, uint64_t value2,
                                       uint64_t value3, uint64_t value4, void* context);

    ZOA_DiskSpaceLabel* GetLabel() const { return m_label; }
    const char* GetTitle() const { return m_title; }
    uint32_t GetQueuedChanges() const { return m_changes.Count(); }

public slots:
    void ViewAllDisks();
    void ViewSpecificDisk(QAction* action);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    int QueueChange(uint32_t code, const char* diskName, uint64_t v1, uint64_t v2, uint64_t v3, uint64_t v4);
    void SetDisk(const char* name);
    void ClearChangeEvents();

    int m_timerId = 0;
    char m_title[64] = "Disk Free Space";
    mutable std::mutex m_diskLock; // m_currentDisk: written by the GUI thread, read by the callback
    char m_currentDisk[64] = {};
    ZOA_FastDataQueue<tagZOA_SPACE_CHANGE_EVENT*> m_changes{64};
    ZOA_DiskSpaceMonitor m_monitor;
    QVBoxLayout* m_layout;
    ZOA_DiskSpaceLabel* m_label;
};
