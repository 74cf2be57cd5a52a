// One disk volume of a computer, as a server lists them for its clients.
// Texts are cut to their fields and always terminated. Plain data: copies are whole copies.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/files/ZOA_DiskVolumes.h"

class ZOA_ConfigObj;

class ZOA_DiskVolume : public ZOA_Object {
public:
    ZOA_DiskVolume() { m_valid = 1; }
    explicit ZOA_DiskVolume(const tagZOA_DISK_VOLUME& record);
    ZOA_DiskVolume(const ZOA_DiskVolume& other) : ZOA_Object() { *this = other; }
    ZOA_DiskVolume& operator=(const ZOA_DiskVolume& other);

    uint32_t GetType() const { return m_v.type; }
    void SetType(uint32_t type) { m_v.type = type; }
    uint32_t GetStatus() const { return m_v.status; }
    void SetStatus(uint32_t status) { m_v.status = status; }
    int IsReadOnly() const { return m_v.readOnly; }
    void SetReadOnly(int readOnly) { m_v.readOnly = readOnly; }
    const char* GetLabel() const { return m_v.label; }
    void SetLabel(const char* text);
    const char* GetPath() const { return m_v.path; }
    void SetPath(const char* text);
    const char* GetFileSystem() const { return m_v.fileSystem; }
    void SetFileSystem(const char* text);
    const char* GetDescription() const { return m_v.description; }
    void SetDescription(const char* text);
    const char* GetRemoteName() const { return m_v.remoteName; }
    void SetRemoteName(const char* text);
    // The server of a network volume ("" for a local one).
    const char* GetServerName() const { return m_v.serverName; }
    void SetServerName(const char* text);
    uint32_t GetSerialNumber() const { return m_v.serialNumber; }
    void SetSerialNumber(uint32_t serial) { m_v.serialNumber = serial; }
    uint32_t GetMaxNameLength() const { return m_v.maxNameLength; }
    void SetMaxNameLength(uint32_t length) { m_v.maxNameLength = length; }
    uint64_t GetTotalDiskSpace() const { return m_v.totalDiskSpace; }
    void SetTotalDiskSpace(uint64_t bytes) { m_v.totalDiskSpace = bytes; }
    uint64_t GetFreeDiskSpace() const { return m_v.freeDiskSpace; }
    void SetFreeDiskSpace(uint64_t bytes) { m_v.freeDiskSpace = bytes; }

    // Keys: "Type", "Status", "ReadOnly", "Label", "Path", "FileSystem", "Description",
    // "RemoteName", "ServerName", "SerialNumber", "MaxNameLength", "TotalDiskSpace",
    // "FreeDiskSpace". Deserialize leaves the fields of absent keys. 1, or 0 on failure.
    int Serialize(ZOA_ConfigObj* obj) const;
    int Deserialize(ZOA_ConfigObj* obj);

private:
    tagZOA_DISK_VOLUME m_v;
};
