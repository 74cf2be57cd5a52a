// One mapped network drive of the user configuration: the share, where it is mounted, the login
// used for it, its last known state and the progress of a running connect. The custom-login
// password is held only here and stored only in the configuration's keyed store.
//
// The drive owns a progress object (with its lock) that a connecting thread updates, so it is not
// copyable member by member; SetContent and Clone copy the settings and state through the
// configuration-object form (a copy starts with an idle progress object).
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_ProgressObjEx.h"
#include "zoa/core/ZOA_Types.h"

class ZOA_ConfigObj;

class ZOA_NetDisk : public ZOA_Object {
public:
    // Valid once its progress object is.
    ZOA_NetDisk();
    ~ZOA_NetDisk() override;

    uint32_t GetDiskId() const { return m_diskId; }
    void SetDiskId(uint32_t id) { m_diskId = id; }
    uint32_t GetStatus() const { return m_status; }
    void SetStatus(uint32_t status) { m_status = status; }
    uint32_t GetStatusCode() const { return m_statusCode; }
    void SetStatusCode(uint32_t code) { m_statusCode = code; }
    uint64_t GetTotalDiskSpace() const { return m_totalDiskSpace; }
    void SetTotalDiskSpace(uint64_t bytes) { m_totalDiskSpace = bytes; }
    uint64_t GetFreeDiskSpace() const { return m_freeDiskSpace; }
    void SetFreeDiskSpace(uint64_t bytes) { m_freeDiskSpace = bytes; }
    uint64_t GetLastConnectTime() const { return m_lastConnectTime; }
    void SetLastConnectTime(uint64_t time) { m_lastConnectTime = time; }
    const char* GetStatusString() const { return m_statusString; }
    void SetStatusString(const char* text);
    int GetAssignDriveLetter() const { return m_assignDriveLetter; }
    void SetAssignDriveLetter(int value) { m_assignDriveLetter = value; }
    // On Linux the mount point the share is reached at.
    const char* GetDriveLetter() const { return m_driveLetter; }
    void SetDriveLetter(const char* text);
    const char* GetShareName() const { return m_shareName; }
    void SetShareName(const char* text);
    int GetUseCustomLogin() const { return m_useCustomLogin; }
    void SetUseCustomLogin(int value) { m_useCustomLogin = value; }
    const char* GetUserName() const { return m_userName; }
    void SetUserName(const char* text);
    const char* GetPassword() const { return m_password; }
    void SetPassword(const char* text);

    ZOA_ProgressObjEx* GetProgressObj() { return &m_progress; }
    // 1 for Status 11 and 14 (a connect or disconnect under way).
    int IsBusy() const { return m_status == 11 || m_status == 14 ? 1 : 0; }
    // Qt resource path of the icon of the drive's Status.
    const char* GetStatusIcon() const;

    // One field per member, named as the member; the progress object is not stored.
    int Serialize(ZOA_ConfigObj* obj) const;
    int Deserialize(ZOA_ConfigObj* obj);
    int SetContent(const ZOA_NetDisk* other);
    ZOA_NetDisk* Clone() const;

private:
    uint32_t m_diskId = 0;
    uint32_t m_status = 10;
    uint32_t m_statusCode = 0;
    uint64_t m_totalDiskSpace = 0;
    uint64_t m_freeDiskSpace = 0;
    uint64_t m_lastConnectTime = 0;
    char m_statusString[ZOA_SHORT_TEXT] = {};
    int m_assignDriveLetter = 0;
    char m_driveLetter[ZOA_SHORT_TEXT] = {};
    char m_shareName[ZOA_MAX_NAME] = {};
    int m_useCustomLogin = 0;
    char m_userName[ZOA_MAX_NAME] = {};
    char m_password[ZOA_MAX_NAME] = {};
    ZOA_ProgressObjEx m_progress;
};
