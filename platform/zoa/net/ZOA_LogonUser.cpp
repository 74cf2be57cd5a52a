#include "zoa/net/ZOA_LogonUser.h"

#include "zoa/core/SharedLibrary.h"

#include <security/pam_appl.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// libpam and what it brings (audit, capabilities) are opened at the first logon, not at every start
// of the program (SharedLibrary.h).
struct PamApi {
    decltype(&::pam_start) start = nullptr;
    decltype(&::pam_end) end = nullptr;
    decltype(&::pam_authenticate) authenticate = nullptr;
    decltype(&::pam_acct_mgmt) acct_mgmt = nullptr;
};

const PamApi* LoadPam() {
    // Looked up in the process's global scope, as a linked libpam would be: a library preloaded to
    // stand in for it (pam_wrapper, in the tests) comes first there.
    static const PamApi* const loaded = norv::LoadSharedApi<PamApi>(
        "libpam.so.0", "libpam",
        [](void*, PamApi& api) {
            return norv::BindSymbol(RTLD_DEFAULT, "pam_start", &api.start) &&
                   norv::BindSymbol(RTLD_DEFAULT, "pam_end", &api.end) &&
                   norv::BindSymbol(RTLD_DEFAULT, "pam_authenticate", &api.authenticate) &&
                   norv::BindSymbol(RTLD_DEFAULT, "pam_acct_mgmt", &api.acct_mgmt);
        },
        RTLD_NOW | RTLD_GLOBAL);
    return loaded;
}

// Only once LoadPam succeeded.
const PamApi& Pam() {
    return *LoadPam();
}

constexpr const char* kLogonPamService = "norvale";

// Answers PAM's prompts: the password to a hidden (or echoed) prompt, nothing to messages.
int PamConverse(int count, const pam_message** messages, pam_response** responses, void* data) {
    if (count <= 0 || count > PAM_MAX_NUM_MSG) return PAM_CONV_ERR;
    auto* replies = static_cast<pam_response*>(std::calloc(static_cast<size_t>(count), sizeof(pam_response)));
    if (!replies) return PAM_BUF_ERR;
    const char* password = static_cast<const char*>(data);
    for (int i = 0; i < count; ++i) {
        const int style = messages[i]->msg_style;
        if (style != PAM_PROMPT_ECHO_OFF && style != PAM_PROMPT_ECHO_ON) continue;
        replies[i].resp = strdup(password);
        if (!replies[i].resp) {
            for (int j = 0; j < i; ++j)
                std::free(replies[j].resp);
            std::free(replies);
            return PAM_BUF_ERR;
        }
    }
    *responses = replies;
    return PAM_SUCCESS;
}

uint32_t PamErrno(int pamResult) {
    switch (pamResult) {
    case PAM_AUTH_ERR:
    case PAM_USER_UNKNOWN:
    case PAM_CRED_INSUFFICIENT:
    case PAM_MAXTRIES:
        return EACCES;
    case PAM_ACCT_EXPIRED:
    case PAM_NEW_AUTHTOK_REQD:
    case PAM_PERM_DENIED:
    case PAM_AUTHTOK_EXPIRED:
        return EPERM;
    default:
        return EIO;
    }
}

} // namespace

int ZOA_LogonUser(const char* userName, const char* password, uint32_t flags, uint32_t* error) {
    (void)flags;
    uint32_t ignored = 0;
    if (!error) error = &ignored;
    if (!userName || !*userName || !password || !*password) {
        *error = EINVAL;
        return 0;
    }
    // Without the library nobody can be let in: the logon fails as an error of the system.
    if (!LoadPam()) {
        *error = EIO;
        return 0;
    }
    pam_conv conversation{&PamConverse, const_cast<char*>(password)};
    pam_handle_t* handle = nullptr;
    int result = Pam().start(kLogonPamService, userName, &conversation, &handle);
    if (result != PAM_SUCCESS) {
        *error = EIO;
        if (handle) Pam().end(handle, result);
        return 0;
    }
    result = Pam().authenticate(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
    if (result == PAM_SUCCESS) result = Pam().acct_mgmt(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
    Pam().end(handle, result);
    *error = result == PAM_SUCCESS ? 0 : PamErrno(result);
    return result == PAM_SUCCESS ? 1 : 0;
}
