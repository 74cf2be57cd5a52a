/*
 * Keeps report files, their index, the loaded reports and the displays in step for several
 * threads. One mutex, m_lock, guards the index and the held lists, while report files and the
 * database are read and written outside it. Adding therefore runs in two locked steps: claim an id
 * with its file, write the report unlocked, then enter the header and save the index. Deleting
 * collects file paths under the lock and removes the files after the index step. ClaimReportFile,
 * FindReportFile, CacheReport, DropHeld and ForgetReport take no lock themselves and need the
 * caller to hold it; the mutex is not recursive, so public methods must not be called with it
 * held.
 */
#include "ZOA_DupReportManager.h"

#include "DupReportFiles.h"
#include "DupReporterRun.h"
#include "ZOA_DupConfigUser.h"
#include "ZOA_DupReport.h"
#include "ZOA_DupReportDisplay.h"
#include "ZOA_DupReporter.h"
#include "ZOA_FileUtil.h"
#include "ZOA_PathUtil.h"
#include "ZOA_Report.h"
#include "ZOA_SqlManager.h"
#include "ZOA_Text.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <new>

ZOA_DupReportManager::ZOA_DupReportManager(ZUM_Config* config, ZOA_DupConfigUser* userConfig,
                                           ZOA_ConfigObj* params)
    : m_config(config), m_userConfig(userConfig), m_params(params), m_index(config, userConfig, params) {
    m_valid = 1;
}

// Ends the manager's hold on reports and displays. Plain pointers handed out by GetReport and
// GetReportDisplay are dead after this, unless someone also holds a shared pointer to the same
// object.
ZOA_DupReportManager::~ZOA_DupReportManager() {
    ClearAll();
}

int ZOA_DupReportManager::Init() {
    const char* dir = m_index.GetReportsDirectory();
    uint32_t error = 0;
    // The directory is created just when it is missing, and it has to exist before Load, which may
    // need to list it and save a rebuilt index there.
    if (!*dir || (!ZOA_IsPathExists(dir) && !ZOA_CreateDirectory(dir, &error))) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportManager::Init: Cannot create reports directory - %s", dir);
        return 0;
    }
    // Held through the whole load, which may read each report file when the index has to be
    // rebuilt; other threads wait until the index is complete.
    std::lock_guard<std::mutex> lock(m_lock);
    return m_index.Load();
}

// The path comes from the id alone and the index is not asked. For an imported report, whose file
// lies elsewhere, this is not its path; FindReportFile gives the one on record.
int ZOA_DupReportManager::BuildReportFileName(uint32_t reportId, char* buffer, uint32_t size) {
    if (!buffer || size == 0) return 1;
    norv::CopyText(buffer, size,
                   norv::JoinPath(m_index.GetReportsDirectory(), norv::BuildStoredReportName(reportId)));
    return 1;
}

// A file already gone is passed over, and a failed delete just warns, since undoing the index
// change is not possible here. A file left behind does not block later adds, because
// ClaimReportFile skips a taken name.
void ZOA_DupReportManager::DeleteFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        uint32_t error = 0;
        if (ZOA_IsFileExists(path.c_str()) && !ZOA_DeleteFileEx(path.c_str(), ZOA_NO_ID, &error))
            ZOA_REPORT(ZOA_LEVEL_WARNING, "ZOA_DupReportManager: Cannot delete report file (%s) - %s",
                       std::strerror(static_cast<int>(error)), path.c_str());
    }
}

// ---- Adding ----

int ZOA_DupReportManager::ClaimReportFile(uint32_t* reportId, std::string* path, const char* method) {
    // The caller holds m_lock, so two adds cannot pick one id. With the next id at 7, header 7 in
    // the index and an unknown file for 8 on disk, the loop skips both, claims 9 and sets the next
    // id to 10. It ends at ZOA_NO_ID, which is never given to a report.
    for (uint32_t id = m_index.GetNextReportId(); id != ZOA_NO_ID; ++id) {
        if (m_index.GetListItem(id)) continue;
        const std::string file =
            norv::JoinPath(m_index.GetReportsDirectory(), norv::BuildStoredReportName(id));
        // Paths are loaded into ZOA_MAX_PATH buffers elsewhere, so a name that leaves no room for
        // the terminator is refused before a file is created. ENAMETOOLONG lets this share the
        // error branch with a failed claim.
        const int error = file.size() < ZOA_MAX_PATH ? norv::ClaimNewFile(file) : ENAMETOOLONG;
        if (error == EEXIST) continue; // a report file the index does not know: it stays as it is
        if (error != 0) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: Cannot create report file (%s) - %s", method,
                       std::strerror(error), file.c_str());
            return 0;
        }
        // Later claims and adds start above it, also while this report is being written.
        m_index.SetNextReportId(id + 1);
        *reportId = id;
        *path = file;
        return 1;
    }
    ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: No free report id", method);
    return 0;
}

// Common path of AddReport and AddReportEx. The file is claimed under the lock and written without
// it, so a long save does not hold up other threads, and the claimed name keeps them off this id
// meanwhile.
int ZOA_DupReportManager::AddNewReport(ZOA_DupCommand* command, ZOA_DupReport* report, uint32_t* reportId,
                                       ZOA_ProgressObj* progress, bool retention, const char* method) {
    if (!report) return 0;
    uint32_t id = ZOA_NO_ID;
    std::string path;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!ClaimReportFile(&id, &path, method)) return 0;
    }
    uint32_t code = 0;
    // The claimed file is this call's: the save replaces it, a failure removes it.
    if (!report->Save(path.c_str(), progress, &code)) {
        // The id is not given back: if 9 was claimed and its save fails, the next report becomes
        // 10.
        DeleteFiles({path});
        return 0;
    }
    std::vector<std::string> doomed;
    int saved = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_index.AddReportAs(id, command, report, path.c_str())) {
            DeleteFiles({path});
            return 0;
        }
        // Without a configuration the limit is the largest 32-bit value, so nothing is ever
        // trimmed.
        const uint32_t keep = m_userConfig ? m_userConfig->GetMaxReportsInDatabase() : ZOA_NO_ID;
        // With a limit of 3 and reports 5, 6, 7 held, adding 8 makes four, so 5 is forgotten and
        // the loop ends. With a limit of 0 it forgets 5, 6 and 7 and then stops at 8, the report
        // just added.
        while (retention && m_index.Count() > keep) {
            ZOA_DupReportInfo* oldest = nullptr;
            // The report just added always stays, whatever the limit.
            if (!m_index.GetHeadItem(&oldest) || oldest->GetReportId() == id) break;
            // Destroys the header oldest points to, so the pointer must not be used after this;
            // the next pass fetches the new head.
            ForgetReport(oldest->GetReportId(), &doomed);
        }
        saved = m_index.Save();
    }
    // Files go only once the saved index no longer names them.
    if (saved) DeleteFiles(doomed);
    // Set even when the index could not be saved: the report is then in memory and its file on
    // disk, and the return value 0 tells that the index file does not know it yet.
    if (reportId) *reportId = id;
    return saved;
}

int ZOA_DupReportManager::AddReport(ZOA_DupCommand* command, ZOA_DupReport* report, uint32_t* reportId,
                                    ZOA_ProgressObj* progress) {
    return AddNewReport(command, report, reportId, progress, true, "ZOA_DupReportManager::AddReport");
}

// Works without a command and without retention, so the index may grow past its limit this way.
// The next AddReport trims all of the surplus at once, not just one report.
int ZOA_DupReportManager::AddReportEx(uint32_t, ZOA_DupReport* report, uint32_t* reportId) {
    return AddNewReport(nullptr, report, reportId, nullptr, false, "ZOA_DupReportManager::AddReportEx");
}

// Writes the file again and leaves the index alone, so the header keeps the figures from the time
// the report was added.
int ZOA_DupReportManager::SaveReport(ZOA_DupReport* report, uint32_t reportId) {
    std::string path;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Only the store's own file of a stored report is written again: an id the index does not
        // hold may name a file that is not ours, and an imported report's file is the user's.
        if (!FindReportFile(reportId, &path) ||
            !norv::IsStoredReportFile(m_index.GetReportsDirectory(), path, reportId))
            path.clear();
    }
    // An empty path stands for both refusals above, an unknown id and a file that is not the
    // store's, so they share one message with a null report and a failed write.
    uint32_t code = 0;
    if (!report || path.empty() || !report->Save(path.c_str(), nullptr, &code)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportManager::SaveReport: cannot save report - %" PRIu32,
                   reportId);
        return 0;
    }
    return 1;
}

// The report is loaded to prove that it reads and to fill its header, then dropped; the file stays
// where the user has it. The load runs before the lock is taken.
int ZOA_DupReportManager::ImportReport(uint32_t, const char* fileName, uint32_t* error, uint32_t* reportId) {
    char path[ZOA_MAX_PATH];
    ZOA_DupReport report(m_config, m_userConfig, m_params);
    uint32_t code = 0;
    // Kept as an absolute path: the index outlives the working directory of this run.
    if (!fileName || !ZOA_NormalizePath(fileName, path, sizeof path, ZOA_NORMALIZE_ABSOLUTE) ||
        !report.Load(path, nullptr, 1, &code)) {
        if (error) *error = ZOA_ERR_FILE_IO;
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    uint32_t id = ZOA_NO_ID;
    // Takes the next id without ClaimReportFile, because nothing is written to the reports
    // directory. Retention is not applied here either.
    if (!m_index.AddReport(nullptr, &report, path, &id)) {
        if (error) *error = ZOA_ERR_NO_FILE_OBJECT;
        return 0;
    }
    if (reportId) *reportId = id;
    return m_index.Save();
}

// ---- Reading ----

bool ZOA_DupReportManager::FindReportFile(uint32_t reportId, std::string* path) {
    // The path is copied into the caller's string because the header may be destroyed as soon as
    // the lock is released, while the path is used after that.
    ZOA_DupReportInfo* info = nullptr;
    if (!m_index.GetReportInfo(ZOA_REPORTS_LOCAL, reportId, &info)) return false;
    *path = info->GetFileName();
    return true;
}

// Fills the caller's own object and goes past the cache in both directions: a held copy is not
// used, and the loaded one is not kept. GetReport is the way to a shared copy.
int ZOA_DupReportManager::LoadReport(uint32_t reportsMode, uint32_t reportId, ZOA_DupReport* report,
                                     ZOA_ProgressObj* progress) {
    if (reportsMode == ZOA_REPORTS_DATABASE)
        return report ? LoadSqlReport(reportId, report, "ZOA_DupReportManager::LoadReportSql") : 0;
    if (reportsMode != ZOA_REPORTS_LOCAL) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportManager::LoadReport: invalid reports mode - %" PRIu32,
                   reportsMode);
        return 0;
    }
    std::string path;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!FindReportFile(reportId, &path)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportManager::LoadReportLocal: Invalid report ID - %" PRIu32,
                       reportId);
            return 0;
        }
    }
    uint32_t code = 0;
    if (!report || !report->Load(path.c_str(), progress, 1, &code)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportManager::LoadReportLocal: Cannot load report file - %s",
                   path.c_str());
        return 0;
    }
    return 1;
}

std::shared_ptr<ZOA_DupReport> ZOA_DupReportManager::CacheReport(uint32_t mode, uint32_t reportId,
                                                                 std::shared_ptr<ZOA_DupReport> report) {
    // Two threads may have loaded the same report at once, since loading runs without the lock.
    // The second gets the copy the first one stored and its own is dropped, so that both work on
    // one object.
    for (const HeldReport& held : m_cache)
        if (held.mode == mode && held.id == reportId) return held.report;
    // Taken before the move on the next line, which leaves report empty.
    std::shared_ptr<ZOA_DupReport> result = report;
    m_cache.push_back({mode, reportId, std::move(report)});
    // The oldest of this mode leave; whoever still holds one keeps it alive.
    for (;;) {
        // Each mode has its own allowance, so database reports do not push out local ones. New
        // entries go to the end and a hit does not move an entry, so the one loaded longest ago
        // leaves first, however often it was used.
        size_t count = 0;
        for (const HeldReport& held : m_cache)
            count += held.mode == mode ? 1 : 0;
        if (count <= ZOA_REPORT_CACHE_SIZE) break;
        // find_if is sure to find an entry here, because the count above was larger than the
        // limit; erasing the end iterator would be undefined.
        m_cache.erase(std::find_if(m_cache.begin(), m_cache.end(),
                                   [mode](const HeldReport& held) { return held.mode == mode; }));
    }
    return result;
}

int ZOA_DupReportManager::GetLocalReport(uint32_t reportId, std::shared_ptr<ZOA_DupReport>* out) {
    std::string path;
    {
        // Cache and index are searched under one lock, and the path is copied out before it is
        // released. The file is then read unlocked, which is why the id is looked up once more
        // before the report is cached.
        std::lock_guard<std::mutex> lock(m_lock);
        for (const HeldReport& held : m_cache)
            if (held.mode == ZOA_REPORTS_LOCAL && held.id == reportId) {
                *out = held.report;
                return 1;
            }
        if (!FindReportFile(reportId, &path)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportManager::GetReport: Invalid report ID - %" PRIu32,
                       reportId);
            return 0;
        }
    }
    std::shared_ptr<ZOA_DupReport> report(new (std::nothrow) ZOA_DupReport(m_config, m_userConfig, m_params));
    if (!report || !report->IsValid()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportManager::GetReport: Cannot create report object");
        return 0;
    }
    uint32_t code = 0;
    if (!report->Load(path.c_str(), nullptr, 1, &code)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportManager::GetReport: Cannot load report file - %s",
                   path.c_str());
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    // Deleted while it was being read: it is no longer the store's to hand out.
    if (!m_index.GetListItem(reportId)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportManager::GetReport: Invalid report ID - %" PRIu32,
                   reportId);
        return 0;
    }
    *out = CacheReport(ZOA_REPORTS_LOCAL, reportId, std::move(report));
    return 1;
}

// Opens a new connection for each call and hands it to the caller, whose unique pointer ends it.
// Null means the reason has already been reported under the name in method.
std::unique_ptr<ZOA_SqlManager> ZOA_DupReportManager::ConnectDatabase(const char* method) {
    if (!m_userConfig || !m_userConfig->GetEnableOdbc()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: SQL Database is not configured", method);
        return nullptr;
    }
    std::unique_ptr<ZOA_SqlManager> sql(new (std::nothrow) ZOA_SqlManager(m_config, m_userConfig, m_params));
    char error[ZOA_MAX_PATH] = {};
    if (!sql || !sql->IsValid() ||
        !sql->Connect(m_userConfig->GetOdbcDataSource(), m_userConfig->GetOdbcUser(),
                      m_userConfig->GetOdbcPassword(), error, sizeof error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: Unable to connect to the specified ODBC data source.", method);
        // Printed through a format of its own, so that a percent sign in the driver's text is not
        // read as a placeholder. The buffer starts zeroed and is a valid empty string if nothing
        // was written to it.
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s", error);
        return nullptr;
    }
    return sql;
}

// The connection is passed on as a plain pointer and stays alive in sql until the reporter run has
// returned.
int ZOA_DupReportManager::LoadSqlReport(uint32_t reportId, ZOA_DupReport* report, const char* method) {
    std::unique_ptr<ZOA_SqlManager> sql = ConnectDatabase(method);
    if (!sql) return 0;
    const norv::ReporterRunResult run = norv::RunReporterDatabase(
        m_config, m_userConfig, m_params, sql.get(), report, reportId, ZOA_REPORT_DB_LOAD, nullptr);
    if (!run.done) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: Cannot load SQL database report.", method);
        return 0;
    }
    return 1;
}

// The index is not asked, neither before nor after the load: whether the id exists is for the
// database to say. A held copy is returned without a new query, so a change in the database shows
// after the copy has been unloaded or pushed out of the cache.
int ZOA_DupReportManager::GetSqlReport(uint32_t reportId, std::shared_ptr<ZOA_DupReport>* out) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const HeldReport& held : m_cache)
            if (held.mode == ZOA_REPORTS_DATABASE && held.id == reportId) {
                *out = held.report;
                return 1;
            }
    }
    std::shared_ptr<ZOA_DupReport> report(new (std::nothrow) ZOA_DupReport(m_config, m_userConfig, m_params));
    if (!report || !report->IsValid()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportManager::GetReportSql: Cannot create report object");
        return 0;
    }
    if (!LoadSqlReport(reportId, report.get(), "ZOA_DupReportManager::GetReportSql")) return 0;
    std::lock_guard<std::mutex> lock(m_lock);
    *out = CacheReport(ZOA_REPORTS_DATABASE, reportId, std::move(report));
    return 1;
}

int ZOA_DupReportManager::GetReport(uint32_t reportsMode, uint32_t reportId,
                                    std::shared_ptr<ZOA_DupReport>* out) {
    if (!out) return 0;
    // Emptied first, so a failed call leaves a null pointer and not the report of an earlier call.
    out->reset();
    if (reportsMode == ZOA_REPORTS_LOCAL) return GetLocalReport(reportId, out);
    if (reportsMode == ZOA_REPORTS_DATABASE) return GetSqlReport(reportId, out);
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportManager::GetReport: invalid reports mode - %" PRIu32,
               reportsMode);
    return 0;
}

int ZOA_DupReportManager::GetReport(uint32_t reportsMode, uint32_t reportId, ZOA_DupReport** out) {
    std::shared_ptr<ZOA_DupReport> report;
    if (!GetReport(reportsMode, reportId, &report)) return 0;
    // Taken after the inner GetReport has released it, since locking a std::mutex twice in one
    // thread is undefined. In between, the local shared pointer keeps the report alive, even if
    // the cache drops it.
    std::lock_guard<std::mutex> lock(m_lock);
    // The caller holds no reference of its own: the manager keeps one for it.
    const bool lent = std::any_of(m_lent.begin(), m_lent.end(),
                                  [&](const HeldReport& held) { return held.report == report; });
    // One entry per object and not per call, so a single UnloadReport ends the loan however often
    // the pointer was asked for. If the cache has dropped a report and it is loaded again, the new
    // object gets an entry of its own, and the older pointer stays valid too.
    if (!lent) m_lent.push_back({reportsMode, reportId, report});
    if (out) *out = report.get();
    return 1;
}

// Gives up the manager's references under the caller's lock. Plain pointers to the report may die
// here; holders of a shared pointer keep theirs.
void ZOA_DupReportManager::DropHeld(uint32_t mode, uint32_t reportId) {
    auto same = [&](const HeldReport& held) { return held.mode == mode && held.id == reportId; };
    m_cache.erase(std::remove_if(m_cache.begin(), m_cache.end(), same), m_cache.end());
    m_lent.erase(std::remove_if(m_lent.begin(), m_lent.end(), same), m_lent.end());
}

// Succeeds also when nothing was held under the id. Afterwards a plain pointer from GetReport for
// this report must not be used any more.
int ZOA_DupReportManager::UnloadReport(uint32_t reportsMode, uint32_t reportId) {
    if (reportsMode != ZOA_REPORTS_LOCAL && reportsMode != ZOA_REPORTS_DATABASE) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportManager::UnloadReport: invalid reports mode - %" PRIu32,
                   reportsMode);
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    DropHeld(reportsMode, reportId);
    return 1;
}

// ---- Deleting ----

void ZOA_DupReportManager::ForgetReport(uint32_t reportId, std::vector<std::string>* doomed) {
    ZOA_DupReportInfo* info = nullptr;
    // The path goes on the list just when it is the store's own file for this id; an imported
    // report loses its header, but the user's file stays. This has to come before DeleteReport,
    // which destroys info.
    if (m_index.GetReportInfo(ZOA_REPORTS_LOCAL, reportId, &info) &&
        norv::IsStoredReportFile(m_index.GetReportsDirectory(), info->GetFileName(), reportId))
        doomed->push_back(info->GetFileName());
    m_index.DeleteReport(reportId);
    DropHeld(ZOA_REPORTS_LOCAL, reportId);
    m_displays.erase(std::remove_if(m_displays.begin(), m_displays.end(),
                                    [reportId](const HeldDisplay& held) { return held.id == reportId; }),
                     m_displays.end());
}

int ZOA_DupReportManager::DeleteReport(uint32_t reportsMode, uint32_t reportId, int saveIndex) {
    if (reportsMode == ZOA_REPORTS_DATABASE) {
        std::unique_ptr<ZOA_SqlManager> sql = ConnectDatabase("ZOA_DupReportManager::GetReportSql");
        if (!sql) return 0;
        // Runs without the lock, since the database does not depend on it; just the held copies
        // need it afterwards. The header in the index's database list stays until that list is
        // read again.
        if (!sql->DeleteReport(reportId)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportManager::DeleteReportSql: cannot delete SQL database report - %" PRIu32,
                       reportId);
            return 0;
        }
        std::lock_guard<std::mutex> lock(m_lock);
        DropHeld(ZOA_REPORTS_DATABASE, reportId);
        return 1;
    }
    if (reportsMode != ZOA_REPORTS_LOCAL) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportManager::DeleteReport: invalid reports mode - %" PRIu32,
                   reportsMode);
        return 0;
    }
    std::vector<std::string> doomed;
    int result = 1;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_index.GetListItem(reportId)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportManager::DeleteReport: Invalid report ID - %" PRIu32,
                       reportId);
            return 0;
        }
        ForgetReport(reportId, &doomed);
        // With saveIndex 0 the result stays 1 and the file is removed right away, while the index
        // file goes on naming the report until a later call saves it.
        if (saveIndex) result = m_index.Save();
    }
    // If the save failed the files stay, so the index on disk still names reports that can be
    // read.
    if (result) DeleteFiles(doomed);
    return result;
}

int ZOA_DupReportManager::DeleteAllReports() {
    std::vector<std::string> doomed;
    int result = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The ids are gathered first because ForgetReport removes items from the very list this
        // loop walks.
        std::vector<uint32_t> ids;
        for (const ZOA_ListItem<ZOA_DupReportInfo*>& item : m_index)
            ids.push_back(item.GetId());
        for (uint32_t id : ids)
            ForgetReport(id, &doomed);
        result = m_index.Save();
    }
    if (result) DeleteFiles(doomed);
    // Takes the lock itself, so it has to run after the block above. It also drops held database
    // reports and sets the next id back to 0; ClaimReportFile then skips names whose files could
    // not be deleted.
    ClearAll();
    return result;
}

// ---- Displays and headers ----

int ZOA_DupReportManager::GetReportDisplay(uint32_t reportId, std::shared_ptr<ZOA_DupReportDisplay>* out) {
    if (!out) return 0;
    // Held while the display is created, so two callers asking at once get the same one. Whether
    // the index knows the report is not checked here.
    std::lock_guard<std::mutex> lock(m_lock);
    for (const HeldDisplay& held : m_displays)
        if (held.id == reportId) {
            *out = held.display;
            return 1;
        }
    std::shared_ptr<ZOA_DupReportDisplay> display(new (std::nothrow) ZOA_DupReportDisplay(
        m_config, m_userConfig, m_params, m_userConfig ? m_userConfig->GetCustomRules() : nullptr, reportId));
    if (!display || !display->IsValid()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReportManager::GetReportDisplay: Cannot create report display object");
        return 0;
    }
    // Stores a copy of the shared pointer before the next line moves it into out; the other way
    // round the list would keep an empty one.
    m_displays.push_back({reportId, display});
    *out = std::move(display);
    return 1;
}

// The plain pointer lives until DeleteReportDisplay, the deletion of the report or ClearAll
// removes the entry, unless a shared pointer to it is held elsewhere.
int ZOA_DupReportManager::GetReportDisplay(uint32_t reportId, ZOA_DupReportDisplay** out) {
    std::shared_ptr<ZOA_DupReportDisplay> display;
    if (!GetReportDisplay(reportId, &display)) return 0;
    if (out) *out = display.get(); // the manager's list keeps it
    return 1;
}

int ZOA_DupReportManager::DeleteReportDisplay(uint32_t reportId) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_displays.erase(std::remove_if(m_displays.begin(), m_displays.end(),
                                    [reportId](const HeldDisplay& held) { return held.id == reportId; }),
                     m_displays.end());
    return 1;
}

int ZOA_DupReportManager::IsReportExists(uint32_t reportsMode, uint32_t reportId) {
    std::lock_guard<std::mutex> lock(m_lock);
    // The null out makes this a pure test. In database mode it answers from the list as last read
    // and does not connect.
    return m_index.GetReportInfo(reportsMode, reportId, nullptr);
}

// The header stays the index's, and the lock ends with this call, so another thread may then
// delete it. GetReportInfoCopy is the one to use when the values have to outlast the call.
int ZOA_DupReportManager::GetReportInfo(uint32_t reportsMode, uint32_t reportId, ZOA_DupReportInfo** out) {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_index.GetReportInfo(reportsMode, reportId, out);
}

int ZOA_DupReportManager::GetReportInfoCopy(uint32_t reportsMode, uint32_t reportId, ZOA_DupReportInfo* out) {
    std::lock_guard<std::mutex> lock(m_lock);
    ZOA_DupReportInfo* info = nullptr;
    // The whole condition comes before the question mark, so a null out or an unknown id gives 0.
    // SetContent runs while the lock still protects info.
    return out && m_index.GetReportInfo(reportsMode, reportId, &info) ? out->SetContent(info) : 0;
}

uint32_t ZOA_DupReportManager::GetReportCount() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_index.Count();
}

int ZOA_DupReportManager::ClearAll() {
    // Released outside the lock: a report's destructor may be long, and others may wait.
    std::vector<HeldReport> cache, lent;
    // Locals are destroyed in reverse order once the lock is gone: displays first, then the lent
    // reports, then the cached ones.
    std::vector<HeldDisplay> displays;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Swapping takes the same short time whatever the lists hold and leaves the members empty
        // for other threads at once. No file is touched, so a later Init can read the index back.
        cache.swap(m_cache);
        lent.swap(m_lent);
        displays.swap(m_displays);
        m_index.ClearAll();
    }
    return 1;
}
