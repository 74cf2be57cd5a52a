// The result of one duplicate search: its header, the run's counters and inputs, the duplicate
// sets, the directory path table, the file owners and a small "Results" object for display.
//
// Stored forms (docs/formats/report-file.md):
//   - the native report file (".kvr"): a line file of four sections (state, owners, paths, sets);
//   - the transfer form: one configuration-object tree, for the client/server protocol;
//   - the report database: a catalogue entry with its state and four tables, written in one
//     transaction so that a failed save leaves nothing behind.
// Every reader distrusts its input: counts bound loops but never size an allocation, and a set
// must hold at least two files with distinct ids whose directories and owners are in the tables;
// set ids must be distinct. A damaged report is refused with a level-5 report.
//
// No lock inside: one thread fills or reads a report at a time.
#pragma once

#include "model/DupReportInputs.h"
#include "model/DupSetLimits.h"
#include "model/ZOA_DupActionRecord.h"
#include "model/ZOA_DupReportInfo.h"
#include "model/ZOA_DupSet.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_List.h"
#include "zum/tables/ZOA_UserList.h"
#include "zum/tables/ZUM_PathHash.h"

#include <vector>

template <class T> class ZOA_IdHashTable;
namespace norv {
class DupReportSetIds;
}
class ZOA_DupCommand;
class ZOA_MemPool;
class ZOA_ProcessLog;
class ZOA_ProgressObj;
class ZOA_SqlManager;
class ZOA_StringStor;
class ZUM_Config;
class ZUM_ConfigUser;

// Report type of duplicate reports in the database and the native file.
inline constexpr uint32_t ZOA_DUP_REPORT_TYPE = 201;
inline constexpr const char* ZOA_DUP_REPORT_TITLE = "Duplicate Files Analysis Report";
inline constexpr size_t ZOA_DUP_REPORT_COMMENT = 4096;

class ZOA_DupReport : public ZOA_DupReportInfo {
public:
    // The three pointers are kept, not owned.
    ZOA_DupReport(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params);
    ~ZOA_DupReport() override;
    ZOA_DupReport(const ZOA_DupReport&) = delete;
    ZOA_DupReport& operator=(const ZOA_DupReport&) = delete;

    virtual uint32_t GetType() const { return ZOA_DUP_REPORT_TYPE; }

    ZUM_Config* GetConfig() const { return m_config; }
    ZUM_ConfigUser* GetUserConfig() const { return m_userConfig; }
    ZOA_ConfigObj* GetParams() const { return m_params; }

    ZOA_ConfigObj* GetResults() { return &m_results; }
    // Item name = path, element 0 directory, 1 file.
    ZOA_List<uint32_t>* GetInputs() { return &m_inputs; }
    const ZOA_List<uint32_t>* GetInputs() const { return &m_inputs; }
    // Item id = set id.
    ZOA_List<ZOA_DupSet*>* GetSetList() { return &m_sets; }
    const ZOA_List<ZOA_DupSet*>* GetSetList() const { return &m_sets; }
    uint32_t GetDupSetCount() const { return m_sets.Count(); }
    ZUM_PathHash* GetPathHash() { return &m_paths; }
    const ZUM_PathHash* GetPathHash() const { return &m_paths; }
    ZOA_UserList* GetUserList() { return &m_users; }
    const ZOA_UserList* GetUserList() const { return &m_users; }

    uint32_t GetTaskId() const { return m_taskId; }
    void SetTaskId(uint32_t id) { m_taskId = id; }
    uint32_t GetSelectedFiles() const { return m_selectedFiles; }
    void SetSelectedFiles(uint32_t count) { m_selectedFiles = count; }
    uint64_t GetSelectedSpace() const { return m_selectedSpace; }
    void SetSelectedSpace(uint64_t bytes) { m_selectedSpace = bytes; }
    // Run time in absolute-time units (100 ns).
    uint64_t GetProcessTime() const { return m_processTime; }
    void SetProcessTime(uint64_t time) { m_processTime = time; }
    void AddProcessTime(uint64_t time) { m_processTime += time; }
    double GetFilesPerSec() const { return m_filesPerSec; }
    void SetFilesPerSec(double rate) { m_filesPerSec = rate; }
    int IsSaved() const { return m_saved; }
    void SetSaved(int saved) { m_saved = saved; }
    int IsLoaded() const { return m_loaded; }
    void SetLoaded(int loaded) { m_loaded = loaded; }
    int IsPersistent() const { return m_saved || m_loaded; }
    int GetShowUsers() const { return m_showUsers; }
    void SetShowUsers(int show) { m_showUsers = show; }
    uint32_t GetSignatureType() const { return m_signatureType; }
    void SetSignatureType(uint32_t type) { m_signatureType = type; }
    // The "Version" of the last loaded state; selects the set reader.
    const char* GetStoredVersion() const { return m_storedVersion; }
    const char* GetComment() const { return m_comment; }
    void SetComment(const char* text) { norv::CopyText(m_comment, text ? text : ""); }
    uint32_t GetMaxDisplaySet() const { return m_maxDisplaySet; }
    void SetMaxDisplaySet(uint32_t count) { m_maxDisplaySet = count; }
    uint32_t GetProcessedFiles() const { return m_processedFiles; }

    // Counters the engine raises while it runs.
    void AddTotalDirs() { ++m_totalDirs; }
    void AddTotalFiles() { ++m_totalFiles; }
    void AddTotalSpace(uint64_t bytes) { m_totalSpace += bytes; }
    void AddDupSets() { ++m_dupSets; }
    void AddDupFiles() { ++m_dupFiles; }
    void AddDiskSpace(uint64_t bytes) { m_diskSpace += bytes; }

    // Fills the header from a finished run (time, date, title, names, host, inputs with their
    // description and signature, show-users flag, signature type), then the "Results". 1.
    int UpdateResults(const norv::DupReportRun& run);
    // The same from the search command of the run (title, name, host, inputs, show-users flag,
    // signature type). 0 for a null command.
    int UpdateResults(ZOA_DupCommand* command);
    // Rebuilds the "Results" object from the report's fields (after sets left it, say). 1.
    int UpdateResults();
    // Counts the selected files and their space over all sets. 1.
    int UpdateSelectedCounters();
    // Files in all sets, the originals included.
    uint32_t CalcCurrentDupFileCount() const;

    // A new empty set at the tail with the next set id. 1, or 0 (reported).
    int AddSet(ZOA_DupSet** set);
    // Deletes a set and takes its duplicates off the duplicate counters. 0 (reported) for an
    // unknown id.
    int DeleteSet(uint32_t setId);
    // Deletes every set with at least one selected file. 1.
    int RemoveSelectedSets();
    // The planned actions of the selected duplicates of every set that has an original and an
    // action, appended to the list; records and texts come from the pool. A set whose files are
    // all marked, the original too, plans nothing; so does one without an original. Such sets
    // are named in skipped (may be null). 1, or 0 (reported) when the pool runs out (what was
    // appended stays).
    int BuildActionList(ZOA_MemPool* pool, tagZOA_DUP_ACTION_LIST* list, ZOA_ProcessLog* skipped = nullptr);

    // Deletes the sets and empties the path table and the owners. 1.
    int ClearData();
    // Clears "Results", inputs, counters, flags and the data; the texts stay. 1.
    int ClearAll();

    // 1 when the report describes this computer (its host name is this host's).
    int IsLocal() const;
    // 1 when the report's date is today.
    int IsCurrent() const;
    // Counts one file of a save or load and reports the progress.
    void AddProcessFile();

    // Console output: the "Results" fields, and the listed sets with their files. 1.
    int ShowResults();
    int ShowDuplicates();

    // Native report file. Load with loadSets 0 reads the state and the owners only.
    int Save(const char* fileName, ZOA_ProgressObj* progress, uint32_t* error);
    int Load(const char* fileName, ZOA_ProgressObj* progress, int loadSets, uint32_t* error);
    // Transfer form.
    int Save(ZOA_ConfigObj* target, ZOA_ProgressObj* progress);
    int Load(const ZOA_ConfigObj* source, ZOA_ProgressObj* progress);
    // Exports the report in a format and mode (exporters/ZOA_DupReporter.h) and waits for it: every
    // set, no compression, no filter, no trimming of older files. 1 when the file was written; error
    // is not written. The reporter does it, through the function it registers (model/ReportExportHook.h).
    int Export(const char* fileName, uint32_t format, uint32_t mode, uint32_t* error);
    // Report database; the manager is connected by the caller.
    int Save(ZOA_SqlManager* sql, ZOA_ProgressObj* progress, uint32_t* reportId);
    int Load(ZOA_SqlManager* sql, ZOA_ProgressObj* progress, uint32_t reportId);

protected:
    int SerializeReportState(ZOA_ConfigObj* state) const;
    int DeserializeReportState(const ZOA_ConfigObj* state);
    int SerializeSetList(ZOA_StringStor* store);
    int DeserializeSetList(ZOA_StringStor* store);
    int SerializeSetList(ZOA_ConfigObj* list);
    int DeserializeSetList(const ZOA_ConfigObj* list);
    int DeserializeSets(ZOA_SqlManager* sql, ZOA_IdHashTable<ZOA_DupSet*>* sets, const char* table);
    int DeserializeFiles(ZOA_SqlManager* sql, ZOA_IdHashTable<ZOA_DupSet*>* sets, const char* table);

private:
    void DeleteSetItem(ZOA_ListItem<ZOA_DupSet*>* item);
    // Takes the owner ids for CheckLoadedSet (after the owners are read, before the sets).
    void PrepareLoadCheck();
    // Checks a set read from outside (file count, file ids, directories, owners); 0 (reported)
    // when it is damaged.
    int CheckLoadedSet(const ZOA_DupSet* set, const char* method);
    // Appends a set read from a file or a transfer object after its checks; destroys it and gives
    // 0 (reported) when it is damaged or its id is taken.
    int AddLoadedSet(ZOA_DupSet* set, norv::DupReportSetIds* ids);
    int SaveToDatabase(ZOA_SqlManager* sql, uint32_t* reportId);

    ZUM_Config* m_config;
    ZUM_ConfigUser* m_userConfig;
    ZOA_ConfigObj* m_params;
    ZOA_ProgressObj* m_progress = nullptr;
    uint32_t m_processedFiles = 0;
    uint32_t m_taskId = ZOA_NO_ID;
    ZOA_ConfigObj m_results;
    ZOA_List<uint32_t> m_inputs;
    ZOA_List<ZOA_DupSet*> m_sets;
    ZUM_PathHash m_paths;
    ZOA_UserList m_users;
    uint32_t m_selectedFiles = 0;
    uint64_t m_selectedSpace = 0;
    uint64_t m_processTime = 0;
    double m_filesPerSec = 0;
    int m_saved = 0;
    int m_loaded = 0;
    int m_showUsers = 0;
    uint32_t m_signatureType = ZOA_NO_ID;
    char m_storedVersion[ZOA_SHORT_TEXT] = {};
    char m_comment[ZOA_DUP_REPORT_COMMENT] = {};
    int32_t m_nextSetId = 0;
    uint32_t m_maxDisplaySet = ZOA_DUP_DEFAULT_MAX_SETS;
    std::vector<uint32_t> m_checkUserIds; // sorted owner ids while sets are read
};
