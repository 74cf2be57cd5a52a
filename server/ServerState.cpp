#include "server/ServerState.h"

#include "model/ZOA_DupCommand.h"
#include "model/ZOA_DupCommandList.h"
#include "model/ZOA_DupReport.h"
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

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace norv {

ServerState::ServerState(ServerSettings settings)
    : m_settings(std::move(settings)), m_debugLog(nullptr, 1000), m_startTime(FileTimeNow()) {
    m_accounts = std::make_unique<AccountStore>(m_settings.configDir + "/norvsrv-accounts",
                                                m_settings.configDir + "/norvsrv-secret.key",
                                                m_settings.tcpLoginMode == 2);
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
    return std::make_unique<ZOA_DupReport>(&m_productConfig, m_userConfig.get(), &m_params);
}

void ServerState::StartServices() {
    m_jobs->Start();
    m_monitors->Start();
}

int ServerState::EditUserConfig(const std::function<int(ZOA_DupConfigUser*)>& edit, bool save) {
    std::lock_guard<std::mutex> lock(m_configLock);
    if (!edit(m_userConfig.get())) return 0;
    return save ? m_userConfig->SaveConfig() : 1;
}

int ServerState::CommandNameById(uint32_t id, std::string* name) {
    std::lock_guard<std::mutex> lock(m_configLock);
    ZOA_DupCommand* command = nullptr;
    if (!m_userConfig->GetCommandList()->GetItem(id, &command) || !command) return 0;
    *name = command->GetName();
    return 1;
}

int ServerState::StopAllCommands() {
    return m_commands ? m_commands->StopAll() : 1;
}

uint32_t ServerState::CommandCount() {
    std::lock_guard<std::mutex> lock(m_configLock);
    return m_userConfig->GetCommandList()->Count();
}

int ServerState::CommandName(uint32_t index, std::string* name) {
    std::lock_guard<std::mutex> lock(m_configLock);
    ZOA_DupCommand* command = nullptr;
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
    copy->SetName(name.c_str());
    ZOA_ConfigObj form("CommandObj");
    if (!copy->Serialize(&form) || !command->Deserialize(&form)) return 0;
    return m_userConfig->SaveConfig();
}

int ServerState::CommandList(ZOA_ConfigObj* out) {
    std::lock_guard<std::mutex> lock(m_configLock);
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
    userConfig->reset(m_userConfig->Clone(config->get()));
    command->reset(stored->Clone());
    if (!*userConfig || !*command) return 0;
    std::string why;
    if (!PlaceCommandReport(command->get(), m_settings.commandReportsDir, params, &why)) {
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
    if (m_settings.commandReportsDir.empty()) m_settings.commandReportsDir = reports;
    m_reports = std::make_unique<ZOA_DupReportManager>(&m_productConfig, m_userConfig.get(), &m_params);
    if (!m_reports->Init()) {
        *why = "cannot open the report store";
        return 0;
    }
    m_store = std::make_unique<ReportStore>(m_reports.get(), &m_productConfig, m_userConfig.get(), &m_params,
                                            m_settings.dataDir + "/transfer", m_settings.maxUpload);
    if (!m_store->Open(why)) return 0;
    m_commands = std::make_unique<CommandStore>(this);
    m_commands->StartWatcher();
    ShareAccess::Apply(m_userConfig.get());
    m_batches = std::make_unique<BatchStore>(this);
    m_jobs = std::make_unique<JobScheduler>(this);
    m_monitors = std::make_unique<SpaceMonitors>(this);
    return m_accounts->Load(why);
}

void ServerState::Debug(uint32_t level, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    m_debugLog.AddMessage(level, "norvsrv", text);
    ZOA_REPORT(static_cast<int>(level), "%s", text);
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
    StripSecrets(out);
    return 1;
}

int ServerState::SetUserConfig(ZOA_ConfigObj* in, uint32_t flags) {
    std::lock_guard<std::mutex> lock(m_configLock);
    // Applied to a copy first: a form that does not read leaves the server's configuration whole.
    std::unique_ptr<ZOA_DupConfigUser> copy(m_userConfig->Clone(&m_productConfig));
    // What GetUserConfig gave out came without passwords: an empty one keeps the stored secret.
    ZOA_ConfigObj stored("Config");
    if (!m_userConfig->Serialize(&stored)) return 0;
    KeepStoredSecrets(stored, in);
    if (!copy || !copy->Deserialize(&m_productConfig, in, flags)) return 0;
    if (!m_userConfig->SetConfig(&m_productConfig, copy.get(), ZOA_DUPCONF_ALL)) return 0;
    return m_userConfig->SaveConfig();
}

int ServerState::EditUserConfig(const std::function<int(ZOA_DupConfigUser*)>& edit) {
    std::lock_guard<std::mutex> lock(m_configLock);
    return edit(m_userConfig.get()) && m_userConfig->SaveConfig();
}

int ServerState::IsLockedOut(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_throttleLock);
    auto it = m_failures.find(name);
    return it != m_failures.end() && it->second.count >= 5 &&
           std::chrono::steady_clock::now() < it->second.until;
}

void ServerState::NoteFailure(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_throttleLock);
    Failures& f = m_failures[name];
    ++f.count;
    // Five failures in a row lock the name out for a minute.
    if (f.count >= 5) f.until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
}

void ServerState::NoteSuccess(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_throttleLock);
    m_failures.erase(name);
}

} // namespace norv
