// One scanner thread: walks directories from the scanner's shared walk and turns each file it
// meets into a file task.
//
// It keeps the last task of a directory back until the listing ends, so that the task can say it
// is the last file of its directory.
#pragma once

#include "ScanWalk.h"
#include "ZOA_ThreadObj.h"

#include <atomic>
#include <string>

class ZOA_FileScanner;
class ZOA_FileTask;

class ZOA_FileScannerW : public ZOA_ThreadObj, public norv::ScanVisitor {
public:
    ZOA_FileScannerW(ZOA_FileScanner* scanner, uint32_t workerId);
    ~ZOA_FileScannerW() override;

    uint32_t ThreadFunc() override;
    // File tasks this thread holds (taken from the input queue, not yet handed on).
    virtual uint32_t GetTaskCount() const { return m_taskCount.load(); }
    uint32_t GetWorkerId() const { return m_workerId; }

    bool OnFile(ZOA_FileScanTask* dir, std::string_view dirPath, std::string_view name,
                const norv::FileStat& st) override;
    bool OnDirectoryStart(ZOA_FileScanTask* dir) override;
    void OnDirectoryEnd(ZOA_FileScanTask* dir) override;
    void OnLeave() override;

private:
    ZOA_FileTask* TakeFreeTask();
    void Submit(ZOA_FileTask* task);
    void GiveBack(ZOA_FileTask* task);
    bool SubmitDirectory(ZOA_FileScanTask* dir);
    void FillDirectoryFacts(ZOA_FileTask* task, ZOA_FileScanTask* dir);
    const std::string& OwnerName(uint32_t uid);

    ZOA_FileScanner* m_scanner;
    uint32_t m_workerId;
    ZOA_FileTask* m_held = nullptr;
    std::atomic<uint32_t> m_taskCount{0};
    uint32_t m_ownerUid = ZOA_NO_ID;
    std::string m_ownerName;
};
