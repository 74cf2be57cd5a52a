// Enumerates the servers and NAS devices of the network and their shares on a thread of its own,
// behind the progress-object interface, so a progress dialog can follow it.
//
// Servers are the hosts the process knows of (the accounts of the user's shares and drives,
// NORVALE_SMB_HOSTS) and those that announce SMB through DNS-SD, or the hosts named with
// EnumShares. Their shares are listed through libsmbclient. The enumeration mode:
//   0  each share is opened once: only shares this process may enter are available
//   1  the shares are listed only: every share counts as available
// The share back-end serves one caller at a time, so one thread does the work whatever thread
// count is asked for; the count is kept for the progress text only.
//
// Records are owned here and stay until ClearAll or the destructor; callers read them only while
// no enumeration runs (after StopAll).
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_ProgressObj.h"
#include "zoa/threads/ZOA_ThreadObj.h"
#include "zum/net/ZOA_NetEnumServer.h"
#include "zum/net/ZOA_NetEnumShare.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ZOA_NetEnumManager : public ZOA_ProgressObj, public ZOA_ThreadObj {
public:
    ZOA_NetEnumManager();
    ~ZOA_NetEnumManager() override;

    // Prepare the next StartProcess: the whole network with shares, the servers only, or the
    // shares of one more named host. 1, or 0 while an enumeration runs (or for an empty host).
    int EnumNetwork();
    int EnumServers();
    int EnumShares(const char* host);
    // Starts the prepared enumeration; the status text shows while it runs. 1 on success.
    int StartProcess(uint32_t mode, uint32_t threads, const char* statusText);
    // Stops and joins the thread; the results stay. 1.
    int StopAll();

    int SelectAllServers(int flag);
    int SelectAllShares(int flag);
    // Forgets every server and share found (after stopping the thread). 1.
    int ClearAll();
    // Appends every share found, in the order found. 1.
    int FillShareList(ZOA_List<ZOA_NetEnumShare*>* list);
    ZOA_List<ZOA_NetEnumServer*>* GetServerList() { return &m_serverList; }
    // Records found elsewhere (a host or share the user named), added as an enumeration would add
    // them; the server is found by name or made. Null when it cannot be kept.
    ZOA_NetEnumServer* AddServer(const std::string& host);
    ZOA_NetEnumShare* AddShare(ZOA_NetEnumServer* server, const std::string& path, const std::string& name,
                               int available);
    uint32_t GetServerCount() const { return m_serverCount.load(); }
    uint32_t GetShareCount() const { return m_shareCount.load(); }
    uint32_t GetMode() const { return m_mode; }

    uint32_t GetProgress() override { return m_progress.load(); }
    void SetProgress(uint32_t progress) override { m_progress.store(progress); }
    uint32_t GetProcessStatus() override { return m_status.load(); }
    const char* GetStatusString() override;
    void Destroy() override { delete this; }

    uint32_t ThreadFunc() override;

private:
    void SetText(const std::string& text);
    bool Busy() const { return m_status.load() == ZOA_STATUS_RUNNING; }

    bool m_findHosts = false;
    bool m_listShares = false;
    uint32_t m_mode = 0;
    uint32_t m_threads = 1;
    std::mutex m_recordLock; // the records and their lists
    std::vector<std::unique_ptr<ZOA_NetEnumServer>> m_servers;
    std::vector<std::unique_ptr<ZOA_NetEnumShare>> m_shares;
    ZOA_List<ZOA_NetEnumServer*> m_serverList{0};
    std::atomic<uint32_t> m_serverCount{0};
    std::atomic<uint32_t> m_shareCount{0};
    std::atomic<uint32_t> m_status{ZOA_STATUS_IDLE};
    std::atomic<uint32_t> m_progress{0};
    std::mutex m_textLock;
    std::string m_statusText{"Idle"};
    std::string m_statusCopy;
};
