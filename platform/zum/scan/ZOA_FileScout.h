// The file scout: the platform file scanner run on its own, with nobody behind it, counting what
// it hands over. The self-test checks the scanner's totals with it: every regular file and
// symbolic link is a file, the space is that of the regular files (as the directory scout counts).
//
// Status: 10 idle, 11 running, then the scanner's final status (1 done, 0 failed, 17 stopped).
#pragma once

#include "zoa/threads/ZOA_FastDataQueue.h"
#include "zoa/threads/ZOA_ThreadObj.h"
#include "zum/logs/ZOA_ProcessLog.h"
#include "zum/scan/ZOA_FileScanner.h"

#include <atomic>
#include <memory>
#include <vector>

class ZOA_FileTask;
class ZUM_Config;
class ZUM_ConfigUser;

class ZOA_FileScout : public ZOA_ThreadObj {
public:
    ZOA_FileScout(ZUM_Config* config, ZUM_ConfigUser* userConfig);
    ~ZOA_FileScout() override;

    // Takes the inputs (value = type, name = path) and the options the scanner reads. 1 or 0.
    int Init(ZOA_List<uint32_t>* inputs, ZOA_ConfigObj* options);
    // Starts the scanner and the counting thread. 1 or 0.
    int StartProcess();
    // Waits for the end of the scan (with cancel set, ends it first) and the counting thread. 1,
    // or 0 when nothing was started.
    int StopProcess(int cancel);

    uint32_t GetProcessStatus() const { return m_status.load(); }
    uint32_t GetTotalFiles() const { return m_totalFiles.load(); }
    uint64_t GetTotalSpace() const { return m_totalSpace.load(); }

    uint32_t ThreadFunc() override;

private:
    ZOA_ProcessLog m_processLog;
    ZOA_FileScanner m_scanner;
    std::vector<std::unique_ptr<ZOA_FileTask>> m_tasks;
    ZOA_FastDataQueue<ZOA_FileTask*> m_freeQueue;
    ZOA_FastDataQueue<ZOA_FileTask*> m_outputQueue;
    std::atomic<uint32_t> m_status{ZOA_STATUS_IDLE};
    std::atomic<uint32_t> m_totalFiles{0};
    std::atomic<uint64_t> m_totalSpace{0};
    bool m_started = false;
};
