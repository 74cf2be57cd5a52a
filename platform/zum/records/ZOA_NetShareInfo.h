// One network share of the product's user configuration ("//host/share", "smb://host/share").
// The custom-login password is held only here and stored only in the configuration's keyed store.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

class ZOA_ConfigObj;

// A self-contained value: its texts are arrays, not pointers, so copies share no storage and each
// copy carries its own password, wiped when that copy is destroyed.
class ZOA_NetShareInfo : public ZOA_Object {
public:
    // All other members start from their initializers below: numbers 0, texts empty.
    ZOA_NetShareInfo() { m_valid = 1; }
    ZOA_NetShareInfo(const ZOA_NetShareInfo& other);
    ZOA_NetShareInfo& operator=(const ZOA_NetShareInfo& other);
    ~ZOA_NetShareInfo() override;

    uint32_t GetShareId() const { return m_shareId; }
    // ZOA_NetShareList::AddShare reads the id and the share name when the share is added, so set
    // both before that.
    void SetShareId(uint32_t id) { m_shareId = id; }
    uint32_t GetStatus() const { return m_status; }
    void SetStatus(uint32_t status) { m_status = status; }
    uint64_t GetTotalDiskSpace() const { return m_totalDiskSpace; }
    void SetTotalDiskSpace(uint64_t bytes) { m_totalDiskSpace = bytes; }
    uint64_t GetFreeDiskSpace() const { return m_freeDiskSpace; }
    void SetFreeDiskSpace(uint64_t bytes) { m_freeDiskSpace = bytes; }
    int GetAutoConnect() const { return m_autoConnect; }
    void SetAutoConnect(int value) { m_autoConnect = value; }
    int GetAssignDriveLetter() const { return m_assignDriveLetter; }
    void SetAssignDriveLetter(int value) { m_assignDriveLetter = value; }
    // Points into this object: the text ends with the object and changes with the next
    // SetDriveLetter, assignment or Deserialize. The other text getters work the same way.
    const char* GetDriveLetter() const { return m_driveLetter; }
    void SetDriveLetter(const char* text);
    const char* GetShareName() const { return m_shareName; }
    void SetShareName(const char* text);
    int GetUseCustomLogin() const { return m_useCustomLogin; }
    // Only stores the flag; the user name and password are kept, copied and serialized whatever
    // its value.
    void SetUseCustomLogin(int value) { m_useCustomLogin = value; }
    const char* GetUserName() const { return m_userName; }
    void SetUserName(const char* text);
    const char* GetPassword() const { return m_password; }
    void SetPassword(const char* text);

    // One field per member, named as the member.
    int Serialize(ZOA_ConfigObj* obj) const;
    int Deserialize(ZOA_ConfigObj* obj);

private:
    uint32_t m_shareId = 0;
    uint32_t m_status = 0;
    uint64_t m_totalDiskSpace = 0;
    uint64_t m_freeDiskSpace = 0;
    int m_autoConnect = 0;
    int m_assignDriveLetter = 0;
    char m_driveLetter[ZOA_SHORT_TEXT] = {};
    char m_shareName[ZOA_MAX_NAME] = {};
    int m_useCustomLogin = 0;
    char m_userName[ZOA_MAX_NAME] = {};
    // Overwritten by the destructor over its full size.
    char m_password[ZOA_MAX_NAME] = {};
};
