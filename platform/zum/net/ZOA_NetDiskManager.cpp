/*
 * Connects network drives one after another on a worker thread that starts when a drive is queued
 * and ends when it finds the queue empty. ConnectDisk marks the drive as connecting and queues it,
 * ThreadFunc takes it off the front, and Connect checks the login and writes the outcome into the
 * drive. m_lock guards the queue together with m_active. ConnectDisk refuses drives until
 * StartProcess has been called.
 */
#include "zum/net/ZOA_NetDiskManager.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/files/SmbClient.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/records/ZOA_NetDiskList.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kDiskFailed = 0;
constexpr uint32_t kDiskConnected = 1;
constexpr uint32_t kDiskConnecting = 11;

// The drive's own status text is short: the reason alone; the progress text names the share too.
void MarkFailed(ZOA_NetDisk* disk, uint32_t code, const char* text) {
    disk->SetStatus(kDiskFailed);
    disk->SetStatusCode(code);
    // A cancellation shows the caller's text; other codes are errno values and show the system's
    // wording.
    disk->SetStatusString(code == ECANCELED ? text : std::strerror(static_cast<int>(code)));
    disk->GetProgressObj()->SetStatusString(text);
    disk->GetProgressObj()->SetProcessStatus(ZOA_STATUS_ERROR);
}

} // namespace

ZOA_NetDiskManager::ZOA_NetDiskManager() {
    m_valid = 1;
}

ZOA_NetDiskManager::~ZOA_NetDiskManager() {
    StopAll();
}

int ZOA_NetDiskManager::StartProcess(uint32_t) {
    m_started = 1;
    return 1;
}

int ZOA_NetDiskManager::ConnectDisk(ZOA_NetDisk* disk) {
    if (!m_started || !disk || !*disk->GetShareName()) return 0;
    ZOA_ProgressObjEx* progress = disk->GetProgressObj();
    // The progress object cuts a long text at a whole character.
    progress->SetStatusString((std::string("Connecting to ") + disk->GetShareName() + " ...").c_str());
    progress->SetProgress(0);
    // The connecting state is written before the drive is queued, since afterwards the worker
    // could already be storing a result that this would overwrite.
    disk->SetStatus(kDiskConnecting);
    disk->SetStatusString("Connecting ...");
    progress->SetProcessStatus(ZOA_STATUS_RUNNING);
    std::lock_guard lock(m_lock);
    m_queue.push_back(disk);
    // An active thread looks at the queue again under m_lock before it ends, so it will find this
    // drive.
    if (m_active) return 1;
    // A thread that found the queue empty is on its way out: let it end before the next starts.
    Wait(30000);
    uint32_t error = 0;
    if (Lock(&error)) {
        // The new thread blocks on m_lock until this method returns, so it cannot clear m_active
        // before it is set here.
        m_active = true;
        return 1;
    }
    m_queue.pop_back();
    MarkFailed(disk, error, "Cannot start the connection");
    return 0;
}

int ZOA_NetDiskManager::StopAll() {
    // The join comes before m_lock is taken: ThreadFunc needs that lock to notice the stop, and
    // holding it here would deadlock.
    Unlock("ZOA_NetDiskManager::StopAll");
    std::lock_guard lock(m_lock);
    m_active = false;
    for (ZOA_NetDisk* disk : m_queue)
        MarkFailed(disk, ECANCELED, "Operation Canceled");
    m_queue.clear();
    return 1;
}

uint32_t ZOA_NetDiskManager::ThreadFunc() {
    for (;;) {
        ZOA_NetDisk* disk = nullptr;
        {
            std::lock_guard lock(m_lock);
            // The empty test and the clearing of m_active share one lock; otherwise a drive queued
            // between them would be left without a thread.
            if (m_queue.empty() || IsStopRequested()) {
                m_active = false;
                return 0;
            }
            disk = m_queue.front();
            m_queue.pop_front();
        }
        // Runs without m_lock, so further drives can be queued during a slow login check.
        Connect(disk);
    }
}

void ZOA_NetDiskManager::Connect(ZOA_NetDisk* disk) {
    const std::string share = disk->GetShareName();
    const bool custom = disk->GetUseCustomLogin() != 0;
    const int code = norv::SmbClient::CheckLogin(share, custom ? disk->GetUserName() : "",
                                                 custom ? disk->GetPassword() : "");
    if (code != 0) {
        // With code 13 on Linux the progress text ends in "Permission denied", while the drive's
        // own status text is that reason alone.
        const std::string text = "Cannot connect to " + share + ": " + std::strerror(code);
        ZOA_REPORT(ZOA_LEVEL_NOTICE, "ZOA_NetDiskManager: cannot connect %s (ERR:%d)", share.c_str(), code);
        MarkFailed(disk, static_cast<uint32_t>(code), text.c_str());
        return;
    }
    // Later searches of the share log on with the account that was just checked.
    norv::SmbClient::SetCredentials(share, custom ? disk->GetUserName() : "",
                                    custom ? disk->GetPassword() : "");
    disk->SetStatus(kDiskConnected);
    disk->SetStatusCode(0);
    disk->SetStatusString("Connected");
    disk->SetLastConnectTime(ZOA_GetAbsTime());
    disk->GetProgressObj()->SetStatusString(("Connected to " + share).c_str());
    disk->GetProgressObj()->SetProgress(100);
    disk->GetProgressObj()->SetProcessStatus(ZOA_STATUS_COMPLETED);
}

// Adds accounts without clearing earlier ones, so it belongs after ApplyShareCredentials, which
// clears the back-end first.
void ZOA_NetDiskManager::ApplyCredentials(ZOA_NetDiskList* list) {
    if (!list) return;
    for (auto& item : *list) {
        const ZOA_NetDisk* disk = item.GetData();
        if (!disk || !*disk->GetShareName()) continue;
        if (disk->GetUseCustomLogin())
            norv::SmbClient::SetCredentials(disk->GetShareName(), disk->GetUserName(), disk->GetPassword());
        else
            norv::SmbClient::SetCredentials(disk->GetShareName(), "", "");
    }
}
