/*
 * Holds the settings and last state of a network drive and moves them through a configuration
 * object, both for storing and for copying. Clone makes a new drive and calls SetContent, which
 * writes the source with Serialize and reads it back with Deserialize. A member left out of either
 * one is therefore lost in copies as well as in storage.
 */
#include "zum/records/ZOA_NetDisk.h"

#include "zum/records/RecordForm.h"

#include <new>
#include <strings.h>

ZOA_NetDisk::ZOA_NetDisk() {
    // Members are built before this body runs, so m_progress can already tell whether it is
    // usable.
    m_valid = m_progress.IsValid();
}

ZOA_NetDisk::~ZOA_NetDisk() {
    // explicit_bzero is used because a plain memset on memory about to go away may be dropped by
    // the compiler.
    explicit_bzero(m_password, sizeof m_password);
}

void ZOA_NetDisk::SetStatusString(const char* text) {
    norv::CopyText(m_statusString, sizeof m_statusString, text);
}
void ZOA_NetDisk::SetDriveLetter(const char* text) {
    norv::CopyText(m_driveLetter, sizeof m_driveLetter, text);
}
void ZOA_NetDisk::SetShareName(const char* text) {
    norv::CopyText(m_shareName, sizeof m_shareName, text);
}
void ZOA_NetDisk::SetUserName(const char* text) {
    norv::CopyText(m_userName, sizeof m_userName, text);
}
void ZOA_NetDisk::SetPassword(const char* text) {
    norv::CopyText(m_password, sizeof m_password, text);
}

const char* ZOA_NetDisk::GetStatusIcon() const {
    // A new drive has Status 10 and gets the idle icon; unlisted numbers get the ask icon.
    switch (m_status) {
    case 0:
        return ":/images/error_16px.png";
    case 1:
    case 26:
        return ":/images/ready_16px.png";
    case 10:
    case 27:
        return ":/images/idle_16px.png";
    case 11:
        return ":/images/bar_16px.png";
    default:
        return ":/images/ask_16px.png";
    }
}

int ZOA_NetDisk::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    // The password is one of the fields, so it is present in whatever object is passed, including
    // the temporary one of SetContent.
    return obj->AddField("DiskId", m_diskId) && obj->AddField("Status", m_status) &&
                   obj->AddField("StatusCode", m_statusCode) &&
                   obj->AddField("TotalDiskSpace", m_totalDiskSpace) &&
                   obj->AddField("FreeDiskSpace", m_freeDiskSpace) &&
                   obj->AddField("LastConnectTime", m_lastConnectTime) &&
                   obj->AddField("StatusString", m_statusString) &&
                   obj->AddField("AssignDriveLetter", int32_t(m_assignDriveLetter)) &&
                   obj->AddField("DriveLetter", m_driveLetter) && obj->AddField("ShareName", m_shareName) &&
                   obj->AddField("UseCustomLogin", int32_t(m_useCustomLogin)) &&
                   obj->AddField("UserName", m_userName) && obj->AddField("Password", m_password)
               ? 1
               : 0;
}

int ZOA_NetDisk::Deserialize(ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    obj->GetField("DiskId", &m_diskId);
    obj->GetField("Status", &m_status);
    obj->GetField("StatusCode", &m_statusCode);
    obj->GetField("TotalDiskSpace", &m_totalDiskSpace);
    obj->GetField("FreeDiskSpace", &m_freeDiskSpace);
    obj->GetField("LastConnectTime", &m_lastConnectTime);
    norv::ReadRecordText(obj, "StatusString", m_statusString, sizeof m_statusString);
    obj->GetField("AssignDriveLetter", &m_assignDriveLetter);
    norv::ReadRecordText(obj, "DriveLetter", m_driveLetter, sizeof m_driveLetter);
    norv::ReadRecordText(obj, "ShareName", m_shareName, sizeof m_shareName);
    obj->GetField("UseCustomLogin", &m_useCustomLogin);
    norv::ReadRecordText(obj, "UserName", m_userName, sizeof m_userName);
    norv::ReadRecordText(obj, "Password", m_password, sizeof m_password);
    return 1;
}

int ZOA_NetDisk::SetContent(const ZOA_NetDisk* other) {
    if (!other) return 0;
    if (other == this) return 1;
    // The progress object takes no part in this, so a connect running on either drive keeps its
    // own progress.
    ZOA_ConfigObj form("NetDisk");
    return other->Serialize(&form) && Deserialize(&form) ? 1 : 0;
}

ZOA_NetDisk* ZOA_NetDisk::Clone() const {
    ZOA_NetDisk* copy = new (std::nothrow) ZOA_NetDisk();
    if (!copy) return nullptr;
    if (!copy->IsValid() || !copy->SetContent(this)) {
        // An invalid or half-filled copy is given up whole, so a caller gets a full copy or null.
        copy->Destroy();
        return nullptr;
    }
    return copy;
}
