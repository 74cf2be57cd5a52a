/*
 * Copies, wipes and stores one share record, whose texts sit in fixed arrays inside the object.
 * The copy constructor goes through the assignment operator, so the list of copied members exists
 * once. Serialize and Deserialize use the same field names, so a name changed in one must change
 * in the other or stored values no longer reach their member.
 */
#include "zum/records/ZOA_NetShareInfo.h"

#include "zum/records/RecordForm.h"

#include <cstring>
#include <strings.h>

// The member initializers run first, so the assignment works on a fully initialized object.
ZOA_NetShareInfo::ZOA_NetShareInfo(const ZOA_NetShareInfo& other) : ZOA_Object() {
    *this = other;
}

// Copies member by member, so a member added to the class must be added here too or both kinds of
// copy lose it.
ZOA_NetShareInfo& ZOA_NetShareInfo::operator=(const ZOA_NetShareInfo& other) {
    if (this == &other) return *this;
    m_valid = other.m_valid;
    m_shareId = other.m_shareId;
    m_status = other.m_status;
    m_totalDiskSpace = other.m_totalDiskSpace;
    m_freeDiskSpace = other.m_freeDiskSpace;
    m_autoConnect = other.m_autoConnect;
    m_assignDriveLetter = other.m_assignDriveLetter;
    // The whole array is copied, not only the text up to its terminator, so the target keeps no
    // remains of a longer earlier value.
    std::memcpy(m_driveLetter, other.m_driveLetter, sizeof m_driveLetter);
    std::memcpy(m_shareName, other.m_shareName, sizeof m_shareName);
    m_useCustomLogin = other.m_useCustomLogin;
    std::memcpy(m_userName, other.m_userName, sizeof m_userName);
    std::memcpy(m_password, other.m_password, sizeof m_password);
    return *this;
}

ZOA_NetShareInfo::~ZOA_NetShareInfo() {
    // A plain memset on an object about to die may be dropped by the optimizer; explicit_bzero is
    // not.
    explicit_bzero(m_password, sizeof m_password);
}

void ZOA_NetShareInfo::SetDriveLetter(const char* text) {
    norv::CopyText(m_driveLetter, sizeof m_driveLetter, text);
}
void ZOA_NetShareInfo::SetShareName(const char* text) {
    norv::CopyText(m_shareName, sizeof m_shareName, text);
}
void ZOA_NetShareInfo::SetUserName(const char* text) {
    norv::CopyText(m_userName, sizeof m_userName, text);
}
void ZOA_NetShareInfo::SetPassword(const char* text) {
    norv::CopyText(m_password, sizeof m_password, text);
}

// The chain stops at the first field that cannot be added and gives 0; fields added before that
// stay in obj.
int ZOA_NetShareInfo::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    return obj->AddField("ShareId", m_shareId) && obj->AddField("Status", m_status) &&
                   obj->AddField("TotalDiskSpace", m_totalDiskSpace) &&
                   obj->AddField("FreeDiskSpace", m_freeDiskSpace) &&
                   obj->AddField("AutoConnect", int32_t(m_autoConnect)) &&
                   obj->AddField("AssignDriveLetter", int32_t(m_assignDriveLetter)) &&
                   obj->AddField("DriveLetter", m_driveLetter) && obj->AddField("ShareName", m_shareName) &&
                   obj->AddField("UseCustomLogin", int32_t(m_useCustomLogin)) &&
                   obj->AddField("UserName", m_userName) && obj->AddField("Password", m_password)
               ? 1
               : 0;
}

// Results of the single reads are not checked, so a missing field does not fail the record; only a
// null obj gives 0.
int ZOA_NetShareInfo::Deserialize(ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    obj->GetField("ShareId", &m_shareId);
    obj->GetField("Status", &m_status);
    obj->GetField("TotalDiskSpace", &m_totalDiskSpace);
    obj->GetField("FreeDiskSpace", &m_freeDiskSpace);
    obj->GetField("AutoConnect", &m_autoConnect);
    obj->GetField("AssignDriveLetter", &m_assignDriveLetter);
    norv::ReadRecordText(obj, "DriveLetter", m_driveLetter, sizeof m_driveLetter);
    norv::ReadRecordText(obj, "ShareName", m_shareName, sizeof m_shareName);
    obj->GetField("UseCustomLogin", &m_useCustomLogin);
    norv::ReadRecordText(obj, "UserName", m_userName, sizeof m_userName);
    norv::ReadRecordText(obj, "Password", m_password, sizeof m_password);
    return 1;
}
