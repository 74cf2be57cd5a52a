/*
 * Keeps the status text under a mutex, so that a poller never reads it half written; the getter
 * returns a per-thread copy, because a pointer to the field would be read after the lock is
 * released.
 */
#include "zoa/core/ZOA_ProgressObjEx.h"

#include "zoa/text/ZOA_Text.h"

ZOA_ProgressObjEx::ZOA_ProgressObjEx() {
    m_valid = 1;
}

ZOA_ProgressObjEx::~ZOA_ProgressObjEx() = default;

const char* ZOA_ProgressObjEx::GetStatusString() {
    thread_local char copy[ZOA_MAX_NAME];
    CopyStatusString(copy, sizeof copy);
    return copy;
}

void ZOA_ProgressObjEx::SetStatusString(const char* text) {
    std::lock_guard<std::mutex> lock(m_textLock);
    norv::CopyText(m_statusString, text ? text : "");
}

int ZOA_ProgressObjEx::CopyStatusString(char* text, size_t capacity) const {
    std::lock_guard<std::mutex> lock(m_textLock);
    return norv::CopyText(text, capacity, m_statusString) ? 1 : 0;
}
