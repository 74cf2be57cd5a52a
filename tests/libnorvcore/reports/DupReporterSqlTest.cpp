// Back-up of the report database into native report files and restore from them, on the embedded
// SQLite database and on a PostgreSQL server (NORVALE_TEST_PG: an ODBC connection string;
// scripts/pg.sh starts a throwaway server).
#include "DupStoreTestFixture.h"
#include "reports/ZOA_DupReporterSql.h"
#include "zoa/core/ZOA_Report.h"
#include "zum/logs/ZOA_ProcessLog.h"
#include "zum/sql/ZOA_SqlManager.h"
#include "zum/sql/ZOA_SqlReportList.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using norv::test::FillNumberedReport;
using norv::test::TempDir;
using norv::test::WriteFile;

enum class BackupDb { Sqlite, Postgres };

std::string backupDbName(const testing::TestParamInfo<BackupDb>& info) {
    return info.param == BackupDb::Sqlite ? "SQLite" : "PostgreSQL";
}

class DupReporterSql : public testing::TestWithParam<BackupDb> {
protected:
    void SetUp() override {
        m_sql = std::make_unique<ZOA_SqlManager>(nullptr, nullptr, nullptr);
        char error[512] = {};
        if (GetParam() == BackupDb::Sqlite) {
            m_sql->SetDefaultDatabaseFile((m_dir / "reports.db").c_str());
            ASSERT_TRUE(m_sql->Connect("", nullptr, nullptr, error, sizeof error)) << error;
        } else {
            const char* source = std::getenv("NORVALE_TEST_PG");
            if (!source || !*source)
                GTEST_SKIP() << "NORVALE_TEST_PG is not set: no PostgreSQL server to test against";
            if (!m_sql->Connect(source, nullptr, nullptr, error, sizeof error))
                GTEST_SKIP() << "cannot reach the PostgreSQL server of NORVALE_TEST_PG: " << error;
        }
        // Reports of this test told apart from others a shared server may hold.
        m_host = norv::test::TestReportHost("backup-host");
        norv::test::MakeDirs(m_backup);
    }

    void TearDown() override { norv::test::DeleteReportsOfHost(m_sql.get(), m_host); }

    // Saves report n into the database; keeps it to compare with later.
    uint32_t Store(uint32_t n) {
        auto report = std::make_unique<ZOA_DupReport>(nullptr, nullptr, nullptr);
        FillNumberedReport(report.get(), n, 20 + n);
        report->SetHostName(m_host.c_str());
        uint32_t id = ZOA_NO_ID;
        EXPECT_TRUE(report->Save(m_sql.get(), nullptr, &id));
        m_originals[report->GetTime()] = std::move(report);
        return id;
    }

    uint32_t Run(ZOA_DupReporterSql& reporter, uint32_t operation, const std::string& path) {
        EXPECT_TRUE(reporter.StartProcess(operation, ZOA_DUP_REPORT_TYPE, path.c_str()));
        EXPECT_EQ(reporter.WaitForProcess(), ZOA_WAIT_SIGNALED);
        return reporter.GetProcessStatus();
    }

    // The database id of the stored copy of an original, or all ones.
    uint32_t FindStored(const ZOA_DupReport& original) {
        uint32_t id = ZOA_NO_ID;
        m_sql->IsReportExists(ZOA_DUP_REPORT_TYPE, original.GetDate(), original.GetTime(), m_host.c_str(),
                              &id);
        return id;
    }

    void ExpectSame(const ZOA_DupReport& original, const ZOA_DupReport& copy) {
        norv::test::ExpectSameDupHeader(original, copy);
        norv::test::ExpectSameDupOwnersAndPaths(original, copy);
        norv::test::ExpectSameDupSets(original, copy, false, false);
    }

    TempDir m_dir;
    std::string m_backup = m_dir / "backup";
    std::unique_ptr<ZOA_SqlManager> m_sql;
    std::string m_host;
    std::map<std::string, std::unique_ptr<ZOA_DupReport>> m_originals; // by time
};

TEST_P(DupReporterSql, BackupThenRestoreRoundTripsEveryReport) {
    std::vector<uint32_t> ids;
    for (uint32_t n = 1; n <= 3; ++n)
        ids.push_back(Store(n));
    // A report of another kind: passed over by the back-up.
    uint32_t other = ZOA_NO_ID;
    ASSERT_TRUE(m_sql->CreateReport(202, "2024/03/05", "11:00:00", m_host.c_str(), "ana", "disk space", "", 1,
                                    2, "", "", &other));
    ASSERT_TRUE(m_sql->CloseReport(other));
    ZOA_SqlReportList stored;
    ASSERT_TRUE(m_sql->GetReportInfoList(ZOA_NO_ID, &stored));

    ZOA_DupReporterSql reporter(nullptr, nullptr, nullptr, m_sql.get());
    EXPECT_STREQ(reporter.GetOperationName(), "Operation");
    const uint32_t status = Run(reporter, ZOA_SQL_OP_BACKUP, m_backup);
    EXPECT_STREQ(reporter.GetOperationName(), "Backup");
    EXPECT_EQ(reporter.GetProgress(), 100u);
    // Alone on the embedded database; a shared server may gain or lose other programs' reports
    // meanwhile, never ours.
    if (GetParam() == BackupDb::Sqlite) {
        EXPECT_EQ(reporter.GetTotalReports(), stored.Count());
    }
    EXPECT_GE(reporter.GetTotalReports(), 4u);
    EXPECT_GE(reporter.GetSkippedReports(), 1u);
    EXPECT_EQ(reporter.GetDoneReports() + reporter.GetSkippedReports() + reporter.GetFailedReports(),
              reporter.GetTotalReports());
    // A shared server may hold damaged reports other tests left on purpose: they fail alone.
    if (GetParam() == BackupDb::Sqlite || reporter.GetFailedReports() == 0) {
        EXPECT_EQ(status, ZOA_STATUS_COMPLETED);
    } else {
        EXPECT_EQ(status, ZOA_STATUS_COMPLETED_ERRORS);
        for (const auto& item : *reporter.GetProcessLog()->GetOperationList())
            for (uint32_t id : ids)
                EXPECT_NE(item.GetData()->GetName(), "report " + std::to_string(id));
    }
    EXPECT_EQ(reporter.GetWrittenFiles().size(), reporter.GetDoneReports());
    // Every file of ours reads back as its database report.
    uint32_t ours = 0;
    std::vector<std::string> others;
    for (const std::string& file : reporter.GetWrittenFiles()) {
        ZOA_DupReport copy(nullptr, nullptr, nullptr);
        uint32_t error = 0;
        ASSERT_TRUE(copy.Load(file.c_str(), nullptr, 1, &error)) << file;
        if (copy.GetHostName() != m_host) {
            others.push_back(file);
            continue;
        }
        ++ours;
        SCOPED_TRACE(file);
        ExpectSame(*m_originals.at(copy.GetTime()), copy);
    }
    EXPECT_EQ(ours, 3u);
    // No file for the report passed over, nor an empty claim left behind.
    std::vector<std::string> written = reporter.GetWrittenFiles();
    std::sort(written.begin(), written.end());
    std::vector<std::string> inDirectory;
    for (const std::string& name : norv::test::ListNames(m_backup))
        inDirectory.push_back(m_backup + "/" + name);
    EXPECT_EQ(inDirectory, written);
    // The restore below brings back only ours: on a shared server another test program may have
    // deleted its own reports meanwhile, and must not find them back.
    for (const std::string& file : others)
        ASSERT_EQ(std::remove(file.c_str()), 0) << file;

    // The database loses them; the restore brings every one back.
    reporter.SetReportIds(ids);
    ASSERT_EQ(Run(reporter, ZOA_SQL_OP_DELETE, ""), ZOA_STATUS_COMPLETED);
    for (const auto& [time, original] : m_originals)
        EXPECT_EQ(FindStored(*original), ZOA_NO_ID) << time;
    ASSERT_EQ(Run(reporter, ZOA_SQL_OP_RESTORE, m_backup), ZOA_STATUS_COMPLETED);
    EXPECT_EQ(reporter.GetDoneReports(), 3u);
    for (const auto& [time, original] : m_originals) {
        SCOPED_TRACE(time);
        const uint32_t id = FindStored(*original);
        ASSERT_NE(id, ZOA_NO_ID);
        ZOA_DupReport back(nullptr, nullptr, nullptr);
        ASSERT_TRUE(back.Load(m_sql.get(), nullptr, id));
        ExpectSame(*original, back);
    }

    // Restoring again adds nothing and says so.
    const auto countOurs = [&] {
        ZOA_SqlReportList all;
        EXPECT_TRUE(m_sql->GetReportInfoList(ZOA_NO_ID, &all));
        uint32_t count = 0;
        for (const auto& item : all)
            if (item.GetData()->GetHostName() == m_host) ++count;
        return count;
    };
    const uint32_t before = countOurs();
    norv::ReportCapture capture;
    ASSERT_EQ(Run(reporter, ZOA_SQL_OP_RESTORE, m_backup), ZOA_STATUS_COMPLETED);
    EXPECT_EQ(reporter.GetDoneReports(), 0u);
    EXPECT_EQ(reporter.GetSkippedReports(), reporter.GetTotalReports());
    const std::string notice = "This report (" + std::to_string(FindStored(*m_originals.begin()->second)) +
                               ") is already in the database.";
    EXPECT_TRUE(capture.Contains(notice, 3)) << notice;
    EXPECT_EQ(countOurs(), before);
}

TEST_P(DupReporterSql, DamagedFilesAreReportedAndSkipped) {
    // Two good files and two that are not reports; the back-up directory is the user's.
    for (uint32_t n = 1; n <= 2; ++n) {
        ZOA_DupReport report(nullptr, nullptr, nullptr);
        FillNumberedReport(&report, 40 + n, 5);
        report.SetHostName(m_host.c_str());
        uint32_t error = 0;
        ASSERT_TRUE(report.Save((m_backup + "/good" + std::to_string(n) + ".kvr").c_str(), nullptr, &error));
    }
    WriteFile(m_backup + "/broken.kvr", "this is not a report\n");
    std::string otherType = norv::test::ReadFile(m_backup + "/good1.kvr");
    const size_t at = otherType.find("201");
    ASSERT_NE(at, std::string::npos);
    otherType.replace(at, 3, "202");
    WriteFile(m_backup + "/other-type.kvr", otherType);
    WriteFile(m_backup + "/readme.txt", "not looked at\n");

    ZOA_DupReporterSql reporter(nullptr, nullptr, nullptr, m_sql.get());
    norv::ReportCapture capture;
    ASSERT_EQ(Run(reporter, ZOA_SQL_OP_RESTORE, m_backup), ZOA_STATUS_COMPLETED_ERRORS);
    EXPECT_EQ(reporter.GetTotalReports(), 4u);
    EXPECT_EQ(reporter.GetDoneReports(), 2u);
    EXPECT_EQ(reporter.GetFailedReports(), 2u);
    std::vector<std::string> failed;
    for (const auto& item : *reporter.GetProcessLog()->GetOperationList())
        failed.push_back(item.GetData()->GetName());
    EXPECT_EQ(failed, (std::vector<std::string>{m_backup + "/broken.kvr", m_backup + "/other-type.kvr"}));
    EXPECT_STREQ(reporter.GetStatusString(), "Operation Completed With Errors");
    EXPECT_EQ(reporter.GetRepStatus(), 5u);
    for (uint32_t n = 1; n <= 2; ++n) {
        ZOA_DupReport report(nullptr, nullptr, nullptr);
        FillNumberedReport(&report, 40 + n, 5);
        EXPECT_NE(FindStored(report), ZOA_NO_ID) << n;
    }
    // Nothing was written into the back-up directory by a restore.
    EXPECT_EQ(norv::test::ReadFile(m_backup + "/broken.kvr"), "this is not a report\n");

    // A second start while a run is on refuses; an unknown operation and a missing directory too.
    EXPECT_FALSE(reporter.StartProcess(9, ZOA_DUP_REPORT_TYPE, m_backup.c_str()));
    EXPECT_FALSE(reporter.StartProcess(ZOA_SQL_OP_BACKUP, ZOA_DUP_REPORT_TYPE, (m_dir / "none").c_str()));
}

INSTANTIATE_TEST_SUITE_P(Databases, DupReporterSql, testing::Values(BackupDb::Sqlite, BackupDb::Postgres),
                         backupDbName);

} // namespace
