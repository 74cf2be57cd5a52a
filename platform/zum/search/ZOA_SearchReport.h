// The result of a plain file search: its header (ZOA_SearchReportInfo), the files found (the file
// pool) with the directory path table and the owners they name, the inputs searched, the run's
// figures and a small "Results" object for display.
//
// A search fills it one hit at a time (AddResult, on the searching thread) and, once the search
// has ended, its caller stores the totals (UpdateResults). AddResult refuses a hit with
// ZOA_ERR_SEARCH_MAX_RESULTS when the command's maximum of results is held and with
// ZOA_ERR_SEARCH_POOL_FULL when the pool is full; both end a search as a completed one.
//
// Stored form (Serialize / Deserialize, a configuration object): the header's fields, "Version",
// "Comment", "ProcessTime", "FilesPerSec", "SearchFlags", "MaxDisplayResults", "ShowUsers", and
// the children "Inputs" (ZUM_Command's input form), "PathList" (the path table's), "UserList"
// (the owners') and "FilePool" (the pool's). The reader distrusts its input: each file must name
// a directory of the path table and an owner of the user list; a damaged report is refused (level
// 5) and left empty.
//
// No lock inside: one thread fills or reads a report at a time. The report owns everything it
// holds; it is never copied member by member (SetContent copies through the stored form).
#pragma once

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_List.h"
#include "zum/rules/ZOA_SearchRule.h"
#include "zum/search/ZOA_SearchFilePool.h"
#include "zum/search/ZOA_SearchReportInfo.h"
#include "zum/tables/ZOA_UserList.h"
#include "zum/tables/ZUM_PathHash.h"

#include <memory>

class ZOA_FileTask;
class ZOA_SearchCommand;
class ZUM_Config;
class ZUM_ConfigUser;

inline constexpr uint32_t ZOA_SEARCH_REPORT_TYPE = 208;
inline constexpr const char* ZOA_SEARCH_REPORT_VERSION = "1.0";
inline constexpr const char* ZOA_SEARCH_REPORT_TITLE = "File Search Report";

class ZOA_SearchReport : public ZOA_SearchReportInfo {
public:
    // The three pointers are kept, not owned. Not valid when the file pool cannot be made.
    ZOA_SearchReport(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params);
    ~ZOA_SearchReport() override;
    ZOA_SearchReport(const ZOA_SearchReport&) = delete;
    ZOA_SearchReport& operator=(const ZOA_SearchReport&) = delete;

    uint32_t GetType() const { return ZOA_SEARCH_REPORT_TYPE; }

    // An empty report (ClearAll). 1.
    int Init() { return ClearAll(); }
    // Empties the files, paths, owners, inputs and "Results"; figures and flags 0. The texts of
    // the header stay. 1.
    int ClearAll();

    // Adds one hit: the task's file (directory into the path table, the owner name into the user
    // list, counted there), its size, times and attributes, and what the rule result recorded
    // (its description and data only when the command shows them). 1, or 0 with the reason in
    // *error (may be null): ZOA_ERR_SEARCH_MAX_RESULTS, ZOA_ERR_SEARCH_POOL_FULL, or
    // ZOA_ERR_SEARCH_RESULT_FAILED for a task without a file name or without memory.
    int AddResult(ZOA_SearchCommand* command, ZOA_FileTask* task, const char* ownerName,
                  const ZOA_SEARCH_RESULT* result, uint32_t* error);
    // Stores the figures of an ended search: the command's name, title, host, inputs (with their
    // description and signature) and search settings, the given totals, the result figures of
    // the pool, the current date, time, host and user; then the "Results" object. The command's
    // own last-search figures (date, time, totals, results) are updated too. 0 for a null command.
    int UpdateResults(ZOA_SearchCommand* command, uint32_t totalDirs, uint32_t totalFiles,
                      uint64_t totalSpace, uint64_t processTime, double filesPerSec);

    // Appends the stored form; 0 for a null object or when a part cannot be written.
    int Serialize(ZOA_ConfigObj* obj) const;
    // Replaces the content with the stored form; 0 (reported, report empty) when it is damaged.
    // Sets the loaded flag on success.
    int Deserialize(ZOA_ConfigObj* obj);
    // Becomes a copy of other through the stored form; 0 on failure.
    int SetContent(const ZOA_SearchReport* other);

    ZUM_Config* GetConfig() const { return m_config; }
    ZUM_ConfigUser* GetUserConfig() const { return m_userConfig; }
    ZOA_ConfigObj* GetParams() const { return m_params; }

    int IsSaved() const { return m_saved; }
    void SetSaved(int saved) { m_saved = saved; }
    int IsLoaded() const { return m_loaded; }
    void SetLoaded(int loaded) { m_loaded = loaded; }
    int IsPersistent() const { return m_saved || m_loaded ? 1 : 0; }
    const char* GetVersion() const { return m_version; }
    void SetVersion(const char* text) { norv::CopyText(m_version, text ? text : ""); }
    const char* GetComment() const { return m_comment; }
    void SetComment(const char* text) { norv::CopyText(m_comment, text ? text : ""); }
    // Milliseconds.
    uint64_t GetProcessTime() const { return m_processTime; }
    void SetProcessTime(uint64_t milliseconds) { m_processTime = milliseconds; }
    double GetFilesPerSec() const { return m_filesPerSec; }
    void SetFilesPerSec(double rate) { m_filesPerSec = rate; }
    uint32_t GetSearchFlags() const { return m_searchFlags; }
    void SetSearchFlags(uint32_t flags) { m_searchFlags = flags; }
    uint32_t GetMaxDisplayResults() const { return m_maxDisplayResults; }
    void SetMaxDisplayResults(uint32_t count) { m_maxDisplayResults = count; }
    ZOA_ConfigObj* GetResults() { return &m_results; }
    ZOA_List<uint32_t>* GetInputs() { return &m_inputs; }
    ZOA_SearchFilePool* GetFilePool() { return m_filePool.get(); }
    const ZOA_SearchFilePool* GetFilePool() const { return m_filePool.get(); }
    ZUM_PathHash* GetPathHash() { return &m_paths; }
    const ZUM_PathHash* GetPathHash() const { return &m_paths; }
    ZOA_UserList* GetUserList() { return &m_users; }
    const ZOA_UserList* GetUserList() const { return &m_users; }
    int GetShowUsers() const { return m_showUsers; }
    void SetShowUsers(int show) { m_showUsers = show; }

protected:
    // Rebuilds the "Results" object from the header and figures. 1.
    int UpdateResults();

private:
    // Reads the stored form into this (emptied) report; 0 with the reason in why.
    int ReadStored(ZOA_ConfigObj* obj, const char** why);

    ZUM_Config* m_config;
    ZUM_ConfigUser* m_userConfig;
    ZOA_ConfigObj* m_params;
    int m_saved = 0;
    int m_loaded = 0;
    char m_version[ZOA_SHORT_TEXT] = {};
    char m_comment[ZOA_MAX_PATH] = {};
    uint64_t m_processTime = 0;
    double m_filesPerSec = 0;
    uint32_t m_searchFlags = 0;
    uint32_t m_maxDisplayResults = 0;
    ZOA_ConfigObj m_results{"Results"};
    ZOA_List<uint32_t> m_inputs;
    std::unique_ptr<ZOA_SearchFilePool> m_filePool;
    ZUM_PathHash m_paths;
    ZOA_UserList m_users;
    int m_showUsers = 0;
};
