/*
 * Finds servers and their shares on one worker thread and keeps the records for the dialogs. A
 * prepare call sets m_findHosts and m_listShares, StartProcess launches the thread, and ThreadFunc
 * gathers hosts, then lists each server's shares through AddServer and AddShare. Progress, status
 * and counts are atomics that can be polled during the run, while m_recordLock guards the records
 * and m_textLock the status text. Results add up over several runs until ClearAll.
 */
#include "zum/net/ZOA_NetEnumManager.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/net/ZOA_NetEnum.h"

#include <cinttypes>
#include <cstdio>

ZOA_NetEnumManager::ZOA_NetEnumManager() {
    m_valid = 1;
}

ZOA_NetEnumManager::~ZOA_NetEnumManager() {
    // The thread uses the members, so it is joined before they are destroyed.
    Unlock("ZOA_NetEnumManager");
}

int ZOA_NetEnumManager::EnumNetwork() {
    if (Busy()) return 0;
    m_findHosts = true;
    m_listShares = true;
    return 1;
}

int ZOA_NetEnumManager::EnumServers() {
    if (Busy()) return 0;
    m_findHosts = true;
    m_listShares = false;
    return 1;
}

int ZOA_NetEnumManager::EnumShares(const char* host) {
    if (Busy() || !host || !*host) return 0;
    m_listShares = true;
    // The host is recorded at once, and the thread later picks it up from m_servers.
    return AddServer(host) ? 1 : 0;
}

ZOA_NetEnumServer* ZOA_NetEnumManager::AddServer(const std::string& host) {
    std::lock_guard lock(m_recordLock);
    for (const auto& server : m_servers)
        if (host == server->GetName()) return server.get();
    auto server = std::make_unique<ZOA_NetEnumServer>(host.c_str());
    // The list takes a raw pointer and goes first: if it fails, the unique_ptr frees the record
    // and neither container holds it.
    if (!m_serverList.AddItemToTail(server.get(), server->GetName())) return nullptr;
    m_servers.push_back(std::move(server));
    m_serverCount.store(static_cast<uint32_t>(m_servers.size()));
    return m_servers.back().get();
}

ZOA_NetEnumShare* ZOA_NetEnumManager::AddShare(ZOA_NetEnumServer* server, const std::string& path,
                                               const std::string& name, int available) {
    if (!server) return nullptr;
    std::lock_guard lock(m_recordLock);
    m_shares.push_back(std::make_unique<ZOA_NetEnumShare>(server, path, name, available));
    m_shareCount.store(static_cast<uint32_t>(m_shares.size()));
    return m_shares.back().get();
}

int ZOA_NetEnumManager::StartProcess(uint32_t mode, uint32_t threads, const char* statusText) {
    if (Busy() || (!m_findHosts && !m_listShares)) return 0;
    // A thread that ended by itself is joined before the next one starts.
    Unlock("ZOA_NetEnumManager::StartProcess");
    m_mode = mode;
    // A request for zero threads is kept as one.
    m_threads = threads ? threads : 1;
    m_progress.store(0);
    SetText(statusText && *statusText ? statusText : "Searching Network ...");
    // Set before the thread starts, because a quick run could otherwise have its final status
    // overwritten with running.
    m_status.store(ZOA_STATUS_RUNNING);
    uint32_t error = 0;
    if (!Lock(&error)) {
        m_status.store(ZOA_STATUS_ERROR);
        SetText(ZOA_STATUS_TEXT_FAILED);
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_NetEnumManager::StartProcess: cannot start a thread (ERR:%" PRIu32 ")", error);
        return 0;
    }
    return 1;
}

int ZOA_NetEnumManager::StopAll() {
    Unlock("ZOA_NetEnumManager::StopAll");
    uint32_t running = ZOA_STATUS_RUNNING;
    // Only a status still at running becomes canceled; a run that completed or failed before the
    // join keeps its result.
    m_status.compare_exchange_strong(running, ZOA_STATUS_CANCELED);
    return 1;
}

uint32_t ZOA_NetEnumManager::ThreadFunc() {
    if (m_findHosts) {
        std::vector<std::string> hosts;
        norv::ListKnownHosts(&hosts);
        for (const std::string& host : hosts)
            AddServer(host);
    }
    // The pointers are copied under the lock and used without it, since AddShare takes the same
    // non-recursive mutex. They stay valid when m_servers grows, because the vector moves the
    // unique_ptrs and not the servers.
    std::vector<ZOA_NetEnumServer*> servers;
    {
        std::lock_guard lock(m_recordLock);
        for (const auto& server : m_servers)
            servers.push_back(server.get());
    }
    if (m_listShares) {
        size_t done = 0;
        for (ZOA_NetEnumServer* server : servers) {
            // A stop is noticed between servers, so a listing already under way finishes first.
            if (IsStopRequested()) {
                m_status.store(ZOA_STATUS_CANCELED);
                SetText(ZOA_STATUS_TEXT_CANCELED);
                return 0;
            }
            std::vector<norv::HostShare> found;
            const int code = norv::ListHostShares(server->GetName(), m_mode == 0, &found);
            // A failure is kept on its server and the loop goes on, so the run still ends as
            // completed.
            server->SetError(static_cast<uint32_t>(code));
            server->SetShareCount(static_cast<uint32_t>(found.size()));
            if (code != 0)
                ZOA_REPORT(ZOA_LEVEL_NOTICE, "ZOA_NetEnumManager: cannot list the shares of %s (ERR:%d)",
                           server->GetName(), code);
            for (const norv::HostShare& share : found)
                AddShare(server, share.path, share.name, share.available ? 1 : 0);
            // With three servers the progress goes 33, 66, 100.
            m_progress.store(static_cast<uint32_t>(++done * 100 / servers.size()));
        }
    }
    char text[ZOA_MAX_NAME];
    // One server and three shares give "Found 1 Server and 3 Shares"; the counts include records
    // from earlier runs.
    std::snprintf(text, sizeof text, "Found %" PRIu32 " Server%s and %" PRIu32 " Share%s",
                  m_serverCount.load(), m_serverCount.load() == 1 ? "" : "s", m_shareCount.load(),
                  m_shareCount.load() == 1 ? "" : "s");
    SetText(text);
    m_progress.store(100);
    m_status.store(ZOA_STATUS_COMPLETED);
    return 0;
}

int ZOA_NetEnumManager::SelectAllServers(int flag) {
    std::lock_guard lock(m_recordLock);
    for (const auto& server : m_servers)
        server->SetSelected(flag);
    return 1;
}

int ZOA_NetEnumManager::SelectAllShares(int flag) {
    std::lock_guard lock(m_recordLock);
    for (const auto& share : m_shares)
        share->SetSelected(flag);
    return 1;
}

int ZOA_NetEnumManager::ClearAll() {
    StopAll();
    std::lock_guard lock(m_recordLock);
    // Pointers go before what they point to: the list refers to the servers, and each share holds
    // a pointer to its server.
    m_serverList.Clear();
    m_shares.clear();
    m_servers.clear();
    m_serverCount.store(0);
    m_shareCount.store(0);
    // With both flags off, StartProcess returns 0 until a prepare call is made again.
    m_findHosts = false;
    m_listShares = false;
    m_status.store(ZOA_STATUS_IDLE);
    return 1;
}

int ZOA_NetEnumManager::FillShareList(ZOA_List<ZOA_NetEnumShare*>* list) {
    if (!list) return 0;
    std::lock_guard lock(m_recordLock);
    for (const auto& share : m_shares)
        if (!list->AddItemToTail(share.get(), share->GetPath())) return 0;
    return 1;
}

const char* ZOA_NetEnumManager::GetStatusString() {
    std::lock_guard lock(m_textLock);
    // The caller gets a pointer into a separate copy, which the worker's SetText leaves alone; the
    // next call of this method replaces it.
    m_statusCopy = m_statusText;
    return m_statusCopy.c_str();
}

void ZOA_NetEnumManager::SetText(const std::string& text) {
    std::lock_guard lock(m_textLock);
    m_statusText = text;
}
