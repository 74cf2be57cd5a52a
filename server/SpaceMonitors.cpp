/*
 * Measures free space on the configured paths from a background thread and starts stored commands
 * when an action's condition begins to hold. Run alternates between CheckDue and a sleep of the
 * length it returns. CheckDue picks the due monitors inside one configuration edit, measures them
 * outside it, and stores the readings in a second edit. The public calls work on the same list
 * through EditUserConfig, and those that add, change or switch monitors call Wake afterwards so
 * that the thread looks again early.
 */
#include "server/SpaceMonitors.h"

#include "model/ZOA_DupConfigUser.h"
#include "server/CommandStore.h"
#include "server/ServerState.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/records/ZOA_SpaceMonList.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/statvfs.h>

namespace norv {
namespace {

// Upper limit of one sleep, so that list changes made without Wake are still noticed after a few
// seconds.
constexpr std::chrono::milliseconds kLongestWait(5000);

// A period of zero would make the monitor due on every pass and the wait zero, leaving the thread
// to spin.
std::chrono::seconds MonitorPeriod(const ZOA_SpaceMon* monitor) {
    return std::chrono::seconds(monitor->GetFrequency() ? monitor->GetFrequency() : 60);
}

// Whether an action's condition holds for a reading.
bool ActionHolds(const ZOA_SpaceMonAction* action, uint64_t freeBytes, double freePercent) {
    // Units other than 1 and 2 compare the percentage.
    double value = freePercent;
    if (action->GetCondUnits() == 1)
        value = static_cast<double>(freeBytes) / (1024.0 * 1024.0);
    else if (action->GetCondUnits() == 2)
        value = static_cast<double>(freeBytes) / (1024.0 * 1024.0 * 1024.0);
    const double limit = action->GetCondValue();
    // Both comparisons are strict, so a value equal to the limit does not hold. With units 2,
    // 5368709120 free bytes give 5.0: type 0 holds for a limit of 6 but not for 5.
    return action->GetCondType() == 1 ? value > limit : value < limit;
}

} // namespace

SpaceMonitors::SpaceMonitors(ServerState* state) : m_state(state) {}

// The flag is set before Wake so that the woken thread sees it. The join waits for a pass in
// progress, including a blocked read, because the thread uses this object's members. If Start was
// never called there is nothing to join.
SpaceMonitors::~SpaceMonitors() {
    m_stop = true;
    Wake();
    if (m_thread.joinable()) m_thread.join();
}

// To be called once: assigning to a std::thread that is still running ends the process.
void SpaceMonitors::Start() {
    m_thread = std::thread([this] { Run(); });
}

void SpaceMonitors::Wake() {
    {
        // Taking the lock closes the gap between the thread testing its condition and going to
        // sleep; a notification sent in that gap would otherwise be lost.
        std::lock_guard<std::mutex> lock(m_wakeLock);
        m_changed = true;
    }
    m_wake.notify_all();
}

void SpaceMonitors::Run() {
    while (!m_stop) {
        const std::chrono::milliseconds wait = CheckDue();
        std::unique_lock<std::mutex> lock(m_wakeLock);
        // A Wake that came during CheckDue has left m_changed set, so this returns at once. The
        // steady clock keeps the sleep independent of changes to the system time.
        m_wake.wait_until(lock, std::chrono::steady_clock::now() + wait,
                          [this] { return m_stop.load() || m_changed; });
        m_changed = false;
    }
}

SpaceMonitors::Reading SpaceMonitors::Read(const std::string& path) {
    Reading r;
    struct statvfs vfs {};
    // On failure the sizes stay 0 and only the error is meaningful; errno is saved before another
    // call can overwrite it.
    if (::statvfs(path.c_str(), &vfs) != 0) {
        r.error = errno;
        return r;
    }
    // statvfs counts blocks in units of f_frsize. Widening before the multiplication avoids
    // overflow where the fields are 32 bits wide.
    r.total = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
    // f_bavail leaves out blocks reserved for privileged users, so this is the space ordinary
    // processes can use.
    r.free = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    r.readOnly = (vfs.f_flag & ST_RDONLY) != 0;
    return r;
}

void SpaceMonitors::Apply(ZOA_SpaceMon* monitor, const Reading& r, uint64_t now,
                          std::vector<std::string>* starts) {
    monitor->SetUpdateTime(now);
    // A failed reading leaves the last sizes and the triggered marks as they were, so a brief
    // outage does not make an action fire again.
    if (r.error) {
        monitor->SetStatus(0);
        monitor->SetStatusString(std::strerror(r.error));
        monitor->AddError();
        // A maximum of 0 turns automatic disabling off. With a maximum of 3, the third failure in
        // a row disables the monitor, since a good reading sets the count back to 0.
        if (monitor->GetAutoDisable() && monitor->GetMaxErrorCount() &&
            monitor->GetErrorCount() >= monitor->GetMaxErrorCount())
            monitor->SetEnabled(0);
        return;
    }
    // A file system that reports no blocks gets 0 percent instead of a division by zero.
    const double percent = r.total ? 100.0 * static_cast<double>(r.free) / static_cast<double>(r.total) : 0.0;
    monitor->SetStatus(1);
    monitor->SetStatusString("Ok");
    monitor->SetErrorCount(0);
    monitor->SetTotalDiskSpace(r.total);
    monitor->SetFreeDiskSpace(r.free);
    monitor->SetFreeSpacePercent(percent);
    monitor->SetReadOnly(r.readOnly ? 1 : 0);
    for (auto& item : *monitor->GetActionList()) {
        ZOA_SpaceMonAction* action = item.GetData();
        const bool holds = ActionHolds(action, r.free, percent);
        // Only the change from not holding to holding fires. For "below 10 percent", readings of
        // 12, 9, 8, 11 and 9 fire at both nines but not at 8.
        if (holds && !action->IsTriggered()) {
            action->SetTriggered(1);
            action->SetTriggerTime(now);
            action->AddTrigger();
            // The name is only collected here; CheckDue starts the command once the configuration
            // edit is over.
            if (action->GetExecuteCommand() && *action->GetCommandName())
                starts->push_back(action->GetCommandName());
        } else if (!holds && action->IsTriggered()) {
            action->SetTriggered(0);
        }
    }
}

std::chrono::milliseconds SpaceMonitors::CheckDue() {
    using Clock = std::chrono::steady_clock;
    // Holds copies of the id and path rather than a monitor pointer, because the list may change
    // between the two edits.
    struct Due {
        uint32_t id;
        std::string path;
        Reading reading;
    };
    std::vector<Due> due;
    std::chrono::milliseconds wait = kLongestWait;
    const Clock::time_point now = Clock::now();
    m_state->EditUserConfig(
        [&](ZOA_DupConfigUser* config) {
            for (auto& item : *config->GetSpaceMonitors()) {
                ZOA_SpaceMon* monitor = item.GetData();
                if (!monitor->IsEnabled()) {
                    // Forgetting the due time makes the monitor due on the first pass after it is
                    // enabled again.
                    m_next.erase(monitor->GetMonitorId());
                    continue;
                }
                auto next = m_next.find(monitor->GetMonitorId());
                if (next != m_next.end() && next->second > now) {
                    // The cast cuts off fractions, so 1500.4 ms left becomes 1500; the added
                    // millisecond keeps the thread from waking just before the monitor is due.
                    wait = std::min(
                        wait, std::chrono::duration_cast<std::chrono::milliseconds>(next->second - now) +
                                  std::chrono::milliseconds(1));
                    continue;
                }
                due.push_back({monitor->GetMonitorId(), monitor->GetPath(), {}});
                // Counted from this pass, not from the previous due time, so a late pass is not
                // followed by a burst of catch-up readings.
                m_next[monitor->GetMonitorId()] = now + MonitorPeriod(monitor);
                wait = std::min(
                    wait, std::chrono::duration_cast<std::chrono::milliseconds>(MonitorPeriod(monitor)));
            }
            return 1;
        },
        false);
    // A path on a hung network mount may block: read outside the configuration's lock.
    for (Due& d : due)
        d.reading = Read(d.path);
    std::vector<std::string> starts;
    std::vector<std::string> triggered;
    m_state->EditUserConfig(
        [&](ZOA_DupConfigUser* config) {
            ZOA_SpaceMonList* list = config->GetSpaceMonitors();
            const uint64_t stamp = ZOA_GetAbsTime();
            for (const Due& d : due) {
                ZOA_SpaceMon* monitor = nullptr;
                // Changed or removed meanwhile: the reading belongs to no monitor any more.
                if (!list->GetMonitor(d.id, &monitor) || d.path != monitor->GetPath() ||
                    !monitor->IsEnabled())
                    continue;
                // Apply adds to starts only for commands to run, so growth shows that this monitor
                // queued one; its path is noted once however many were queued.
                const size_t before = starts.size();
                Apply(monitor, d.reading, stamp, &starts);
                if (starts.size() != before) triggered.push_back(d.path);
            }
            if (!due.empty()) list->UpdateMonitorsStatus();
            list->GetReady()->Set();
            return 1;
        },
        false);
    for (const std::string& path : triggered)
        m_state->Debug(3, "space monitor %s: an action's condition holds", path.c_str());
    // Runs after the edit has returned, so starting a command does not hold up the configuration.
    // A name queued by two actions is started twice.
    for (const std::string& name : starts) {
        uint32_t task = 0;
        if (m_state->Commands().Start(name, 0, &task))
            m_state->Debug(3, "space monitor started command %s (task %u)", name.c_str(), task);
        else
            m_state->Debug(4, "space monitor: command %s cannot start", name.c_str());
    }
    return wait;
}

int SpaceMonitors::List(ZOA_ConfigObj* out, int addRuntimeData) {
    return m_state->EditUserConfig(
        [&](ZOA_DupConfigUser* config) { return config->GetSpaceMonitors()->Serialize(out, addRuntimeData); },
        false);
}

int SpaceMonitors::StatusObj(ZOA_ConfigObj* out) {
    return m_state->EditUserConfig(
        [&](ZOA_DupConfigUser* config) {
            ZOA_SpaceMonList* list = config->GetSpaceMonitors();
            uint32_t enabled = 0;
            // Counted in a pass of its own because the total is written ahead of the per-monitor
            // entries.
            for (auto& item : *list)
                enabled += item.GetData()->IsEnabled() ? 1 : 0;
            if (!out->AddField("MonitorsStatus", list->GetMonitorsStatus()) ||
                !out->AddField("MonitorCount", list->Count()) || !out->AddField("EnabledMonitors", enabled))
                return 0;
            for (auto& item : *list) {
                const ZOA_SpaceMon* m = item.GetData();
                ZOA_ConfigObj* entry = out->AddConfigObj(std::to_string(m->GetMonitorId()).c_str());
                if (!entry || !entry->AddField("Path", m->GetPath()) ||
                    !entry->AddField("Enabled", uint32_t(m->IsEnabled())) ||
                    !entry->AddField("Status", m->GetStatus()) ||
                    !entry->AddField("StatusString", m->GetStatusString()) ||
                    !entry->AddField("UpdateTime", m->GetUpdateTime()) ||
                    !entry->AddField("TotalDiskSpace", m->GetTotalDiskSpace()) ||
                    !entry->AddField("FreeDiskSpace", m->GetFreeDiskSpace()) ||
                    !entry->AddField("FreeSpacePercent", m->GetFreeSpacePercent()) ||
                    !entry->AddField("ErrorCount", m->GetErrorCount()))
                    return 0;
            }
            return 1;
        },
        false);
}

int SpaceMonitors::Add(ZOA_ConfigObj* in) {
    auto monitor = std::make_unique<ZOA_SpaceMon>();
    // The input is read before the configuration is entered, so a form that does not read changes
    // nothing.
    if (!monitor->Deserialize(in, 0) || !*monitor->GetPath()) return 0;
    const int added = m_state->EditUserConfig(
        [&](ZOA_DupConfigUser* config) {
            ZOA_SpaceMonList* list = config->GetSpaceMonitors();
            if (list->IsMonitorExists(monitor->GetPath())) return 0;
            // Ids start at 1, and ids in use are skipped: with a next id of 4 while 4 and 5 exist,
            // the new monitor gets 6 and the next id becomes 7.
            uint32_t id = std::max<uint32_t>(list->GetNextMonitorId(), 1);
            while (list->GetListItem(id))
                ++id;
            monitor->SetMonitorId(id);
            if (!list->AddMonitor(monitor.get())) return 0;
            // Ownership passes to the list only once AddMonitor has succeeded; on the earlier
            // returns the unique_ptr still frees the monitor.
            monitor.release();
            list->SetNextMonitorId(id + 1);
            list->UpdateMonitorsStatus();
            return 1;
        },
        true);
    // Called after the edit, so the woken thread finds the new monitor in the list.
    if (added) Wake();
    return added;
}

int SpaceMonitors::Set(uint32_t id, ZOA_ConfigObj* in) {
    // Reading into a temporary leaves the stored monitor untouched when the input is bad.
    ZOA_SpaceMon read;
    if (!read.Deserialize(in, 0) || !*read.GetPath()) return 0;
    const int set = m_state->EditUserConfig(
        [&](ZOA_DupConfigUser* config) {
            ZOA_SpaceMonList* list = config->GetSpaceMonitors();
            auto* item = list->GetListItem(id);
            if (!item) return 0;
            // Another monitor of the same path would make the list's names ambiguous.
            auto* other = list->GetListItem(read.GetPath());
            // Finding the monitor itself is fine: that is an update which keeps its path.
            if (other && other != item) return 0;
            ZOA_SpaceMon* monitor = item->GetData();
            if (!monitor->SetContent(&read)) return 0;
            // The id given by the caller stays in force, whatever id the input carried.
            monitor->SetMonitorId(id);
            // List items are looked up by path as well, so the item's name has to follow a changed
            // path.
            list->SetItemName(id, read.GetPath());
            list->UpdateMonitorsStatus();
            return 1;
        },
        true);
    if (set) Wake();
    return set;
}

int SpaceMonitors::Get(uint32_t id, int addRuntimeData, ZOA_ConfigObj* out) {
    return m_state->EditUserConfig(
        [&](ZOA_DupConfigUser* config) {
            ZOA_SpaceMon* monitor = nullptr;
            return config->GetSpaceMonitors()->GetMonitor(id, &monitor) &&
                   monitor->Serialize(out, addRuntimeData);
        },
        false);
}

int SpaceMonitors::Enable(uint32_t id, int enabled) {
    const int done = m_state->EditUserConfig(
        [&](ZOA_DupConfigUser* config) {
            ZOA_SpaceMon* monitor = nullptr;
            if (!config->GetSpaceMonitors()->GetMonitor(id, &monitor)) return 0;
            monitor->SetEnabled(enabled ? 1 : 0);
            // Without the reset, a monitor disabled for too many errors would be switched off
            // again by its first new failure.
            if (enabled) monitor->SetErrorCount(0);
            config->GetSpaceMonitors()->UpdateMonitorsStatus();
            return 1;
        },
        true);
    if (done) Wake();
    return done;
}

// The count reported is the length of the whole list, including monitors that already had the
// requested setting.
int SpaceMonitors::EnableAll(int enabled, uint32_t* count) {
    const int done = m_state->EditUserConfig(
        [&](ZOA_DupConfigUser* config) {
            ZOA_SpaceMonList* list = config->GetSpaceMonitors();
            for (auto& item : *list) {
                item.GetData()->SetEnabled(enabled ? 1 : 0);
                if (enabled) item.GetData()->SetErrorCount(0);
            }
            *count = list->Count();
            list->UpdateMonitorsStatus();
            return 1;
        },
        true);
    if (done) Wake();
    return done;
}

// Order has no bearing on when a monitor is due, so the thread is not woken.
int SpaceMonitors::MoveUp(uint32_t id) {
    return m_state->EditUserConfig(
        [&](ZOA_DupConfigUser* config) { return config->GetSpaceMonitors()->MoveItemUp(id); }, true);
}

int SpaceMonitors::MoveDown(uint32_t id) {
    return m_state->EditUserConfig(
        [&](ZOA_DupConfigUser* config) { return config->GetSpaceMonitors()->MoveItemDown(id); }, true);
}

int SpaceMonitors::Delete(uint32_t id) {
    return m_state->EditUserConfig(
        [&](ZOA_DupConfigUser* config) {
            ZOA_SpaceMon* monitor = nullptr;
            // The list hands the removed monitor back, and it is destroyed here. A reading under
            // way for it is discarded, since CheckDue no longer finds its id.
            if (!config->GetSpaceMonitors()->DeleteItem(id, &monitor)) return 0;
            monitor->Destroy();
            config->GetSpaceMonitors()->UpdateMonitorsStatus();
            return 1;
        },
        true);
}

int SpaceMonitors::DeleteAll() {
    return m_state->EditUserConfig(
        [&](ZOA_DupConfigUser* config) {
            config->GetSpaceMonitors()->ClearAll();
            config->GetSpaceMonitors()->UpdateMonitorsStatus();
            return 1;
        },
        true);
}

} // namespace norv
