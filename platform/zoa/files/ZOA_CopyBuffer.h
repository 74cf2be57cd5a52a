// The data buffer of a file copy and where the copy stands: which task and file it belongs to,
// the position, the two destination handles (buffered and direct) and the destination's name.
// The buffer is aligned for direct I/O.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"
#include "zoa/text/ZOA_Text.h"

class ZOA_File;
class ZOA_FileTask;

class ZOA_CopyBuffer : public ZOA_Object {
public:
    ZOA_CopyBuffer() = default;
    ~ZOA_CopyBuffer() override;
    ZOA_CopyBuffer(const ZOA_CopyBuffer&) = delete;
    ZOA_CopyBuffer& operator=(const ZOA_CopyBuffer&) = delete;

    // A buffer of length bytes aligned to alignment (a power of two); 1, or 0 (not valid) when it
    // cannot be had.
    int Init(uint32_t length, uint32_t alignment);
    unsigned char* GetBuffer() const { return m_buffer; }
    uint32_t GetBufferLength() const { return m_length; }

    ZOA_FileTask* GetTask() const { return m_task; }
    void SetTask(ZOA_FileTask* task) { m_task = task; }
    uint32_t GetTaskId() const { return m_taskId; }
    void SetTaskId(uint32_t id) { m_taskId = id; }
    uint64_t GetFilePos() const { return m_filePos; }
    void SetFilePos(uint64_t position) { m_filePos = position; }
    int IsFirstBuffer() const { return m_firstBuffer; }
    void SetFirstBuffer(int flag) { m_firstBuffer = flag; }
    int IsLastBuffer() const { return m_lastBuffer; }
    void SetLastBuffer(int flag) { m_lastBuffer = flag; }
    int IsLastTask() const { return m_lastTask; }
    void SetLastTask(int flag) { m_lastTask = flag; }
    ZOA_File* GetBufferedDestFile() const { return m_bufferedDest; }
    void SetBufferedDestFile(ZOA_File* file) { m_bufferedDest = file; }
    ZOA_File* GetNonBufferedDestFile() const { return m_directDest; }
    void SetNonBufferedDestFile(ZOA_File* file) { m_directDest = file; }
    const char* GetDestFileName() const { return m_destName; }
    void SetDestFileName(const char* name) { norv::CopyText(m_destName, name ? name : ""); }

private:
    unsigned char* m_buffer = nullptr;
    uint32_t m_length = 0;
    ZOA_FileTask* m_task = nullptr;
    uint32_t m_taskId = 0;
    uint64_t m_filePos = 0;
    int m_firstBuffer = 0;
    int m_lastBuffer = 0;
    int m_lastTask = 0;
    ZOA_File* m_bufferedDest = nullptr;
    ZOA_File* m_directDest = nullptr;
    char m_destName[ZOA_MAX_PATH] = {};
};
