// Writes the set and file rows of one report save into its two tables, as multi-row INSERTs of
// bound parameters: one round trip per batch of rows instead of one per row.
//
// Files table columns: sid, lid, sel, cdt, mdt, adt (date-times to the second, local time, for
// people and other tools), uid, did, attrs, fname, and cticks, mticks, aticks: the exact absolute
// times, which the report reads back. Names and action values go through norv::EncodeSqlText.
#pragma once

#include "zoa/core/ZOA_Types.h"

#include <memory>
#include <string>
#include <vector>

class ZOA_DupFile;
class ZOA_SqlManager;

namespace norv {

class OdbcStatement;

class DupSetSqlWriter {
public:
    // Rows per INSERT: larger batches pay on a server across a connection, smaller ones on
    // SQLite, whose driver works per parameter.
    static constexpr size_t kSetBatch = 200;
    static constexpr size_t kFileBatch = 100;
    static constexpr size_t kServerSetBatch = 1000;
    static constexpr size_t kServerFileBatch = 500;

    // The table names must be plain identifiers (checked by IsReady).
    DupSetSqlWriter(ZOA_SqlManager* sql, const char* setsTable, const char* filesTable);
    ~DupSetSqlWriter();
    DupSetSqlWriter(const DupSetSqlWriter&) = delete;
    DupSetSqlWriter& operator=(const DupSetSqlWriter&) = delete;

    ZOA_SqlManager* GetManager() const { return m_sql; }
    // False when a table name is not a plain identifier or no statement could be made.
    bool IsReady() const { return m_ready; }

    // Queue one row; a full batch is written at once. False when a write failed.
    bool AddSet(uint32_t number, uint32_t fileCount, uint64_t fileSize, uint64_t diskSpace,
                int64_t originalId, int64_t actionType, const char* actionValue);
    bool AddFile(uint32_t setNumber, const ZOA_DupFile* file);
    // Writes the rows still queued.
    bool Flush();

    // The last failure: the statement's text and the driver's message.
    const std::string& LastError() const { return m_error; }

private:
    struct SetRow;
    struct FileRow;
    bool WriteSets();
    bool WriteFiles();
    bool Fail(const std::string& table, const std::string& why);

    ZOA_SqlManager* m_sql;
    std::string m_setsTable;
    std::string m_filesTable;
    uint32_t m_setStatementId = 0;
    uint32_t m_fileStatementId = 0;
    size_t m_setBatch = kSetBatch;
    size_t m_fileBatch = kFileBatch;
    size_t m_setRowsPrepared = 0; // rows of the statement text now prepared
    size_t m_fileRowsPrepared = 0;
    std::vector<SetRow> m_sets;
    std::vector<FileRow> m_files;
    bool m_ready = false;
    std::string m_error;
};

namespace testing {
// Makes the n-th batch of set or file rows written from now on fail (0: none), for tests of a save
// that breaks off in the middle.
void FailDupSqlBatch(uint32_t n);
} // namespace testing

} // namespace norv
