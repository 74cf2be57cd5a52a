/*
 * Collects set and file rows in two separate queues and sends each queue as one INSERT with bound
 * parameters once it reaches its batch size. The constructor checks the table names, creates one
 * statement per table and picks the batch sizes; unless all that succeeds, the adding and flushing
 * calls return false. A caller must end with Flush, since the destructor drops what is still
 * queued. No transaction is opened here, so batches sent before a failure are not taken back by
 * this class.
 */
#include "model/DupSetSqlWriter.h"

#include "model/ZOA_DupFile.h"
#include "zoa/sql/OdbcStatement.h"
#include "zoa/sql/SqlTextCodec.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/sql/ZOA_SqlManager.h"

#include <atomic>

namespace norv {

struct DupSetSqlWriter::SetRow {
    uint32_t number;
    uint32_t fileCount;
    uint64_t fileSize;
    uint64_t diskSpace;
    int64_t originalId;
    int64_t actionType;
    std::string actionValue;
};

struct DupSetSqlWriter::FileRow {
    uint32_t setNumber;
    uint32_t fileId;
    uint32_t selected;
    uint64_t times[3];
    uint32_t userId;
    uint32_t dirId;
    uint32_t attributes;
    std::string name;
};

namespace {

std::atomic<uint32_t> g_dupSqlBatchFault{0};

// True when the fault set by the tests hits this batch.
bool dupSqlBatchFaultHits() {
    // Counts down by one per batch and hits on the step from 1 to 0: set to 3, the first two
    // batches pass, the third fails and later ones pass again. A failed exchange reloads n, so two
    // threads never take the same step.
    uint32_t n = g_dupSqlBatchFault.load();
    while (n > 0 && !g_dupSqlBatchFault.compare_exchange_weak(n, n - 1)) {
    }
    return n == 1;
}

// "INSERT INTO t ( columns ) VALUES ( ?, ... ), ( ?, ... ), ..." for a number of rows.
std::string dupSqlInsertText(const std::string& table, const char* columns, int perRow, size_t rows) {
    std::string row = "( ?";
    for (int i = 1; i < perRow; ++i)
        row += ", ?";
    row += " )";
    std::string text = "INSERT INTO " + table + " ( " + columns + " ) VALUES ";
    text.reserve(text.size() + rows * (row.size() + 2));
    for (size_t r = 0; r < rows; ++r) {
        if (r) text += ", ";
        text += row;
    }
    return text;
}

// The order of these names is the order in which WriteSets binds, and the count must match them;
// the file columns below pair with WriteFiles in the same way.
constexpr const char* kDupSqlSetColumns = "id, fcount, fsize, wspace, oid, atype, avalue";
constexpr int kDupSqlSetParams = 7;
constexpr const char* kDupSqlFileColumns =
    "sid, lid, sel, cdt, mdt, adt, uid, did, attrs, fname, cticks, mticks, aticks";
constexpr int kDupSqlFileParams = 13;

// The local date-time of an absolute time, to the second; NULL when it has none.
void dupSqlBindTime(OdbcStatement* statement, int index, uint64_t absTime) {
    ZOA_DATE date{};
    ZOA_TIME time{};
    // A date outside these years is stored as NULL; the tick columns still hold the exact value.
    if (!ZOA_ConvertAbsTime(absTime, &date, &time) || date.year < 1601 || date.year > 9999) {
        statement->BindNull(index);
        return;
    }
    SqlTimestamp stamp;
    stamp.year = static_cast<int>(date.year);
    stamp.month = date.month;
    stamp.day = date.day;
    stamp.hour = time.hour;
    stamp.minute = time.minute;
    stamp.second = time.second;
    statement->BindTimestamp(index, stamp);
}

} // namespace

namespace testing {
void FailDupSqlBatch(uint32_t n) {
    g_dupSqlBatchFault.store(n);
}
} // namespace testing

DupSetSqlWriter::DupSetSqlWriter(ZOA_SqlManager* sql, const char* setsTable, const char* filesTable)
    : m_sql(sql), m_setsTable(setsTable ? setsTable : ""), m_filesTable(filesTable ? filesTable : "") {
    // The names are pasted into the statement text, where a parameter cannot stand, so only plain
    // identifiers may pass.
    if (!m_sql || !ZOA_SqlInterface::IsPlainIdentifier(m_setsTable.c_str()) ||
        !ZOA_SqlInterface::IsPlainIdentifier(m_filesTable.c_str())) {
        m_error = "invalid table name";
        return;
    }
    if (!m_sql->CreateSqlStatement(&m_setStatementId) || !m_sql->CreateSqlStatement(&m_fileStatementId)) {
        m_error = "cannot create an SQL statement";
        return;
    }
    if (m_sql->GetServerType() != ZOA_SQL_SERVER_SQLITE) {
        m_setBatch = kServerSetBatch;
        m_fileBatch = kServerFileBatch;
    }
    m_sets.reserve(m_setBatch);
    m_files.reserve(m_fileBatch);
    m_ready = true;
}

DupSetSqlWriter::~DupSetSqlWriter() {
    // An id of 0 means that no statement was made, which also keeps a null manager from being used
    // here.
    if (m_setStatementId) m_sql->DeleteSqlStatement(m_setStatementId);
    if (m_fileStatementId) m_sql->DeleteSqlStatement(m_fileStatementId);
}

bool DupSetSqlWriter::Fail(const std::string& table, const std::string& why) {
    m_error = "INSERT INTO " + table + " - " + why;
    return false;
}

bool DupSetSqlWriter::AddSet(uint32_t number, uint32_t fileCount, uint64_t fileSize, uint64_t diskSpace,
                             int64_t originalId, int64_t actionType, const char* actionValue) {
    if (!m_ready) return false;
    m_sets.push_back({number, fileCount, fileSize, diskSpace, originalId, actionType,
                      EncodeSqlText(m_sql->GetServerType(), actionValue ? actionValue : "")});
    // On SQLite the first 199 sets are only queued and the 200th sends them all.
    return m_sets.size() < m_setBatch || WriteSets();
}

bool DupSetSqlWriter::AddFile(uint32_t setNumber, const ZOA_DupFile* file) {
    if (!m_ready) return false;
    m_files.push_back({setNumber,
                       file->GetFileId(),
                       file->IsSelected() ? 1u : 0u,
                       {file->GetCreationDate(), file->GetModificationDate(), file->GetAccessDate()},
                       file->GetUserId(),
                       file->GetDirId(),
                       file->GetAttributes(),
                       EncodeSqlText(m_sql->GetServerType(), file->GetName() ? file->GetName() : "")});
    return m_files.size() < m_fileBatch || WriteFiles();
}

bool DupSetSqlWriter::Flush() {
    return m_ready && WriteSets() && WriteFiles();
}

bool DupSetSqlWriter::WriteSets() {
    if (m_sets.empty()) return true;
    OdbcStatement* statement = m_sql->GetSqlStatement(m_setStatementId);
    const std::string text =
        dupSqlInsertText(m_setsTable, kDupSqlSetColumns, kDupSqlSetParams, m_sets.size());
    // A prepared text fits only its own number of rows. With 450 sets in batches of 200 it is
    // prepared once for 200, used again for the second batch and prepared anew for the last 50.
    if (m_setRowsPrepared != m_sets.size()) {
        // Zeroed first, so that after a failed Prepare the next call does not take the statement
        // for usable.
        m_setRowsPrepared = 0;
        if (!statement->Prepare(text)) return Fail(m_setsTable, statement->LastError());
        m_setRowsPrepared = m_sets.size();
    }
    // Parameter numbers start at 1 and run on through all rows: the second set begins at 8.
    int p = 1;
    for (const SetRow& row : m_sets) {
        statement->BindUInt32(p++, row.number);
        statement->BindUInt32(p++, row.fileCount);
        statement->BindUInt64(p++, row.fileSize);
        statement->BindUInt64(p++, row.diskSpace);
        statement->BindInt64(p++, row.originalId);
        statement->BindInt64(p++, row.actionType);
        statement->BindText(p++, row.actionValue);
    }
    if (dupSqlBatchFaultHits()) return Fail(m_setsTable, "injected fault");
    if (!statement->Execute()) return Fail(m_setsTable, statement->LastError());
    // Reached only after a successful Execute; after a failure the rows stay queued, and a later
    // full batch or Flush sends them again.
    m_sets.clear();
    return true;
}

bool DupSetSqlWriter::WriteFiles() {
    if (m_files.empty()) return true;
    OdbcStatement* statement = m_sql->GetSqlStatement(m_fileStatementId);
    const std::string text =
        dupSqlInsertText(m_filesTable, kDupSqlFileColumns, kDupSqlFileParams, m_files.size());
    if (m_fileRowsPrepared != m_files.size()) {
        m_fileRowsPrepared = 0;
        if (!statement->Prepare(text)) return Fail(m_filesTable, statement->LastError());
        m_fileRowsPrepared = m_files.size();
    }
    int p = 1;
    for (const FileRow& row : m_files) {
        statement->BindUInt32(p++, row.setNumber);
        statement->BindUInt32(p++, row.fileId);
        statement->BindUInt32(p++, row.selected);
        // The three times are bound twice per row: here as readable local times, at places 4 to 6
        // of the row, and below as raw values at places 11 to 13.
        for (uint64_t time : row.times)
            dupSqlBindTime(statement, p++, time);
        statement->BindUInt32(p++, row.userId);
        statement->BindUInt32(p++, row.dirId);
        statement->BindUInt32(p++, row.attributes);
        statement->BindText(p++, row.name);
        for (uint64_t time : row.times)
            statement->BindUInt64(p++, time);
    }
    if (dupSqlBatchFaultHits()) return Fail(m_filesTable, "injected fault");
    if (!statement->Execute()) return Fail(m_filesTable, statement->LastError());
    m_files.clear();
    return true;
}

} // namespace norv
