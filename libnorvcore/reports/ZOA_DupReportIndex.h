// The catalogue of stored duplicate reports: one header (ZOA_DupReportInfo) per report of the
// reports directory, oldest first, item id = report id, kept in "report_index.kvx" in that
// directory (the keyed store; root "ClsReportIndex", one child per report named by its id). Beside
// it, the headers of the reports in the SQL report database, read again by every database lookup.
//
// It hands out report ids (the next id is above every id it holds), answers lookups by id, by
// command and by content, fills the filter lists of the report-database views and selects reports
// by a filter.
//
// Stored file rules:
//   - a missing index file is an empty index;
//   - a file that cannot be read (permissions, an I/O error, a newer format) fails the load and is
//     left as it is;
//   - a damaged file (bad envelope, bad content, two entries with one id) is first copied aside
//     ("report_index.kvx.damaged-<time>"); only then is the index rebuilt from the report files of
//     the directory (headers read from "report_NNNNNN.kvr", the id taken from the name) and saved
//     over it. Without a safe copy nothing is replaced and the load fails.
//
// No lock inside: the report manager holds its lock around every use; other owners (the console,
// the protocol client) use their own index from one thread.
#pragma once

#include "ZOA_DupReportInfo.h"
#include "ZOA_List.h"

#include <string>

class ZOA_ConfigObj;
class ZOA_DupCommand;
class ZOA_DupConfigUser;
class ZOA_DupReport;
class ZOA_SqlReportInfo;
class ZUM_Config;

inline constexpr const char* ZOA_DUP_REPORT_INDEX_FILE = "report_index.kvx";
inline constexpr const char* ZOA_DUP_REPORT_INDEX_OBJECT = "ClsReportIndex";

// Reports modes.
inline constexpr uint32_t ZOA_REPORTS_LOCAL = 0;
inline constexpr uint32_t ZOA_REPORTS_DATABASE = 1;

// Filter fields.
inline constexpr uint32_t ZOA_REPORT_FIELD_LABEL = 1;
inline constexpr uint32_t ZOA_REPORT_FIELD_TITLE = 2;
inline constexpr uint32_t ZOA_REPORT_FIELD_HOST = 3;
inline constexpr uint32_t ZOA_REPORT_FIELD_DATE = 4;
inline constexpr uint32_t ZOA_REPORT_FIELD_TIME = 5;
inline constexpr uint32_t ZOA_REPORT_FIELD_INPUT = 6;

// Match modes (any other value: contains).
inline constexpr uint32_t ZOA_REPORT_MATCH_BEGINS = 1;
inline constexpr uint32_t ZOA_REPORT_MATCH_ENDS = 2;
inline constexpr uint32_t ZOA_REPORT_MATCH_EQUALS = 3;

class ZOA_DupReportIndex : public ZOA_List<ZOA_DupReportInfo*> {
public:
    // The three pointers are kept, not owned.
    ZOA_DupReportIndex(ZUM_Config* config, ZOA_DupConfigUser* userConfig, ZOA_ConfigObj* params);
    ~ZOA_DupReportIndex() override;
    ZOA_DupReportIndex(const ZOA_DupReportIndex&) = delete;
    ZOA_DupReportIndex& operator=(const ZOA_DupReportIndex&) = delete;

    // Reads the index file (rules above). Any failure leaves the index empty.
    int Load();
    // Writes the local index to the index file (atomically).
    int Save();
    // One child per header, named by its id; fromDatabase reads the database list first.
    int Serialize(uint32_t fromDatabase, ZOA_ConfigObj* object);
    // Replaces the local index with the children of object, in order; 0 (the index then empty)
    // when two children carry one report id.
    int Deserialize(ZOA_ConfigObj* object);

    // A header for the report at the tail, with the next report id; the command may be null
    // (command id all ones). The index is not saved.
    int AddReport(ZOA_DupCommand* command, ZOA_DupReport* report, const char* fileName, uint32_t* reportId);
    // The same under an id the caller chose (the store claims its file first); the next id rises
    // above it. 0 when the id is all ones or already in the index.
    int AddReportAs(uint32_t reportId, ZOA_DupCommand* command, ZOA_DupReport* report, const char* fileName);
    // Removes and destroys the header; 0 when there is none.
    int DeleteReport(uint32_t reportId);
    // Destroys every header and the database list; next report id 0. 1.
    int ClearAll();

    // Empties the index and reads it back from the report files of the reports directory (ids from
    // the names, headers from the files; a file that does not read is left out and stays on disk).
    // The next id rises above every report file name, read or not. Not saved. 0 when the directory
    // cannot be listed.
    int Rebuild();

    uint32_t GetNextReportId() const { return m_nextReportId; }
    void SetNextReportId(uint32_t id) { m_nextReportId = id; }
    // Where a damaged index file was copied by the last Load ("" when none).
    const std::string& GetDamagedCopy() const { return m_damagedCopy; }
    // The reports directory of the user configuration ("" without one).
    const char* GetReportsDirectory() const;

    // The header of an id in the local index (mode 0) or the database list as last read (other
    // modes); it stays the index's.
    int GetReportInfo(uint32_t reportsMode, uint32_t reportId, ZOA_DupReportInfo** out);
    // Appends the local headers of a command (borrowed), in index order. 1.
    int FindReports(uint32_t commandId, ZOA_List<ZOA_DupReportInfo*>* out);
    // 1 when another local header of the same command, host and input signature is newer.
    int IsNewerReportExists(ZOA_DupReportInfo* info);
    int IsNewerReportExists(uint32_t reportId);
    // The first header whose five texts equal the given ones (mode 1 reads the database first).
    int IsReportExists(uint32_t reportsMode, const char* date, const char* time, const char* hostName,
                       const char* label, const char* inputSignature, uint32_t* reportId);
    int IsReportExists(uint32_t reportsMode, ZOA_DupReportInfo* info, uint32_t* reportId);
    // One text field per distinct non-empty value of a field, newest first, valued with the number
    // of headers that carry it; "Show All" first when asked.
    int FillFilterValues(uint32_t reportsMode, uint32_t field, ZOA_ConfigObj* out, int showAll);
    // Appends the matching headers (borrowed), oldest first.
    int FilterReports(uint32_t reportsMode, int filterActive, uint32_t field, uint32_t matchMode,
                      const char* value, ZOA_List<ZOA_DupReportInfo*>* out);
    // The same selection as copies that out owns.
    int CopyReports(uint32_t reportsMode, int filterActive, uint32_t field, uint32_t matchMode,
                    const char* value, ZOA_List<ZOA_DupReportInfo*>* out);
    // Prints the local index. 1.
    int Show();

    ZOA_List<ZOA_DupReportInfo*>* GetSqlReportList() { return &m_sqlReports; }

protected:
    int BuildIndexFileName(char* buffer, uint32_t size) const;
    int FilterReport(uint32_t matchMode, const char* value, const char* text);
    int LoadSqlReportIndex();
    int AddSqlReportInfo(ZOA_SqlReportInfo* entry);
    int ClearSqlReportIndex();

private:
    // Copies the damaged file aside, rebuilds and saves; 0 (file untouched) without a safe copy.
    int RecoverDamagedIndex(const char* path);
    // The list a mode walks, reading the database first for mode 1; null on failure.
    ZOA_List<ZOA_DupReportInfo*>* SelectList(uint32_t reportsMode);
    // Walks the selection of FilterReports; each selected header goes to take(). 0 on an
    // unsupported field (reported under method).
    template <class Take>
    int SelectReports(uint32_t reportsMode, int filterActive, uint32_t field, uint32_t matchMode,
                      const char* value, const char* method, Take take);

    ZUM_Config* m_config;
    ZOA_DupConfigUser* m_userConfig;
    ZOA_ConfigObj* m_params;
    uint32_t m_nextReportId = 0;
    ZOA_List<ZOA_DupReportInfo*> m_sqlReports;
    std::string m_damagedCopy;
};
