// The per-file problems of one run (a file that cannot be read, a directory that is gone, a file
// that cannot be deleted), shown as process errors and sent by a server to its clients.
//
// Worker threads add entries at the same time; the log's mutex serialises them. It keeps the
// first GetMaxOperation() entries of a run and counts the rest without keeping them, so that a
// run with more errors than the bound still reports every error in GetErrorCount().
// GetOperationList() is for reading once the workers have stopped.
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zoa/threads/ZOA_Mutex.h"
#include "zum/logs/ZOA_ProcessOp.h"

#include <atomic>

class ZOA_ConfigObj;

class ZOA_ProcessLog : public ZOA_Object {
public:
    explicit ZOA_ProcessLog(uint32_t maxOperation = 1000);
    ~ZOA_ProcessLog() override;

    // Adds an entry dated now with the name and the formatted description. 1 when the entry was
    // kept; 0 when the log was full (the error is still counted) or memory ran out.
    int AddError(const char* name, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Removes every entry and sets the count back to 0.
    int Clear();

    // Errors added since the last Clear: the entries kept plus those the bound turned away.
    uint32_t GetErrorCount() const { return m_errorCount.load(); }
    // Entries kept, at most the bound.
    uint32_t GetKeptCount() const;
    ZOA_List<ZOA_ProcessOp*>* GetOperationList() { return &m_operations; }
    uint32_t GetMaxOperation() const { return m_maxOperation.load(); }
    // A smaller bound applies to later entries; the entries already kept stay.
    void SetMaxOperation(uint32_t maxOperation) { m_maxOperation.store(maxOperation); }

    // The transfer form: "MaxOperation", "ErrorCount" and one child object per entry in order with
    // "Date", "Time", "Name" and "Description". Deserialize replaces the entries, keeping at most
    // the bound of the log it reads into.
    int Serialize(ZOA_ConfigObj* object);
    int Deserialize(ZOA_ConfigObj* object);

private:
    int Keep(ZOA_ProcessOp* op);
    void ClearLocked();

    ZOA_List<ZOA_ProcessOp*> m_operations;
    std::atomic<uint32_t> m_maxOperation;
    std::atomic<uint32_t> m_errorCount{0};
    mutable ZOA_Mutex m_mutex;
};
