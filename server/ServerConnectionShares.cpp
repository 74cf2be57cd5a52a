// Network drives, the share list and the disk space monitors of a connection.
//
// norvsrv reaches shares through libsmbclient and mounts nothing: "connecting a network drive"
// checks that the share opens with the account given and keeps the share with its account among
// the configuration's drives, so that later searches of the server reach it. A drive letter is
// kept as the drive's name only. Passwords go to the configuration and the share
// back-end only: never into a reply, a log line or a path.
#include "model/ZOA_DupConfigUser.h"
#include "server/ServerConnection.h"
#include "server/ServerState.h"
#include "server/ShareAccess.h"
#include "server/SpaceMonitors.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/files/SmbClient.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/records/ZOA_NetShareList.h"

#include <cerrno>
#include <memory>
#include <string>

namespace norv {
namespace {

// Handles network shares and space monitors for a client, mostly by editing the shared user
// configuration. Share changes run as callbacks inside EditUserConfig, whose last argument is true
// where the callback alters the configuration and false where it only reads or applies it. The
// share back-end holds credentials of its own, so ShareAccess::Apply brings it in line again after
// a removal, a replaced list or a failed connection. Monitor operations only check rights and pass
// to Monitors(). This helper builds the reply objects: it destroys the object if fill returns 0
// and otherwise hands it to the caller.
template <class Fill> int SharesReply(const char* name, ZOA_ConfigObj** out, Fill fill) {
    auto* object = new ZOA_ConfigObj(name);
    if (!fill(object)) {
        ZOA_Destroy(object);
        return 0;
    }
    *out = object;
    return 1;
}

// "\\host\share" as the protocol writes a share becomes "//host/share"; other forms stay.
std::string ShareFromRemoteName(const char* remote) {
    // A null name becomes an empty string, which the callers then treat like any other name.
    std::string share = remote ? remote : "";
    // Only a name that starts with two backslashes is converted, so a backslash inside a
    // "//host/share" form is left as it is.
    if (share.rfind("\\\\", 0) == 0)
        for (char& c : share)
            if (c == '\\') c = '/';
    // Trailing slashes go so that one share has one spelling: "\\host\share\" becomes
    // "//host/share/" and then "//host/share". The size test keeps a bare "//" whole.
    while (share.size() > 2 && share.back() == '/')
        share.pop_back();
    return share;
}

} // namespace

int ServerConnection::ConnectNetworkDrive(const char* localName, const char* remoteName, const char* userName,
                                          const char* password, uint32_t* status, uint32_t* errorCode) {
    if (!Allowed(kPermConfig, "ConnectNetworkDrive")) return 0;
    const std::string share = ShareFromRemoteName(remoteName);
    *status = 0;
    // The log line leaves the name out because it may contain an account. The return is still 1:
    // the request was answered, with status 0 and EINVAL as the answer.
    if (!SmbClient::IsSharePath(share) || SmbClient::ToUrl(share).empty()) {
        m_state->Debug(4, "ConnectNetworkDrive: not a share path, or one that carries an account");
        *errorCode = EINVAL;
        return 1;
    }
    // Without a user name the password is ignored too, and the share is tried with empty
    // credentials.
    const bool custom = userName && *userName;
    // Has to come before Stat, which opens the share with the credentials registered for it.
    SmbClient::SetCredentials(share, custom ? userName : "", custom && password ? password : "");
    FileStat st;
    // The probe: nothing is written to the configuration unless the share can be reached with this
    // account.
    const int error = SmbClient::Stat(share.c_str(), &st);
    if (error != 0) {
        // The share's earlier account, if any, comes back.
        m_state->EditUserConfig(
            [](ZOA_DupConfigUser* config) {
                ShareAccess::Apply(config);
                return 1;
            },
            false);
        m_state->Debug(4, "ConnectNetworkDrive %s: the share cannot be opened (error %d)", share.c_str(),
                       error);
        *errorCode = static_cast<uint32_t>(error);
        return 1;
    }
    // The callback returns 0 to give up the edit; kept then tells whether the drive was stored.
    const int kept = m_state->EditUserConfig(
        [&](ZOA_DupConfigUser* config) {
            ZOA_NetDiskList* disks = config->GetNetDisks();
            ZOA_NetDisk* disk = nullptr;
            // Looked up without regard to case, so connecting "//HOST/share" after "//host/share"
            // updates the existing drive instead of adding a second one.
            if (!disks->GetDiskNoCase(share.c_str(), &disk)) {
                auto fresh = std::make_unique<ZOA_NetDisk>();
                // Ids start at 1 even if the stored counter is 0. With a counter of 0 and drives 1
                // and 2 present, the loop stops at 3 and the counter becomes 4.
                uint32_t id = std::max<uint32_t>(disks->GetNextDiskId(), 1);
                while (disks->GetListItem(id))
                    ++id;
                fresh->SetDiskId(id);
                fresh->SetShareName(share.c_str());
                // Until AddDisk succeeds the unique_ptr owns the drive and frees it on this
                // return; afterwards the list holds it, hence the release.
                if (!disks->AddDisk(fresh.get())) return 0;
                disk = fresh.release();
                disks->SetNextDiskId(id + 1);
            }
            // No drive letters here: a letter given is kept as the drive's name only.
            disk->SetAssignDriveLetter(localName && *localName ? 1 : 0);
            disk->SetDriveLetter(localName ? localName : "");
            // These fields are set for new and existing drives alike, so reconnecting without an
            // account clears the one kept earlier.
            disk->SetUseCustomLogin(custom ? 1 : 0);
            disk->SetUserName(custom ? userName : "");
            disk->SetPassword(custom && password ? password : "");
            disk->SetStatus(1);
            // Wipes an error code left from an earlier attempt, to match the connected status.
            disk->SetStatusCode(0);
            disk->SetLastConnectTime(ZOA_GetAbsTime());
            return 1;
        },
        true);
    if (!kept) {
        *errorCode = EIO;
        return 1;
    }
    m_state->Debug(3, "network share %s connected by %s%s", share.c_str(), m_account.name.c_str(),
                   custom ? " with its own account" : "");
    *status = 1;
    *errorCode = 0;
    return 1;
}

int ServerConnection::DisconnectNetworkDrive(const char* resourceName, uint32_t force, uint32_t* status,
                                             uint32_t* errorCode) {
    (void)force; // nothing is mounted, so nothing can be busy
    if (!Allowed(kPermConfig, "DisconnectNetworkDrive")) return 0;
    const std::string share = ShareFromRemoteName(resourceName);
    const int removed = m_state->EditUserConfig(
        [&](ZOA_DupConfigUser* config) {
            ZOA_NetDisk* disk = nullptr;
            if (!config->GetNetDisks()->GetDiskNoCase(share.c_str(), &disk)) return 0;
            // The drive's id is read for the removal before Destroy frees it. Taking it off the
            // list first means the list never holds a destroyed drive.
            config->GetNetDisks()->DeleteItem(disk->GetDiskId());
            disk->Destroy();
            // Runs after the removal, so the back-end is set up from the drives that remain.
            ShareAccess::Apply(config);
            return 1;
        },
        true);
    *status = removed ? 1 : 0;
    *errorCode = removed ? 0 : ENOENT;
    if (removed)
        m_state->Debug(3, "network share %s disconnected by %s", share.c_str(), m_account.name.c_str());
    return 1;
}

int ServerConnection::GetAvailableDiskLetters(ZOA_ConfigObj** letters) {
    if (!Allowed(kPermConfig, "GetAvailableDiskLetters")) return 0;
    // Drives have no letters here: the list is empty.
    return SharesReply("Letters", letters, [](ZOA_ConfigObj*) { return 1; });
}

int ServerConnection::GetNetShareList(ZOA_ConfigObj** list) {
    if (!Allowed(kPermConfig, "GetNetShareList")) return 0;
    return SharesReply("NetShareListObj", list, [&](ZOA_ConfigObj* o) {
        // Works on a copy so that removing the passwords below does not touch the stored list, and
        // so that serializing happens outside the edit callback.
        ZOA_NetShareList copy;
        if (!m_state->EditUserConfig(
                [&](ZOA_DupConfigUser* config) { return copy.SetContent(config->GetNetShares()); }, false))
            return 0;
        // Must stay between the copy and Serialize; after it, the passwords would already be in
        // the reply.
        ShareAccess::StripPasswords(&copy);
        return copy.Serialize(o);
    });
}

int ServerConnection::SetNetShareList(ZOA_ConfigObj* list) {
    if (!Allowed(kPermConfig, "SetNetShareList")) return 0;
    ZOA_NetShareList incoming;
    // Read completely before the configuration is opened for editing, so a malformed list changes
    // nothing.
    if (!incoming.Deserialize(list)) {
        m_state->Debug(4, "SetNetShareList: the share list does not read");
        return 0;
    }
    const int set = m_state->EditUserConfig(
        [&](ZOA_DupConfigUser* config) {
            // Needs the stored list as it was, so it has to run before SetContent overwrites it.
            ShareAccess::KeepStoredPasswords(&incoming, config->GetNetShares());
            if (!config->GetNetShares()->SetContent(&incoming)) return 0;
            // Follows SetContent so that the back-end gets the accounts of the new list.
            ShareAccess::Apply(config);
            return 1;
        },
        true);
    if (set)
        m_state->Debug(3, "share list replaced by %s (%u shares)", m_account.name.c_str(), incoming.Count());
    return set;
}

int ServerConnection::GetSpaceMonitorListObj(ZOA_ConfigObj** list, uint32_t addRuntimeData) {
    if (!Allowed(kPermStatus, "GetSpaceMonitorListObj")) return 0;
    // addRuntimeData is reduced to 0 or 1 before it reaches the monitors.
    return SharesReply("SpaceMonListObj", list,
                       [&](ZOA_ConfigObj* o) { return m_state->Monitors().List(o, addRuntimeData ? 1 : 0); });
}

int ServerConnection::GetSpaceMonitorsStatusObj(ZOA_ConfigObj** status) {
    if (!Allowed(kPermStatus, "GetSpaceMonitorsStatusObj")) return 0;
    return SharesReply("MonitorsStatus", status,
                       [&](ZOA_ConfigObj* o) { return m_state->Monitors().StatusObj(o); });
}

int ServerConnection::AddSpaceMonitorObj(ZOA_ConfigObj* monitor) {
    if (!Allowed(kPermConfig, "AddSpaceMonitorObj")) return 0;
    // A path that is already watched is refused here, so changing its monitor goes through
    // SetSpaceMonitorObj with the id.
    if (!m_state->Monitors().Add(monitor)) {
        m_state->Debug(4, "AddSpaceMonitorObj: no path, a watched path, or a form that does not read");
        return 0;
    }
    return 1;
}

int ServerConnection::SetSpaceMonitorObj(uint32_t monitorId, ZOA_ConfigObj* monitor) {
    if (!Allowed(kPermConfig, "SetSpaceMonitorObj")) return 0;
    return m_state->Monitors().Set(monitorId, monitor);
}

int ServerConnection::GetSpaceMonitorObj(uint32_t monitorId, uint32_t addRuntimeData,
                                         ZOA_ConfigObj** monitor) {
    if (!Allowed(kPermStatus, "GetSpaceMonitorObj")) return 0;
    return SharesReply("SpaceMonObj", monitor, [&](ZOA_ConfigObj* o) {
        // An unknown id surfaces as a 0 from Get, and the reply object is then destroyed.
        return m_state->Monitors().Get(monitorId, addRuntimeData ? 1 : 0, o);
    });
}

int ServerConnection::EnableSpaceMonitor(uint32_t monitorId, uint32_t status) {
    if (!Allowed(kPermConfig, "EnableSpaceMonitor")) return 0;
    return m_state->Monitors().Enable(monitorId, status ? 1 : 0);
}

int ServerConnection::EnableAllSpaceMonitors(uint32_t status, uint32_t* monitorCount) {
    if (!Allowed(kPermConfig, "EnableAllSpaceMonitors")) return 0;
    // monitorCount is filled by the monitors themselves; this method does not set it when the
    // right is missing.
    return m_state->Monitors().EnableAll(status ? 1 : 0, monitorCount);
}

int ServerConnection::MoveSpaceMonitorUp(uint32_t monitorId) {
    if (!Allowed(kPermConfig, "MoveSpaceMonitorUp")) return 0;
    // Changes only the order of the monitors, yet needs the configuration right like other edits.
    return m_state->Monitors().MoveUp(monitorId);
}

int ServerConnection::MoveSpaceMonitorDown(uint32_t monitorId) {
    if (!Allowed(kPermConfig, "MoveSpaceMonitorDown")) return 0;
    return m_state->Monitors().MoveDown(monitorId);
}

int ServerConnection::DeleteSpaceMonitor(uint32_t monitorId) {
    if (!Allowed(kPermConfig, "DeleteSpaceMonitor")) return 0;
    return m_state->Monitors().Delete(monitorId);
}

int ServerConnection::DeleteAllSpaceMonitors() {
    if (!Allowed(kPermConfig, "DeleteAllSpaceMonitors")) return 0;
    return m_state->Monitors().DeleteAll();
}

} // namespace norv
