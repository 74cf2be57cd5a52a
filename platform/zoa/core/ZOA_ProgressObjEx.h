// The platform's ready-made progress object: status, progress and status text kept in fields.
//
// Status and progress are atomics, so a poller may read them while the worker writes. The status
// text is copied under a lock; GetStatusString gives the caller's thread its own copy, which stays
// good until that thread asks any progress object for its text again.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_ProgressObj.h"

#include <atomic>
#include <mutex>

class ZOA_ProgressObjEx : public ZOA_ProgressObj, public ZOA_Object {
public:
    ZOA_ProgressObjEx();
    ~ZOA_ProgressObjEx() override;

    uint32_t GetProgress() override { return m_progress.load(std::memory_order_relaxed); }
    void SetProgress(uint32_t progress) override { m_progress.store(progress, std::memory_order_relaxed); }
    uint32_t GetProcessStatus() override { return m_processStatus.load(); }
    void SetProcessStatus(uint32_t status) override { m_processStatus.store(status); }
    const char* GetStatusString() override;
    // Copies the text, cut to 259 bytes (never inside a UTF-8 sequence); null reads as "".
    void SetStatusString(const char* text) override;
    void Destroy() override { delete this; }

    // The status text into text[capacity]; 1 when it fit.
    int CopyStatusString(char* text, size_t capacity) const;

private:
    std::atomic<uint32_t> m_processStatus{ZOA_STATUS_IDLE};
    std::atomic<uint32_t> m_progress{0};
    mutable std::mutex m_textLock;
    char m_statusString[ZOA_MAX_NAME] = {};
};
