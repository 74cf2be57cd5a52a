#include "ServerState.h"

#include "NetFrame.h"
#include "ZOA_Report.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace norv {
namespace {

// Drops every field whose name says it holds a password, at any depth.
void StripPasswords(ZOA_ConfigObj* obj) {
    ZOA_Field* f = obj->GetHead();
    while (f) {
        ZOA_Field* next = f->GetNext();
        if (f->IsObject()) {
            StripPasswords(static_cast<ZOA_ConfigObj*>(f));
        } else if (std::strstr(f->GetName(), "Password") || std::strstr(f->GetName(), "password")) {
            ZOA_Field* removed = nullptr;
            if (obj->RemoveField(f)) removed = f;
            ZOA_Destroy(removed);
        }
        f = next;
    }
}

} // namespace

ServerState::ServerState(ServerSettings settings)
    : m_settings(std::move(settings)), m_debugLog(nullptr, 1000), m_startTime(FileTimeNow()) {
    m_accounts = std::make_unique<AccountStore>(m_settings.configDir + "/norvsrv-accounts",
                                                m_settings.configDir + "/norvsrv-secret.key", m_settings.tcpLoginMode == 2);
    m_debugLog.SetSessionId(static_cast<uint32_t>(m_startTime / 10000000));
}

ServerState::~ServerState() = default;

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
    StripPasswords(out);
    return 1;
}

int ServerState::SetUserConfig(ZOA_ConfigObj* in, uint32_t flags) {
    std::lock_guard<std::mutex> lock(m_configLock);
    // Applied to a copy first: a form that does not read leaves the server's configuration whole.
    std::unique_ptr<ZOA_DupConfigUser> copy(m_userConfig->Clone(&m_productConfig));
    if (!copy || !copy->Deserialize(&m_productConfig, in, flags)) return 0;
    if (!m_userConfig->SetConfig(&m_productConfig, copy.get(), ZOA_DUPCONF_ALL)) return 0;
    return m_userConfig->SaveConfig();
}

int ServerState::IsLockedOut(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_throttleLock);
    auto it = m_failures.find(name);
    return it != m_failures.end() && it->second.count >= 5 && std::chrono::steady_clock::now() < it->second.until;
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
