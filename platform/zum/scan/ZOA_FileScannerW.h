// One scanner thread: walks directories from the scanner's shared walk and hands what it finds to
// the scanner's feeder in batches (see ScanFeeder.h), taking the feeder's role whenever it is free.
//
// The newest entry stays in the thread's batch until the next file or the end of its directory,
// so that it can be marked the last file of the directory. Before the thread waits for a
// directory, pauses or leaves, it hands everything over and helps feed it, so nothing it found
// waits behind it.
#pragma once

#include "zoa/threads/ZOA_ThreadObj.h"
#include "zum/scan/ScanFeeder.h"
#include "zum/scan/ScanWalk.h"

class ZOA_FileScanner;

class ZOA_FileScannerW : public ZOA_ThreadObj, public norv::ScanVisitor {
public:
    ZOA_FileScannerW(ZOA_FileScanner* scanner, uint32_t workerId);
    ~ZOA_FileScannerW() override;

    uint32_t ThreadFunc() override;
    // File tasks this thread holds (as the feeder: free ones taken ahead and filled ones).
    virtual uint32_t GetTaskCount() const;
    uint32_t GetWorkerId() const { return m_workerId; }

    bool OnFile(ZOA_FileScanTask* dir, std::string_view dirPath, std::string_view name,
                const norv::FileStat& st) override;
    bool OnDirectoryStart(ZOA_FileScanTask* dir) override;
    void OnDirectoryEnd(ZOA_FileScanTask* dir) override;
    void OnIdle() override;
    void OnLeave() override;

private:
    void AddDirectory(ZOA_FileScanTask* dir);
    void HandOver();

    ZOA_FileScanner* m_scanner;
    uint32_t m_workerId;
    norv::ScanBatch m_batch;
};
