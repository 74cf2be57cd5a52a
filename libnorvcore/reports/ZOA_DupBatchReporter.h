// Exports one duplicate report several times on a thread of its own, once per named rule list of
// a rule set: the report's sets are filtered with the list (ZOA_DupFilter) and the filtered report
// is written by a reporter (ZOA_DupReporter) into "<directory>/<family> Report <list name>.<ext>".
// The results window splits a report by category this way, under a progress dialog that polls it.
//
// File names: the list name is made a valid file name ('/', control bytes and a leading '.' become
// '_'; cut at a whole character so that the name fits 255 bytes), so no name leaves the output
// directory. Two lists that give one name in a run are told apart with " (2)", " (3)", ...
// Each file is written through a temporary file beside it and renamed into place when complete
// (the reporter's rule); a failed export leaves no partial file.
//
// Report modes: 0 summary (10 sets at most), 1 compact (100), 2 full (1000000), 5 full (1000).
// Status 10 idle, 11 running, 1 completed, 0 failed. A stop between two lists ends the run as a
// success, one inside a list's filter or export as a failure. The caller keeps the report, the
// rule set and the configuration alive and unchanged while the status is 11; the run sets the
// report's title ("Duplicate Files Report - <list name>"), which stays after it.
#pragma once

#include "ZOA_ProgressObj.h"
#include "ZOA_ThreadObj.h"
#include "ZOA_Types.h"

#include <atomic>
#include <mutex>
#include <set>
#include <string>

class ZOA_ConfigObj;
class ZOA_DupConfigUser;
class ZOA_DupReport;
class ZOA_SearchRuleList;
class ZOA_SearchRuleSet;
class ZUM_Config;

// The report mode the batch export takes for a full export of every set.
inline constexpr uint32_t ZOA_BATCH_MODE_ALL_SETS = 2;

class ZOA_DupBatchReporter : public ZOA_ProgressObj, public ZOA_ThreadObj {
public:
    // The three pointers are kept, not owned.
    ZOA_DupBatchReporter(ZUM_Config* config, ZOA_DupConfigUser* userConfig, ZOA_ConfigObj* params);
    ~ZOA_DupBatchReporter() override;
    ZOA_DupBatchReporter(const ZOA_DupBatchReporter&) = delete;
    ZOA_DupBatchReporter& operator=(const ZOA_DupBatchReporter&) = delete;

    // ---- Progress interface ----
    uint32_t GetProgress() override { return m_progress.load(std::memory_order_relaxed); }
    void SetProgress(uint32_t progress) override { m_progress.store(progress, std::memory_order_relaxed); }
    uint32_t GetProcessStatus() override { return m_status.load(); }
    void SetProcessStatus(uint32_t status) override { m_status.store(status); }
    // A copy for the calling thread, good until that thread asks again.
    const char* GetStatusString() override;
    void Destroy() override { delete this; }
    uint32_t GetRepStatus() override { return norv::RepStatusStrict(GetProcessStatus()); }
    // The status text, formatted like printf (cut at 260 bytes). 1.
    int SetStatusString(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Stores the request and starts the thread; 0 when a run is going on or it cannot start.
    int SaveReports(ZOA_DupReport* report, uint32_t format, uint32_t reportMode, ZOA_SearchRuleSet* ruleSet,
                    const char* outputDirectory);
    // Stops and joins a running thread; status 10. 1.
    int StopAll();
    // Waits for the thread to end: 1 ended (or none started), 15 time-out.
    uint32_t WaitForProcess(uint32_t timeout = ZOA_INFINITE);

    uint32_t GetFormat() const { return m_format; }
    uint32_t GetReportMode() const { return m_reportMode; }
    const char* GetOutputDirectory() const { return m_outputDirectory; }

protected:
    int StartProcess();
    uint32_t ThreadFunc() override;
    int DoSaveReports();
    int DoSaveReport(const char* path, ZOA_SearchRuleList* rules);

private:
    // The path of a list's file in the output directory, unique in this run; 0 when it cannot be
    // made inside the directory.
    int BuildReportPath(const char* listName, std::string* path);

    ZUM_Config* m_config;
    ZOA_DupConfigUser* m_userConfig;
    ZOA_ConfigObj* m_params;
    std::atomic<uint32_t> m_progress{0};
    std::atomic<uint32_t> m_status{ZOA_STATUS_IDLE};
    mutable std::mutex m_textLock;
    char m_statusString[ZOA_MAX_NAME] = "Operation In Progress, Please Wait ...";
    ZOA_DupReport* m_report = nullptr;
    uint32_t m_format = 0;
    uint32_t m_reportMode = 0;
    char m_outputDirectory[ZOA_MAX_PATH] = {};
    ZOA_SearchRuleSet* m_ruleSet = nullptr;
    std::set<std::string> m_usedNames; // file names given in this run
};
