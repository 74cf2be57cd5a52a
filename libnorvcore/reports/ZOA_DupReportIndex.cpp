/*
 * Holds the headers of stored duplicate reports in memory and moves them to and from the index
 * file, with a second list filled from the SQL database. Load goes through Deserialize; when the
 * file turns out to be damaged, RecoverDamagedIndex copies it, then runs Rebuild and Save. Both
 * lists hold plain pointers that the index owns, so headers are destroyed explicitly when a list
 * is cleared. Lookups that take a mode mostly pick their list through SelectList, which reads the
 * database list afresh and so ends the life of the database headers handed out before.
 * m_nextReportId follows the highest id seen and goes back to 0 in ClearAll.
 */
#include "reports/ZOA_DupReportIndex.h"

#include "model/ZOA_DupCommand.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "reports/DupReportFiles.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_FileList.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/text/Utf8.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/sql/ZOA_SqlManager.h"
#include "zum/sql/ZOA_SqlReportList.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// The headers are destroyed while the list can still reach them; once Clear has dropped the items,
// their pointers would be lost.
void destroyHeaders(ZOA_List<ZOA_DupReportInfo*>* list) {
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : *list)
        ZOA_Destroy(item.GetData());
    list->Clear();
}

// The header text a filter field names; null for an unsupported field.
const char* indexFieldText(const ZOA_DupReportInfo* info, uint32_t field) {
    switch (field) {
    case ZOA_REPORT_FIELD_LABEL:
        return info->GetLabel();
    case ZOA_REPORT_FIELD_TITLE:
        return info->GetReportTitle();
    case ZOA_REPORT_FIELD_HOST:
        return info->GetHostName();
    case ZOA_REPORT_FIELD_DATE:
        return info->GetDate();
    case ZOA_REPORT_FIELD_TIME:
        return info->GetTime();
    case ZOA_REPORT_FIELD_INPUT:
        return info->GetInputDescription();
    default:
        // Null has to stay distinct from an empty text: FillFilterValues skips an empty text and
        // FilterReport may match one, but both walks stop with an error on null.
        return nullptr;
    }
}

} // namespace

ZOA_DupReportIndex::ZOA_DupReportIndex(ZUM_Config* config, ZOA_DupConfigUser* userConfig,
                                       ZOA_ConfigObj* params)
    : m_config(config), m_userConfig(userConfig), m_params(params) {}

// Frees the headers of both lists, which hold them as plain pointers.
ZOA_DupReportIndex::~ZOA_DupReportIndex() {
    ClearAll();
}

// Callers test the first character and not the pointer, so a missing configuration has to give an
// empty string rather than null.
const char* ZOA_DupReportIndex::GetReportsDirectory() const {
    return m_userConfig ? m_userConfig->GetReportsDirectory() : "";
}

// The buffer is terminated before the directory is checked, so a caller that gets 0 for a missing
// directory still holds a valid empty string.
int ZOA_DupReportIndex::BuildIndexFileName(char* buffer, uint32_t size) const {
    if (!buffer || size == 0) return 0;
    buffer[0] = '\0';
    const char* dir = GetReportsDirectory();
    if (!*dir) return 0;
    return ZOA_BuildFullPath(dir, ZOA_DUP_REPORT_INDEX_FILE, buffer, size);
}

// ---- Stored form ----

int ZOA_DupReportIndex::Load() {
    ClearAll();
    // Reset here and not in ClearAll, because the recovery clears the index again after the path
    // of the copy has been stored, and GetDamagedCopy must still return it afterwards.
    m_damagedCopy.clear();
    char path[ZOA_MAX_PATH];
    if (!BuildIndexFileName(path, sizeof path)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportIndex::Load: no reports directory");
        return 0;
    }
    ZOA_ConfigObj object(ZOA_DUP_REPORT_INDEX_OBJECT);
    uint32_t code = 0;
    if (!object.Load(path, ZOA_GetDck(), &code)) {
        // Success with an empty index and next id 0. Report files already in the directory are not
        // looked for here; ClaimReportFile of the manager steps over their names when it picks an
        // id.
        if (code == ZOA_ERR_CONFIG_NOT_FOUND) return 1;
        if (code == ZOA_ERR_CONFIG_CORRUPT) return RecoverDamagedIndex(path);
        // Unreadable, or written by a newer program: not ours to replace.
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReportIndex::Load: Cannot read report index (ERR:%" PRIu32
                   "); the file is left as it is - %s",
                   code, path);
        return 0;
    }
    // A file can open without error and still hold entries that do not form an index, such as one
    // id twice. That counts as damage as well and takes the same way as a corrupt file.
    if (!Deserialize(&object)) return RecoverDamagedIndex(path);
    return 1;
}

int ZOA_DupReportIndex::RecoverDamagedIndex(const char* path) {
    ClearAll();
    const int error = norv::KeepDamagedCopy(path, &m_damagedCopy);
    if (error != 0) {
        ZOA_REPORT(
            ZOA_LEVEL_ERROR,
            "ZOA_DupReportIndex::%s: The report index is damaged and no copy of it could be kept (%s); "
            "the file is left as it is - %s",
            __func__, std::strerror(error), path);
        return 0;
    }
    // Rebuild also succeeds when no report file reads, or when there is none; an empty index is
    // then saved over the damaged one. When it fails, the damaged file is still in its place,
    // because Save has not run yet.
    if (!Rebuild()) {
        ClearAll();
        return 0;
    }
    ZOA_REPORT(ZOA_LEVEL_WARNING,
               "ZOA_DupReportIndex::%s: The report index was damaged and has been rebuilt from %" PRIu32
               " report file%s; the damaged file is kept in %s",
               __func__, Count(), Count() == 1 ? "" : "s", m_damagedCopy.c_str());
    // The rebuilt list is dropped if it cannot be written, so that a Load returning 0 leaves no
    // headers in memory that the file on disk does not carry.
    if (!Save()) {
        ClearAll();
        return 0;
    }
    return 1;
}

int ZOA_DupReportIndex::Rebuild() {
    ClearAll();
    const char* dir = GetReportsDirectory();
    ZOA_FileList files;
    // The pattern is just a first sieve. ParseStoredReportName below decides whether a name really
    // is one of the store's and which id it carries.
    if (!*dir || !files.Update(dir, "report_*.kvr")) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportIndex::Rebuild: Cannot list reports directory - %s", dir);
        return 0;
    }
    std::vector<std::pair<uint32_t, std::string>> found;
    for (const ZOA_ListItem<ZOA_FileInfo*>& item : files) {
        uint32_t id = 0;
        // A name that does not parse is passed over entirely: it gets no header and does not raise
        // the next id either.
        if (norv::ParseStoredReportName(item.GetData()->GetName(), &id))
            found.emplace_back(id, item.GetData()->GetFullPath());
    }
    // Ids rise with every report added: their order is the order the reports came in.
    std::sort(found.begin(), found.end());
    // Counts every parsed file name, including files that fail to load below. AddReportAs raises
    // m_nextReportId just for the reports it accepts, so that counter alone would miss the rest.
    uint32_t next = 0;
    for (const auto& [id, path] : found) {
        next = std::max(next, id + 1);
        ZOA_DupReport report(m_config, m_userConfig, m_params);
        uint32_t code = 0;
        if (!report.Load(path.c_str(), nullptr, 0, &code)) {
            ZOA_REPORT(ZOA_LEVEL_WARNING,
                       "ZOA_DupReportIndex::Rebuild: Report file left out (it does not read) - %s",
                       path.c_str());
            continue;
        }
        // Passed without a command, so the header gets ZOA_NO_ID as its command id and FindReports
        // no longer returns it for the command that once made the report. If one report cannot be
        // added, the whole rebuild fails instead of leaving a partial index.
        if (!AddReportAs(id, nullptr, &report, path.c_str())) {
            ClearAll();
            return 0;
        }
    }
    // With files 3, 5 and 9, of which 9 does not read, the adds bring m_nextReportId to 6 while
    // next is 10. Taking the larger makes 10 the next id, so the unread file 9 keeps its number to
    // itself.
    m_nextReportId = std::max(m_nextReportId, next);
    return 1;
}

// Writes the local list; the database list is never part of the file. All headers are serialized
// into a fresh object first, so a header that fails to serialize ends the call before the file is
// touched.
int ZOA_DupReportIndex::Save() {
    char path[ZOA_MAX_PATH];
    if (!BuildIndexFileName(path, sizeof path)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportIndex::Save: no reports directory");
        return 0;
    }
    ZOA_ConfigObj object(ZOA_DUP_REPORT_INDEX_OBJECT);
    if (!Serialize(0, &object)) return 0;
    uint32_t code = 0;
    if (!object.Save(path, ZOA_GetDck(), &code)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReportIndex::Save: Cannot save report index (ERR:%" PRIu32 ") - %s", code, path);
        return 0;
    }
    return 1;
}

// On failure the children added so far stay in object, so a caller that gets 0 has to discard it,
// as Save does with its local one.
int ZOA_DupReportIndex::Serialize(uint32_t fromDatabase, ZOA_ConfigObj* object) {
    if (!object) return 0;
    const ZOA_List<ZOA_DupReportInfo*>* list = this;
    // Asking for the database list connects and reads it anew, which destroys the headers of the
    // previous read.
    if (fromDatabase) {
        if (!LoadSqlReportIndex()) return 0;
        list = &m_sqlReports;
    }
    for (const ZOA_ListItem<ZOA_DupReportInfo*>& item : *list) {
        const ZOA_DupReportInfo* info = item.GetData();
        ZOA_ConfigObj* child = object->AddConfigObj(std::to_string(info->GetReportId()).c_str());
        if (!child) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create report info config object");
            return 0;
        }
        if (!info->Serialize(child)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot serialize report info object");
            return 0;
        }
    }
    return 1;
}

// All or nothing: the first child that cannot be taken over empties the index again. Load relies
// on this and treats a 0 from here as a damaged file.
int ZOA_DupReportIndex::Deserialize(ZOA_ConfigObj* object) {
    ClearAll();
    if (!object) return 0;
    std::unordered_set<uint32_t> ids;
    for (ZOA_Field* field = object->GetHead(); field; field = field->GetNext()) {
        // Plain fields beside the child objects are passed over and do not count as damage.
        if (!field->IsObject()) continue;
        auto* info = new (std::nothrow) ZOA_DupReportInfo();
        if (!info || !info->IsValid()) {
            ZOA_Destroy(info);
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportIndex::Deserilaize: cannot create report info object");
            ClearAll();
            return 0;
        }
        if (!info->Deserialize(static_cast<ZOA_ConfigObj*>(field))) {
            ZOA_Destroy(info);
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot deserialize report info to the report index");
            ClearAll();
            return 0;
        }
        // With children carrying the ids 4, 7 and 4, the third insert into the set reports a
        // repeat and the whole index is rejected. ZOA_NO_ID is rejected too, since it stands for
        // no report.
        const uint32_t id = info->GetReportId();
        // Lookups by id would find only the first of two: the index is not what was written.
        if (id == ZOA_NO_ID || !ids.insert(id).second) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportIndex::Deserialize: invalid or repeated report id - %" PRIu32, id);
            ZOA_Destroy(info);
            ClearAll();
            return 0;
        }
        // The list takes over the header when the add succeeds; until then this method has to
        // destroy it on each way out.
        if (!AddItemToTail(info, id)) {
            ZOA_Destroy(info);
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot deserialize report info to the report index");
            ClearAll();
            return 0;
        }
        // The counter is not stored in the file but derived from the ids, whatever their order: 4,
        // 12, 7 gives 13. It follows that the highest id, once deleted and saved, can come up
        // again after the next load: with 5 and 6 held and 6 deleted, a reload gives 6.
        m_nextReportId = std::max(m_nextReportId, id + 1);
    }
    return 1;
}

// ---- Changes ----

int ZOA_DupReportIndex::AddReport(ZOA_DupCommand* command, ZOA_DupReport* report, const char* fileName,
                                  uint32_t* reportId) {
    // Read before the add, because AddReportAs moves the counter on. If the add fails the counter
    // stays, and the next call tries the same id.
    const uint32_t id = m_nextReportId;
    if (!AddReportAs(id, command, report, fileName)) return 0;
    if (reportId) *reportId = id;
    return 1;
}

// Builds a header from the report's own figures and texts and hangs it at the tail. List order is
// therefore the order of the calls, not of the ids; Rebuild sorts its files first for that reason,
// and the manager's retention takes the head as the oldest report.
int ZOA_DupReportIndex::AddReportAs(uint32_t reportId, ZOA_DupCommand* command, ZOA_DupReport* report,
                                    const char* fileName) {
    // Checked before anything is created, so a refusal leaves both the list and the counter as
    // they were.
    if (!report || reportId == ZOA_NO_ID || GetListItem(reportId)) return 0;
    auto* info = new (std::nothrow) ZOA_DupReportInfo();
    if (!info || !info->IsValid()) {
        ZOA_Destroy(info);
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportIndex::AddReport: Cannot create report info object");
        return 0;
    }
    info->SetReportId(reportId);
    info->SetCommandId(command ? command->GetId() : ZOA_NO_ID);
    info->SetFileName(fileName);
    info->SetReportStatus(1);
    info->SetAbsTime(report->GetAbsTime());
    info->SetDate(report->GetDate());
    info->SetTime(report->GetTime());
    info->SetTotalDirs(report->GetTotalDirs());
    info->SetTotalFiles(report->GetTotalFiles());
    info->SetTotalSpace(report->GetTotalSpace());
    info->SetDupSets(report->GetDupSets());
    info->SetDupFiles(report->GetDupFiles());
    info->SetDiskSpace(report->GetDiskSpace());
    info->SetReportTitle(report->GetReportTitle());
    info->SetCommandName(report->GetCommandName());
    info->SetHostName(report->GetHostName());
    info->SetUserName(report->GetUserName());
    info->SetLabel(report->GetLabel());
    info->SetInputSignature(report->GetInputSignature());
    info->SetInputDescription(report->GetInputDescription());
    if (!AddItemToTail(info, reportId)) {
        ZOA_Destroy(info);
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportIndex::AddReport: Cannot create report info object");
        return 0;
    }
    // Cannot wrap around, because ZOA_NO_ID, which is all ones, was refused above. A smaller id
    // does not pull the counter back: adding 3 while it stands at 10 leaves it at 10.
    m_nextReportId = std::max(m_nextReportId, reportId + 1);
    return 1;
}

// The item leaves the list first and hands its header back to be destroyed, so pointers got
// earlier from GetReportInfo or FindReports are dead after this. The counter is not lowered, so
// the freed id does not come up again from this call alone.
int ZOA_DupReportIndex::DeleteReport(uint32_t reportId) {
    ZOA_DupReportInfo* info = nullptr;
    if (!DeleteItem(reportId, &info)) return 0;
    ZOA_Destroy(info);
    return 1;
}

// Resets the counter as well, so after this ids start again from 0 until a load, a rebuild or an
// add raises it. The path of the damaged copy is left alone.
int ZOA_DupReportIndex::ClearAll() {
    destroyHeaders(this);
    ClearSqlReportIndex();
    m_nextReportId = 0;
    return 1;
}

// ---- Lookups ----

int ZOA_DupReportIndex::GetReportInfo(uint32_t reportsMode, uint32_t reportId, ZOA_DupReportInfo** out) {
    // Does not connect to the database: it searches what the last database lookup left behind,
    // which is nothing before the first one. With a null out it serves as a plain test for
    // existence.
    const ZOA_List<ZOA_DupReportInfo*>* list = reportsMode == ZOA_REPORTS_LOCAL ? this : &m_sqlReports;
    ZOA_DupReportInfo* info = nullptr;
    if (!list->GetItem(reportId, &info)) return 0;
    if (out) *out = info;
    return 1;
}

int ZOA_DupReportIndex::FindReports(uint32_t commandId, ZOA_List<ZOA_DupReportInfo*>* out) {
    if (!out) return 1;
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : *this)
        if (item.GetData()->GetCommandId() == commandId) out->AddItemToTail(item.GetData(), item.GetId());
    return 1;
}

// Headers are told apart by id and not by address, so info may be a copy of a held header. The
// time must be strictly greater: of two reports on the same data with equal times, neither counts
// as newer.
int ZOA_DupReportIndex::IsNewerReportExists(ZOA_DupReportInfo* info) {
    if (!info) return 0;
    for (const ZOA_ListItem<ZOA_DupReportInfo*>& item : *this) {
        const ZOA_DupReportInfo* other = item.GetData();
        if (other->GetReportId() != info->GetReportId() && other->IsSameDataProcessed(info) &&
            other->GetAbsTime() > info->GetAbsTime())
            return 1;
    }
    return 0;
}

int ZOA_DupReportIndex::IsNewerReportExists(uint32_t reportId) {
    ZOA_DupReportInfo* info = nullptr;
    // An id the index does not hold gives 0 as well, so the answer does not tell an unknown report
    // from the newest one.
    return GetItem(reportId, &info) ? IsNewerReportExists(info) : 0;
}

// Each call in database mode opens a connection and reads the list again. Header pointers from an
// earlier database lookup are dead afterwards, so they must not be kept across two such calls.
ZOA_List<ZOA_DupReportInfo*>* ZOA_DupReportIndex::SelectList(uint32_t reportsMode) {
    if (reportsMode != ZOA_REPORTS_DATABASE) return this;
    return LoadSqlReportIndex() ? &m_sqlReports : nullptr;
}

int ZOA_DupReportIndex::IsReportExists(uint32_t reportsMode, const char* date, const char* time,
                                       const char* hostName, const char* label, const char* inputSignature,
                                       uint32_t* reportId) {
    ZOA_List<ZOA_DupReportInfo*>* list = SelectList(reportsMode);
    if (!list) return 0;
    // A wanted text may be null and then equals an empty one; the header's own text goes to strcmp
    // as it is and must not be null. Unlike FilterReport, this comparison respects upper and lower
    // case.
    auto same = [](const char* a, const char* b) { return std::strcmp(a, b ? b : "") == 0; };
    for (const ZOA_ListItem<ZOA_DupReportInfo*>& item : *list) {
        const ZOA_DupReportInfo* info = item.GetData();
        if (same(info->GetDate(), date) && same(info->GetTime(), time) &&
            same(info->GetHostName(), hostName) && same(info->GetLabel(), label) &&
            same(info->GetInputSignature(), inputSignature)) {
            if (reportId) *reportId = info->GetReportId();
            return 1;
        }
    }
    return 0;
}

// The id of info plays no part in the match. A header from one list can thus be looked up in the
// other by its content, and reportId receives the id it has there.
int ZOA_DupReportIndex::IsReportExists(uint32_t reportsMode, ZOA_DupReportInfo* info, uint32_t* reportId) {
    if (!info) return 0;
    return IsReportExists(reportsMode, info->GetDate(), info->GetTime(), info->GetHostName(),
                          info->GetLabel(), info->GetInputSignature(), reportId);
}

int ZOA_DupReportIndex::FillFilterValues(uint32_t reportsMode, uint32_t field, ZOA_ConfigObj* out,
                                         int showAll) {
    // If the list cannot be had, out is left untouched; a failure further down leaves it partly
    // filled.
    ZOA_List<ZOA_DupReportInfo*>* list = SelectList(reportsMode);
    if (!list || !out) return 0;
    out->Clear();
    // Counts all headers, also those whose field is empty and which get no entry of their own.
    // Five headers with hosts A, A, B and two empty ones give Show All 5, A 2 and B 1.
    if (showAll && !out->AddField("Show All", std::to_string(list->Count()).c_str())) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot add filter value");
        return 0;
    }
    // Walks from the newest end, and a value gets its place when it is first met, so the values of
    // recent reports come first. An unsupported field is noticed at the first header, hence not on
    // an empty list.
    for (ZOA_ListItem<ZOA_DupReportInfo*>* item = list->GetTail(); item; item = item->GetPrev()) {
        const char* text = indexFieldText(item->GetData(), field);
        if (!text) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportIndex::FillFilterValues: unsupported filter mode - %" PRIu32, field);
            return 0;
        }
        if (!*text) continue;
        ZOA_Field* existing = nullptr;
        if (out->GetFieldByName(text, &existing)) {
            // The count lives in the field as text: a value met for the third time is read as 2
            // and written back as 3.
            uint32_t count = 0;
            existing->GetValue(&count);
            existing->SetTextValue(std::to_string(count + 1).c_str());
            continue;
        }
        if (!out->AddField(text, "1")) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot add filter value");
            return 0;
        }
    }
    return 1;
}

// Both sides are turned to upper case first, so a filter ignores case. An empty value matches each
// text in the begins, ends and contains modes, but in the equals mode just an empty text.
int ZOA_DupReportIndex::FilterReport(uint32_t matchMode, const char* value, const char* text) {
    char upperValue[ZOA_MAX_NAME];
    char upperText[ZOA_MAX_NAME];
    ZOA_StrCopyToUpper(value ? value : "", upperValue, sizeof upperValue);
    ZOA_StrCopyToUpper(text ? text : "", upperText, sizeof upperText);
    const std::string_view v = upperValue;
    const std::string_view t = upperText;
    switch (matchMode) {
    case ZOA_REPORT_MATCH_BEGINS:
        // No length check is needed: substr gives what there is when the text is shorter than the
        // value, and that cannot equal the value.
        return t.substr(0, v.size()) == v ? 1 : 0;
    case ZOA_REPORT_MATCH_ENDS:
        // The length has to be tested first, because the sizes are unsigned and the subtraction
        // would wrap for a shorter text, making substr throw. For the value LOG and the text
        // DAILYLOG the start is 8 - 3 = 5, which leaves LOG.
        return t.size() >= v.size() && t.substr(t.size() - v.size()) == v ? 1 : 0;
    case ZOA_REPORT_MATCH_EQUALS:
        return t == v ? 1 : 0;
    default:
        return t.find(v) != std::string_view::npos ? 1 : 0;
    }
}

// The shared walk behind FilterReports and CopyReports, which differ in what take does with a
// header. As a template defined in a source file it can be used from this file alone, unless it is
// instantiated explicitly.
template <class Take>
int ZOA_DupReportIndex::SelectReports(uint32_t reportsMode, int filterActive, uint32_t field,
                                      uint32_t matchMode, const char* value, const char* method, Take take) {
    ZOA_List<ZOA_DupReportInfo*>* list = SelectList(reportsMode);
    if (!list) return 0;
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : *list) {
        ZOA_DupReportInfo* info = item.GetData();
        // With the filter off, field, matchMode and value are not looked at, so an unsupported
        // field does no harm then.
        if (filterActive) {
            const char* text = indexFieldText(info, field);
            if (!text) {
                ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: unsupported filter mode - %" PRIu32, method, field);
                return 0;
            }
            if (!FilterReport(matchMode, value, text)) continue;
        }
        // A false from take ends the walk and fails the call. Headers taken before that stay where
        // take has put them.
        if (!take(info)) return 0;
    }
    return 1;
}

// The pointers in out stay valid until their header is deleted or its list is cleared; in database
// mode the next database lookup already does that. Use CopyReports for a result that has to last
// longer.
int ZOA_DupReportIndex::FilterReports(uint32_t reportsMode, int filterActive, uint32_t field,
                                      uint32_t matchMode, const char* value,
                                      ZOA_List<ZOA_DupReportInfo*>* out) {
    if (!out) return 0;
    return SelectReports(reportsMode, filterActive, field, matchMode, value,
                         "ZOA_DupReportIndex::FilterReports", [out](ZOA_DupReportInfo* info) {
                             out->AddItemToTail(info, info->GetReportId());
                             return true;
                         });
}

int ZOA_DupReportIndex::CopyReports(uint32_t reportsMode, int filterActive, uint32_t field,
                                    uint32_t matchMode, const char* value,
                                    ZOA_List<ZOA_DupReportInfo*>* out) {
    if (!out) return 0;
    return SelectReports(reportsMode, filterActive, field, matchMode, value,
                         "ZOA_DupReportIndex::FilterReports", [out](ZOA_DupReportInfo* info) {
                             ZOA_DupReportInfo* copy = info->Clone();
                             // The copy belongs to out from a successful add on; before that it
                             // has to be destroyed here.
                             if (!copy || !out->AddItemToTail(copy, copy->GetReportId())) {
                                 ZOA_Destroy(copy);
                                 ZOA_REPORT(
                                     ZOA_LEVEL_ERROR,
                                     "ZOA_DupReportIndex::CopyReports: Cannot copy report info - %" PRIu32,
                                     info->GetReportId());
                                 // Copies already added remain in out and are still the caller's
                                 // to destroy, although the call returns 0.
                                 return false;
                             }
                             return true;
                         });
}

int ZOA_DupReportIndex::Show() {
    if (Count() == 0) {
        std::printf("No duplicate files search reports to show.\n");
        return 1;
    }
    for (const ZOA_ListItem<ZOA_DupReportInfo*>& item : *this) {
        const ZOA_DupReportInfo* info = item.GetData();
        char status[ZOA_MAX_NAME];
        info->BuildStatusString(nullptr, status, sizeof status);
        // An index may come from a server: its texts are shown, never obeyed by the terminal.
        std::printf("%-5" PRIu32 " %s %s %-28s %s\n", info->GetReportId(),
                    norv::EscapeControlText(info->GetDate()).c_str(),
                    norv::EscapeControlText(info->GetTime()).c_str(),
                    norv::EscapeControlText(info->GetCommandName()).c_str(),
                    norv::EscapeControlText(status).c_str());
    }
    return 1;
}

// ---- The database list ----

int ZOA_DupReportIndex::ClearSqlReportIndex() {
    destroyHeaders(&m_sqlReports);
    return 1;
}

int ZOA_DupReportIndex::LoadSqlReportIndex() {
    // The old list goes before anything can fail, so with the database switched off or out of
    // reach the list is empty and shows no outdated headers. A failure while adding rows can leave
    // part of it, which SelectList hides by returning null.
    ClearSqlReportIndex();
    if (!m_userConfig || !m_userConfig->GetEnableOdbc()) return 0;
    // The connection lasts just for this call and is released on each way out; the headers are
    // built from the rows before that.
    auto sql = std::make_unique<ZOA_SqlManager>(m_config, m_userConfig, m_params);
    char error[ZOA_MAX_PATH] = {};
    if (!sql->IsValid() || !sql->Connect(m_userConfig->GetOdbcDataSource(), m_userConfig->GetOdbcUser(),
                                         m_userConfig->GetOdbcPassword(), error, sizeof error))
        return 0;
    ZOA_SqlReportList entries;
    if (!entries.Load(sql.get(), ZOA_DUP_REPORT_TYPE, ZOA_SQL_REPORT_STORED, 1)) return 0;
    for (ZOA_ListItem<ZOA_SqlReportInfo*>& item : entries)
        if (!AddSqlReportInfo(item.GetData())) return 0;
    return 1;
}

// The command id, the absolute time and the file name are not filled from a row, so such a header
// serves for listing, filtering and matching by content but not for finding a report file.
int ZOA_DupReportIndex::AddSqlReportInfo(ZOA_SqlReportInfo* entry) {
    if (!entry) return 0;
    auto* info = new (std::nothrow) ZOA_DupReportInfo();
    if (!info || !info->IsValid()) {
        ZOA_Destroy(info);
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_SizeReportIndex::AddSqlReportInfo: Cannot create report info object");
        return 0;
    }
    // One buffer serves the date and then the time, and it is gone on return. The header therefore
    // has to take each text over within its setter call.
    char text[ZOA_SHORT_TEXT];
    info->SetReportId(entry->GetReportId());
    info->SetReportStatus(entry->GetReportStatus());
    info->SetDate(ZOA_FormatDateString(entry->GetDate(), 3, "/", text, sizeof text));
    info->SetTime(ZOA_FormatTimeString(entry->GetTime(), text, sizeof text));
    // The database's totals of a duplicate report are its duplicates and their space.
    info->SetDupFiles(entry->GetTotalFiles());
    info->SetDiskSpace(entry->GetTotalSpace());
    info->SetReportTitle(entry->GetReportTitle());
    info->SetHostName(entry->GetHostName());
    info->SetUserName(entry->GetUserName());
    info->SetLabel(entry->GetLabel());
    info->SetInputSignature(entry->GetInputSignature());
    info->SetInputDescription(entry->GetInputDescription());
    // Adding at the head turns the rows around: 9, 8, 7 end up as 7, 8, 9. Rows that arrive newest
    // first thus give the oldest-first order of the local list, on which FillFilterValues builds.
    if (!m_sqlReports.AddItemToHead(info, entry->GetReportId())) {
        ZOA_Destroy(info);
        return 0;
    }
    return 1;
}
