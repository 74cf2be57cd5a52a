// The report database form on the embedded SQLite database and on a PostgreSQL server
// (NORVALE_TEST_PG: an ODBC connection string; scripts/pg.sh starts a throwaway server).
#include "DupReportTestData.h"
#include "model/DupSetSqlWriter.h"
#include "model/ZOA_DupReport.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/sql/OdbcStatement.h"
#include "zoa/sql/SqlTextCodec.h"
#include "zum/sql/ZOA_SqlManager.h"
#include "zum/sql/ZOA_SqlReportList.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace {

enum class DupDb { Sqlite, Postgres };

// Gives the suffix of the generated test names, so a run can be filtered to one database, as in
// Servers/DupReportSql.RoundTrip/SQLite.
std::string dupDbName(const testing::TestParamInfo<DupDb>& info) {
    return info.param == DupDb::Sqlite ? "SQLite" : "PostgreSQL";
}

// Each test gets its own manager and connection. The SQLite database is a new file in the test's
// own directory, but the PostgreSQL server may be shared. That is why reports are told apart by
// host name instead of expecting an empty database.
class DupReportSql : public testing::TestWithParam<DupDb> {
protected:
    void SetUp() override {
        m_sql = std::make_unique<ZOA_SqlManager>(nullptr, nullptr, nullptr);
        char error[512] = {};
        if (GetParam() == DupDb::Sqlite) {
            // The default file has to be set before Connect, which is given no other hint of where
            // the database is. The server type is checked afterwards to prove that the embedded
            // database was really opened.
            m_sql->SetDefaultDatabaseFile((m_dir / "reports.db").c_str());
            ASSERT_TRUE(m_sql->Connect("", nullptr, nullptr, error, sizeof error)) << error;
            ASSERT_EQ(m_sql->GetServerType(), ZOA_SQL_SERVER_SQLITE);
            return;
        }
        const char* source = std::getenv("NORVALE_TEST_PG");
        // An unset and an empty variable are treated alike. A skip in SetUp keeps the test body
        // from running, but TearDown still runs.
        if (!source || !*source)
            GTEST_SKIP() << "NORVALE_TEST_PG is not set: no PostgreSQL server to test against";
        // An unreachable server skips the test, while a failed SQLite connection above fails it,
        // since SQLite needs nothing from outside.
        if (!m_sql->Connect(source, nullptr, nullptr, error, sizeof error))
            GTEST_SKIP() << "cannot reach the PostgreSQL server of NORVALE_TEST_PG: " << error;
        ASSERT_EQ(m_sql->GetServerType(), ZOA_SQL_SERVER_POSTGRESQL);
    }

    // Also runs after a skipped or failed SetUp, when there may be no connection;
    // DeleteReportsOfHost returns early in that case.
    void TearDown() override { norv::test::DeleteReportsOfHost(m_sql.get(), m_host); }

    // A filled report under this test's host: other tests may store reports on a shared server at
    // the same time, the desktop's of the same date, time and host as FillDupReport's.
    void Fill(ZOA_DupReport* report, uint32_t sets) const {
        // The order matters: FillDupReport sets a fixed host name, which must then be replaced.
        // With the fixed name, Tables would take the report for another test's and TearDown would
        // leave it on the server.
        norv::test::FillDupReport(report, sets);
        report->SetHostName(m_host.c_str());
    }

    // Every table whose name starts with "rp_" and the catalogue's report ids, but for the reports
    // of other tests (their catalogue entry names another host).
    std::set<std::string> Tables() {
        // Works in two passes: the catalogue gives the ids of this host's reports and the table
        // prefixes of the others, then the table listing is filtered by those prefixes. A table
        // with no catalogue entry stays in the result, so remains of a broken save show up as a
        // difference.
        std::set<std::string> names;
        std::set<std::string> others;
        ZOA_SqlReportList list;
        m_sql->GetReportInfoList(ZOA_NO_ID, &list, ZOA_NO_ID);
        for (const auto& item : list) {
            const std::string id = std::to_string(item.GetId());
            if (item.GetData()->GetHostName() == m_host)
                names.insert("report " + id);
            else
                others.insert("rp_" + id + "_");
        }
        uint32_t id = 0;
        EXPECT_TRUE(m_sql->CreateSqlStatement(&id));
        norv::OdbcStatement* statement = m_sql->GetSqlStatement(id);
        // In an SQL pattern the underscore stands for any one character, so this can also match
        // names such as "rpx1"; the prefix test in the loop drops those.
        EXPECT_TRUE(statement->ListTables("rp_%"));
        std::string name;
        while (statement->Fetch() == 1) {
            statement->GetText(3, &name);
            if (name.rfind("rp_", 0) != 0) continue;
            // The search starts behind "rp_" and so finds the underscore after the id:
            // "rp_17_files" gives "rp_17_", the form stored in others. A name without a second
            // underscore belongs to no report and is kept.
            const size_t end = name.find('_', 3);
            if (end == std::string::npos || !others.count(name.substr(0, end + 1))) names.insert(name);
        }
        m_sql->DeleteSqlStatement(id);
        return names;
    }

    // Declared before m_sql and so destroyed after it: the manager is gone before the directory
    // that holds its SQLite file.
    norv::test::TempDir m_dir;
    std::unique_ptr<ZOA_SqlManager> m_sql;
    // The name of a parameterized test includes its parameter, so the SQLite and PostgreSQL runs
    // of one test get different hosts.
    const std::string m_host = norv::test::TestReportHost("report-sql");
};

TEST_P(DupReportSql, RoundTrip) {
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    // Enough sets for several batches of rows, with a last partial batch.
    Fill(&report, 250);
    // Sets whose ids do not start at 0: the database renumbers them from 0 in row order.
    ASSERT_TRUE(report.DeleteSet(0));
    // Leaves 248 sets with the ids 1 to 4 and 6 to 249. After loading, set 1 is expected as 0, set
    // 4 as 3 and set 6 as 4.
    ASSERT_TRUE(report.DeleteSet(5));
    norv::test::DupReportProgress progress;
    uint32_t id = ZOA_NO_ID;
    ASSERT_TRUE(report.Save(m_sql.get(), &progress, &id));
    EXPECT_TRUE(report.IsSaved());
    EXPECT_NE(id, ZOA_NO_ID);
    // Progress counts every file of the sets, originals included, unlike GetDupFiles, which leaves
    // the originals out.
    EXPECT_EQ(report.GetProcessedFiles(), report.CalcCurrentDupFileCount());

    ZOA_SqlReportInfo info;
    ASSERT_TRUE(m_sql->GetReportInfo(id, &info));
    EXPECT_EQ(info.GetReportStatus(), 1u);
    EXPECT_STREQ(info.GetReportTitle(), "Title with 'quotes'");

    ZOA_DupReport back(nullptr, nullptr, nullptr);
    ASSERT_TRUE(back.Load(m_sql.get(), &progress, id));
    EXPECT_TRUE(back.IsLoaded());
    norv::test::ExpectSameDupHeader(report, back);
    norv::test::ExpectSameDupOwnersAndPaths(report, back);
    // The ids differ after the two deletions, so sets are matched by position. Signatures are left
    // out of the comparison.
    norv::test::ExpectSameDupSets(report, back, false, false);
    EXPECT_EQ(back.GetProcessedFiles(), report.CalcCurrentDupFileCount());

    // Names are stored verbatim where they are valid UTF-8 (what other tools see).
    uint32_t statementId = 0;
    ASSERT_TRUE(m_sql->CreateSqlStatement(&statementId));
    norv::OdbcStatement* statement = m_sql->GetSqlStatement(statementId);
    ASSERT_TRUE(statement->Prepare("SELECT COUNT(*) FROM " +
                                   ZOA_SqlManager::BuildReportTableName(id, "_files") +
                                   " WHERE fname = ? OR fname = ?"));
    // Bound values need no quoting, so the names can be given as they are. The 250 sets hold 749
    // files that take the 13 names in turn, which gives each of these two names 58 times; the
    // deleted sets held neither, so 116 rows should match.
    statement->BindText(1, "O'Brien");
    statement->BindText(2, "x'; DROP TABLE y;--");
    ASSERT_TRUE(statement->Execute());
    ASSERT_EQ(statement->Fetch(), 1);
    uint32_t count = 0;
    ASSERT_TRUE(statement->GetUInt32(1, &count));
    EXPECT_GT(count, 10u);
    m_sql->DeleteSqlStatement(statementId);
}

TEST_P(DupReportSql, RefusalsAndErrors) {
    norv::ReportCapture capture;
    // The state before the first attempt. Comparing with it, not with an empty set, allows for
    // tables that exist without any report.
    const auto before = Tables();
    uint32_t id = ZOA_NO_ID;
    ZOA_DupReport empty(nullptr, nullptr, nullptr);
    EXPECT_FALSE(empty.Save(m_sql.get(), nullptr, &id));
    EXPECT_TRUE(capture.Contains("ZOA_DupReport::Save: unable to save an empty report", 5));
    ZOA_DupReport noFiles(nullptr, nullptr, nullptr);
    Fill(&noFiles, 2);
    // The report still has two sets; a total of zero files is enough for Save to refuse it.
    noFiles.SetTotalFiles(0);
    EXPECT_FALSE(noFiles.Save(m_sql.get(), nullptr, &id));
    EXPECT_EQ(Tables(), before);

    // A break in the middle of the rows leaves nothing: no entry, no state, no table.
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    Fill(&report, 400);
    for (uint32_t batch : {1u, 2u, 3u}) {
        SCOPED_TRACE(batch);
        // Makes the given batch fail. The call with 0 after the save switches this off again,
        // which the later save that must succeed depends on.
        norv::testing::FailDupSqlBatch(batch);
        EXPECT_FALSE(report.Save(m_sql.get(), nullptr, &id));
        norv::testing::FailDupSqlBatch(0);
        EXPECT_FALSE(report.IsSaved());
        EXPECT_EQ(Tables(), before);
    }

    // A report of another type is refused with its type.
    uint32_t other = 0;
    ASSERT_TRUE(m_sql->CreateReport(202, "2024/01/01", "00:00:00", "h", "u", "t", "l", 0, 0, "", "", &other));
    // Drops the messages of the earlier refusals, so that a match can come only from the Load that
    // follows.
    capture.Clear();
    ZOA_DupReport back(nullptr, nullptr, nullptr);
    EXPECT_FALSE(back.Load(m_sql.get(), nullptr, other));
    EXPECT_TRUE(capture.Contains("ZOA_DupReport::Load: invalid report type - 202", 5));

    // A file row whose set has no row.
    ASSERT_TRUE(report.Save(m_sql.get(), nullptr, &id));
    const std::string files = ZOA_SqlManager::BuildReportTableName(id, "_files");
    // The 400 sets are stored as 0 to 399, so 9999 matches no set row.
    ASSERT_TRUE(m_sql->ExecuteQuery(("UPDATE " + files + " SET sid = 9999 WHERE lid = 1").c_str()));
    capture.Clear();
    EXPECT_FALSE(back.Load(m_sql.get(), nullptr, id));
    EXPECT_TRUE(capture.Contains("Invalid dup set id - 9999", 5));
}

TEST_P(DupReportSql, NamesThatAreNotUtf8) {
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    // 13 sets hold 38 files, enough for each of the 13 hard names to be used at least twice.
    Fill(&report, 13);
    uint32_t id = ZOA_NO_ID;
    ASSERT_TRUE(report.Save(m_sql.get(), nullptr, &id));
    // The stored text of a Latin-1 name: bytes on SQLite, a marked escape on PostgreSQL.
    uint32_t statementId = 0;
    ASSERT_TRUE(m_sql->CreateSqlStatement(&statementId));
    norv::OdbcStatement* statement = m_sql->GetSqlStatement(statementId);
    ASSERT_TRUE(statement->Prepare("SELECT fname FROM " + ZOA_SqlManager::BuildReportTableName(id, "_files") +
                                   " WHERE lid = ? ORDER BY id"));
    // Sets 0, 1 and 2 have 2, 3 and 4 files, so the ninth name, the Latin-1 one, falls on the last
    // file of set 2, which is file 3 counted from 0. Other sets of four have a file 3 too;
    // ordering by id puts the row of set 2 first.
    statement->BindUInt32(1, 3);
    ASSERT_TRUE(statement->Execute());
    ASSERT_EQ(statement->Fetch(), 1);
    std::string stored;
    ASSERT_TRUE(statement->GetText(1, &stored));
    // PostgreSQL refuses text that is not valid in a UTF-8 database, so the stored form starts
    // with the marker EF BF BF and spells each bad byte as a backslash, x and two hex digits.
    if (GetParam() == DupDb::Postgres)
        EXPECT_EQ(stored, "\xEF\xBF\xBF"
                          "latin1 \\xE9t\\xE9 \\xFF");
    else
        EXPECT_EQ(stored, "latin1 \xE9t\xE9 \xFF");
    m_sql->DeleteSqlStatement(statementId);

    ZOA_DupReport back(nullptr, nullptr, nullptr);
    ASSERT_TRUE(back.Load(m_sql.get(), nullptr, id));
    // One user name and one directory of the sample are not UTF-8 either, so this covers the
    // encoding outside the file rows.
    norv::test::ExpectSameDupOwnersAndPaths(report, back);
    // Nothing was deleted, so the ids already run from 0 and must come back unchanged.
    norv::test::ExpectSameDupSets(report, back, true, false);
}

INSTANTIATE_TEST_SUITE_P(Servers, DupReportSql, testing::Values(DupDb::Sqlite, DupDb::Postgres), dupDbName);

// Needs no server. Text is escaped for PostgreSQL only if it has invalid UTF-8 or itself starts
// with the marker; a backslash in other text stays single.
TEST(DupReportSqlText, Codec) {
    struct Case {
        const char* text;
        const char* postgres;
    };
    // Some literals are split because a hex escape takes in all hex digits that follow: "\xBF"
    // directly before "bad" would swallow the b, a and d. The invalid cases are a lone byte, an
    // overlong form, a surrogate and a cut sequence, each escaped byte by byte. A leading marker
    // is doubled, so that decoding can remove one and keep the other.
    const Case cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"back\\slash", "back\\slash"},
        {"bad \xFF\\", "\xEF\xBF\xBF"
                       "bad \\xFF\\\\"},
        {"\xEF\xBF\xBF"
         "lead",
         "\xEF\xBF\xBF\xEF\xBF\xBF"
         "lead"},
        {"\xC0\xAF overlong", "\xEF\xBF\xBF\\xC0\\xAF overlong"},
        {"\xED\xA0\x80 surrogate", "\xEF\xBF\xBF\\xED\\xA0\\x80 surrogate"},
        {"cut \xE2\x82", "\xEF\xBF\xBF"
                         "cut \\xE2\\x82"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(norv::EncodeSqlText(ZOA_SQL_SERVER_POSTGRESQL, c.text), c.postgres);
        EXPECT_EQ(norv::EncodeSqlText(ZOA_SQL_SERVER_SQLITE, c.text), c.text);
        std::string back;
        // Decodes the expected text, not the encoder's output, so that an error made the same way
        // in both directions cannot cancel out.
        ASSERT_TRUE(norv::DecodeSqlText(ZOA_SQL_SERVER_POSTGRESQL, c.postgres, &back));
        EXPECT_EQ(back, c.text);
    }
    std::string out;
    // All four start with the marker, without which a backslash is plain text. They have one hex
    // digit, an unknown escape letter, digits that are not hex, and a backslash at the end.
    for (const char* broken : {"\xEF\xBF\xBF\\x4", "\xEF\xBF\xBF\\q", "\xEF\xBF\xBF\\xZZ", "\xEF\xBF\xBF\\"})
        EXPECT_FALSE(norv::DecodeSqlText(ZOA_SQL_SERVER_POSTGRESQL, broken, &out)) << broken;
}

} // namespace
