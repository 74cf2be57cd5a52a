// The work item that carries one file between the scanner, the engine and the signature workers.
//
// A task is large (two file records with 4096-byte paths, and more texts): it is made once per pool
// slot and reused. Reset clears what the next use reads (lengths, counters, flags and the first byte
// of each text) and leaves the bytes behind the texts alone.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"
#include "zoa/files/ZOA_FileInfo.h"

#include <string_view>

inline constexpr size_t ZUM_FILE_NAME_SIZE = 1024;
inline constexpr size_t ZUM_FILE_EXT_SIZE = 64;
inline constexpr size_t ZUM_SIGNATURE_SIZE = 260;

// Task types.
inline constexpr uint32_t ZOA_TASK_CANCEL = 0;
inline constexpr uint32_t ZOA_TASK_SCAN = 1;    // the scanner found a file
inline constexpr uint32_t ZOA_TASK_CRC = 2;     // compute the partial CRC
inline constexpr uint32_t ZOA_TASK_SIG = 3;     // compute the signature
inline constexpr uint32_t ZOA_TASK_CRC_SIG = 4; // both in one read
inline constexpr uint32_t ZOA_TASK_DIR = 6;     // the scanner found a directory

// The platform's description of one file.
// The numbers first, so that they share a cache line.
typedef struct tagZUM_FILE_INFO {
    uint64_t size;
    tagZOA_FILE_DATE date;
    uint32_t sigLength;
    uint32_t reserved;
    uint8_t signature[ZUM_SIGNATURE_SIZE];
    char ext[ZUM_FILE_EXT_SIZE];
    char name[ZUM_FILE_NAME_SIZE];
    char dirName[ZOA_MAX_PATH];
    char fullPath[ZOA_MAX_PATH];
} ZUM_FILE_INFO;

class ZOA_FileTask : public ZOA_Object {
public:
    explicit ZOA_FileTask(uint32_t taskType = ZOA_TASK_SCAN);
    ~ZOA_FileTask() override;

    // Ready for reuse with the given type; id, worker id, worker task id and session id stay.
    void Reset(uint32_t taskType);
    static void ResetFileInfo(tagZUM_FILE_INFO* info);

    // ---- The file ----
    const char* GetFileName() const { return m_info.name; }
    const char* GetDirName() const { return m_info.dirName; }
    const char* GetFileExt() const { return m_info.ext; }
    // The full path is also the engine's buffer for the name it builds (ZOA_MAX_PATH bytes).
    char* GetFullPath() { return m_info.fullPath; }
    const char* GetFullPath() const { return m_info.fullPath; }
    // Text setters copy at most the field's width less one, never cutting a UTF-8 sequence; 1 when
    // the whole text fit.
    int SetFileName(const char* name);
    int SetDirName(const char* directory);
    int SetFileExt(const char* extension);
    int SetFullPath(const char* path);
    // Directory, name, full path and extension from the two parts, in one go; 0 (and the four texts
    // empty) when one does not fit.
    int SetFilePath(std::string_view directory, std::string_view name);
    // The extension of the name (text after its last dot; leading dots start none), or "" .
    void ExtractFileExtension();

    const uint8_t* GetSignature() const { return m_info.signature; }
    uint32_t GetSigLength() const { return m_info.sigLength; }
    // 0 when length exceeds the field (nothing changes).
    int SetSignature(const uint8_t* bytes, uint32_t length) { return SetSig(&m_info, bytes, length); }
    uint64_t GetSize() const { return m_info.size; }
    void SetSize(uint64_t size) { m_info.size = size; }
    tagZOA_FILE_DATE* GetFileDate() { return &m_info.date; }
    void SetFileDate(const tagZOA_FILE_DATE* date) { m_info.date = *date; }
    void SetFileDate(uint64_t creation, uint64_t modification, uint64_t access) {
        m_info.date = {creation, modification, access};
    }
    void SetModificationDate(uint64_t modification) { m_info.date.modificationTime = modification; }
    tagZUM_FILE_INFO* GetFileInfo() { return &m_info; }

    // ---- The reference file ----
    tagZUM_FILE_INFO* GetRefFileInfo() {
        HoldRefInfo();
        return &m_refInfo;
    }
    const uint8_t* GetRefSignature() const {
        return (m_heldTexts & kRefInfo) ? m_refInfo.signature : kNoSignature;
    }
    uint32_t GetRefSigLength() const { return (m_heldTexts & kRefInfo) ? m_refInfo.sigLength : 0; }
    int SetRefSignature(const uint8_t* bytes, uint32_t length) {
        HoldRefInfo();
        return SetSig(&m_refInfo, bytes, length);
    }

    uint32_t GetDirAttributes() const { return m_dirAttributes; }
    void SetDirAttributes(uint32_t attributes) { m_dirAttributes = attributes; }
    tagZOA_FILE_DATE* GetDirDate() { return &m_dirDate; }
    void SetDirDate(const tagZOA_FILE_DATE* date) { m_dirDate = *date; }

    uint32_t GetStatus() const { return m_status; }
    void SetStatus(uint32_t status) { m_status = status; }
    uint32_t GetStatusCode() const { return m_statusCode; }
    void SetStatusCode(uint32_t code) { m_statusCode = code; }
    uint32_t GetTaskType() const { return m_taskType; }
    void SetTaskType(uint32_t type) { m_taskType = type; }
    // "CANCEL", "SCAN", "CRC", "SIG", "DIR", or "ERR" for any other type.
    const char* GetTaskDescr() const;
    uint32_t GetScanMode() const { return m_scanMode; }
    void SetScanMode(uint32_t mode) { m_scanMode = mode; }
    uint32_t GetCrc() const { return m_crc; }
    void SetCrc(uint32_t crc) { m_crc = crc; }
    uint32_t GetId() const { return m_id; }
    void SetId(uint32_t id) { m_id = id; }
    uint32_t GetWorkerId() const { return m_workerId; }
    void SetWorkerId(uint32_t id) { m_workerId = id; }
    uint32_t GetWorkerTaskId() const { return m_workerTaskId; }
    void SetWorkerTaskId(uint32_t id) { m_workerTaskId = id; }
    uint32_t GetSessionId() const { return m_sessionId; }
    void SetSessionId(uint32_t id) { m_sessionId = id; }
    uint32_t GetAttributes() const { return m_attributes; }
    void SetAttributes(uint32_t attributes) { m_attributes = attributes; }
    uint32_t GetHardLinks() const { return m_hardLinks; }
    void SetHardLinks(uint32_t links) { m_hardLinks = links; }
    int IsLastFileInDirectory() const { return m_lastFileInDirectory; }
    void SetLastFileInDirectory(int last) { m_lastFileInDirectory = last; }
    int IsLinkFile() const { return m_linkFile; }
    void SetLinkFile(int link) { m_linkFile = link; }
    int IsCompressedFile() const { return m_compressedFile; }
    void SetCompressedFile(int compressed) { m_compressedFile = compressed; }
    uint32_t GetMatchCount() const { return m_matchCount; }
    void SetMatchCount(uint32_t count) { m_matchCount = count; }
    void AddMatch() { ++m_matchCount; }
    uint64_t GetSizeOnDisk() const { return m_sizeOnDisk; }
    void SetSizeOnDisk(uint64_t size) { m_sizeOnDisk = size; }
    void* GetUserData() const { return m_userData; }
    void SetUserData(void* data) { m_userData = data; }
    // A second datum of the owner, kept with the first while the task is out (the engine: the
    // file's size group, so that a task that comes back needs no lookup).
    void* GetUserContext() const { return m_userContext; }
    void SetUserContext(void* context) { m_userContext = context; }

    const char* GetScanRoot() const { return HeldText(m_scanRoot, kScanRoot); }
    int SetScanRoot(const char* root);
    int IsDirectScan() const { return m_directScan; }
    void SetDirectScan(int direct) { m_directScan = direct; }
    const char* GetDestFileName() const { return HeldText(m_destFileName, kDestFileName); }
    int SetDestFileName(const char* name);
    const char* GetSourceSignature() const { return HeldText(m_sourceSignature, kSourceSignature); }
    int SetSourceSignature(const char* signature);
    int IsDestError() const { return m_destError; }
    void SetDestError(int error) { m_destError = error; }
    const char* GetErrorObjectName() const { return HeldText(m_errorObjectName, kErrorObjectName); }
    int SetErrorObjectName(const char* name);
    const char* GetErrorDescription() const { return HeldText(m_errorDescription, kErrorDescription); }
    int SetErrorDescription(const char* text);
    const char* GetUserName() const { return HeldText(m_userName, kUserName); }
    int SetUserName(const char* name);
    const char* GetDirUserName() const { return HeldText(m_dirUserName, kDirUserName); }
    int SetDirUserName(const char* name);
    uint32_t GetActionId() const { return m_actionId; }
    void SetActionId(uint32_t id) { m_actionId = id; }

    // ---- Identity and owner, as the scanner or the signature calculator saw the file ----
    // Two tasks name the same file when device and inode are equal (both 0: not known).
    uint64_t GetDevice() const { return m_device; }
    uint64_t GetInode() const { return m_inode; }
    void SetFileId(uint64_t device, uint64_t inode) {
        m_device = device;
        m_inode = inode;
    }
    // The inode change time (absolute time; 0 when not known). Nobody can set it back, so a file
    // whose change time moved was touched, whatever its modification time says.
    uint64_t GetChangeTime() const { return m_changeTime; }
    void SetChangeTime(uint64_t time) { m_changeTime = time; }
    // ZOA_NO_ID when not known.
    uint32_t GetOwnerId() const { return m_ownerId; }
    void SetOwnerId(uint32_t uid) { m_ownerId = uid; }
    // Set when size, times, identity, change time, hard links and owner are those of one look at
    // a regular file (the scan's): the signature workers then take them for the file they open
    // instead of looking at it once more.
    bool HasScanStat() const { return m_scanStat; }
    void SetScanStat(bool scanStat) { m_scanStat = scanStat; }
    // The owner's user name into the user name field: from the owner id when known, else from the
    // entry at the full path; "" when the owner has no account or the file is gone. 1 when a name
    // was found.
    int DoUpdateUserName();

private:
    static int SetSig(tagZUM_FILE_INFO* info, const uint8_t* bytes, uint32_t length);

    // Texts most tasks never hold (the reference file, the action, error and owner texts): the
    // task keeps which of them hold something, and never writes the others, so that their pages
    // stay untouched (the engine keeps hundreds of tasks, each some 30 KiB).
    enum : uint32_t {
        kRefInfo = 1u << 0,
        kScanRoot = 1u << 1,
        kDestFileName = 1u << 2,
        kSourceSignature = 1u << 3,
        kErrorObjectName = 1u << 4,
        kErrorDescription = 1u << 5,
        kUserName = 1u << 6,
        kDirUserName = 1u << 7,
    };
    static const uint8_t kNoSignature[ZUM_SIGNATURE_SIZE];
    const char* HeldText(const char* text, uint32_t which) const { return (m_heldTexts & which) ? text : ""; }
    void HoldRefInfo() {
        if (m_heldTexts & kRefInfo) return;
        ResetFileInfo(&m_refInfo);
        m_heldTexts |= kRefInfo;
    }

    // Every number before the texts: the threads that pass a task on touch these and a path.
    uint32_t m_dirAttributes = 0;
    tagZOA_FILE_DATE m_dirDate{};
    uint32_t m_status = ZOA_STATUS_IDLE;
    uint32_t m_statusCode = 1;
    uint32_t m_taskType = ZOA_TASK_SCAN;
    uint32_t m_scanMode = 0;
    uint32_t m_crc = 0;
    uint32_t m_id = ZOA_NO_ID;
    uint32_t m_workerId = ZOA_NO_ID;
    uint32_t m_workerTaskId = ZOA_NO_ID;
    uint32_t m_sessionId = 0;
    uint32_t m_attributes = 0;
    uint32_t m_hardLinks = 1;
    int m_lastFileInDirectory = 0;
    int m_linkFile = 0;
    int m_compressedFile = 0;
    uint32_t m_matchCount = 0;
    uint64_t m_sizeOnDisk = 0;
    void* m_userData = nullptr;
    void* m_userContext = nullptr;
    int m_directScan = 0;
    int m_destError = 0;
    uint32_t m_actionId = ZOA_NO_ID;
    uint64_t m_device = 0;
    uint64_t m_inode = 0;
    uint64_t m_changeTime = 0;
    uint32_t m_ownerId = ZOA_NO_ID;
    bool m_scanStat = false;
    uint32_t m_heldTexts = 0;
    tagZUM_FILE_INFO m_info;
    tagZUM_FILE_INFO m_refInfo;
    char m_scanRoot[ZOA_MAX_PATH];
    char m_destFileName[ZOA_MAX_PATH];
    char m_sourceSignature[ZOA_MAX_NAME];
    char m_errorObjectName[ZOA_MAX_PATH];
    char m_errorDescription[ZOA_MAX_NAME];
    char m_userName[ZOA_MAX_NAME];
    char m_dirUserName[ZOA_MAX_NAME];
};
