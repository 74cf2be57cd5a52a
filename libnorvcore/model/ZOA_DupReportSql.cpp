// The report database form of ZOA_DupReport: a catalogue entry with its state and four tables,
// written in one transaction.
#include "model/ZOA_DupReport.h"

#include "model/DupSetSqlWriter.h"
#include "zoa/core/ZOA_IdHashTable.h"
#include "zoa/core/ZOA_ProgressObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/sql/OdbcStatement.h"
#include "zoa/sql/SqlTextCodec.h"
#include "zoa/sql/SqlTransaction.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/sql/ZOA_SqlManager.h"
#include "zum/tables/TableStoreHelpers.h"

#include <memory>

namespace {

// Points the report's progress slot at the caller's object for one save or load and sets it back
// to null when the scope ends, whichever return is taken. The report thus keeps no pointer to a
// progress object that the caller may destroy after the call.
class DupReportSqlProgress {
public:
    DupReportSqlProgress(ZOA_ProgressObj** slot, ZOA_ProgressObj* progress) : m_slot(slot) {
        *slot = progress;
    }
    ~DupReportSqlProgress() { *m_slot = nullptr; }
    DupReportSqlProgress(const DupReportSqlProgress&) = delete;
    DupReportSqlProgress& operator=(const DupReportSqlProgress&) = delete;

private:
    ZOA_ProgressObj** m_slot;
};

// Reports the reason and returns 0, so a failing step can report and leave in one return
// statement. Inside a row callback that 0 also stops the reading.
int dupReportSqlFail(const char* why) {
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::Load: %s", why);
    return 0;
}

// The absolute time of a date-time column (local time, to the second); 0 for none.
uint64_t dupReportSqlStampTime(const norv::SqlTimestamp& stamp, bool isNull) {
    // A null column and a year before 1601 both give 0. Other stamps are converted from their six
    // parts, so 2024-03-05 14:30:15 comes back exact to the second and no finer.
    if (isNull || stamp.year < 1601) return 0;
    return ZOA_CalcAbsTimeEx(static_cast<uint32_t>(stamp.year), stamp.month, stamp.day, stamp.hour,
                             stamp.minute, stamp.second);
}

} // namespace

namespace norv {

// Rows of "SELECT <key>, ... FROM <table>" in key order, given to row(statement, &key) one by one
// (1 goes on, 0 stops with a failure). Where the server knows LIMIT the rows come in pages of
// kDupReportPage by key, so that no driver holds a whole table of millions of rows in memory.
template <class Row> int ReadDupReportRows(ZOA_SqlManager* sql, const std::string& select, Row row) {
    constexpr int64_t kDupReportPage = 20000;
    const uint32_t server = sql->GetServerType();
    // Servers outside this list get one plain ordered query, read to its end in a single pass.
    const bool paged = server == ZOA_SQL_SERVER_SQLITE || server == ZOA_SQL_SERVER_POSTGRESQL ||
                       server == ZOA_SQL_SERVER_MYSQL;
    ScopedSqlStatement scoped(sql);
    OdbcStatement* statement = scoped.Get();
    if (!statement) return 0;
    // The clauses are appended to the caller's text, so a select must name its key column id and
    // carry no WHERE or ORDER BY of its own.
    const std::string text =
        paged ? select + " WHERE id > ? ORDER BY id LIMIT " + std::to_string(kDupReportPage)
              : select + " ORDER BY id";
    if (!statement->Prepare(text)) return dupReportSqlFail(statement->LastError().c_str());
    // Starting below the lowest key lets the first page use the same query as the later ones: id >
    // -1 still takes in key 0.
    int64_t last = -1; // keys are never negative
    uint64_t total = 0;
    // One pass per page. With 45000 rows the passes read 20000, 20000 and 5000, and the short page
    // ends the loop; with exactly 40000 rows a third, empty page ends it. Without paging the first
    // pass is the last.
    for (;;) {
        if (paged) statement->BindInt64(1, last);
        if (!statement->Execute()) return dupReportSqlFail(statement->LastError().c_str());
        int64_t rows = 0;
        for (;;) {
            const int fetched = statement->Fetch();
            if (fetched < 0) return dupReportSqlFail(statement->LastError().c_str());
            if (fetched == 0) break;
            int64_t key = 0;
            // The callback must set key before it returns 1: key is checked next, and the last key
            // of a page becomes the lower bound of the following one. A key that does not rise is
            // refused, as paging on it would repeat or skip rows.
            if (!row(statement, &key)) return 0;
            if (key <= last) return dupReportSqlFail("rows out of key order");
            last = key;
            ++rows;
        }
        total += rows;
        if (!paged || rows < kDupReportPage) break;
    }
    // A page boundary would hide a key that appears twice: the row count tells.
    if (paged) {
        // Say key 20000 is the last row of a page and a second row has the same key. The next page
        // asks for id > 20000 and passes over it, so total is one below COUNT(*) and the load
        // fails instead of silently losing a row. The count reuses the select's text from " FROM "
        // on, which therefore has to be there.
        const size_t from = select.find(" FROM ");
        uint64_t count = 0;
        if (!statement->ExecuteDirect("SELECT COUNT(*)" + select.substr(from)) || statement->Fetch() != 1 ||
            !statement->GetUInt64(1, &count))
            return dupReportSqlFail(statement->LastError().c_str());
        if (count != total) return dupReportSqlFail("a row key appears twice");
    }
    return 1;
}

} // namespace norv

// Checks the report, settles who owns the transaction, lets SaveToDatabase do the writing and then
// commits or undoes it. The new id is handed out, and m_saved set, only after everything has
// succeeded; reportId may be null.
int ZOA_DupReport::Save(ZOA_SqlManager* sql, ZOA_ProgressObj* progress, uint32_t* reportId) {
    if (m_totalFiles == 0 || m_sets.Count() == 0) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::Save: unable to save an empty report");
        return 0;
    }
    if (!sql) return 0;
    DupReportSqlProgress scope(&m_progress, progress);
    m_processedFiles = 0;
    // Clears what the connection kept from earlier work, so that an error noted during this save
    // is the cause of this failure.
    sql->ResetState();
    // One transaction for the whole report: a failure rolls back the entry, the state and the
    // tables together. A caller's open transaction is joined instead.
    std::unique_ptr<norv::SqlTransaction> transaction;
    // In a caller's transaction nothing is committed or rolled back here: the report lasts only if
    // the caller commits, and after a 0 the caller has to roll back.
    if (!sql->IsInTransaction()) {
        transaction = std::make_unique<norv::SqlTransaction>(sql);
        if (!transaction->IsOpen()) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::Save: cannot start a transaction");
            return 0;
        }
    }
    // Stays ZOA_NO_ID until the catalogue entry exists, which tells the failure path below whether
    // there is anything to clean up.
    uint32_t id = ZOA_NO_ID;
    int ok = SaveToDatabase(sql, &id);
    if (ok && transaction && !transaction->Commit()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::Save: cannot commit the report");
        ok = 0;
    }
    if (!ok) {
        // Has to come before the cleanup: only once the own transaction has ended does
        // IsInTransaction() tell a caller's transaction, where the cleanup is left out, from none
        // at all.
        transaction.reset(); // rolls back
        // Servers that cannot roll back a CREATE TABLE still lose every trace here.
        if (id != ZOA_NO_ID && !sql->IsInTransaction()) sql->CleanupReport(id);
        return 0;
    }
    if (reportId) *reportId = id;
    m_saved = 1;
    return 1;
}

// Writes the catalogue entry, the state, the directories and users, and last the sets with their
// files. The entry comes first because its id forms the names of the four tables. The id goes to
// the caller at once, before the later steps can fail, so that Save can clean up after them.
int ZOA_DupReport::SaveToDatabase(ZOA_SqlManager* sql, uint32_t* reportId) {
    // The connection keeps the first error as the cause; a step that fails without one names itself.
    auto failed = [sql](const std::string& what) {
        sql->NoteError(what);
        return 0;
    };
    uint32_t id = ZOA_NO_ID;
    if (!sql->CreateReport(ZOA_DUP_REPORT_TYPE, m_date, m_time, m_hostName, m_userName, m_reportTitle,
                           m_label, m_dupFiles, m_diskSpace, m_inputDescription, m_inputSignature, &id))
        return failed("cannot add the report to the catalogue");
    *reportId = id;
    ZOA_ConfigObj state("DupState");
    if (!SerializeReportState(&state) || !sql->SaveReportState(&state, id))
        return failed("cannot store the report state");
    const std::string setsTable = ZOA_SqlManager::BuildReportTableName(id, "_sets");
    const std::string filesTable = ZOA_SqlManager::BuildReportTableName(id, "_files");
    const std::string dirsTable = ZOA_SqlManager::BuildReportTableName(id, "_dirs");
    const std::string usersTable = ZOA_SqlManager::BuildReportTableName(id, "_users");
    // The chain stops at the first failure, and each table is created before it is filled.
    // Directories and users are written here; the sets and files tables are only created, and the
    // writer below fills them.
    if (!sql->CreateTable("DupSets", setsTable.c_str()) ||
        !sql->CreateTable("DupFiles", filesTable.c_str()) ||
        !sql->CreateTable("PathHash", dirsTable.c_str()) || !m_paths.Serialize(sql, dirsTable.c_str()) ||
        !sql->CreateTable("UserList", usersTable.c_str()) || !m_users.Serialize(sql, usersTable.c_str()))
        return failed("cannot write the report's tables");
    // One writer serves both tables for all sets, so it is made once, outside the loop, and must
    // be ready before the first set is written.
    norv::DupSetSqlWriter writer(sql, setsTable.c_str(), filesTable.c_str());
    if (!writer.IsReady()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::%s: %s", __func__, writer.LastError().c_str());
        return failed(writer.LastError());
    }
    for (const ZOA_ListItem<ZOA_DupSet*>& item : m_sets)
        if (!item.GetData()->Serialize(&writer, this)) return failed(writer.LastError());
    // Comes after the last set and before the report is closed, so that a failure to write out
    // remaining rows still fails the save.
    if (!writer.Flush()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Error executing SQL statement: %s", writer.LastError().c_str());
        return failed(writer.LastError());
    }
    return sql->CloseReport(id) ? 1 : failed("cannot close the report");
}

// Reads the parts in the order they depend on each other: state, users, directories, sets, then
// files. m_loaded is set only at the very end, so a 0 after ClearAll means a partly filled report
// that must not be used.
int ZOA_DupReport::Load(ZOA_SqlManager* sql, ZOA_ProgressObj* progress, uint32_t reportId) {
    if (!sql) return 0;
    DupReportSqlProgress scope(&m_progress, progress);
    m_processedFiles = 0;
    sql->ResetState();
    // Maps the set ids of the database rows to the sets made for them; the file rows find their
    // set through it. It is needed only during this call.
    ZOA_IdHashTable<ZOA_DupSet*> sets;
    ZOA_SqlReportInfo info;
    // The report's existence and type are checked before ClearAll, so a wrong id or a report of
    // another type leaves the current content alone.
    if (!sql->GetReportInfo(reportId, &info)) return 0;
    if (info.GetReportType() != ZOA_DUP_REPORT_TYPE) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::Load: invalid report type - %" PRIu32,
                   info.GetReportType());
        return 0;
    }
    ClearAll();
    m_storedVersion[0] = '\0';
    ZOA_ConfigObj state("DupState");
    if (!sql->LoadReportState(&state, reportId) || !DeserializeReportState(&state)) return 0;
    const std::string setsTable = ZOA_SqlManager::BuildReportTableName(reportId, "_sets");
    const std::string filesTable = ZOA_SqlManager::BuildReportTableName(reportId, "_files");
    if (!m_users.Deserialize(sql, ZOA_SqlManager::BuildReportTableName(reportId, "_users").c_str()) ||
        !m_paths.Deserialize(sql, ZOA_SqlManager::BuildReportTableName(reportId, "_dirs").c_str()) ||
        !DeserializeSets(sql, &sets, setsTable.c_str()) || !DeserializeFiles(sql, &sets, filesTable.c_str()))
        return 0;
    // Checking waits until all file rows are in, since they arrive in a table of their own and a
    // set is incomplete before that.
    PrepareLoadCheck();
    for (ZOA_ListItem<ZOA_DupSet*>& item : m_sets) {
        ZOA_DupSet* set = item.GetData();
        if (!CheckLoadedSet(set, "Load")) return 0;
        ZOA_DupFile* original = nullptr;
        // The sets table holds the original only as a file id. The pointer can be set only now,
        // when the files exist; without an id, or when the set has no such file, it is not set
        // here.
        if (set->GetOriginalFileId() != ZOA_NO_ID && set->GetFile(set->GetOriginalFileId(), &original))
            set->SetOriginalFile(original);
    }
    UpdateResults();
    m_loaded = 1;
    return 1;
}

int ZOA_DupReport::DeserializeSets(ZOA_SqlManager* sql, ZOA_IdHashTable<ZOA_DupSet*>* sets,
                                   const char* table) {
    // The name is joined into the SQL text, where it cannot be bound as a parameter, so only a
    // plain identifier is let through.
    if (!ZOA_SqlInterface::IsPlainIdentifier(table)) return dupReportSqlFail("invalid table name");
    std::string stored, value;
    return norv::ReadDupReportRows(
        sql, std::string("SELECT id, fcount, fsize, wspace, oid, atype, avalue FROM ") + table,
        [&](norv::OdbcStatement* statement, int64_t* key) {
            // The numbers are read into wide or signed variables first and checked before they are
            // narrowed. For the original and the action, -1 stands for none.
            uint32_t number = 0, fileCount = 0;
            uint64_t fileSize = 0, diskSpace = 0;
            int64_t original = 0, action = 0;
            if (!statement->GetUInt32(1, &number) || !statement->GetUInt32(2, &fileCount) ||
                !statement->GetUInt64(3, &fileSize) || !statement->GetUInt64(4, &diskSpace) ||
                !statement->GetInt64(5, &original) || !statement->GetInt64(6, &action) ||
                !statement->GetText(7, &stored))
                return dupReportSqlFail(statement->LastError().c_str());
            *key = number;
            // A text that is too long or holds a zero byte is refused, not cut. The upper bounds
            // protect the casts below: an original of 4294967296 would otherwise become file id 0.
            if (!norv::DecodeSqlText(sql->GetServerType(), stored, &value) || value.size() >= ZOA_MAX_PATH ||
                value.find('\0') != std::string::npos || original < -1 || original >= ZOA_NO_ID ||
                action < -1 || action >= ZOA_NO_ID)
                return dupReportSqlFail("invalid duplicate set row");
            // This runs before the reader compares keys, so an id repeated within a page is
            // reported here with its number.
            if (sets->GetListItem(number)) {
                ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::%s: duplicate set id - %" PRIu32, __func__,
                           number);
                return 0;
            }
            ZOA_DupSet* set = nullptr;
            if (!AddSet(&set)) return 0;
            set->SetFileSize(fileSize);
            set->SetDiskSpace(diskSpace);
            // An original of -1 becomes ZOA_NO_ID and 42 stays 42.
            set->SetOriginalFileId(original < 0 ? ZOA_NO_ID : static_cast<uint32_t>(original));
            set->SetActionType(action < 0 ? norv::DupActionNone : static_cast<uint32_t>(action));
            set->SetActionValue(value.c_str());
            return sets->AddItem(set, number) ? 1 : dupReportSqlFail("Cannot create list item");
        });
}

// Must run after DeserializeSets: each file row is attached to a set from the table built there
// and takes its size from that set.
int ZOA_DupReport::DeserializeFiles(ZOA_SqlManager* sql, ZOA_IdHashTable<ZOA_DupSet*>* sets,
                                    const char* table) {
    if (!ZOA_SqlInterface::IsPlainIdentifier(table)) return dupReportSqlFail("invalid table name");
    std::string stored, name;
    return norv::ReadDupReportRows(
        sql,
        std::string(
            "SELECT id, sid, lid, sel, cdt, mdt, adt, uid, did, attrs, fname, cticks, mticks, aticks FROM ") +
            table,
        [&](norv::OdbcStatement* statement, int64_t* key) {
            uint32_t number = 0, fileId = 0, selected = 0, userId = 0, dirId = 0, attributes = 0;
            uint64_t times[3] = {};
            // Columns are read left to right: the exact ticks come last in the row.
            norv::SqlTimestamp stamps[3];
            bool stampNull[3] = {};
            bool ok = statement->GetInt64(1, key) && statement->GetUInt32(2, &number) &&
                      statement->GetUInt32(3, &fileId) && statement->GetUInt32(4, &selected);
            // Columns 5 to 7 are the creation, modification and access stamps. They are kept until
            // the ticks in columns 12 to 14, in the same order, show whether they are needed.
            for (int i = 0; ok && i < 3; ++i)
                ok = statement->GetTimestamp(5 + i, &stamps[i], &stampNull[i]);
            ok = ok && statement->GetUInt32(8, &userId) && statement->GetUInt32(9, &dirId) &&
                 statement->GetUInt32(10, &attributes) && statement->GetText(11, &stored);
            for (int i = 0; ok && i < 3; ++i) {
                bool ticksNull = false;
                ok = statement->GetUInt64(12 + i, &times[i], &ticksNull);
                // A row without exact ticks falls back to its stamp: with cticks null, the
                // creation time comes from cdt, to the second. A stored tick value wins over the
                // stamp.
                if (ok && ticksNull) times[i] = dupReportSqlStampTime(stamps[i], stampNull[i]);
            }
            if (!ok) return dupReportSqlFail(statement->LastError().c_str());
            // ZOA_NO_ID is refused as a file id because in a set it means that there is no
            // original.
            if (!norv::DecodeSqlText(sql->GetServerType(), stored, &name) || name.size() >= ZOA_MAX_PATH ||
                name.find('\0') != std::string::npos || fileId == ZOA_NO_ID)
                return dupReportSqlFail("invalid duplicate file row");
            ZOA_DupSet* set = nullptr;
            // A file row whose set id has no row in the sets table fails the whole load; it is not
            // skipped.
            if (!sets->GetItem(number, &set)) {
                ZOA_REPORT(ZOA_LEVEL_ERROR, "Invalid dup set id - %" PRIu32, number);
                return 0;
            }
            ZOA_DupFile* file = nullptr;
            if (!set->AddFile(fileId, &file)) return 0;
            file->SetUserId(userId);
            file->SetDirId(dirId);
            if (!file->SetName(name.c_str())) return 0;
            file->SetSelected(selected ? 1 : 0);
            file->SetAttributes(attributes);
            file->SetCreationDate(times[0]);
            file->SetModificationDate(times[1]);
            file->SetAccessDate(times[2]);
            // The files table has no size column: the files of a set share one size, stored with
            // the set.
            file->SetFileSize(set->GetFileSize());
            AddProcessFile();
            return 1;
        });
}
