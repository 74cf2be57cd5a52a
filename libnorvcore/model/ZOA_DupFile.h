// The two records of one file in a search: the engine's compact record in its group tree
// (tagZOA_DUP_FILE, from the engine's memory pool for the length of a run) and the file of a
// duplicate set in a report (ZOA_DupFile, which outlives the run).
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

// Allocated from the engine's pool and never freed one by one; the name is a pool copy.
typedef struct tagZOA_DUP_FILE {
    uint32_t ownerId;   // id in the report's user list, set when the file joins a set
    uint32_t dirId;     // id of the file's directory in the engine's path table
    uint32_t hardLinks; // as the scan saw it (1 when it gave none), then as the CRC pass found it
    uint32_t attributes;
    char* name; // without the directory
    uint64_t creationTime;
    uint64_t modificationTime;
    uint64_t accessTime;
    // Identity and owner as the scan saw them: two records of one device and inode are one file
    // reached by two paths. Once the file's content is hashed, device, inode and inode change time
    // are those of the file that was read, for the action check before anything changes it.
    uint64_t device;
    uint64_t inode;
    uint64_t changeTime; // absolute time; as the scan saw it, else 0 until the file was hashed
    uint32_t ownerUid;   // ZOA_NO_ID when not known
} ZOA_DUP_FILE;

class ZOA_DupFile : public ZOA_Object {
public:
    ZOA_DupFile();
    ~ZOA_DupFile() override;

    // The name, or null when it has none.
    const char* GetName() const { return m_name; }
    // A null or empty name leaves none; 0 when the copy cannot be allocated (reported; no name).
    int SetName(const char* name);

    int IsSelected() const { return m_selected; }
    void SetSelected(int selected) { m_selected = selected; }
    int IsFiltered() const { return m_filtered; }
    void SetFiltered(int filtered) { m_filtered = filtered; }
    uint64_t GetCreationDate() const { return m_creationTime; }
    void SetCreationDate(uint64_t time) { m_creationTime = time; }
    uint64_t GetModificationDate() const { return m_modificationTime; }
    void SetModificationDate(uint64_t time) { m_modificationTime = time; }
    uint64_t GetAccessDate() const { return m_accessTime; }
    void SetAccessDate(uint64_t time) { m_accessTime = time; }
    uint64_t GetFileSize() const { return m_fileSize; }
    void SetFileSize(uint64_t size) { m_fileSize = size; }
    uint32_t GetFileId() const { return m_fileId; }
    void SetFileId(uint32_t id) { m_fileId = id; }
    uint32_t GetDirId() const { return m_dirId; }
    void SetDirId(uint32_t id) { m_dirId = id; }
    uint32_t GetUserId() const { return m_userId; }
    void SetUserId(uint32_t id) { m_userId = id; }
    uint32_t GetAttributes() const { return m_attributes; }
    void SetAttributes(uint32_t attributes) { m_attributes = attributes; }
    // The file's device, inode and inode change time when its content was hashed, for the
    // checks before an action changes it. Kept for the run only (a stored report has none): all
    // 0 when not known.
    uint64_t GetDevice() const { return m_device; }
    uint64_t GetInode() const { return m_inode; }
    uint64_t GetChangeTime() const { return m_changeTime; }
    void SetFileIdentity(uint64_t device, uint64_t inode, uint64_t changeTime) {
        m_device = device;
        m_inode = inode;
        m_changeTime = changeTime;
    }

private:
    char* m_name = nullptr;
    int m_selected = 0;
    int m_filtered = 0;
    uint64_t m_creationTime = 0;
    uint64_t m_modificationTime = 0;
    uint64_t m_accessTime = 0;
    uint64_t m_fileSize = 0;
    uint32_t m_fileId = ZOA_NO_ID;
    uint32_t m_dirId = ZOA_NO_ID;
    uint32_t m_userId = 0;
    uint32_t m_attributes = 0;
    uint64_t m_device = 0;
    uint64_t m_inode = 0;
    uint64_t m_changeTime = 0;
};
