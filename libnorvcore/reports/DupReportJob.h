// What the report worker (the local store) and the report loader (a server's store) share: the
// progress fields their pollers read, the status texts, the checks and fields of a request, the
// thread that runs one request, and the operations that only differ in where a listed report comes
// from (classification, file search, summary reports, the owner lookup).
//
// A subclass names itself ("ZOA_DupReportWorker", which begins its messages), runs its own modes
// (RunMode) and loads a listed report its own way (LoadListed). Its destructor must call StopAll:
// the thread calls back into the subclass.
//
// Threads: the request fields are written before the thread starts and read by it; the polled
// fields are atomics or texts copied under a lock.
#pragma once

#include "reports/DupOwnerLookup.h"
#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_ProgressObj.h"
#include "zoa/core/ZOA_Types.h"
#include "zoa/threads/ZOA_SmpLoader.h"
#include "zoa/threads/ZOA_ThreadObj.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class ZOA_ConfigObj;
class ZOA_DupClassifier;
class ZOA_DupConfigUser;
class ZOA_DupReport;
class ZOA_DupReportInfo;
class ZOA_DupReportSummary;
class ZOA_SearchCommand;
class ZOA_SearchReport;
class ZOA_SearchRuleList;
class ZUM_Config;

namespace norv {

class DupReportJob : public ZOA_ProgressObj, public ZOA_ThreadObj {
public:
    DupReportJob(const DupReportJob&) = delete;
    DupReportJob& operator=(const DupReportJob&) = delete;

    // ---- Progress interface ----
    uint32_t GetProgress() override { return m_progress.load(); }
    void SetProgress(uint32_t progress) override { m_progress.store(progress); }
    uint32_t GetProcessStatus() override { return m_processStatus.load(); }
    void SetProcessStatus(uint32_t status) override { m_processStatus.store(status); }
    // Copies for the calling thread, good until that thread asks again.
    const char* GetStatusString() override;
    const char* GetStatusStringEx() override;
    // printf into the status texts (callers may set their own before a request); never pass
    // outside text as the format. 1. The progress interface's own SetStatusString is left doing
    // nothing: only the job's owner sets its texts.
    int SetStatusString(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int SetStatusStringEx(const char* format, ...) __attribute__((format(printf, 2, 3)));
    uint32_t GetRepStatus() override { return norv::RepStatusStrict(GetProcessStatus()); }
    void Destroy() override { delete this; }

    uint32_t GetStatusCode() const { return m_statusCode.load(); }
    void SetStatusCode(uint32_t code) { m_statusCode.store(code); }
    uint32_t GetDoneFiles() const { return m_doneFiles.load(); }
    uint32_t GetProcessMode() const { return m_processMode; }

    // Stops and joins a running thread, then sets the status to idle. 1.
    int StopAll();
    // The pool's task: looks up the owners of the set the task carries. 1.
    int LoadUsersProcessCallback(tagZOA_SMP_TASK* task);

protected:
    DupReportJob(const char* className, ZUM_Config* config, ZOA_DupConfigUser* userConfig,
                 ZOA_ConfigObj* params);

    // ---- Requests: the checks (reported under method, "Class::Request") and the fields ----
    bool SetListRequest(const char* method, ZOA_List<ZOA_DupReportInfo*>* reports);
    bool SetDirectoryRequest(const char* method, ZOA_List<ZOA_DupReportInfo*>* reports,
                             const char* directory);
    bool SetImportRequest(const char* method, ZOA_List<uint32_t>* files);
    bool SetSummaryRequest(const char* method, ZOA_List<ZOA_DupReportInfo*>* reports, const char* fileName,
                           uint32_t format, uint32_t chartFlags, uint32_t days);
    bool SetSearchRequest(const char* method, ZOA_List<ZOA_DupReportInfo*>* reports,
                          ZOA_SearchCommand* command, ZOA_SearchReport* searchReport);
    // An owner lookup of report, with fresh counters.
    void SetUsersRequest(ZOA_DupReport* report);
    // Starts the thread on mode; 1 when it started.
    int StartMode(uint32_t mode);

    // ---- What a subclass gives ----
    virtual int RunMode(uint32_t mode) = 0;
    // Loads the listed report reportId into report; 0 (reported, method begins the messages) when
    // it cannot.
    virtual int LoadListed(uint32_t reportId, ZOA_DupReport* report, const char* method) = 0;

    // ---- Shared operations ----
    int DoClassifyReports();
    int DoSearchFiles();
    int DoLoadUsers();
    int DoLoadUsersDirect();
    int DoLoadUsersSMP();
    int LookUpOwners(ZOA_DupReport* report);

    // The messages of one summary format.
    struct SummaryTexts {
        std::string method; // "Class::DoSaveSummaryReportHtml": init, index, stop
        std::string start;  // the writer's start failure
        std::string load;   // begins the messages of a report that does not load
        std::string finish; // the writer's end failure, before " - file"
    };
    // The summary's writer for a format; null for a format without one.
    std::unique_ptr<ZOA_DupReportSummary> NewSummaryWriter(uint32_t format);
    // The summary of the listed reports with writer; a stop writes no file and fails.
    int DoSaveSummaryReportWith(ZOA_DupReportSummary* writer, const SummaryTexts& texts);
    // Before the first listed report: 1 when reports can be loaded at all (0 reported with
    // failure as the text).
    virtual int CanLoadListed(const char* /*failure*/) { return 1; }

    // Progress of n items of total, then a wait of up to 100 ms on the stop event: true when a stop
    // was asked for.
    bool AdvanceAndCheckStop(uint32_t done, uint32_t total, bool setProgress = true);
    void SetStatusText(const char* text);
    // "<directory>/norvale_report_NNNNNN.<extension>", the id with at least six digits.
    static std::string ExportPath(const char* directory, uint32_t reportId, const char* extension);
    // The extension of an export format; null for the native format and any unknown one.
    static const char* ExportExtension(uint32_t format);
    // "Class::name".
    std::string Method(const char* name) const { return std::string(m_className) + "::" + name; }

    const char* m_className;
    ZUM_Config* m_config;
    ZOA_DupConfigUser* m_userConfig;
    ZOA_ConfigObj* m_params;

    std::atomic<uint32_t> m_progress{0};
    std::atomic<uint32_t> m_processStatus{ZOA_STATUS_IDLE};
    std::atomic<uint32_t> m_statusCode{0};
    std::atomic<uint64_t> m_startTime{0};
    std::atomic<uint32_t> m_totalFiles{0};
    std::atomic<uint64_t> m_totalSpace{0};
    std::atomic<uint32_t> m_doneFiles{0};

    // The request.
    uint32_t m_processMode = ZOA_NO_ID;
    char m_reportsDir[ZOA_MAX_PATH] = {};
    char m_reportFile[ZOA_MAX_PATH] = {};
    uint32_t m_reportFormat = 0;
    uint32_t m_chartFlags = 0;
    uint32_t m_historyDays = 30;
    ZOA_List<ZOA_DupReportInfo*>* m_reportList = nullptr;
    ZOA_List<uint32_t>* m_fileList = nullptr;
    ZOA_DupReport* m_report = nullptr;
    ZOA_DupClassifier* m_classifier = nullptr;
    uint32_t m_clsMode = 0;
    ZOA_SearchRuleList* m_ruleList = nullptr;
    ZOA_SearchCommand* m_searchCommand = nullptr;
    ZOA_SearchReport* m_searchReport = nullptr;

    // Whether a stop ended the operation (a stopped summary is a failure).
    bool m_stopped = false;

private:
    int StartProcess();
    uint32_t ThreadFunc() override;
    int SearchOneReport(ZOA_DupReport* report, uint64_t* processTime);

    mutable std::mutex m_textLock;
    char m_statusString[ZOA_MAX_NAME] = "Operation In Progress, Please Wait ...";
    char m_statusStringEx[ZOA_MAX_NAME] = {};
    DupOwnerLookup m_owners;
};

} // namespace norv
