// The first file of a group that needs a CRC or a signature once a second file turned up, waiting
// for a free file task.
#pragma once

#include "model/ZOA_DupGroups.h"

class ZOA_DupPendingTask {
public:
    ZOA_DupPendingTask(tagZOA_DUP_FILE* file, tagZOA_DUP_SIZE* group, uint32_t taskType, uint32_t crc)
        : m_file(file), m_group(group), m_taskType(taskType), m_crc(crc) {}
    virtual ~ZOA_DupPendingTask() = default;

    tagZOA_DUP_FILE* GetFile() const { return m_file; }
    uint64_t GetSize() const { return m_group->size; }
    uint32_t GetTaskType() const { return m_taskType; }
    uint32_t GetCrc() const { return m_crc; }
    tagZOA_DUP_SIZE* GetGroup() const { return m_group; }

private:
    tagZOA_DUP_FILE* m_file;
    tagZOA_DUP_SIZE* m_group; // the file's size group
    uint32_t m_taskType;
    uint32_t m_crc;
};
