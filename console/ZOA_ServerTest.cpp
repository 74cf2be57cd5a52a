/*
 * Runs a table of named tests against a server and stops at the first that fails. BuildTests fills
 * the table, RunTests or RunSingleTest walks it, and RunEntry calls each test through its member
 * pointer and prints the outcome. The first two tests work locally and fill m_reference, the
 * expected answer that the later tests compare with, so they come first. The later ones go through
 * RunCommand and ExecuteCommand, which create, run, fetch and delete one command on the server,
 * and then check, export or store the report that came back.
 */
#include "console/ZOA_ServerTest.h"
#include "console/ZOA_DupXml.h"
#include "exporters/ZOA_DupReporter.h"
#include "model/ZOA_DupCommand.h"
#include "model/ZOA_DupReport.h"
#include "protocol/ZOA_NorvaleInterface.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Keyboard.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zoa/text/ZOA_Format.h"
#include "zoa/text/ZOA_Text.h"
#include "zum/config/ZUM_ConfigUser.h"
#include "zum/scan/ZOA_FileScout.h"
#include "zum/sql/ZOA_SqlManager.h"
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// One row per export test. The label is both the end of the test's name and the key by which
// DupTestReport finds the row again, so no label may be contained in another. Mode 5 is the full
// report, 1 the compact one and 0 the summary.
struct ServerTestFormat {
    const char* label;
    uint32_t format;
    uint32_t mode;
    const char* extension;
};

// In the order of the test table.
const ServerTestFormat kServerTestFormats[] = {
    {"HTML Report", 0, 5, "html"},  {"HTML Compact", 0, 1, "html"},  {"HTML Summary", 0, 0, "html"},
    {"Text Report", 1, 5, "txt"},   {"Text Compact", 1, 1, "txt"},   {"Text Summary", 1, 0, "txt"},
    {"CSV Report", 2, 5, "csv"},    {"CSV Compact", 2, 1, "csv"},    {"CSV Summary", 2, 0, "csv"},
    {"XML Report", 5, 5, "xml"},    {"XML Summary", 5, 0, "xml"},    {"XML Compact", 5, 1, "xml"},
    {"PDF Report", 6, 5, "pdf"},    {"PDF Compact", 6, 1, "pdf"},    {"PDF Summary", 6, 0, "pdf"},
    {"Excel Report", 9, 5, "xlsx"}, {"Excel Compact", 9, 1, "xlsx"}, {"Excel Summary", 9, 0, "xlsx"},
    {"KVR Report", 3, 5, "kvr"},
};

} // namespace

// The harness is only as valid as the local self-test inside it, since that one supplies the
// expected values.
ZOA_ServerTest::ZOA_ServerTest(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* options)
    : m_config(config), m_userConfig(userConfig), m_options(options),
      m_reference(config, userConfig, options) {
    m_valid = m_reference.IsValid();
}

ZOA_ServerTest::~ZOA_ServerTest() {
    ClearTests();
}

// The list holds plain pointers, so the entries are deleted here first. Clearing the list
// afterwards keeps a later call, such as the destructor's, from deleting them twice.
void ZOA_ServerTest::ClearTests() {
    for (auto* item = m_tests.GetHead(); item; item = item->GetNext())
        delete item->GetData();
    m_tests.Clear();
}

// Names must be unique because single_test, start_test and stop_test select tests by name.
int ZOA_ServerTest::AddTest(const char* name, ZOA_ServerTestOperation operation, int32_t value) {
    if (m_tests.GetListItem(name)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Duplicate test name - %s", name);
        return 0;
    }
    auto entry = std::make_unique<tagZOA_SRV_TEST_CMD>();
    norv::CopyText(entry->name, name);
    entry->value = value;
    entry->operation = operation;
    if (!m_tests.AddItemToTail(entry.get(), name)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot add search test.");
        return 0;
    }
    // The list owns the entry only once it has been added; until this point a failure frees it
    // through the unique_ptr.
    entry.release();
    return 1;
}

// The order is part of the design: the scout and the scanner set the reference before any search
// is compared with it. The numbers 1, 2 and 4 are thread counts, and -1 stands for no value. With
// the 19 export formats the table holds 2 + 3 + 19 + 1 = 25 tests. A second call would only report
// duplicate names.
int ZOA_ServerTest::BuildTests() {
    AddTest("Test Dir Scout", &ZOA_ServerTest::TestDirScout, -1);
    AddTest("Test File Scanner", &ZOA_ServerTest::TestFileScanner, -1);
    AddTest("Test Duplicates 1", &ZOA_ServerTest::TestDuplicates, 1);
    AddTest("Test Duplicates 2", &ZOA_ServerTest::TestDuplicates, 2);
    AddTest("Test Duplicates 4", &ZOA_ServerTest::TestDuplicates, 4);
    for (const ServerTestFormat& f : kServerTestFormats)
        AddTest((std::string("Test ") + f.label).c_str(), &ZOA_ServerTest::DupTestReport, -1);
    AddTest("Test SQL Database", &ZOA_ServerTest::TestSqlDatabase, -1);
    return 1;
}

int ZOA_ServerTest::RunEntry(ZOA_NorvaleInterface* client, tagZOA_SRV_TEST_CMD* entry,
                             ZOA_List<uint32_t>* directories, const char* prefix) {
    // Zeroed for each test, so the message stays empty unless the test writes one, and nothing
    // carries over from the test before.
    tagZOA_SRV_TEST_DATA data{};
    data.directories = directories;
    norv::CopyText(data.name, entry->name);
    data.value = entry->value;
    std::printf("%s%-44s ... ", prefix, entry->name);
    // A search can take long, and the line has no newline yet; the flush shows the name while the
    // test is still running.
    std::fflush(stdout);
    const int result = (this->*(entry->operation))(client, &data);
    const char* word = result ? "Ok" : "Error";
    if (*data.message)
        std::printf("%s --> %s\n", word, data.message);
    else
        std::printf("%s\n", word);
    std::fflush(stdout);
    return result;
}

int ZOA_ServerTest::RunTests(ZOA_NorvaleInterface* client, ZOA_List<uint32_t>* directories) {
    uint32_t iterations = 1;
    // Without the option there is one pass. An explicit 0 runs no pass at all and still returns 1.
    if (m_options->IsFieldExists("i")) m_options->GetField("i", &iterations);
    char single[ZOA_MAX_NAME] = {};
    m_options->GetField("single_test", single, sizeof single);
    // A single test takes precedence: the number of passes and the start and stop names are then
    // ignored.
    if (*single) return RunSingleTest(client, single, directories);
    char start[ZOA_MAX_NAME] = {};
    char stop[ZOA_MAX_NAME] = {};
    m_options->GetField("start_test", start, sizeof start);
    m_options->GetField("stop_test", stop, sizeof stop);
    for (uint32_t pass = 1; pass <= iterations; ++pass) {
        std::printf("%.3ld -------------------------------------------------------\n\n",
                    static_cast<long>(pass));
        long run = 0;
        for (auto* item = m_tests.GetHead(); item; item = item->GetNext()) {
            // The first test always runs, because it builds the reference; only then does the walk
            // jump ahead to the start name. With "Test Duplicates 4" as start, 001 is "Test Dir
            // Scout" and 002 is "Test Duplicates 4". The check holds only while run is 1, so the
            // jump happens once per pass.
            if (run == 1 && *start) {
                while (item && std::strcmp(item->GetName(), start) != 0)
                    item = item->GetNext();
                if (!item) {
                    std::printf("Invalid start test name - %s\n", start);
                    return 0;
                }
            }
            char prefix[32];
            std::snprintf(prefix, sizeof prefix, "%.3ld ", ++run);
            if (!RunEntry(client, item->GetData(), directories, prefix)) return 0;
            // The stop test itself is still run. It ends this pass only, and the next one begins
            // again at the first test.
            if (*stop && std::strcmp(stop, item->GetName()) == 0) break;
        }
        std::printf("\n");
        if (iterations > 1 && pass < iterations) ZOA_Sleep(2000);
    }
    return 1;
}

// Runs the directory scout first, since a search or export test has nothing to compare with
// otherwise. The name must be the full one from the table, such as "Test PDF Report"; an unknown
// name is noticed only after the scout has run.
int ZOA_ServerTest::RunSingleTest(ZOA_NorvaleInterface* client, const char* name,
                                  ZOA_List<uint32_t>* directories) {
    auto* scout = m_tests.GetListItem("Test Dir Scout");
    if (!scout) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot access learn data test");
        return 0;
    }
    if (!RunEntry(client, scout->GetData(), directories, "")) return 0;
    auto* test = m_tests.GetListItem(name);
    if (!test) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot access test - %s", name);
        return 0;
    }
    return RunEntry(client, test->GetData(), directories, "") ? 1 : 0;
}

// Adapts the call to the local self-test, which has its own data structure. The client is not
// used. The message is copied back even when the scout fails, so RunEntry can print the reason.
int ZOA_ServerTest::TestDirScout(ZOA_NorvaleInterface*, tagZOA_SRV_TEST_DATA* data) {
    tagZOA_DUP_TEST_DATA local{};
    local.directories = data->directories;
    norv::CopyText(local.name, data->name);
    local.value = data->value;
    const int result = m_reference.TestDirScout(&local);
    norv::CopyText(data->message, local.message);
    return result;
}

// Scans the directories locally, without the client. The scan runs in the background while this
// loop polls it every 200 ms, and Escape (27) leaves the loop with the cancel flag set for
// StopProcess.
int ZOA_ServerTest::TestFileScanner(ZOA_NorvaleInterface*, tagZOA_SRV_TEST_DATA* data) {
    ZOA_FileScout scout(m_config, m_userConfig);
    if (!scout.Init(data->directories, m_options) || !scout.StartProcess()) return 0;
    int cancel = 0;
    while (scout.GetProcessStatus() == ZOA_STATUS_RUNNING) {
        if (ZOA_KbHit() && ZOA_GetChar() == 27) {
            cancel = 1;
            break;
        }
        ZOA_Sleep(200);
    }
    if (!scout.StopProcess(cancel)) return 0;
    // The scanner's totals, not the scout's, are what the server's searches must find.
    m_reference.SetTotals(scout.GetTotalFiles(), scout.GetTotalSpace());
    char size[ZOA_SHORT_TEXT];
    std::snprintf(data->message, sizeof data->message, "Files: %" PRIu32 ", Space: %s", scout.GetTotalFiles(),
                  ZOA_FormatSize(scout.GetTotalSpace(), size, sizeof size));
    return 1;
}

// Takes the command through its whole life on the server: check the name, add, configure, start,
// wait, fetch the report, delete. Each step needs the one before it, so the first failure is
// logged and ends the test.
int ZOA_ServerTest::ExecuteCommand(ZOA_NorvaleInterface* client, ZOA_DupCommand* command,
                                   ZOA_DupReport* report) {
    auto copy = std::make_unique<ZOA_DupCommand>(m_userConfig);
    const char* name = command->GetName();
    uint32_t exists = 0, id = 0;
    if (!client->IsCommandExists(name, &exists, &id)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ServerTest::ExecuteCommand: cannot check if command exists - %s",
                   name);
        return 0;
    }
    // A command already stored under this name is left alone, neither overwritten nor deleted.
    if (exists == 1) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s - test command already exists", name);
        return 0;
    }
    if (!client->AddCommand(name)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ServerTest::ExecuteCommand: cannot add test command - %s", name);
        return 0;
    }
    // The server's new command is fetched back, given the content of the local one and stored
    // again, so what is sent is the server's own object with the test's settings.
    if (!client->GetCommand(name, copy.get())) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ServerTest::ExecuteCommand: cannot get test command - %s", name);
        return 0;
    }
    if (!copy->SetContent(command)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ServerTest::ExecuteCommand: cannot copy test command - %s", name);
        return 0;
    }
    if (!client->SetCommand(name, copy.get())) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ServerTest::ExecuteCommand: cannot set test command - %s", name);
        return 0;
    }
    uint32_t task = 0;
    if (!client->StartCommand(name, 1, m_debugLevel, &task)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ServerTest::ExecuteCommand: cannot start test command - %s", name);
        return 0;
    }
    uint32_t status = ZOA_STATUS_RUNNING;
    // The wait comes before the first query, so even a very short search takes at least 200 ms
    // here. Every status other than running ends the loop, and the check below accepts only
    // completion.
    do {
        ZOA_Sleep(200);
        if (!client->GetCommandStatus(name, &status, &task)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ServerTest::ExecuteCommand: cannot get test command status - %s",
                       name);
            return 0;
        }
    } while (status == ZOA_STATUS_RUNNING);
    if (status != ZOA_STATUS_COMPLETED) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_ServerTest::ExecuteCommand: invalid test command status: expected %lu, actual %lu",
                   1ul, static_cast<unsigned long>(status));
        return 0;
    }
    if (!client->GetCommandReport(name, report)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ServerTest::ExecuteCommand: cannot get test command report - %s",
                   name);
        return 0;
    }
    // Deleted only after the report has been fetched. The next test uses the same name and would
    // be refused by the check at the top if the command were still there.
    if (!client->DeleteCommand(name)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ServerTest::ExecuteCommand: cannot delete test command - %s", name);
        return 0;
    }
    return 1;
}

// The command is not filled in memory but written as XML and imported again, so each search also
// exercises the XML export and import. The thread count goes into both thread arguments of
// AddOptions.
int ZOA_ServerTest::RunCommand(ZOA_NorvaleInterface* client, tagZOA_SRV_TEST_DATA* data, uint32_t threads,
                               ZOA_DupReport* report) {
    ZOA_DupXml xml(m_config);
    if (!xml.IsValid() || !xml.AddDirectories(data->directories) || !xml.AddOptions(threads, threads, 0) ||
        !xml.SaveCommand())
        return 0;
    ZOA_DupCommand command(m_userConfig);
    if (!command.ImportXml(m_config, xml.m_path)) return 0;
    return ExecuteCommand(client, &command, report);
}

// Needs a reference set by the earlier tests. A mismatch is printed at once and so appears on the
// test's own line, before RunEntry adds "Error".
int ZOA_ServerTest::CompareTotals(ZOA_DupReport* report) {
    if (report->GetTotalFiles() != m_reference.GetTotalFiles()) {
        std::printf("The total file count mismatch: expected=%" PRIu32 ", actual=%" PRIu32 "\n",
                    m_reference.GetTotalFiles(), report->GetTotalFiles());
        return 0;
    }
    if (report->GetTotalSpace() != m_reference.GetTotalSpace()) {
        std::printf("The total disk space mismatch: expected=%" PRIu64 ", actual=%" PRIu64 "\n",
                    m_reference.GetTotalSpace(), report->GetTotalSpace());
        return 0;
    }
    return 1;
}

int ZOA_ServerTest::TestDuplicates(ZOA_NorvaleInterface* client, tagZOA_SRV_TEST_DATA* data) {
    // Values of 1 or less, including the -1 of tests without a count, mean one thread; 4 stays 4.
    // The cast therefore never sees a negative number.
    const uint32_t threads = data->value <= 1 ? 1u : static_cast<uint32_t>(data->value);
    auto report = std::make_unique<ZOA_DupReport>(m_config, m_userConfig, m_options);
    if (!RunCommand(client, data, threads, report.get()) || !CompareTotals(report.get())) return 0;
    if (report->GetDupFiles() != m_reference.GetDupFiles()) {
        std::printf("The duplicate file count mismatch: expected=%" PRIu32 ", actual=%" PRIu32 "\n",
                    m_reference.GetDupFiles(), report->GetDupFiles());
        return 0;
    }
    if (report->GetDiskSpace() != m_reference.GetDupSpace()) {
        std::printf("The dup disk space mismatch: expected=%" PRIu64 ", actual=%" PRIu64 "\n",
                    m_reference.GetDupSpace(), report->GetDiskSpace());
        return 0;
    }
    if (report->GetSetList()->Count() != m_reference.GetDupSets()) {
        std::printf("The duplicate set count mismatch: expected=%" PRIu32 ", actual=%" PRIu32 "\n",
                    m_reference.GetDupSets(), report->GetSetList()->Count());
        return 0;
    }
    // Equal counts do not prove equal sets, so the contents are compared last, after the cheaper
    // checks. The message and result of that comparison become the test's own.
    return m_reference.ValidateSets(report.get(), data->message);
}

int ZOA_ServerTest::DupTestReport(ZOA_NorvaleInterface* client, tagZOA_SRV_TEST_DATA* data) {
    const ServerTestFormat* format = nullptr;
    for (const ServerTestFormat& f : kServerTestFormats) {
        // "Test CSV Compact" contains "CSV Compact", which selects format 2, mode 1 and the
        // extension csv; the word for the file name is then "compact".
        if (std::strstr(data->name, f.label)) {
            format = &f;
            break;
        }
    }
    if (!format) return 0;
    const char* word = format->mode == 5 ? "report" : format->mode == 1 ? "compact" : "summary";
    char output[ZOA_MAX_PATH];
    // The path is settled before the search, so an unusable one fails without waiting for the
    // server.
    if (!norv::SelfTestReportPath(m_options, word, format->extension, output, sizeof output)) return 0;
    auto report = std::make_unique<ZOA_DupReport>(m_config, m_userConfig, m_options);
    if (!RunCommand(client, data, 1, report.get()) || !CompareTotals(report.get())) return 0;
    // Declared after the report it reads, so it is destroyed first.
    auto reporter = std::make_unique<ZOA_DupReporter>(m_config, m_userConfig, m_options);
    reporter->SetCompress(0);
    reporter->SetFilterActive(0);
    if (!reporter->StartExport(report.get(), format->format, format->mode, output)) return 0;
    while (reporter->GetProcessStatus() == ZOA_STATUS_RUNNING)
        ZOA_Sleep(200);
    // The loop ends on any status but running, so a failed export is told apart from a finished
    // one only here.
    if (reporter->GetProcessStatus() != ZOA_STATUS_COMPLETED) return 0;
    std::snprintf(data->message, sizeof data->message, "%s Saved To: %s", format->label, output);
    return 1;
}

int ZOA_ServerTest::TestSqlDatabase(ZOA_NorvaleInterface* client, tagZOA_SRV_TEST_DATA* data) {
    if (!m_options->IsFieldExists("test_database")) {
        norv::CopyText(data->message, "SQL Database Test Disabled");
        // Counts as a success: a 0 would end the whole run at a test nobody asked for.
        return 1;
    }
    // Without a data source the embedded database serves, which needs no switch.
    if (*m_userConfig->GetOdbcDataSource() && !m_userConfig->GetEnableOdbc()) {
        norv::CopyText(data->message, "SQL Database is Disabled in User Configuration");
        return 0;
    }
    auto report = std::make_unique<ZOA_DupReport>(m_config, m_userConfig, m_options);
    if (!RunCommand(client, data, 1, report.get()) || !CompareTotals(report.get())) return 0;
    auto sql = std::make_unique<ZOA_SqlManager>(m_config, m_userConfig, m_options);
    char error[ZOA_MAX_NAME] = {};
    if (!sql->Connect(m_userConfig->GetOdbcDataSource(), m_userConfig->GetOdbcUser(),
                      m_userConfig->GetOdbcPassword(), error, sizeof error)) {
        norv::CopyText(data->message, "Unable to connect to the specified ODBC data source.");
        return 0;
    }
    // The reporter works with both the connection and the report; declared last, it is destroyed
    // before either of them.
    auto reporter = std::make_unique<ZOA_DupReporter>(m_config, m_userConfig, m_options);
    reporter->SetCompress(0);
    reporter->SetFilterActive(0);
    if (!reporter->StartProcess(sql.get(), report.get(), ZOA_NO_ID, ZOA_REPORT_DB_SAVE)) return 0;
    while (reporter->GetProcessStatus() == ZOA_STATUS_RUNNING)
        ZOA_Sleep(100);
    if (reporter->GetProcessStatus() != ZOA_STATUS_COMPLETED) return 0;
    // The report was stored only to prove that saving works. It is removed by the id the reporter
    // holds for it, so repeated runs do not pile up test reports in the database.
    sql->DeleteReport(reporter->GetReportId());
    norv::CopyText(data->message, "Report Saved to the SQL Database");
    return 1;
}
