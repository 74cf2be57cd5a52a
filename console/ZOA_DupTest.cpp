/*
 * Runs the console's self-test by building its own account of the duplicates under the given
 * directories and holding the search, the exporters and the SQL storage against it. The directory
 * scout test walks the tree, and its callback hashes each non-empty file and groups the paths by
 * SHA256 in m_sets, counting duplicates as it goes. The later tests compare their results with
 * these totals, so the scout test has to run first and the tree must not change in between.
 * RunTests takes the tests in the order BuildTests added them and ends at the first failure.
 */
#include "console/ZOA_DupTest.h"
#include "console/ZOA_DupXml.h"
#include "engine/ZOA_DupManager.h"
#include "exporters/ZOA_DupReporter.h"
#include "model/ZOA_DupCommand.h"
#include "model/ZOA_DupReport.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Keyboard.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/files/ZOA_FileDigest.h"
#include "zoa/files/ZOA_FileInfo.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zoa/text/ZOA_Format.h"
#include "zoa/text/ZOA_Text.h"
#include "zum/config/ZUM_ConfigUser.h"
#include "zum/logs/ZOA_ProcessLog.h"
#include "zum/scan/ZOA_DirScout.h"
#include "zum/scan/ZOA_FileScout.h"
#include "zum/sql/ZOA_SqlManager.h"
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Asks for a waiting key first, so polling loops don't read when nothing was typed. A key other
// than Esc (27) is consumed and ignored.
int DupTestEscPressed() {
    return ZOA_KbHit() && ZOA_GetChar() == 27;
}

// Bridges the scout's plain function callback to the object passed as context. A result of 0 ends
// the walk.
int DupTestScoutCallback(uint32_t isDirectory, const char* path, void* context) {
    return static_cast<ZOA_DupTest*>(context)->AddReferenceFile(isDirectory ? 1 : 0, path);
}

// The label does two jobs: it names the test, and DupTestReport finds its row again by searching
// for the label inside that name. No label may therefore occur within another row's label. Format
// and mode go to StartExport unchanged.
struct DupTestFormat {
    const char* label;
    uint32_t format;
    uint32_t mode;
    const char* extension;
};

const DupTestFormat kDupTestFormats[] = {
    {"HTML Report", 0, 5, "html"},  {"HTML Compact", 0, 1, "html"},  {"HTML Summary", 0, 0, "html"},
    {"Text Report", 1, 5, "txt"},   {"Text Compact", 1, 1, "txt"},   {"Text Summary", 1, 0, "txt"},
    {"CSV Report", 2, 5, "csv"},    {"CSV Compact", 2, 1, "csv"},    {"CSV Summary", 2, 0, "csv"},
    {"XML Report", 5, 5, "xml"},    {"XML Compact", 5, 1, "xml"},    {"XML Summary", 5, 0, "xml"},
    {"PDF Report", 6, 5, "pdf"},    {"PDF Compact", 6, 1, "pdf"},    {"PDF Summary", 6, 0, "pdf"},
    {"Excel Report", 9, 5, "xlsx"}, {"Excel Compact", 9, 1, "xlsx"}, {"Excel Summary", 9, 0, "xlsx"},
    {"KVR Report", 3, 5, "kvr"},
};

} // namespace

namespace norv {

// Builds an absolute path such as <reports_dir>/dup_test_compact.csv for the word "compact" and
// the extension "csv". Returns 0 when the working directory can't be read or the path can't be
// normalized.
int SelfTestReportPath(ZOA_ConfigObj* options, const char* word, const char* extension, char* output,
                       size_t capacity) {
    std::string dir(ZOA_MAX_PATH, '\0');
    options->GetField("reports_dir", dir.data(), dir.size());
    // The string served as a zero-filled buffer. Cutting it at the terminator makes empty()
    // meaningful and keeps the padding out of the path built below.
    dir.resize(std::strlen(dir.c_str()));
    if (dir.empty()) {
        char cwd[ZOA_MAX_PATH];
        if (!::getcwd(cwd, sizeof cwd)) return 0;
        dir = cwd;
    }
    // Word and extension together differ for every row of kDupTestFormats, so the report tests of
    // one pass write to separate files.
    const std::string target = dir + "/dup_test_" + word + "." + extension;
    return ZOA_NormalizePath(target.c_str(), output, capacity, ZOA_NORMALIZE_ABSOLUTE);
}

} // namespace norv

ZOA_DupTest::ZOA_DupTest(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* options)
    : m_config(config), m_userConfig(userConfig), m_options(options) {
    m_valid = 1;
}

ZOA_DupTest::~ZOA_DupTest() {
    ClearTests();
    ClearReferenceSets();
}

// The list holds plain pointers to entries this object owns, so they are deleted before Clear
// drops the last reference to them.
void ZOA_DupTest::ClearTests() {
    for (auto* item = m_tests.GetHead(); item; item = item->GetNext())
        delete item->GetData();
    m_tests.Clear();
}

// Same order as in ClearTests, but the sets are released through Destroy, not delete.
void ZOA_DupTest::ClearReferenceSets() {
    for (auto* item = m_sets.GetHead(); item; item = item->GetNext())
        item->GetData()->Destroy();
    m_sets.Clear();
}

// Counters and sets describe the same walk and must be cleared together. Otherwise a second pass
// would add every file again and count each one as a duplicate.
void ZOA_DupTest::ResetReference() {
    m_totalFiles = m_dupFiles = m_dupSets = 0;
    m_totalSpace = m_dupSpace = 0;
    ClearReferenceSets();
}

// Test names are the keys by which RunSingleTest finds an entry, so a repeated name is refused.
// The value is a thread count for TestDuplicates; tests that don't use it get -1.
int ZOA_DupTest::AddTest(const char* name, ZOA_DupTestOperation operation, int32_t value,
                         uint32_t signatureType) {
    if (m_tests.GetListItem(name)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Duplicate test name - %s", name);
        return 0;
    }
    auto entry = std::make_unique<tagZOA_DUP_TEST_CMD>();
    norv::CopyText(entry->name, name);
    entry->value = value;
    entry->signatureType = signatureType;
    entry->operation = operation;
    if (!m_tests.AddItemToTail(entry.get(), name)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot add search test.");
        return 0;
    }
    // Ownership passes to the list only once the insertion has succeeded; on the error return
    // above, the unique_ptr still frees the entry.
    entry.release();
    return 1;
}

// The order here is the order of execution. The scout test comes first because it fills the
// reference that the others compare with.
int ZOA_DupTest::BuildTests() {
    AddTest("Test Dir Scout", &ZOA_DupTest::TestDirScout, -1, 0);
    AddTest("Test File Scanner", &ZOA_DupTest::TestFileScanner, -1, 0);
    AddTest("Test Duplicates 1", &ZOA_DupTest::TestDuplicates, 1, 0);
    AddTest("Test Duplicates 2", &ZOA_DupTest::TestDuplicates, 2, 0);
    AddTest("Test Duplicates 4", &ZOA_DupTest::TestDuplicates, 4, 0);
    // Only the search switches to signature type 7; the reference it is compared with stays
    // grouped by SHA256.
    AddTest("Test Duplicates SHA512", &ZOA_DupTest::TestDuplicates, 1, 7);
    for (const DupTestFormat& f : kDupTestFormats)
        AddTest((std::string("Test ") + f.label).c_str(), &ZOA_DupTest::DupTestReport, -1, 0);
    AddTest("Test SQL Database", &ZOA_DupTest::TestSqlDatabase, -1, 0);
    return 1;
}

// Each run gets a fresh zeroed data block, so a message that is still empty afterwards means the
// test had nothing to say. The return value is the test's own result.
int ZOA_DupTest::RunEntry(tagZOA_DUP_TEST_CMD* entry, ZOA_List<uint32_t>* directories, const char* prefix) {
    tagZOA_DUP_TEST_DATA data{};
    data.directories = directories;
    norv::CopyText(data.name, entry->name);
    data.value = entry->value;
    data.signatureType = entry->signatureType;
    std::printf("%s%-44s ... ", prefix, entry->name);
    // The line has no newline yet, so without the flush the name could stay in the buffer for as
    // long as the test runs.
    std::fflush(stdout);
    const int result = (this->*(entry->operation))(&data);
    const char* word = result ? "Ok" : "Error";
    if (*data.message)
        std::printf("%s --> %s\n", word, data.message);
    else
        std::printf("%s\n", word);
    std::fflush(stdout);
    return result;
}

// A single_test option takes over completely: iterations, start_test and stop_test are then not
// looked at. Otherwise each pass goes through the whole list, and one failing test ends all passes
// with 0.
int ZOA_DupTest::RunTests(ZOA_List<uint32_t>* directories) {
    uint32_t iterations = 1;
    // The default of one pass stands when the option is absent.
    if (m_options->IsFieldExists("i")) m_options->GetField("i", &iterations);
    char single[ZOA_MAX_NAME] = {};
    m_options->GetField("single_test", single, sizeof single);
    if (*single) return RunSingleTest(single, directories);
    char start[ZOA_MAX_NAME] = {};
    char stop[ZOA_MAX_NAME] = {};
    m_options->GetField("start_test", start, sizeof start);
    m_options->GetField("stop_test", stop, sizeof stop);
    for (uint32_t pass = 1; pass <= iterations; ++pass) {
        std::printf("%.3ld -------------------------------------------------------\n\n",
                    static_cast<long>(pass));
        long run = 0;
        for (auto* item = m_tests.GetHead(); item; item = item->GetNext()) {
            // The first test always runs, since it learns the reference; only then does the loop
            // jump ahead to start_test. With "Test Duplicates 2" the scout runs as 001 and that
            // test as 002: the numbers count tests run, not list positions.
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
            if (!RunEntry(item->GetData(), directories, prefix)) return 0;
            // Checked after the run, so stop_test itself is still executed. The break ends this
            // pass only; further iterations follow.
            if (*stop && std::strcmp(stop, item->GetName()) == 0) break;
        }
        std::printf("\n");
        if (iterations > 1 && pass < iterations) ZOA_Sleep(2000);
    }
    return 1;
}

// Runs the scout test before the named one, which would otherwise compare against empty totals.
int ZOA_DupTest::RunSingleTest(const char* name, ZOA_List<uint32_t>* directories) {
    auto* scout = m_tests.GetListItem("Test Dir Scout");
    if (!scout) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot access learn data test");
        return 0;
    }
    if (!RunEntry(scout->GetData(), directories, "")) return 0;
    auto* test = m_tests.GetListItem(name);
    if (!test) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot access test - %s", name);
        return 0;
    }
    return RunEntry(test->GetData(), directories, "") ? 1 : 0;
}

// Takes one path from the walk into the reference. A nonzero result lets the walk go on, 0 stops
// it.
int ZOA_DupTest::AddReferenceFile(int isDirectory, const char* path) {
    if (isDirectory) return 1;
    ZOA_FILE_INFO info{};
    uint32_t error = 0;
    // The walk stops at the first file the reference cannot take: the test must say which.
    auto refuse = [&](const char* what) {
        // The error variable is captured by reference, so the text describes whichever call failed
        // just before refuse was invoked.
        char reason[ZOA_MAX_NAME] = {};
        ZOA_GetErrorDescr(error, reason, sizeof reason);
        // Only the first problem is kept. TestDirScout reads and clears the text under the same
        // lock.
        std::lock_guard<std::mutex> lock(m_problemLock);
        if (m_scoutProblem.empty()) m_scoutProblem = std::string(what) + " - " + path + " (" + reason + ")";
        return 0;
    };
    if (!ZOA_GetFileInfo(path, 0xFFFFFFFFu, &info, &error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot get file info for - %s", path);
        return refuse("Cannot Get File Info");
    }
    // All empty files have the same SHA256 and would form one large set, so they are passed over
    // without stopping the walk.
    if (info.size == 0) return 1;
    char signature[ZOA_MAX_NAME];
    if (!ZOA_CalcFileSHA256(path, &error, signature, sizeof signature)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot calc SHA256 signature for - %s", path);
        return refuse("Cannot Read File");
    }
    ZOA_DupTestSet* set = nullptr;
    if (auto* item = m_sets.GetListItem(signature)) {
        set = item->GetData();
    } else {
        set = new (std::nothrow) ZOA_DupTestSet(signature, info.size);
        if (!set || !m_sets.AddItemToTail(set, signature)) {
            // A set the list did not take has no other owner and is released here.
            if (set) set->Destroy();
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create ZOA_DupSetTest");
            return 0;
        }
    }
    // Equal digests should mean equal sizes. A file that changes between the size query and the
    // hashing can end up here.
    if (set->GetFileSize() != info.size) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Dup set file size missmatch: expected %" PRIu64 ", actual %" PRIu64,
                   set->GetFileSize(), info.size);
        return 0;
    }
    if (!set->AddFile(path)) return 0;
    // A set counts once, when its second file arrives, and every file after the first adds to the
    // waste. Three equal files of 4096 bytes bring the dup count to 0, 1 and 2, giving one set,
    // two duplicates and 8192 bytes.
    if (set->GetDupCount() == 1) ++m_dupSets;
    if (set->GetDupCount() != 0) {
        ++m_dupFiles;
        m_dupSpace += set->GetFileSize();
    }
    return 1;
}

// Learns the reference: the sets and duplicate counters come from the callback during the walk,
// the overall totals from the scout at the end.
int ZOA_DupTest::TestDirScout(tagZOA_DUP_TEST_DATA* data) {
    ResetReference();
    {
        std::lock_guard<std::mutex> lock(m_problemLock);
        m_scoutProblem.clear();
    }
    // Declared before the scout, so it is destroyed after it; the scout holds a pointer to this
    // log.
    ZOA_ProcessLog walkErrors;
    ZOA_DirScout scout;
    scout.SetProcessLog(&walkErrors);
    scout.SetProcessCallback(DupTestScoutCallback, this);
    if (!scout.Explore(data->directories, m_userConfig, ZOA_SCOUT_DIRECTORIES | ZOA_SCOUT_FILES)) return 0;
    while (scout.GetProcessStatus() == ZOA_STATUS_RUNNING) {
        // Leaving on Esc keeps the status at something other than completed as long as the walk is
        // unfinished, which leads into the failure branch below.
        if (DupTestEscPressed()) break;
        ZOA_Sleep(100);
    }
    // Read before StopProcess, so the message can give the state in which the loop left the walk.
    const uint32_t status = scout.GetProcessStatus();
    if (status != ZOA_STATUS_COMPLETED) {
        scout.StopProcess();
        std::lock_guard<std::mutex> lock(m_problemLock);
        auto* walkError = walkErrors.GetOperationList()->GetHead();
        // The most specific cause wins: a file the reference refused, then the first error the
        // walk logged, and only then the bare status number.
        if (!m_scoutProblem.empty())
            norv::CopyText(data->message, m_scoutProblem.c_str());
        else if (walkError)
            std::snprintf(data->message, sizeof data->message, "%s - %s",
                          walkError->GetData()->GetDescription(), walkError->GetData()->GetName());
        else
            std::snprintf(data->message, sizeof data->message, "Unexpected DirScout Process Status: %ld",
                          static_cast<long>(status));
        return 0;
    }
    // Taken over only after a complete walk; after a failure the totals keep the zeros from
    // ResetReference.
    m_totalFiles = scout.GetTotalFiles();
    m_totalSpace = scout.GetTotalSpace();
    char size[ZOA_SHORT_TEXT];
    std::snprintf(data->message, sizeof data->message, "Files: %" PRIu32 ", Space: %s", m_totalFiles,
                  ZOA_FormatSize(m_totalSpace, size, sizeof size));
    return 1;
}

// Compares the scanner's file count and space with the scout's. The sets and duplicates in the
// message are the reference's figures, not something the scanner found.
int ZOA_DupTest::TestFileScanner(tagZOA_DUP_TEST_DATA* data) {
    ZOA_FileScout scout(m_config, m_userConfig);
    if (!scout.Init(data->directories, m_options) || !scout.StartProcess()) return 0;
    int cancel = 0;
    while (scout.GetProcessStatus() == ZOA_STATUS_RUNNING) {
        if (DupTestEscPressed()) {
            cancel = 1;
            break;
        }
        ZOA_Sleep(200);
    }
    // Called after a normal end too, with cancel 0; only Esc makes it a cancellation.
    if (!scout.StopProcess(cancel)) return 0;
    if (scout.GetTotalFiles() != m_totalFiles) {
        std::printf("The total file count mismatch: expected=%" PRIu32 ", actual=%" PRIu32 "\n", m_totalFiles,
                    scout.GetTotalFiles());
        return 0;
    }
    if (scout.GetTotalSpace() != m_totalSpace) {
        std::printf("The total disk space mismatch: expected=%" PRIu64 ", actual=%" PRIu64 "\n", m_totalSpace,
                    scout.GetTotalSpace());
        return 0;
    }
    char size[ZOA_SHORT_TEXT];
    std::snprintf(data->message, sizeof data->message, "Sets: %" PRIu32 ", Dups: %" PRIu32 ", Space: %s",
                  m_dupSets, m_dupFiles, ZOA_FormatSize(m_dupSpace, size, sizeof size));
    return 1;
}

// Starts the search and returns only after StopProcess, so on success the caller finds a finished
// report in the manager.
int ZOA_DupTest::WaitForSearch(ZOA_DupManager* manager, ZOA_DupCommand* command) {
    if (!manager->Init(command) || !manager->StartProcess()) return 0;
    int cancel = 0;
    while (manager->GetProcessStatus() == ZOA_STATUS_RUNNING) {
        if (DupTestEscPressed()) {
            cancel = 1;
            break;
        }
        ZOA_Sleep(200);
    }
    if (!manager->StopProcess(cancel)) return 0;
    const uint32_t status = manager->GetProcessStatus();
    // Completion with errors passes as well; whether the result is usable is left to the
    // comparisons that follow.
    if (status == ZOA_STATUS_COMPLETED || status == ZOA_STATUS_COMPLETED_ERRORS) return 1;
    ZOA_REPORT(ZOA_LEVEL_ERROR, "Unexpected DUP Manager Process Status: %ld", static_cast<long>(status));
    return 0;
}

// Sends the search through an XML command file that is written and then imported, so each search
// also exercises that path. The manager belongs to the caller, who reads the report from it
// afterwards.
int ZOA_DupTest::RunCommand(tagZOA_DUP_TEST_DATA* data, uint32_t threads, uint32_t signatureType,
                            ZOA_DupManager* manager) {
    ZOA_DupXml xml(m_config);
    if (!xml.IsValid() || !xml.AddDirectories(data->directories) ||
        !xml.AddOptions(threads, threads, signatureType) || !xml.SaveCommand())
        return 0;
    // Local to this call, which is why WaitForSearch has to end the search before returning.
    ZOA_DupCommand command(m_userConfig);
    if (!command.ImportXml(m_config, xml.m_path)) return 0;
    return WaitForSearch(manager, &command);
}

// Prints expected and actual value of the first mismatch and returns 0. With duplicates false,
// only the overall file count and space are compared.
int ZOA_DupTest::CompareTotals(ZOA_DupReport* report, bool duplicates) {
    if (report->GetTotalFiles() != m_totalFiles) {
        std::printf("The total file count mismatch: expected=%" PRIu32 ", actual=%" PRIu32 "\n", m_totalFiles,
                    report->GetTotalFiles());
        return 0;
    }
    if (report->GetTotalSpace() != m_totalSpace) {
        std::printf("The total disk space mismatch: expected=%" PRIu64 ", actual=%" PRIu64 "\n", m_totalSpace,
                    report->GetTotalSpace());
        return 0;
    }
    if (!duplicates) return 1;
    if (report->GetDupFiles() != m_dupFiles) {
        std::printf("The duplicate file count mismatch: expected=%" PRIu32 ", actual=%" PRIu32 "\n",
                    m_dupFiles, report->GetDupFiles());
        return 0;
    }
    return 1;
}

int ZOA_DupTest::TestDuplicates(tagZOA_DUP_TEST_DATA* data) {
    // Values of 1 and below, including the -1 default, mean one thread.
    const uint32_t threads = data->value <= 1 ? 1u : static_cast<uint32_t>(data->value);
    auto manager = std::make_unique<ZOA_DupManager>(m_config, m_userConfig, m_options);
    if (!RunCommand(data, threads, data->signatureType, manager.get())) return 0;
    ZOA_DupReport* report = manager->GetDupReport();
    if (!CompareTotals(report, true)) return 0;
    if (report->GetDiskSpace() != m_dupSpace) {
        std::printf("The dup disk space mismatch: expected=%" PRIu64 ", actual=%" PRIu64 "\n", m_dupSpace,
                    report->GetDiskSpace());
        return 0;
    }
    // ValidateSets walks only the reference, so an extra set in the report would escape it; the
    // equal count rules that out.
    if (report->GetSetList()->Count() != m_dupSets) {
        std::printf("The duplicate set count mismatch: expected=%" PRIu32 ", actual=%" PRIu32 "\n", m_dupSets,
                    report->GetSetList()->Count());
        return 0;
    }
    return ValidateSets(report, data->message);
}

int ZOA_DupTest::ValidateSets(ZOA_DupReport* report, char* message) {
    uint32_t sets = 0;
    uint32_t files = 0;
    for (auto* item = m_sets.GetHead(); item; item = item->GetNext()) {
        ZOA_DupTestSet* set = item->GetData();
        // A signature with a single file is no duplicate and isn't looked for in the report.
        if (set->GetDupCount() == 0) continue;
        if (!set->MatchReportSet(report, message)) return 0;
        ++sets;
        files += set->GetMatchedCount();
    }
    // The pointer carries no size, so callers must pass a buffer of at least ZOA_MAX_NAME
    // characters.
    std::snprintf(message, ZOA_MAX_NAME, "Validated Sets: %" PRIu32 ", Validated Files: %" PRIu32, sets,
                  files);
    return 1;
}

// Runs a fresh one-thread search, checks it against the reference and exports it in the format
// found from the test's name. The written file's content is not read back.
int ZOA_DupTest::DupTestReport(tagZOA_DUP_TEST_DATA* data) {
    const DupTestFormat* format = nullptr;
    for (const DupTestFormat& f : kDupTestFormats) {
        if (std::strstr(data->name, f.label)) {
            format = &f;
            break;
        }
    }
    if (!format) return 0;
    const char* word = format->mode == 5 ? "report" : format->mode == 1 ? "compact" : "summary";
    char output[ZOA_MAX_PATH];
    if (!norv::SelfTestReportPath(m_options, word, format->extension, output, sizeof output)) return 0;
    auto manager = std::make_unique<ZOA_DupManager>(m_config, m_userConfig, m_options);
    if (!RunCommand(data, 1, 0, manager.get())) return 0;
    ZOA_DupReport* report = manager->GetDupReport();
    if (!CompareTotals(report, true)) return 0;
    if (report->GetDiskSpace() != m_dupSpace) {
        std::printf("The wasted disk space mismatch: expected=%" PRIu64 ", actual=%" PRIu64 "\n", m_dupSpace,
                    report->GetDiskSpace());
        return 0;
    }
    auto reporter = std::make_unique<ZOA_DupReporter>(m_config, m_userConfig, m_options);
    reporter->SetCompress(0);
    reporter->SetFilterActive(0);
    if (!reporter->StartExport(report, format->format, format->mode, output)) return 0;
    // Unlike the search loops, this wait does not look for Esc, so an export runs to its end.
    while (reporter->GetProcessStatus() == ZOA_STATUS_RUNNING)
        ZOA_Sleep(200);
    // Stricter than WaitForSearch: an export completed with errors fails the test.
    if (reporter->GetProcessStatus() != ZOA_STATUS_COMPLETED) return 0;
    std::snprintf(data->message, sizeof data->message, "%s Saved To: %s", format->label, output);
    return 1;
}

int ZOA_DupTest::TestSqlDatabase(tagZOA_DUP_TEST_DATA* data) {
    // The test is opt-in. It reports success when not requested, because a 0 would make RunTests
    // end with a failure.
    if (!m_options->IsFieldExists("test_database")) {
        norv::CopyText(data->message, "SQL Database Test Disabled");
        return 1;
    }
    // Without a data source the embedded database serves, which needs no switch.
    if (*m_userConfig->GetOdbcDataSource() && !m_userConfig->GetEnableOdbc()) {
        norv::CopyText(data->message, "SQL Database is Disabled in User Configuration");
        return 0;
    }
    auto manager = std::make_unique<ZOA_DupManager>(m_config, m_userConfig, m_options);
    if (!RunCommand(data, 1, 0, manager.get())) return 0;
    ZOA_DupReport* report = manager->GetDupReport();
    // Duplicate counts are left out here; the TestDuplicates entries compare those.
    if (!CompareTotals(report, false)) return 0;
    // Created before the reporter, which works on this connection, and so destroyed after it.
    auto sql = std::make_unique<ZOA_SqlManager>(m_config, m_userConfig, m_options);
    char error[ZOA_MAX_NAME] = {};
    if (!sql->Connect(m_userConfig->GetOdbcDataSource(), m_userConfig->GetOdbcUser(),
                      m_userConfig->GetOdbcPassword(), error, sizeof error)) {
        norv::CopyText(data->message, "Unable to connect to the specified ODBC data source.");
        return 0;
    }
    auto reporter = std::make_unique<ZOA_DupReporter>(m_config, m_userConfig, m_options);
    reporter->SetCompress(0);
    reporter->SetFilterActive(0);
    if (!reporter->StartProcess(sql.get(), report, ZOA_NO_ID, ZOA_REPORT_DB_SAVE)) return 0;
    while (reporter->GetProcessStatus() == ZOA_STATUS_RUNNING)
        ZOA_Sleep(100);
    if (reporter->GetProcessStatus() != ZOA_STATUS_COMPLETED) return 0;
    // Removes the report just saved, so repeated passes don't pile up test data in the user's
    // database.
    sql->DeleteReport(reporter->GetReportId());
    norv::CopyText(data->message, "Report Saved to the SQL Database");
    return 1;
}
