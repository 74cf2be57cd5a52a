// The result of one plug-in class in a classification: how many files and how much space it got
// (and of those, how many passed a filter), and up to the classification command's files per
// class of the files themselves.
#pragma once

#include "zoa/core/ZOA_List.h"

// One file kept with a class: its full path (heap copy) and size.
typedef struct tagZUM_FILE_EX {
    char* fullPath;
    uint64_t size;
} ZUM_FILE_EX;

class ZOA_ClsResultsClass : public ZOA_Object {
public:
    ZOA_ClsResultsClass();
    ~ZOA_ClsResultsClass() override;
    ZOA_ClsResultsClass(const ZOA_ClsResultsClass&) = delete;
    ZOA_ClsResultsClass& operator=(const ZOA_ClsResultsClass&) = delete;

    const char* GetClassName() const { return m_name; }
    // A null or empty name leaves none (1); 0 (reported) when the copy cannot be allocated.
    int SetClassName(const char* name);
    uint32_t GetClassId() const { return m_classId; }
    void SetClassId(uint32_t id) { m_classId = id; }
    uint32_t GetFileCount() const { return m_fileCount; }
    void SetFileCount(uint32_t count) { m_fileCount = count; }
    uint64_t GetTotalSize() const { return m_totalSize; }
    void SetTotalSize(uint64_t size) { m_totalSize = size; }
    uint32_t GetFilterFiles() const { return m_filterFiles; }
    uint64_t GetFilterSpace() const { return m_filterSpace; }
    void AddFilterFiles(uint32_t count) { m_filterFiles += count; }
    void AddFilterSpace(uint64_t space) { m_filterSpace += space; }
    // The files kept (item name = full path); the class owns the records.
    ZOA_List<tagZUM_FILE_EX*>* GetFileList() { return &m_files; }

    // Counts one file; keeps a copy of its path while fewer than keepLimit files are kept. 1, or 0
    // when memory runs out (the counters then stay as they were).
    int AddFile(const char* fullPath, uint64_t size, uint32_t keepLimit);
    // Adds the other class's file count and total size (not its filtered counters).
    void MergeResults(const ZOA_ClsResultsClass& other);
    // Takes one file off: 0 when the count is already 0. With filtered (and a filtered count above
    // 0) the filtered counters go down too. A kept item of this class is deleted.
    int RemoveFile(int filtered, ZOA_ListItem<tagZUM_FILE_EX*>* item);

private:
    char* m_name = nullptr;
    uint32_t m_classId = ZOA_NO_ID;
    uint32_t m_fileCount = 0;
    uint64_t m_totalSize = 0;
    uint32_t m_filterFiles = 0;
    uint64_t m_filterSpace = 0;
    ZOA_List<tagZUM_FILE_EX*> m_files;
};
