/*
 * Fills, clears and reads back the reusable record of one file. Reset zeroes the numbers and drops
 * the m_heldTexts bits; the setter of a rarely used text sets its bit, and the getter gives ""
 * while that bit is clear, so bytes from an earlier use stay hidden. The file's own texts have no
 * such bit and are ended at their first byte instead. The single-text setters cut what is too long
 * and give 0, while SetFilePath takes both parts or neither.
 */
#include "zum/tasks/ZOA_FileTask.h"

#include "zoa/files/ZOA_FileOwner.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/text/ZOA_Text.h"

#include <cstring>

// Returned by GetRefSignature while kRefInfo is clear, so callers get a readable full-width field
// and m_refInfo is not touched.
const uint8_t ZOA_FileTask::kNoSignature[ZUM_SIGNATURE_SIZE] = {};

ZOA_FileTask::ZOA_FileTask(uint32_t taskType) {
    // Reset clears the file's texts by their first byte and marks the others empty without
    // writing them: a task holds several path-long buffers, and the engine keeps hundreds of tasks,
    // so untouched pages stay unmapped.
    Reset(taskType);
    m_valid = 1;
}

ZOA_FileTask::~ZOA_FileTask() = default;

void ZOA_FileTask::ResetFileInfo(tagZUM_FILE_INFO* info) {
    info->fullPath[0] = info->name[0] = info->dirName[0] = info->ext[0] = '\0';
    // One byte is enough, since sigLength says how many signature bytes count.
    info->signature[0] = 0;
    info->sigLength = 0;
    info->reserved = 0;
    info->size = 0;
    info->date = {};
}

void ZOA_FileTask::Reset(uint32_t taskType) {
    ResetFileInfo(&m_info);
    // Empties seven texts and the reference record at once; HoldRefInfo resets m_refInfo when it
    // is next asked for.
    m_heldTexts = 0;
    m_dirAttributes = 0;
    m_dirDate = {};
    m_status = ZOA_STATUS_IDLE;
    m_statusCode = 1;
    m_taskType = taskType;
    m_scanMode = 0;
    m_crc = 0;
    m_attributes = 0;
    m_hardLinks = 1;
    m_lastFileInDirectory = m_linkFile = m_compressedFile = 0;
    m_matchCount = 0;
    m_sizeOnDisk = 0;
    m_userData = nullptr;
    m_userContext = nullptr;
    m_directScan = 0;
    m_destError = 0;
    m_actionId = ZOA_NO_ID;
    m_device = m_inode = 0;
    m_changeTime = 0;
    // Not 0, which is a real user id (root).
    m_ownerId = ZOA_NO_ID;
    m_scanStat = false;
}

const char* ZOA_FileTask::GetTaskDescr() const {
    switch (m_taskType) {
    case ZOA_TASK_CANCEL:
        return "CANCEL";
    case ZOA_TASK_SCAN:
        return "SCAN";
    case ZOA_TASK_CRC:
        return "CRC";
    case ZOA_TASK_SIG:
        return "SIG";
    case ZOA_TASK_DIR:
        return "DIR";
    default:
        return "ERR";
    }
}

int ZOA_FileTask::SetSig(tagZUM_FILE_INFO* info, const uint8_t* bytes, uint32_t length) {
    // A length of 260 fits and 261 is refused. Null bytes with length 0 are accepted and empty the
    // signature.
    if (length > sizeof info->signature || (length && !bytes)) return 0;
    if (length) std::memcpy(info->signature, bytes, length);
    info->sigLength = length;
    return 1;
}

int ZOA_FileTask::SetFileName(const char* name) {
    return norv::CopyText(m_info.name, name ? name : "") ? 1 : 0;
}

int ZOA_FileTask::SetDirName(const char* directory) {
    return norv::CopyText(m_info.dirName, directory ? directory : "") ? 1 : 0;
}

int ZOA_FileTask::SetFileExt(const char* extension) {
    return norv::CopyText(m_info.ext, extension ? extension : "") ? 1 : 0;
}

int ZOA_FileTask::SetFullPath(const char* path) {
    return norv::CopyText(m_info.fullPath, path ? path : "") ? 1 : 0;
}

int ZOA_FileTask::SetFilePath(std::string_view directory, std::string_view name) {
    // "/data" and "a" give "/data/a", "/" and "a" give "/a", and an empty directory gives just
    // "a".
    const bool slash = !directory.empty() && directory.back() != '/';
    const size_t fullLength = directory.size() + (slash ? 1 : 0) + name.size();
    // Equality fails too, because the terminator needs a byte: a name may have 1023 bytes. The
    // joined path can be too long even when both parts fit.
    if (directory.size() >= sizeof m_info.dirName || name.size() >= sizeof m_info.name ||
        fullLength >= sizeof m_info.fullPath) {
        m_info.fullPath[0] = m_info.name[0] = m_info.dirName[0] = m_info.ext[0] = '\0';
        return 0;
    }
    std::memcpy(m_info.dirName, directory.data(), directory.size());
    m_info.dirName[directory.size()] = '\0';
    std::memcpy(m_info.name, name.data(), name.size());
    m_info.name[name.size()] = '\0';
    char* p = m_info.fullPath;
    std::memcpy(p, directory.data(), directory.size());
    p += directory.size();
    if (slash) *p++ = '/';
    std::memcpy(p, name.data(), name.size());
    p[name.size()] = '\0';
    // Reads m_info.name, so the name must be stored and terminated by now.
    ExtractFileExtension();
    return 1;
}

// SetFileName does not call this, so after it the old extension stays until this runs.
void ZOA_FileTask::ExtractFileExtension() {
    const char* ext = ZOA_GetExtension(m_info.name);
    // An extension too long for the field is no extension anyone groups by: leave it empty.
    if (!ext || std::strlen(ext) >= sizeof m_info.ext)
        m_info.ext[0] = '\0';
    else
        std::strcpy(m_info.ext, ext);
}

int ZOA_FileTask::SetScanRoot(const char* root) {
    // Marked even for a null or cut text; without the bit GetScanRoot would give "" whatever was
    // copied.
    m_heldTexts |= kScanRoot;
    return norv::CopyText(m_scanRoot, root ? root : "") ? 1 : 0;
}

int ZOA_FileTask::SetDestFileName(const char* name) {
    m_heldTexts |= kDestFileName;
    return norv::CopyText(m_destFileName, name ? name : "") ? 1 : 0;
}

int ZOA_FileTask::SetSourceSignature(const char* signature) {
    m_heldTexts |= kSourceSignature;
    return norv::CopyText(m_sourceSignature, signature ? signature : "") ? 1 : 0;
}

int ZOA_FileTask::SetErrorObjectName(const char* name) {
    m_heldTexts |= kErrorObjectName;
    return norv::CopyText(m_errorObjectName, name ? name : "") ? 1 : 0;
}

int ZOA_FileTask::SetErrorDescription(const char* text) {
    m_heldTexts |= kErrorDescription;
    return norv::CopyText(m_errorDescription, text ? text : "") ? 1 : 0;
}

int ZOA_FileTask::SetUserName(const char* name) {
    m_heldTexts |= kUserName;
    return norv::CopyText(m_userName, name ? name : "") ? 1 : 0;
}

int ZOA_FileTask::SetDirUserName(const char* name) {
    m_heldTexts |= kDirUserName;
    return norv::CopyText(m_dirUserName, name ? name : "") ? 1 : 0;
}

int ZOA_FileTask::DoUpdateUserName() {
    // Held and emptied before the lookup, so a failure shows "" and not an earlier name.
    m_heldTexts |= kUserName;
    m_userName[0] = '\0';
    // A known owner id settles the result: when it has no name, the path is not tried.
    if (m_ownerId != ZOA_NO_ID) {
        const std::string name = norv::UserNameOfUid(m_ownerId);
        return !name.empty() && norv::CopyText(m_userName, name) ? 1 : 0;
    }
    if (!ZOA_GetFileUser(m_info.fullPath, m_userName, sizeof m_userName, nullptr)) {
        // Drops whatever the failed lookup may have left in the buffer.
        m_userName[0] = '\0';
        return 0;
    }
    return 1;
}
