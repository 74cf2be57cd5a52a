// The files of one directory whose names match a pattern, with what the sort needs to know of
// each; the reporter uses it to keep only the newest exported reports.
//
// The list owns its ZOA_FileInfo elements: clearing, dropping and destroying delete them.
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zoa/files/ZOA_FileInfo.h"

#include <vector>

// Sort modes. Ties keep name order, so a sort is the same from run to run.
inline constexpr uint32_t ZOA_FILE_SORT_NAME = 1;              // byte order of the names
inline constexpr uint32_t ZOA_FILE_SORT_SIZE = 2;              // size in bytes
inline constexpr uint32_t ZOA_FILE_SORT_MODIFICATION_TIME = 3; // last modification
inline constexpr uint32_t ZOA_FILE_SORT_CREATION_TIME = 4;     // birth time (0 where none is kept)
// Sort orders.
inline constexpr uint32_t ZOA_FILE_SORT_ASCENDING = 0;  // smallest, oldest, first name first
inline constexpr uint32_t ZOA_FILE_SORT_DESCENDING = 1; // largest, newest first

class ZOA_FileList : public ZOA_List<ZOA_FileInfo*> {
public:
    ZOA_FileList();
    ~ZOA_FileList() override;

    // Fills the list with the regular files directly in directory whose names match pattern (a
    // shell pattern such as "*.html"; '*' and '?' do not match a leading '.', so hidden files
    // stay out). Symbolic links are not followed and never listed. Earlier entries are dropped.
    // 1 on success; 0 when the directory cannot be read (GetLastError tells why).
    int Update(const char* directory, const char* pattern);
    // Sorts by a mode and order above; 0 (list unchanged) for an unknown mode or order.
    int Sort(uint32_t mode, uint32_t order);
    // Drops the first count files from the list (all of them when there are fewer), not from disk.
    int RemoveFilesFromHead(uint32_t count);
    // Deletes from disk every file still in the list and drops it from the list. A file is
    // deleted only while its name still leads to the same regular file that Update found (a
    // name now used by a link, a directory or another file is left alone), and a link is never
    // followed. 1 when every file went; 0 otherwise, with the files that stayed still listed.
    int DeleteFiles();
    // Drops every file from the list.
    void ClearFiles();

    uint32_t GetSortMode() const { return m_sortMode; }
    uint32_t GetSortOrder() const { return m_sortOrder; }
    // errno value of the last failure of Update or DeleteFiles; 0 after a success.
    uint32_t GetLastError() const { return m_lastError; }

private:
    // Empties the list into a vector in list order; the caller owns the elements then.
    std::vector<ZOA_FileInfo*> TakeFiles();
    int PutFiles(const std::vector<ZOA_FileInfo*>& files);

    uint32_t m_sortMode = 0;
    uint32_t m_sortOrder = 0;
    uint32_t m_lastError = 0;
};
