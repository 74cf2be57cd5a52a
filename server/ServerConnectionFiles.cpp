// The server's file system and share access as a norvsrv connection offers them: browsing a
// directory and recording a network share are for administrators only. This host has no drive
// letters: a mapped share is recorded (with its credentials, in the 0600 user configuration) for
// the host's share access, under the drive letter the client named.
#include "server/ServerConnection.h"
#include "server/ServerState.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/files/ZOA_Directory.h"
#include "zoa/text/ZOA_Text.h"
#include "zum/records/ZOA_NetShareInfo.h"
#include "zum/records/ZOA_NetShareList.h"

#include <cerrno>
#include <cstring>
#include <memory>

namespace norv {
namespace {

// "\\host\share", "//host/share" or "smb://host/share", with a host and a share name.
int IsShareName(const char* name) {
    const char* rest = nullptr;
    if (std::strncmp(name, "\\\\", 2) == 0 || std::strncmp(name, "//", 2) == 0)
        rest = name + 2;
    else if (std::strncmp(name, "smb://", 6) == 0)
        rest = name + 6;
    if (!rest || !*rest) return 0;
    const char* split = std::strpbrk(rest, "\\/");
    return split && split != rest && split[1] != 0;
}

} // namespace

int ServerConnection::GetDirectory(const char* path, const char* filter, uint32_t flags, uint32_t level,
                                   uint32_t updateAttributes, uint32_t* statusCode,
                                   ZOA_ConfigObj** directory) {
    (void)level;
    if (!Allowed(kPermAdmin, "GetDirectory")) return 0;
    ZOA_Directory listing;
    uint32_t error = 0;
    if (updateAttributes) flags |= ZOA_DIR_PARSE_INFO;
    if (!listing.Parse(path, filter, flags, &error)) {
        m_state->Debug(4, "GetDirectory: %s cannot be listed (%s)", path,
                       std::strerror(static_cast<int>(error)));
        return 0;
    }
    auto object = std::make_unique<ZOA_ConfigObj>("DirectoryObj");
    if (!listing.Serialize(object.get())) return 0;
    *statusCode = 1;
    *directory = object.release();
    return 1;
}

int ServerConnection::GetAvailableDiskLetters(ZOA_ConfigObj** letters) {
    if (!Allowed(kPermStatus, "GetAvailableDiskLetters")) return 0;
    *letters = new ZOA_ConfigObj("Letters");
    return 1;
}

int ServerConnection::ConnectNetworkDrive(const char* localName, const char* remoteName, const char* userName,
                                          const char* password, uint32_t* status, uint32_t* errorCode) {
    if (!Allowed(kPermAdmin, "ConnectNetworkDrive")) return 0;
    if (!IsShareName(remoteName)) {
        *status = 0;
        *errorCode = EINVAL;
        return 1;
    }
    int recorded = m_state->EditUserConfig([&](ZOA_DupConfigUser* config) {
        ZOA_NetShareList* shares = config->GetNetShares();
        ZOA_NetShareInfo* share = nullptr;
        std::unique_ptr<ZOA_NetShareInfo> added;
        if (!shares->GetShare(remoteName, &share)) {
            added = std::make_unique<ZOA_NetShareInfo>();
            share = added.get();
            share->SetShareId(shares->GetNextShareId());
            share->SetShareName(remoteName);
        }
        share->SetAutoConnect(1);
        share->SetAssignDriveLetter(localName[0] ? 1 : 0);
        share->SetDriveLetter(localName);
        share->SetUseCustomLogin(userName[0] ? 1 : 0);
        share->SetUserName(userName);
        share->SetPassword(password);
        if (added) {
            if (!shares->AddShare(added.get())) return 0;
            added.release();
            shares->SetNextShareId(shares->GetNextShareId() + 1);
        }
        return 1;
    });
    *status = recorded ? 1 : 0;
    *errorCode = recorded ? 0 : EIO;
    // The share's name only: its credentials stay in the configuration.
    m_state->Debug(recorded ? 3 : 5, "share %s %s by %s", remoteName, recorded ? "recorded" : "not recorded",
                   m_account.name.c_str());
    return 1;
}

} // namespace norv
