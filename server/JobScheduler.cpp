/*
 * Starts the commands of periodic jobs when they fall due. The jobs live in the user configuration
 * and are reached through EditUserConfig; the scheduler itself keeps only its thread and wake
 * state. The thread alternates between StartDue, which starts what is due and says how long to
 * sleep, and a wait that Wake can cut short. Methods that change the job list call Wake, because
 * the current sleep was worked out from the old list.
 */
#include "server/JobScheduler.h"

#include "model/ZOA_DupConfigUser.h"
#include "server/CommandStore.h"
#include "server/ServerState.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/records/ZOA_PeriodicJobs.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace norv {
namespace {

// The longest wait before the wall clock is read again.
constexpr std::chrono::milliseconds kLongestWait(5000);

} // namespace

JobScheduler::JobScheduler(ServerState* state) : m_state(state) {}

// m_stop is set before Wake, so the thread finds it set when it wakes and leaves without another
// StartDue.
JobScheduler::~JobScheduler() {
    m_stop = true;
    Wake();
    if (m_thread.joinable()) m_thread.join();
}

void JobScheduler::Start() {
    // A job marked running when the server stopped is not running now.
    m_state->EditUserConfig(
        [](ZOA_DupConfigUser* config) {
            for (auto& item : *config->GetPeriodicJobs())
                item.GetData()->SetRunning(0);
            return 1;
        },
        false);
    // Jobs missed while the server was down start before it serves anyone.
    const std::chrono::milliseconds first = StartDue();
    m_thread = std::thread([this, first] { Run(first); });
}

// The flag is set under m_wakeLock so that a change cannot slip in between the thread's check and
// its sleep; a change made while StartDue runs is remembered and ends the next wait at once.
void JobScheduler::Wake() {
    {
        std::lock_guard<std::mutex> lock(m_wakeLock);
        m_changed = true;
    }
    m_wake.notify_all();
}

void JobScheduler::Run(std::chrono::milliseconds wait) {
    while (!m_stop) {
        {
            std::unique_lock<std::mutex> lock(m_wakeLock);
            m_wake.wait_until(lock, std::chrono::steady_clock::now() + wait,
                              [this] { return m_stop.load() || m_changed; });
            m_changed = false;
        }
        if (!m_stop) wait = StartDue();
    }
}

// Due jobs are collected and marked inside the edit, but their commands are started after it has
// returned, since starting goes back to the server state for names and configuration copies. Only
// copies of names and ids leave the edit, so a job deleted meanwhile does no harm.
std::chrono::milliseconds JobScheduler::StartDue() {
    struct Due {
        std::string job;
        std::vector<uint32_t> commands;
    };
    std::vector<Due> due;
    std::chrono::milliseconds wait = kLongestWait;
    const uint64_t now = ZOA_GetAbsTime();
    m_state->EditUserConfig(
        [&](ZOA_DupConfigUser* config) {
            for (auto& item : *config->GetPeriodicJobs()) {
                ZOA_PeriodicJob* job = item.GetData();
                uint64_t left = 0;
                // A job for which no time left can be worked out is neither started nor counted
                // for the wait.
                if (!job->CalcTimeLeftAt(now, &left)) continue;
                // For example, 25,000 ticks left are 2.5 ms: 25,000 / 10,000 + 1 gives 3 ms. A job
                // ten minutes away leaves the wait at 5,000 ms.
                if (left > 0) {
                    // Ticks of 100 ns, rounded up so that the wake is not early.
                    wait = std::min(wait, std::chrono::milliseconds(left / 10000 + 1));
                    continue;
                }
                Due d{job->GetJobName(), {}};
                for (auto& command : *job->GetScheduledCommands())
                    d.commands.push_back(command.GetData());
                // The job counts as started before its commands are tried, so one that is missing
                // or already running is logged and skipped, not retried until the job is due
                // again.
                job->SetLastStartTime(now);
                job->SetStartNow(0);
                due.push_back(std::move(d));
            }
            return due.empty() ? 0 : 1;
        },
        true);
    for (const Due& d : due) {
        m_state->Debug(3, "periodic job %s started", d.job.c_str());
        for (uint32_t id : d.commands) {
            std::string name;
            uint32_t task = 0;
            if (!m_state->CommandNameById(id, &name))
                m_state->Debug(4, "periodic job %s: there is no command %u", d.job.c_str(), id);
            else if (!m_state->Commands().Start(name, 0, &task))
                m_state->Debug(4, "periodic job %s: command %s cannot start (it may be running)",
                               d.job.c_str(), name.c_str());
            else
                m_state->Debug(3, "periodic job %s started command %s (task %u)", d.job.c_str(), name.c_str(),
                               task);
        }
    }
    // After a start the wait is 0: the next round works out the time left from the new start
    // times.
    return due.empty() ? wait : std::chrono::milliseconds(0);
}

// The answer goes into *status; the return value only tells whether the configuration could be
// asked.
int JobScheduler::Exists(const std::string& name, uint32_t* status) {
    return m_state->EditUserConfig(
        [&](ZOA_DupConfigUser* config) {
            *status = config->GetPeriodicJobs()->IsJobExists(name.c_str());
            return 1;
        },
        false);
}

int JobScheduler::List(ZOA_ConfigObj* out) {
    return m_state->EditUserConfig(
        [&](ZOA_DupConfigUser* config) { return config->GetPeriodicJobs()->Serialize(out); }, false);
}

// Returns 0 for an empty name, one of ZOA_MAX_NAME bytes or more, a form that does not read, or a
// taken name. The running mark and last start time in the client's form are discarded.
int JobScheduler::Add(const std::string& name, ZOA_ConfigObj* in) {
    if (name.empty() || name.size() >= ZOA_MAX_NAME) return 0;
    auto job = std::make_unique<ZOA_PeriodicJob>();
    if (!job->Deserialize(in)) return 0;
    job->SetJobName(name.c_str());
    job->SetRunning(0);
    job->SetLastStartTime(0);
    if (job->GetStartMode() != ZOA_JOB_START_INTERVAL && !job->GetStartNow())
        job->SetLastStartTime(ZOA_GetAbsTime());
    const int added = m_state->EditUserConfig(
        [&](ZOA_DupConfigUser* config) {
            ZOA_PeriodicJobs* jobs = config->GetPeriodicJobs();
            if (jobs->IsJobExists(name.c_str())) return 0;
            uint32_t id = std::max<uint32_t>(jobs->GetNextJobId(), 1);
            // Skips ids still in use: with next id 3 and jobs 3 and 4 present, the new job gets 5
            // and the next id becomes 6. An unset next id of 0 starts at 1.
            while (jobs->GetListItem(id))
                ++id;
            job->SetJobId(id);
            if (!jobs->AddJob(job.get())) return 0;
            // The list owns the job only once AddJob succeeded; on each earlier return the
            // unique_ptr still frees it.
            job.release();
            jobs->SetNextJobId(id + 1);
            return 1;
        },
        true);
    if (added) {
        m_state->Debug(3, "periodic job %s added", name.c_str());
        Wake();
    }
    return added;
}

int JobScheduler::Get(uint32_t id, ZOA_ConfigObj* out) {
    return m_state->EditUserConfig(
        [&](ZOA_DupConfigUser* config) {
            ZOA_PeriodicJob* job = nullptr;
            return config->GetPeriodicJobs()->GetJob(id, &job) && job->Serialize(out);
        },
        false);
}

// Reads the form into a separate job first, so an unreadable one leaves the stored job unchanged.
int JobScheduler::Set(uint32_t id, ZOA_ConfigObj* in) {
    ZOA_PeriodicJob read;
    if (!read.Deserialize(in)) return 0;
    const int set = m_state->EditUserConfig(
        [&](ZOA_DupConfigUser* config) {
            ZOA_PeriodicJob* job = nullptr;
            if (!config->GetPeriodicJobs()->GetJob(id, &job)) return 0;
            // Id, name and last start time belong to the server, not to the form. They are saved
            // before SetContent overwrites the job and put back afterwards; the name is copied
            // because the job's own text may change.
            const std::string name = job->GetJobName();
            const uint64_t last = job->GetLastStartTime();
            if (!job->SetContent(&read)) return 0;
            job->SetJobId(id);
            job->SetJobName(name.c_str());
            job->SetLastStartTime(last);
            job->SetRunning(0);
            return 1;
        },
        true);
    if (set) Wake();
    return set;
}

int JobScheduler::Delete(uint32_t id) {
    const int deleted = m_state->EditUserConfig(
        [&](ZOA_DupConfigUser* config) {
            ZOA_PeriodicJob* job = nullptr;
            // DeleteItem takes the job off the list and hands it back, so it has to be destroyed
            // here.
            if (!config->GetPeriodicJobs()->DeleteItem(id, &job)) return 0;
            job->Destroy();
            return 1;
        },
        true);
    if (deleted) Wake();
    return deleted;
}

int JobScheduler::DeleteAll() {
    const int deleted = m_state->EditUserConfig(
        [](ZOA_DupConfigUser* config) { return config->GetPeriodicJobs()->ClearAll(); }, true);
    if (deleted) Wake();
    return deleted;
}

} // namespace norv
