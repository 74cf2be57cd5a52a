// Computes the signatures of a hash command's inputs on a thread of its own, behind the
// process-manager interface, so the generic progress window can show and stop it. The results
// go into the embedded hash report, to be read after StopProcess (which joins the thread).
#pragma once

#include "zoa/threads/ZOA_ThreadObj.h"
#include "zum/logs/ZOA_ProcessLog.h"
#include "zum/tasks/ZUM_ProcManager.h"
#include "zumgui/hash/ZOA_HashReport.h"

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class ZOA_ConfigObj;
class ZOA_HashCommand;
class ZUM_Config;
class ZUM_ConfigUser;

class ZOA_HashManager : public ZUM_ProcManager, public ZOA_ThreadObj {
public:
    ZOA_HashManager(ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* params);
    ~ZOA_HashManager() override;

    // Takes the command's inputs and signature type; 0 without inputs or for an unknown type.
    int Init(ZOA_HashCommand* command);
    ZOA_HashReport* GetHashReport() { return &m_report; }

    int StartProcess() override;
    int Pause() override { return 0; }
    int Continue() override { return 0; }
    // Stops and joins the thread; the report is complete (or cut short) afterwards. 1.
    int StopProcess(int cancel) override;
    int IsProgressReported() override { return 1; }
    uint32_t GetProgress() override { return m_progress.load(); }
    uint32_t GetProcessStatus() override { return m_status.load(); }
    const char* GetStatusString() override;
    int UpdateStatusString() override;
    ZOA_ProcessLog* GetProcessLog() override { return &m_log; }
    ZUM_Command* GetCommand() override { return nullptr; }
    ZOA_ConfigObj* GetResults() override { return nullptr; }
    uint32_t GetTotalFiles() override { return m_files.load(); }
    uint64_t GetTotalSpace() override { return m_bytes.load(); }
    uint32_t GetStatusCount() override { return 6; }
    int GetStatusInfo(uint32_t row, char* label, char* value) override;
    int GetStatusValue(uint32_t row, char* value) override;
    const char* GetStatusIcon(uint32_t row) override;
    uint32_t WaitForEnd(uint32_t timeout) override { return WaitOrSleep(timeout); }
    void Destroy() override { delete this; }

    uint32_t ThreadFunc() override;

private:
    void HashFile(const std::string& path);
    uint64_t ElapsedMs() const;

    ZUM_Config* m_config;
    ZUM_ConfigUser* m_user;
    ZOA_ConfigObj* m_params;
    std::vector<std::pair<uint32_t, std::string>> m_inputs;
    uint32_t m_signatureType = 0;
    ZOA_HashReport m_report;
    ZOA_ProcessLog m_log;
    std::atomic<uint32_t> m_status{ZOA_STATUS_IDLE};
    std::atomic<uint32_t> m_progress{0};
    std::atomic<uint32_t> m_dirs{0};
    std::atomic<uint32_t> m_files{0};
    std::atomic<uint64_t> m_bytes{0};
    std::atomic<uint64_t> m_startMs{0};
    std::atomic<uint64_t> m_endMs{0};
    std::mutex m_textLock;
    std::string m_statusText{"Idle"};
    std::string m_statusCopy;
};
