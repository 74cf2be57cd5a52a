/*
 * Holds the state that a server's connections share and puts it behind locks: m_configLock for the
 * configuration and the stored commands in it, m_throttleLock for the login throttle. Open builds
 * the parts in order of dependence and must succeed before StartServices or the methods that reach
 * the user configuration are used. A configuration change takes the lock, alters the object in
 * memory and then saves it. A login brackets its password check with BeginLoginAttempt and
 * EndLoginAttempt, which share one table of failures.
 */
#include "server/ServerState.h"

#include "model/ZOA_DupCommand.h"
#include "model/ZOA_DupCommandList.h"
#include "model/ZOA_DupReport.h"
#include "reports/DupReportFiles.h"
#include "reports/ZOA_DupReportIndex.h"
#include "reports/ZOA_DupReportManager.h"
#include "server/BatchStore.h"
#include "server/CommandReportFile.h"
#include "server/CommandStore.h"
#include "server/JobScheduler.h"
#include "server/ReportStore.h"
#include "server/ShareAccess.h"
#include "server/SpaceMonitors.h"
#include "server/StoredSecrets.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zoa/net/NetFrame.h"
#include "zoa/text/Utf8.h"

#include <algorithm>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norv {

ServerState::ServerState(ServerSettings settings)
    : m_settings(std::move(settings)), m_debugLog(nullptr, 1000), m_startTime(FileTimeNow()) {
    // The paths come from m_settings because the settings parameter has already been moved from.
    // The account store is only constructed here; Open loads it.
    m_accounts = std::make_unique<AccountStore>(m_settings.configDir + "/norvsrv-accounts",
                                                m_settings.configDir + "/norvsrv-secret.key",
                                                m_settings.tcpLoginMode == 2);
    m_accounts->SetCheckLimit(m_settings.loginChecksAtOnce);
    m_debugLog.SetSessionId(static_cast<uint32_t>(m_startTime / 10000000));
}

ServerState::~ServerState() {
    // Runs end before the configuration and the report store they use; the scheduler and the
    // monitors start commands, so they end first.
    m_jobs.reset();
    m_monitors.reset();
    m_batches.reset();
    m_commands.reset();
    m_store.reset();
    m_reports.reset();
}

std::unique_ptr<ZOA_DupReport> ServerState::NewReport() {
    // The report is handed pointers to the shared configuration, where CopyForRun makes copies.
    return std::make_unique<ZOA_DupReport>(&m_productConfig, m_userConfig.get(), &m_params);
}

void ServerState::StartServices() {
    // Both objects are created by Open, so calling this before a successful Open would go through
    // null pointers.
    m_jobs->Start();
    m_monitors->Start();
}

int ServerState::EditUserConfig(const std::function<int(ZOA_DupConfigUser*)>& edit, bool save) {
    // The mutex is not recursive, so edit must not call back into a ServerState method that takes
    // m_configLock; the thread would block on itself. Without save, the change stays in memory
    // until some later call saves the configuration.
    std::lock_guard<std::mutex> lock(m_configLock);
    if (!edit(m_userConfig.get())) return 0;
    return save ? m_userConfig->SaveConfig() : 1;
}

int ServerState::CommandNameById(uint32_t id, std::string* name) {
    std::lock_guard<std::mutex> lock(m_configLock);
    ZOA_DupCommand* command = nullptr;
    // The name is copied out while the lock is held, because another connection could delete the
    // command once it is released.
    if (!m_userConfig->GetCommandList()->GetItem(id, &command) || !command) return 0;
    *name = command->GetName();
    return 1;
}

int ServerState::StopAllCommands() {
    // Before Open has created the command store there is nothing to stop, which counts as success.
    return m_commands ? m_commands->StopAll() : 1;
}

uint32_t ServerState::CommandCount() {
    std::lock_guard<std::mutex> lock(m_configLock);
    return m_userConfig->GetCommandList()->Count();
}

int ServerState::CommandName(uint32_t index, std::string* name) {
    std::lock_guard<std::mutex> lock(m_configLock);
    ZOA_DupCommand* command = nullptr;
    // Looks up by position in the list, not by id as CommandNameById does.
    if (!m_userConfig->GetCommandList()->GetItemByPos(index, &command) || !command) return 0;
    *name = command->GetName();
    return 1;
}

int ServerState::CommandId(const std::string& name, uint32_t* id) {
    std::lock_guard<std::mutex> lock(m_configLock);
    auto* item = m_userConfig->GetCommandList()->GetListItem(name.c_str());
    if (!item) return 0;
    *id = item->GetId();
    return 1;
}

int ServerState::AddCommand(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_configLock);
    uint32_t id = 0;
    // An empty or already stored name is refused before the list is touched, so nothing is saved
    // for it. The new id is not returned; a caller gets it from CommandId.
    if (name.empty() || m_userConfig->GetCommandList()->IsCommandExists(name.c_str()) ||
        !m_userConfig->GetCommandList()->AddCommand(name.c_str(), &id))
        return 0;
    return m_userConfig->SaveConfig();
}

int ServerState::DeleteCommand(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_configLock);
    if (!m_userConfig->GetCommandList()->DeleteCommand(name.c_str())) return 0;
    return m_userConfig->SaveConfig();
}

int ServerState::GetCommand(const std::string& name, ZOA_ConfigObj* out) {
    std::lock_guard<std::mutex> lock(m_configLock);
    ZOA_DupCommand* command = nullptr;
    return m_userConfig->GetCommandList()->GetCommand(name.c_str(), &command) && command->Serialize(out);
}

int ServerState::SetCommand(const std::string& name, ZOA_ConfigObj* in) {
    std::lock_guard<std::mutex> lock(m_configLock);
    ZOA_DupCommand* command = nullptr;
    if (!m_userConfig->GetCommandList()->GetCommand(name.c_str(), &command)) return 0;
    // Read into a copy first: a form that does not read leaves the stored command whole, and the
    // stored name stays the list's key.
    std::unique_ptr<ZOA_DupCommand> copy(command->Clone());
    if (!copy || !copy->Deserialize(in)) return 0;
    // A form for command "A" that carries the name "B" still ends up stored as "A".
    copy->SetName(name.c_str());
    ZOA_ConfigObj form("CommandObj");
    // The checked copy goes back through a form into the existing object, so the list keeps the
    // same command object and only its content changes.
    if (!copy->Serialize(&form) || !command->Deserialize(&form)) return 0;
    return m_userConfig->SaveConfig();
}

int ServerState::CommandList(ZOA_ConfigObj* out) {
    std::lock_guard<std::mutex> lock(m_configLock);
    // The lock is held for the whole walk, so the list cannot change under it. A failure part way
    // returns 0 with the earlier entries already in out.
    for (auto* item = m_userConfig->GetCommandList()->GetHead(); item; item = item->GetNext()) {
        ZOA_ConfigObj* entry = out->AddConfigObj("Command");
        if (!entry || !entry->AddField("Id", item->GetId()) ||
            !entry->AddField("Name", item->GetData()->GetName()))
            return 0;
    }
    return 1;
}

int ServerState::CopyForRun(const std::string& name, std::unique_ptr<ZUM_Config>* config,
                            std::unique_ptr<ZOA_DupConfigUser>* userConfig, ZOA_ConfigObj* params,
                            std::unique_ptr<ZOA_DupCommand>* command) {
    std::lock_guard<std::mutex> lock(m_configLock);
    ZOA_DupCommand* stored = nullptr;
    if (!m_userConfig->GetCommandList()->GetCommand(name.c_str(), &stored)) return 0;
    *config = std::make_unique<ZUM_Config>(m_productConfig);
    // Cloned against the product configuration copied just above, not the shared one, so the
    // copies must be made in this order. The run then does not see later edits. On a 0 result some
    // of the output pointers may already be filled.
    userConfig->reset(m_userConfig->Clone(config->get()));
    command->reset(stored->Clone());
    if (!*userConfig || !*command) return 0;
    std::string why;
    if (!PlaceCommandReport(command->get(), m_settings.commandReportsDir, params, &why)) {
        // Debug does not take m_configLock, so it can be called while the lock is held here.
        Debug(4, "command %s: %s", name.c_str(), why.c_str());
        return 0;
    }
    return 1;
}

int ServerState::Open(std::string* why) {
    if (!m_productConfig.Init("norvsrv") || !m_productConfig.LoadConfig()) {
        *why = "cannot load the product configuration";
        return 0;
    }
    m_userConfig = std::make_unique<ZOA_DupConfigUser>(&m_productConfig, nullptr);
    if (!m_userConfig->Init(&m_productConfig, nullptr)) {
        *why = "cannot set up the user configuration";
        return 0;
    }
    uint32_t error = 0;
    if (!m_userConfig->LoadConfig(&m_productConfig, &error)) {
        // Only a configuration that does not exist is replaced by defaults. Any other error stops
        // the start, so that a stored configuration that failed to read is not overwritten.
        if (error != ZOA_ERR_CONFIG_NOT_FOUND) {
            *why = "the server's user configuration cannot be read";
            return 0;
        }
        if (!m_userConfig->InitDefConfig(&m_productConfig) || !m_userConfig->SaveConfig()) {
            *why = "cannot write the default user configuration";
            return 0;
        }
    }
    // The server keeps its reports under its own home, whatever the product's default says.
    char reports[4096] = {};
    if (!ZOA_GetReportsDir(reports, sizeof reports)) {
        *why = "no reports directory";
        return 0;
    }
    m_userConfig->SetReportsDirectory(reports);
    // The fallback can be filled in only now that the reports directory is known; CopyForRun
    // passes this setting on when it places a command's report.
    if (m_settings.commandReportsDir.empty()) m_settings.commandReportsDir = reports;
    m_reports = std::make_unique<ZOA_DupReportManager>(&m_productConfig, m_userConfig.get(), &m_params);
    if (!m_reports->Init()) {
        *why = "cannot open the report store";
        return 0;
    }
    // The store is built on the report manager, so it comes after the manager's Init.
    m_store = std::make_unique<ReportStore>(m_reports.get(), &m_productConfig, m_userConfig.get(), &m_params,
                                            m_settings.dataDir + "/transfer", m_settings.maxUpload);
    if (!m_store->Open(why)) return 0;
    m_commands = std::make_unique<CommandStore>(this);
    m_commands->StartWatcher();
    ShareAccess::Apply(m_userConfig.get());
    m_batches = std::make_unique<BatchStore>(this);
    m_jobs = std::make_unique<JobScheduler>(this);
    m_monitors = std::make_unique<SpaceMonitors>(this);
    // Accounts load last, and their result is the result of Open.
    return m_accounts->Load(why);
}

void ServerState::Debug(uint32_t level, const char* format, ...) {
    char raw[1024];
    va_list args;
    va_start(args, format);
    // A longer message is cut to 1023 characters and the terminating null.
    std::vsnprintf(raw, sizeof raw, format, args);
    va_end(args);
    // Lines carry names that clients chose; the debug log reaches administrators' terminals.
    std::string text = EscapeControlText(raw);
    m_debugLog.AddMessage(level, "norvsrv", text.c_str());
    // The text goes in as an argument, not as the format, so a percent sign in a client's name is
    // printed and not interpreted.
    ZOA_REPORT(static_cast<int>(level), "%s", text.c_str());
}

uint32_t ServerState::ProductType() {
    std::lock_guard<std::mutex> lock(m_configLock);
    return m_productConfig.GetProductType();
}

int ServerState::GetProductConfig(ZOA_ConfigObj* out) {
    std::lock_guard<std::mutex> lock(m_configLock);
    return m_productConfig.Serialize(out);
}

int ServerState::GetUserConfig(ZOA_ConfigObj* out) {
    std::lock_guard<std::mutex> lock(m_configLock);
    if (!m_userConfig->Serialize(out)) return 0;
    // Done on the form, so the live configuration keeps its passwords.
    StripSecrets(out);
    return 1;
}

int ServerState::SetUserConfig(ZOA_ConfigObj* in, uint32_t flags) {
    std::lock_guard<std::mutex> lock(m_configLock);
    // Applied to a copy first: a form that does not read leaves the server's configuration whole.
    std::unique_ptr<ZOA_DupConfigUser> copy(m_userConfig->Clone(&m_productConfig));
    // What GetUserConfig gave out came without passwords: an empty one keeps the stored secret.
    ZOA_ConfigObj stored("Config");
    // Serialized directly because GetUserConfig would strip the very secrets needed here and would
    // try to take the held lock again. The secrets must be merged into the incoming form before
    // the copy reads it.
    if (!m_userConfig->Serialize(&stored)) return 0;
    KeepStoredSecrets(stored, in);
    if (!copy || !copy->Deserialize(&m_productConfig, in, flags)) return 0;
    if (!m_userConfig->SetConfig(&m_productConfig, copy.get(), ZOA_DUPCONF_ALL)) return 0;
    return m_userConfig->SaveConfig();
}

// Differs from the two-argument form in that a successful edit is saved without asking; the same
// rule against calling back into locked methods applies.
int ServerState::EditUserConfig(const std::function<int(ZOA_DupConfigUser*)>& edit) {
    std::lock_guard<std::mutex> lock(m_configLock);
    return edit(m_userConfig.get()) && m_userConfig->SaveConfig();
}

namespace {

// Failures of one pair that cost no delay, the first delay (doubling with each failure after) and
// its ceiling, and how long an entry outlives its delay.
constexpr uint32_t kFreeFailures = 3;
constexpr auto kFirstDelay = std::chrono::seconds(1);
constexpr auto kMaxDelay = std::chrono::seconds(300);
constexpr auto kForgetAfter = std::chrono::minutes(15);
// How long an attempt waits for others of the same pair to finish before it is refused.
constexpr auto kTurnWait = std::chrono::seconds(10);

std::string ThrottleKey(const std::string& address, const std::string& name) {
    // The newline keeps the parts apart: "ab" with "c" and "a" with "bc" would otherwise share one
    // key.
    return address + '\n' + name;
}

} // namespace

// The caller must hold m_throttleLock. Expired entries go first, then those with the earliest
// forget time until there is room for one more.
void ServerState::PruneLoginTable(std::chrono::steady_clock::time_point now) {
    for (auto it = m_failures.begin(); it != m_failures.end();)
        it = now >= it->second.forget && !it->second.checking ? m_failures.erase(it) : std::next(it);
    // Still full: the entry nearest its end goes, so the table never grows past its cap.
    while (m_failures.size() >= m_settings.loginTableCap) {
        auto oldest = m_failures.end();
        for (auto it = m_failures.begin(); it != m_failures.end(); ++it)
            if (!it->second.checking &&
                (oldest == m_failures.end() || it->second.forget < oldest->second.forget))
                oldest = it;
        // Entries with a check under way are kept, because EndLoginAttempt must find them to count
        // the check down. When only such entries remain, there is nothing to evict.
        if (oldest == m_failures.end()) break;
        m_failures.erase(oldest);
    }
}

int ServerState::BeginLoginAttempt(const std::string& address, const std::string& name, uint32_t* wait,
                                   uint32_t* priority) {
    std::unique_lock<std::mutex> lock(m_throttleLock);
    const std::string key = ThrottleKey(address, name);
    // A turn that does not come within this time is a refusal, so no agent waits for ever.
    const auto giveUp = std::chrono::steady_clock::now() + kTurnWait;
    for (;;) {
        auto now = std::chrono::steady_clock::now();
        // Looked up afresh on each pass, since the lock is released during the wait and the entry
        // may have been erased by a successful login meanwhile.
        auto it = m_failures.find(key);
        if (it == m_failures.end()) {
            if (m_failures.size() >= m_settings.loginTableCap) PruneLoginTable(now);
            it = m_failures.emplace(key, Failures{}).first;
            it->second.forget = now + kForgetAfter;
        }
        Failures& f = it->second;
        if (now < f.until) {
            // Rounded up, so 0.2 seconds left is reported as 1. A wait of 0 therefore marks a turn
            // that did not come, not a running delay.
            auto left = std::chrono::ceil<std::chrono::seconds>(f.until - now);
            if (wait) *wait = static_cast<uint32_t>(left.count());
            return 0;
        }
        // Failures use up the parallel checks: with none, three may run at once, with one failure
        // two, and from two failures on a single one.
        const uint32_t turns = f.count < kFreeFailures ? kFreeFailures - f.count : 1;
        if (f.checking < turns) {
            if (priority) *priority = f.count + f.checking;
            ++f.checking;
            return 1;
        }
        // Releases the lock while waiting. The deadline was fixed before the loop, so repeated
        // wakeups do not extend it.
        if (m_throttleTurn.wait_until(lock, giveUp) == std::cv_status::timeout) {
            if (wait) *wait = 0;
            return 0;
        }
    }
}

void ServerState::EndLoginAttempt(const std::string& address, const std::string& name, int succeeded) {
    {
        std::lock_guard<std::mutex> lock(m_throttleLock);
        auto it = m_failures.find(ThrottleKey(address, name));
        if (it == m_failures.end()) return;
        Failures& f = it->second;
        if (f.checking) --f.checking;
        auto now = std::chrono::steady_clock::now();
        if (succeeded) {
            f.count = 0;
            f.until = now;
        } else {
            ++f.count;
            auto delay = std::chrono::steady_clock::duration::zero();
            if (f.count >= kFreeFailures) {
                // The third failure gives 1 second, the fourth 2, the eleventh 256, and from the
                // twelfth on the 300-second ceiling holds. Capping the doublings at 16 keeps the
                // shift within 32 bits however high the count climbs.
                uint32_t doublings = std::min<uint32_t>(f.count - kFreeFailures, 16);
                delay =
                    std::min<std::chrono::steady_clock::duration>(kFirstDelay * (1u << doublings), kMaxDelay);
            }
            f.until = now + delay;
        }
        f.forget = f.until + kForgetAfter;
        // If other checks of the pair are still running, the entry stays so that their results can
        // be recorded.
        if (succeeded && !f.checking) m_failures.erase(it);
    }
    // All pairs wait on the one condition variable, so waking a single thread could pick one whose
    // pair has no free turn.
    m_throttleTurn.notify_all();
}

namespace {

// ".stor-" and 16 hex digits and ".tmp": the name a keyed-store save writes before its rename.
bool IsStoreTempName(const std::string& name) {
    // The length of 26 is tested first, which puts the digits at positions 6 to 21 and the ending
    // at 22.
    if (name.size() != 6 + 16 + 4 || name.compare(0, 6, ".stor-") != 0 || name.compare(22, 4, ".tmp") != 0)
        return false;
    // The cast matters: isxdigit is undefined for negative values, which a plain char may hold.
    for (size_t i = 6; i < 22; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

} // namespace

void ServerState::RemoveSaveDebris() {
    if (!m_reports) return;
    // Held for the whole scan, so a report cannot enter the index between the lookup and the
    // removal of its file.
    auto lock = m_reports->LockIndex();
    ZOA_DupReportIndex* index = m_reports->GetReportIndex();
    const std::string dir = index->GetReportsDirectory();
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* listing = dirFd >= 0 ? fdopendir(dirFd) : nullptr;
    if (!listing) {
        // Once fdopendir succeeds the listing owns the descriptor and closedir closes it; only
        // when fdopendir fails must it be closed here.
        if (dirFd >= 0) ::close(dirFd);
        return;
    }
    std::vector<std::string> temporary, empty;
    while (dirent* e = readdir(listing)) {
        const std::string name = e->d_name;
        uint32_t id = 0;
        bool temp = IsStoreTempName(name);
        // Only the store's own exact name: "report_" and the id in six or more digits.
        bool report = !temp && ParseStoredReportName(name, &id);
        if (!temp && !report) continue;
        struct stat st {};
        // Symbolic links are examined as themselves and skipped, like directories and other
        // non-regular files.
        if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        ZOA_DupReportInfo* info = nullptr;
        // A report file is kept if it has content or the index knows its id; a temporary file goes
        // whatever its size.
        if (report && (st.st_size != 0 || index->GetItem(id, &info))) continue;
        // Only names that were really removed are counted for the log line.
        if (unlinkat(dirFd, name.c_str(), 0) == 0) (temp ? temporary : empty).push_back(name);
    }
    closedir(listing);
    if (!temporary.empty() || !empty.empty())
        Debug(3,
              "removed %zu temporary file(s) and %zu empty report file(s) that interrupted saves left in %s",
              temporary.size(), empty.size(), dir.c_str());
}

} // namespace norv
