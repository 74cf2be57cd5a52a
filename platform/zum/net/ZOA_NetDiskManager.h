// Connects network drives on a thread of its own. On Linux a network drive is an SMB share
// reached through libsmbclient, nothing is mounted: connecting checks that the share opens with
// the drive's account, on a library context of its own so that an earlier connection of the same
// account never stands in for the check. The drive's progress object follows the connect; its
// texts never carry the password.
#pragma once

#include "zoa/threads/ZOA_ThreadObj.h"

#include <deque>
#include <mutex>

class ZOA_NetDisk;
class ZOA_NetDiskList;

class ZOA_NetDiskManager : public ZOA_ThreadObj {
public:
    ZOA_NetDiskManager();
    ~ZOA_NetDiskManager() override;

    // Readies the manager; flags is not used (callers pass 1). 1.
    int StartProcess(uint32_t flags);
    // Queues a connect of the drive, which must outlive it (or StopAll); 1 when it was queued. The
    // drive's status becomes 11 and its progress object running; at the end the status is 1
    // (connected) or 0 (failed, the code in the drive's status code), the progress completed or failed.
    int ConnectDisk(ZOA_NetDisk* disk);
    // Stops and joins the thread; a connect not yet begun is dropped (its drive marked failed). 1.
    int StopAll();

    // The share back-end's accounts for the drives of list (a drive without its own login as a guest).
    static void ApplyCredentials(ZOA_NetDiskList* list);

    uint32_t ThreadFunc() override;

private:
    void Connect(ZOA_NetDisk* disk);

    int m_started = 0;
    std::mutex m_lock;
    std::deque<ZOA_NetDisk*> m_queue;
    bool m_active = false; // a thread serves the queue
};
