/*
 * Holds one record, m_v, and moves it between callers, copies and a configuration object. Setters
 * fill the fixed text fields through norv::CopyText, and Serialize and Deserialize use the same
 * keys, so a key changed in one must change in the other. A field added to the record needs a line
 * in both to survive storing, while copies take the whole record.
 */
#include "zum/records/ZOA_DiskVolume.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/text/ZOA_Text.h"

ZOA_DiskVolume::ZOA_DiskVolume(const tagZOA_DISK_VOLUME& record) : m_v(record) {
    m_valid = 1;
}

ZOA_DiskVolume& ZOA_DiskVolume::operator=(const ZOA_DiskVolume& other) {
    // The copy constructor comes through here too, so state kept outside m_v must be copied here
    // by hand.
    m_v = other.m_v;
    m_valid = other.m_valid;
    return *this;
}

void ZOA_DiskVolume::SetLabel(const char* text) {
    norv::CopyText(m_v.label, sizeof m_v.label, text);
}
void ZOA_DiskVolume::SetPath(const char* text) {
    norv::CopyText(m_v.path, sizeof m_v.path, text);
}
void ZOA_DiskVolume::SetFileSystem(const char* text) {
    norv::CopyText(m_v.fileSystem, sizeof m_v.fileSystem, text);
}
void ZOA_DiskVolume::SetDescription(const char* text) {
    norv::CopyText(m_v.description, sizeof m_v.description, text);
}
void ZOA_DiskVolume::SetRemoteName(const char* text) {
    norv::CopyText(m_v.remoteName, sizeof m_v.remoteName, text);
}
void ZOA_DiskVolume::SetServerName(const char* text) {
    norv::CopyText(m_v.serverName, sizeof m_v.serverName, text);
}

int ZOA_DiskVolume::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    // The chain stops at the first field that cannot be added; nothing here takes back the fields
    // added before it.
    return obj->AddField("Type", m_v.type) && obj->AddField("Status", m_v.status) &&
                   obj->AddField("ReadOnly", static_cast<int32_t>(m_v.readOnly)) &&
                   obj->AddField("Label", m_v.label) && obj->AddField("Path", m_v.path) &&
                   obj->AddField("FileSystem", m_v.fileSystem) &&
                   obj->AddField("Description", m_v.description) &&
                   obj->AddField("RemoteName", m_v.remoteName) &&
                   obj->AddField("ServerName", m_v.serverName) &&
                   obj->AddField("SerialNumber", m_v.serialNumber) &&
                   obj->AddField("MaxNameLength", m_v.maxNameLength) &&
                   obj->AddField("TotalDiskSpace", m_v.totalDiskSpace) &&
                   obj->AddField("FreeDiskSpace", m_v.freeDiskSpace)
               ? 1
               : 0;
}

int ZOA_DiskVolume::Deserialize(ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    obj->GetField("Type", &m_v.type);
    obj->GetField("Status", &m_v.status);
    int32_t readOnly = 0;
    // Read through a local so that an absent key leaves the flag as it was instead of clearing it
    // to the local's 0.
    if (obj->GetField("ReadOnly", &readOnly)) m_v.readOnly = readOnly;
    obj->GetField("Label", m_v.label, sizeof m_v.label);
    obj->GetField("Path", m_v.path, sizeof m_v.path);
    obj->GetField("FileSystem", m_v.fileSystem, sizeof m_v.fileSystem);
    obj->GetField("Description", m_v.description, sizeof m_v.description);
    obj->GetField("RemoteName", m_v.remoteName, sizeof m_v.remoteName);
    obj->GetField("ServerName", m_v.serverName, sizeof m_v.serverName);
    obj->GetField("SerialNumber", &m_v.serialNumber);
    obj->GetField("MaxNameLength", &m_v.maxNameLength);
    obj->GetField("TotalDiskSpace", &m_v.totalDiskSpace);
    obj->GetField("FreeDiskSpace", &m_v.freeDiskSpace);
    // Missing keys are no failure: an object holding just "Path" changes the path and still gives
    // 1.
    return 1;
}
