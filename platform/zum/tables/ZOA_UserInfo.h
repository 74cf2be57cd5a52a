// One file owner of a report: the owner's name, its number within the report's owner list, and
// the count and total size of the duplicate files it owns.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"
#include "zoa/text/ZOA_Text.h"

// The owner counted for files whose owner cannot be found.
inline constexpr const char* ZOA_UNKNOWN_USER = "Unknown";

class ZOA_UserInfo : public ZOA_Object {
public:
    ZOA_UserInfo() { m_valid = 1; }

    const char* GetUserName() const { return m_userName; }
    // Copies the name, cut to fit the 260-byte field (never inside a UTF-8 sequence).
    void SetUserName(const char* name) { norv::CopyText(m_userName, name ? name : ""); }
    uint32_t GetUserId() const { return m_userId; }
    void SetUserId(uint32_t id) { m_userId = id; }
    uint32_t GetTotalFiles() const { return m_totalFiles; }
    void SetTotalFiles(uint32_t files) { m_totalFiles = files; }
    uint64_t GetTotalSpace() const { return m_totalSpace; }
    void SetTotalSpace(uint64_t space) { m_totalSpace = space; }

    // Counts one more file of this size for the owner.
    void AddFile(uint64_t size) {
        ++m_totalFiles;
        m_totalSpace += size;
    }

private:
    char m_userName[ZOA_MAX_NAME] = {};
    uint32_t m_userId = ZOA_NO_ID;
    uint32_t m_totalFiles = 0;
    uint64_t m_totalSpace = 0;
};
