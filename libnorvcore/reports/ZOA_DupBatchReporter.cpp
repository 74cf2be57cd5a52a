/*
 * Writes one report as a series of files, one per rule list in the order of the set, on a single
 * worker thread. SaveReports stores the request and StartProcess starts the thread; ThreadFunc
 * runs DoSaveReports, which builds a path and title for a list and has DoSaveReport filter and
 * export it. The first list that fails ends the run. A run that ends by itself leaves status 1 or
 * 0, so StopAll has to bring it back to idle before the next SaveReports. Progress and status are
 * atomics and the text has a lock, so another thread can poll meanwhile.
 */
#include "ZOA_DupBatchReporter.h"

#include "DupReportFiles.h"
#include "ZOA_DupConfigUser.h"
#include "ZOA_DupFilter.h"
#include "ZOA_DupReport.h"
#include "ZOA_DupReporter.h"
#include "ZOA_PathUtil.h"
#include "ZOA_Report.h"
#include "ZOA_SearchRuleSet.h"
#include "ZOA_Text.h"
#include "ZUM_Config.h"
#include "ZUM_Format.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

namespace {

// The set limit of a report mode, and the mode the reporter runs for it.
struct BatchModeLimit {
    uint32_t mode;
    uint32_t reporterMode;
    uint32_t maxSets;
};

// A mode missing here, such as 5, reaches the reporter unchanged and without a SetMaxSet call.
// ZOA_BATCH_MODE_ALL_SETS is the batch's own number, which becomes ZOA_REPORT_MODE_FULL with the
// higher limit.
constexpr BatchModeLimit kBatchModeLimits[] = {
    {ZOA_REPORT_MODE_SUMMARY, ZOA_REPORT_MODE_SUMMARY, 10},
    {ZOA_REPORT_MODE_COMPACT, ZOA_REPORT_MODE_COMPACT, 100},
    {ZOA_BATCH_MODE_ALL_SETS, ZOA_REPORT_MODE_FULL, 1000000},
};

} // namespace

ZOA_DupBatchReporter::ZOA_DupBatchReporter(ZUM_Config* config, ZOA_DupConfigUser* userConfig,
                                           ZOA_ConfigObj* params)
    : m_config(config), m_userConfig(userConfig), m_params(params) {
    m_valid = 1;
}

ZOA_DupBatchReporter::~ZOA_DupBatchReporter() {
    // Joins here, while the members the thread uses still exist; a base class destructor would be
    // too late.
    StopAll();
}

const char* ZOA_DupBatchReporter::GetStatusString() {
    thread_local char copy[ZOA_MAX_NAME];
    std::lock_guard<std::mutex> lock(m_textLock);
    norv::CopyText(copy, m_statusString);
    return copy;
}

int ZOA_DupBatchReporter::SetStatusString(const char* format, ...) {
    char text[ZOA_MAX_NAME] = {};
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
    }
    // The text is formatted before the lock is taken, so a poller waits only for the copy; a null
    // format leaves an empty text.
    std::lock_guard<std::mutex> lock(m_textLock);
    norv::CopyText(m_statusString, text);
    return 1;
}

int ZOA_DupBatchReporter::SaveReports(ZOA_DupReport* report, uint32_t format, uint32_t reportMode,
                                      ZOA_SearchRuleSet* ruleSet, const char* outputDirectory) {
    // Only an idle reporter takes a request: its fields are the running thread's until StopAll.
    if (GetProcessStatus() != ZOA_STATUS_IDLE) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupBatchReporter::StartProcess: already running.");
        return 0;
    }
    // A thread that ended by itself is joined before its fields change.
    WaitForProcess();
    m_report = report;
    m_format = format;
    m_reportMode = reportMode;
    m_ruleSet = ruleSet;
    norv::CopyText(m_outputDirectory, outputDirectory ? outputDirectory : "");
    return StartProcess();
}

int ZOA_DupBatchReporter::StartProcess() {
    if (GetProcessStatus() != ZOA_STATUS_IDLE) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupBatchReporter::StartProcess: already running.");
        return 0;
    }
    // Set before the thread starts: set afterwards, it could overwrite the final status of a run
    // that had already ended.
    SetProcessStatus(ZOA_STATUS_RUNNING);
    SetProgress(0);
    uint32_t code = 0;
    if (Lock(&code)) return 1;
    ZOA_REPORT(ZOA_LEVEL_ERROR,
               "ZOA_DupBatchReporter::StartProcess: cannot start process thread (ERR:%" PRIu32 ")", code);
    SetStatusString("Error");
    SetProcessStatus(ZOA_STATUS_ERROR);
    SetProgress(0);
    return 0;
}

int ZOA_DupBatchReporter::StopAll() {
    if (GetThreadState() == ZOA_STATUS_RUNNING) Unlock("ZOA_DupBatchReporter::StopAll");
    WaitForProcess();
    // Comes after the join: the ending thread writes 1 or 0 and would overwrite an idle status set
    // earlier.
    SetProcessStatus(ZOA_STATUS_IDLE);
    return 1;
}

uint32_t ZOA_DupBatchReporter::WaitForProcess(uint32_t timeout) {
    return Wait(timeout) == ZOA_WAIT_TIMEOUT ? ZOA_WAIT_TIMEOUT : ZOA_WAIT_SIGNALED;
}

uint32_t ZOA_DupBatchReporter::ThreadFunc() {
    // Names count per run, so a repeated export to the same directory gets the same names again
    // instead of numbered ones.
    m_usedNames.clear();
    if (DoSaveReports()) {
        SetProgress(100);
        SetStatusString("%s", ZOA_STATUS_TEXT_COMPLETED);
        // Written after progress and text, so a poller that sees this status also finds 100 and
        // the final text.
        SetProcessStatus(ZOA_STATUS_COMPLETED);
        return 1;
    }
    SetStatusString("%s", ZOA_STATUS_TEXT_FAILED);
    SetProgress(0);
    SetProcessStatus(ZOA_STATUS_ERROR);
    return 0;
}

int ZOA_DupBatchReporter::BuildReportPath(const char* listName, std::string* path) {
    const char* ext = ZUM_GetReportFileExt(m_format);
    char directory[ZOA_MAX_PATH];
    if (!ext || !ZOA_NormalizePath(m_outputDirectory, directory, sizeof directory, ZOA_NORMALIZE_ABSOLUTE))
        return 0;
    const std::string prefix =
        std::string(m_config ? m_config->GetFamilyName() : ZUM_GetFamilyName(0)) + " Report ";
    const std::string suffix = std::string(".") + ext;
    // Lists "a/b" and "a_b" both become "a_b" here: the second one's insert fails, so with n = 2
    // the name is built again with " (2)" before the extension and inserted in its turn.
    std::string name = norv::BuildSafeFileName(prefix, listName, suffix);
    // Two lists whose names read alike must not write over each other.
    // The number goes after the cut, so that long names that share their start still differ.
    for (uint32_t n = 2; !m_usedNames.insert(name).second; ++n)
        name = norv::BuildSafeFileName(prefix, listName, " (" + std::to_string(n) + ")" + suffix);
    *path = norv::JoinPath(directory, name);
    // The name holds no '/': the file lies in the directory itself.
    char parent[ZOA_MAX_PATH];
    // The size limit leaves room for the closing zero in a buffer of ZOA_MAX_PATH bytes.
    return ZOA_GetDirName(path->c_str(), parent, sizeof parent) &&
                   norv::NormalizePathText(parent) == directory && path->size() < ZOA_MAX_PATH
               ? 1
               : 0;
}

int ZOA_DupBatchReporter::DoSaveReports() {
    if (!m_report || !m_ruleSet) return 0;
    const uint32_t total = m_ruleSet->Count();
    uint32_t count = 0;
    for (ZOA_ListItem<ZOA_SearchRuleList*>& item : *m_ruleSet) {
        // A stop here keeps the files already written and still returns 1. An empty rule set
        // returns 1 too, without reaching the division by total.
        if (IsStopRequested()) break;
        ++count;
        SetStatusString("Please Wait, Exporting Report %" PRIu32 " of %" PRIu32 " ...", count, total);
        ZOA_SearchRuleList* rules = item.GetData();
        const char* name = item.GetName() ? item.GetName() : "";
        if (!rules || !rules->Init(m_config, m_userConfig, m_params)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupBatchReporter::DoSaveReports: cannot init filter - %s", name);
            return 0;
        }
        std::string path;
        if (!BuildReportPath(name, &path)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupBatchReporter::DoSaveReports: cannot build report file name - %s", name);
            return 0;
        }
        char title[ZOA_MAX_NAME];
        norv::FormatText(title, sizeof title, "Duplicate Files Report - %s", name);
        m_report->SetReportTitle(title);
        if (!DoSaveReport(path.c_str(), rules)) return 0;
        if (IsStopRequested()) break;
        // Counts finished lists: 2 of 3 gives 200 / 3 = 66. The product is 64-bit so that a large
        // count cannot overflow it.
        SetProgress(static_cast<uint32_t>(uint64_t{count} * 100 / total));
    }
    return 1;
}

int ZOA_DupBatchReporter::DoSaveReport(const char* path, ZOA_SearchRuleList* rules) {
    ZOA_DupFilter filter(m_config, m_userConfig, m_params);
    if (!filter.IsValid() || !filter.SetFilter(m_report, rules)) return 0;
    // Woken by the filter's end; the slices let a stop request in.
    while (filter.GetProcessStatus() == ZOA_STATUS_RUNNING) {
        if (filter.Wait(100) != ZOA_WAIT_TIMEOUT) continue;
        if (IsStopRequested()) {
            filter.StopProcess();
            return 0;
        }
    }
    // Read before StopProcess, so that the verdict does not depend on what stopping does to the
    // status.
    const uint32_t filterStatus = filter.GetProcessStatus();
    filter.StopProcess();
    if (filterStatus != ZOA_STATUS_COMPLETED) return 0;

    // Declared after the filter and so destroyed before it: on early returns too, the reporter's
    // thread has ended before the filter that supplied its sets goes away.
    ZOA_DupReporter reporter(m_config, m_userConfig, m_params);
    if (!reporter.IsValid()) return 0;
    reporter.SetFilterActive(1);
    reporter.SetFilteredSets(filter.GetFilteredSets());
    reporter.SetMaxFilteredSpace(filter.GetMaxFilteredSpace());
    uint32_t mode = m_reportMode;
    for (const BatchModeLimit& limit : kBatchModeLimits)
        if (limit.mode == m_reportMode) {
            reporter.SetMaxSet(limit.maxSets);
            mode = limit.reporterMode;
        }
    if (!reporter.StartExport(m_report, m_format, mode, path)) return 0;
    while (reporter.WaitForExport(100) == ZOA_WAIT_TIMEOUT)
        if (IsStopRequested()) return 0; // the reporter's destructor stops its thread
    return reporter.GetProcessStatus() == ZOA_STATUS_COMPLETED ? 1 : 0;
}
