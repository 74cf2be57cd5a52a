// The hand-over between a file search and the window that lists its hits: found files queue up
// for the display thread, filtered by the user's category filter, up to the display limit; the
// counters say what was handed over.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/threads/ZOA_FastDataQueue.h"
#include "zum/rules/ZOA_SearchRuleList.h"

// One hit on its way to the display: the path table's directory and the file's own fields.
typedef struct tagZOA_FILE_FIND_RESULT {
    uint32_t dirId;
    const char* fileName;
    uint64_t fileSize;
    uint64_t modificationTime;
} ZOA_FILE_FIND_RESULT;

class ZOA_SearchDisplay : public ZOA_Object {
public:
    // The queue holds up to this many hits before the search waits for the display.
    static constexpr uint32_t QueueCapacity = 4096;

    ZOA_SearchDisplay() : m_output(QueueCapacity) { m_valid = 1; }
    ZOA_SearchDisplay(const ZOA_SearchDisplay&) = delete;
    ZOA_SearchDisplay& operator=(const ZOA_SearchDisplay&) = delete;

    ZOA_FastDataQueue<tagZOA_FILE_FIND_RESULT*>* GetOutputQueue() { return &m_output; }
    ZOA_SearchRuleList* GetClsUserFilter() { return &m_userFilter; }
    uint32_t GetMaxDisplayResult() const { return m_maxDisplay; }
    void SetMaxDisplayResult(uint32_t count) { m_maxDisplay = count; }
    uint32_t GetSubmittedDirs() const { return m_submittedDirs; }
    uint32_t GetSubmittedFiles() const { return m_submittedFiles; }
    uint32_t GetSubmittedResults() const { return m_submittedResults; }
    uint64_t GetSubmittedDiskSpace() const { return m_submittedSpace; }

protected:
    ZOA_FastDataQueue<tagZOA_FILE_FIND_RESULT*> m_output;
    ZOA_SearchRuleList m_userFilter;
    uint32_t m_maxDisplay = 10000;
    uint32_t m_submittedDirs = 0;
    uint32_t m_submittedFiles = 0;
    uint32_t m_submittedResults = 0;
    uint64_t m_submittedSpace = 0;
};
