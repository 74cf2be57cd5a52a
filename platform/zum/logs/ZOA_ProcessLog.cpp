/*
 * Records errors of a process as entries with date, time, name and description, up to a maximum,
 * and counts those that no longer fit. AddError builds an entry and hands it to Keep, which
 * appends or destroys it; a full log thus keeps its first entries and drops the new ones.
 * Serialize and Deserialize carry the entries and both numbers through a configuration object. The
 * mutex guards the list, while the maximum and the error count are atomics that can also be read
 * without it.
 */
#include "zum/logs/ZOA_ProcessLog.h"
#include "zoa/text/ZOA_Text.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/text/ZOA_Time.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <new>
#include <string>


ZOA_ProcessLog::ZOA_ProcessLog(uint32_t maxOperation) : m_maxOperation(maxOperation) {
    if (m_mutex.IsValid()) m_valid = 1;
}

ZOA_ProcessLog::~ZOA_ProcessLog() {
    ClearLocked();
}

// The caller holds m_mutex, except in the destructor, where no other thread may use the log any
// more. The list holds pointers, so the entries are destroyed before the items are cleared.
void ZOA_ProcessLog::ClearLocked() {
    for (ZOA_ListItem<ZOA_ProcessOp*>& item : m_operations)
        ZOA_Destroy(item.GetData());
    m_operations.Clear();
    m_errorCount.store(0);
}

int ZOA_ProcessLog::Clear() {
    norv::MutexGuard guard(m_mutex);
    ClearLocked();
    return 1;
}

uint32_t ZOA_ProcessLog::GetKeptCount() const {
    norv::MutexGuard guard(m_mutex);
    return m_operations.Count();
}

// Appends op when there is room; takes ownership either way.
int ZOA_ProcessLog::Keep(ZOA_ProcessOp* op) {
    norv::MutexGuard guard(m_mutex);
    // Counted whether or not the entry is kept: with a maximum of 2, three errors give a count of
    // 3 and two entries.
    m_errorCount.fetch_add(1);
    // Without the mutex the list is not touched, and the entry is destroyed below.
    if (guard.owns() && m_operations.Count() < m_maxOperation.load() && m_operations.AddItemToTail(op))
        return 1;
    ZOA_Destroy(op);
    return 0;
}

int ZOA_ProcessLog::AddError(const char* name, const char* format, ...) {
    // A full log only counts: no need to build an entry that would be dropped.
    if (GetErrorCount() >= GetMaxOperation()) {
        norv::MutexGuard guard(m_mutex);
        if (m_operations.Count() >= m_maxOperation.load()) {
            m_errorCount.fetch_add(1);
            return 0;
        }
    }
    va_list args;
    va_start(args, format);
    const std::string description = norv::FormatString(format, args);
    va_end(args);

    auto* op = new (std::nothrow) ZOA_ProcessOp();
    if (!op) {
        m_errorCount.fetch_add(1);
        return 0;
    }
    char date[ZOA_SHORT_TEXT];
    char time[ZOA_SHORT_TEXT];
    op->SetDate(ZOA_GetDateString(date, sizeof date));
    op->SetTime(ZOA_GetTimeString(time, sizeof time));
    op->SetName(name);
    op->SetDescription(description.c_str());
    // Keep may destroy the entry, so op must not be used after this call.
    return Keep(op);
}

int ZOA_ProcessLog::Serialize(ZOA_ConfigObj* object) {
    if (!object) return 0;
    norv::MutexGuard guard(m_mutex);
    if (!object->AddField("MaxOperation", m_maxOperation.load()) ||
        !object->AddField("ErrorCount", m_errorCount.load()))
        return 0;
    uint32_t index = 0;
    for (ZOA_ListItem<ZOA_ProcessOp*>& item : m_operations) {
        ZOA_ProcessOp* op = item.GetData();
        char name[16];
        // Entries are named by their position, 0, 1 and so on. A 32-bit number has at most 10
        // digits, so 16 bytes are enough.
        std::snprintf(name, sizeof name, "%" PRIu32, index++);
        ZOA_ConfigObj* child = object->AddConfigObj(name);
        if (!child || !child->AddField("Date", op->GetDate()) || !child->AddField("Time", op->GetTime()) ||
            !child->AddField("Name", op->GetName()) || !child->AddField("Description", op->GetDescription()))
            return 0;
    }
    return 1;
}

int ZOA_ProcessLog::Deserialize(ZOA_ConfigObj* object) {
    if (!object) return 0;
    norv::MutexGuard guard(m_mutex);
    ClearLocked();
    uint32_t maxOperation = m_maxOperation.load();
    // Without the key the current maximum stays.
    object->GetField("MaxOperation", &maxOperation);
    m_maxOperation.store(maxOperation);
    uint32_t kept = 0;
    for (ZOA_Field* field = object->GetHead(); field; field = field->GetNext()) {
        // The two numbers lie beside the entries in the same object, so fields that are not
        // objects are passed over.
        if (!field->IsObject()) continue;
        // Entries beyond the maximum are counted but not read.
        if (kept >= maxOperation) {
            m_errorCount.fetch_add(1);
            continue;
        }
        auto* child = static_cast<ZOA_ConfigObj*>(field);
        std::unique_ptr<ZOA_ProcessOp> op(new (std::nothrow) ZOA_ProcessOp());
        if (!op) return 0;
        char text[ZOA_MAX_PATH];
        if (child->GetField("Date", text, sizeof text)) op->SetDate(text);
        if (child->GetField("Time", text, sizeof text)) op->SetTime(text);
        if (child->GetField("Name", text, sizeof text)) op->SetName(text);
        if (child->GetField("Description", text, sizeof text)) op->SetDescription(text);
        if (!m_operations.AddItemToTail(op.get())) return 0;
        // The list has the entry from here on; until then an early return frees it through the
        // unique_ptr.
        op.release();
        ++kept;
        m_errorCount.fetch_add(1);
    }
    // The sender may have counted more errors than it kept.
    uint32_t errorCount = 0;
    // The count is only ever raised: three entries received and an ErrorCount of 5 give 5, while
    // an ErrorCount of 2 leaves 3.
    if (object->GetField("ErrorCount", &errorCount) && errorCount > m_errorCount.load())
        m_errorCount.store(errorCount);
    return 1;
}
