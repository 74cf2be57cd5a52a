// The file-search records: their computed members, adding results, and their stored forms read
// back through the binary configuration-object codec.
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"
#include "zum/search/ZOA_SearchAction.h"
#include "zum/search/ZOA_SearchActionList.h"
#include "zum/search/ZOA_SearchCommand.h"
#include "zum/search/ZOA_SearchReport.h"
#include "zum/search/ZOA_SearchReportInfo.h"
#include "zum/tasks/ZOA_FileTask.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The object written to bytes and read back into a fresh object, as a message or store would.
std::unique_ptr<ZOA_ConfigObj> ThroughBytes(const ZOA_ConfigObj& obj) {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(obj.Serialize(bytes), 1);
    auto copy = std::make_unique<ZOA_ConfigObj>("Copy");
    EXPECT_EQ(copy->Deserialize(bytes.data(), bytes.size()), 1);
    return copy;
}

// Gives two records a common measure: both are written into an object of the same name, so equal
// bytes mean equal stored fields. Values that Serialize leaves out do not count.
template <class Record> std::vector<uint8_t> StoredBytes(Record& record) {
    ZOA_ConfigObj obj("Stored");
    EXPECT_EQ(record.Serialize(&obj), 1);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(obj.Serialize(bytes), 1);
    return bytes;
}

TEST(SearchRecords, ActionNamesAndTriggeredCount) {
    // The position in this array is the type code, so the order is part of the check: code 8 is
    // COMMAND and code 12 is EMAIL-XLS.
    const char* const names[] = {"EMAIL-HTML", "EMAIL-TEXT", "REPORT-HTML", "REPORT-TEXT", "REPORT-CSV",
                                 "REPORT-XML", "REPORT-KVR", "REPORT-SQL",  "COMMAND",     "REPORT-PDF",
                                 "EMAIL-PDF",  "REPORT-XLS", "EMAIL-XLS"};
    for (uint32_t type = 0; type < 13; ++type)
        EXPECT_STREQ(ZOA_SearchAction::GetActionTypeName(type), names[type]);
    EXPECT_STREQ(ZOA_SearchAction::GetActionTypeName(13), "INV");
    EXPECT_STREQ(ZOA_SearchAction::GetActionTypeName(ZOA_NO_ID), "INV");

    ZOA_SearchActionList list;
    struct TriggerCase {
        uint32_t trigger;
        int enable;
    };
    for (const TriggerCase& c :
         {TriggerCase{0, 1}, TriggerCase{5, 1}, TriggerCase{10, 0}, TriggerCase{20, 1}}) {
        // A local that ends with each pass, while the list is read after the loop: AddAction has
        // to store a copy and not this address.
        ZOA_SearchAction action;
        action.SetActionTrigger(c.trigger);
        action.SetEnable(c.enable);
        ASSERT_EQ(list.AddAction(&action), 1);
    }
    // An enabled action counts when its trigger is at least the given number. The enabled triggers
    // are 0, 5 and 20, so 0 gives 3, 5 gives 2, 10 leaves just 20, and 21 leaves none.
    EXPECT_EQ(list.GetTriggeredActionCount(0), 3u); // the disabled one never counts
    EXPECT_EQ(list.GetTriggeredActionCount(5), 2u);
    EXPECT_EQ(list.GetTriggeredActionCount(10), 1u);
    EXPECT_EQ(list.GetTriggeredActionCount(21), 0u);
}

TEST(SearchRecords, CommandSettingsAndReadiness) {
    ZOA_SearchCommand command(nullptr);
    struct Perf {
        uint32_t mode, file, block;
    };
    // Choosing a mode also sets both delays. Mode 3 comes after mode 2, so the 50 and 20 set
    // before have to be reset to 0 and cannot merely stay untouched.
    for (const Perf& p : {Perf{0, 0, 0}, Perf{1, 5, 1}, Perf{2, 50, 20}, Perf{3, 0, 0}}) {
        command.SetPerfMode(p.mode);
        EXPECT_EQ(command.GetPerfMode(), p.mode);
        EXPECT_EQ(command.GetFileDelay(), p.file) << p.mode;
        EXPECT_EQ(command.GetBlockDelay(), p.block) << p.mode;
    }
    command.SetSearchFlags(0x2);
    // Adds bits to those present: 0x2 and 0x8 make 0xA. Two of the three display switches checked
    // below are then on, and the matching rule stays off.
    command.AddSearchFlags(0x8);
    EXPECT_EQ(command.GetSearchFlags(), 0xAu);
    EXPECT_EQ(command.GetShowUserNames(), 1);
    EXPECT_EQ(command.GetShowMatchingRule(), 0);
    EXPECT_EQ(command.GetShowMatchingData(), 1);
    EXPECT_EQ(command.UpdateSessionId(), 1u);
    EXPECT_EQ(command.UpdateSessionId(), 2u);

    // Readiness needs both a rule and an input. The three checks go through neither, a rule alone,
    // and both.
    EXPECT_EQ(command.IsReadyForStart(), 0);
    ZOA_SearchRuleFactory factory(nullptr, 1);
    ZOA_SearchRule* rule = nullptr;
    ASSERT_EQ(command.GetSearchRules()->AddRule(&factory, ZOA_RULE_KIND_NAME, &rule), 1);
    EXPECT_EQ(command.IsReadyForStart(), 0); // rules but no input
    EXPECT_EQ(command.AddInputDir("/data"), 1);
    EXPECT_EQ(command.AddInputDir("/data"), 1); // already there: kept once
    // The same path as a file is a second input, because the type is part of what makes an input
    // equal; the repeated directory was not counted, which gives 2.
    EXPECT_EQ(command.AddInput(ZUM_INPUT_FILE, "/data"), 1);
    EXPECT_EQ(command.GetInputs()->Count(), 2u);
    EXPECT_EQ(command.IsReadyForStart(), 1);
}

TEST(SearchRecords, HeaderComputesItsTimeOnce) {
    ZOA_SearchReportInfo info;
    info.SetDate("2024/03/05");
    info.SetTime("09:05:30");
    const uint64_t expected = ZOA_CalcAbsTimeEx(2024, 3, 5, 9, 5, 30);
    EXPECT_EQ(info.GetAbsTime(), expected);
    // The first GetAbsTime stored its result. A later change of date does not clear it, so the
    // date must be set before the time is first asked for.
    info.SetDate("2020/01/01");
    EXPECT_EQ(info.GetAbsTime(), expected); // kept, not computed again

    struct Case {
        const char* date;
        const char* time;
        uint64_t abs;
    };
    // Dates are accepted with dashes or slashes, an empty time means midnight and seconds may be
    // left out. A text that is not a real date or time, or has characters after it, gives 0 as a
    // whole.
    const Case cases[] = {
        {"2024-03-05", "", ZOA_CalcAbsTimeEx(2024, 3, 5, 0, 0, 0)},
        {"2024/03/05", "23:59", ZOA_CalcAbsTimeEx(2024, 3, 5, 23, 59, 0)},
        {"2024/02/30", "10:00:00", 0}, // no such day
        {"2024/03/05", "25:00:00", 0},
        {"yesterday", "10:00:00", 0},
        {"2024/03/05x", "", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        // A new record for each row is needed, since a computed time is kept and would be returned
        // for the next row.
        ZOA_SearchReportInfo other;
        other.SetDate(c.date);
        other.SetTime(c.time);
        EXPECT_EQ(other.GetAbsTime(), c.abs) << c.date << " " << c.time;
    }

    // Member-wise copies.
    ZOA_SearchReportInfo copy(info);
    // The kept time is copied along with the texts: the copy says 2020 but still returns the time
    // computed for 2024.
    EXPECT_STREQ(copy.GetDate(), "2020/01/01");
    EXPECT_EQ(copy.GetAbsTime(), expected);
}

TEST(SearchRecords, CommandStoredFormRoundTrips) {
    ZOA_SearchCommand command(nullptr);
    command.SetId(7);
    command.SetName("Find logs");
    ZOA_SearchRuleFactory factory(nullptr, 1);
    ZOA_SearchRule* rule = nullptr;
    ASSERT_EQ(command.GetSearchRules()->AddRule(&factory, ZOA_RULE_KIND_EXTENSION, &rule), 1);
    ASSERT_EQ(rule->Init("log txt"), 1);
    command.AddInputDir("/var/log");
    command.AddInput(ZUM_INPUT_FILE, "/etc/motd");
    command.SetTotalDirs(3);
    command.SetTotalFiles(30);
    // 5 shifted by 32 is 21474836480, whose low 32 bits are all zero, so a value cut to 32 bits
    // would read back as 0.
    command.SetTotalSpace(5ull << 32);
    command.SetResultDirs(2);
    command.SetResultCount(9);
    command.SetResultSpace(12345);
    command.SetLastSearchDate("2024/03/05");
    command.SetLastSearchTime("10:11:12");
    command.SetSearchMode(1);
    command.SetSearchFlags(0xE);
    command.SetMaxSearchResults(500);
    command.SetMaxDisplayResults(50);
    command.SetDirScanThreads(4);
    command.SetDirScanMode(1);
    command.SetPerfMode(2);
    command.SetStreamCount(3);
    command.SetReportTitle("Logs");
    command.SetHostName("nas");
    command.SetSaveReport(1);
    command.SetSaveReportFormat(6);
    command.SetSaveReportMode(5);
    command.SetSaveReportFile("/tmp/out.pdf");
    command.SetSendReport(1);
    command.SetSendReportFormat(0);
    command.SetSendReportMode(1);
    command.SetSendReportAddress("ops@example.org");
    command.GetSendReportOptions()->SetSubject("Logs found");
    command.SetLastReportId(42);
    ZOA_SearchAction action;
    action.SetActionType(8);
    action.SetActionTrigger(2);
    action.SetTriggerMode(1);
    action.SetActionValue("/usr/bin/true");
    action.SetEnable(0);
    ASSERT_EQ(command.GetActionList()->AddAction(&action), 1);
    command.GetSpaceTrend()->SetStatusCode(4);
    command.GetSpaceTrend()->SetStatusTrend(-1.5);
    command.GetSpaceTrend()->SetTrendString("falling");
    command.GetSpaceTrend()->AddValue(1000, 20);
    command.GetSpaceTrend()->AddValue(2000, 10);
    // Set to something other than the defaults, so that finding 0 and ZOA_NO_ID after the read
    // proves that these two are not stored.
    command.SetRunning(1);
    command.SetLastTaskId(9);

    ZOA_ConfigObj stored("Command");
    ASSERT_EQ(command.Serialize(&stored), 1);
    ZOA_SearchCommand read(nullptr);
    // The temporary object lives to the end of this statement, long enough for the read. The
    // command is used after it is gone, so nothing in it may point back into the form.
    ASSERT_EQ(read.Deserialize(ThroughBytes(stored).get()), 1);
    EXPECT_EQ(StoredBytes(read), StoredBytes(command));
    EXPECT_STREQ(read.GetName(), "Find logs");
    EXPECT_EQ(read.GetSearchRules()->GetRuleCount(), 1u);
    EXPECT_EQ(read.GetTotalSpace(), 5ull << 32);
    EXPECT_EQ(read.GetFileDelay(), 50u);
    EXPECT_STREQ(read.GetSendReportOptions()->GetSubject(), "Logs found");
    ASSERT_EQ(read.GetActionList()->Count(), 1u);
    ZOA_SearchAction* readAction = read.GetActionList()->GetHead()->GetData();
    EXPECT_STREQ(readAction->GetActionValue(), "/usr/bin/true");
    EXPECT_EQ(readAction->GetEnable(), 0);
    EXPECT_EQ(read.GetSpaceTrend()->GetValues()->Count(), 2u);
    EXPECT_EQ(read.GetSpaceTrend()->GetLastValue(), 10u);
    EXPECT_EQ(read.GetSpaceTrend()->GetStatusTrend(), -1.5);
    // Run-time values are not stored.
    EXPECT_EQ(read.IsRunning(), 0);
    EXPECT_EQ(read.GetLastTaskId(), ZOA_NO_ID);

    std::unique_ptr<ZOA_SearchCommand> clone(command.Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(StoredBytes(*clone), StoredBytes(command));

    // A trend value without its time makes the form unreadable.
    ZOA_ConfigObj* trend = nullptr;
    // GetField hands out the child inside stored and not a copy, so the deletion below changes the
    // form that is read next.
    ASSERT_TRUE(stored.GetField("SpaceTrend", &trend));
    ZOA_ConfigObj* values = nullptr;
    ASSERT_TRUE(trend->GetField("Values", &values));
    ZOA_ConfigObj* first = nullptr;
    ASSERT_TRUE(values->GetField("0", &first));
    first->DeleteField("Time");
    EXPECT_EQ(read.Deserialize(&stored), 0);
}

// A task for a found file.
void FillTask(ZOA_FileTask& task, const char* dir, const char* name, uint64_t size) {
    // The same task is filled several times, so it is reset first and nothing from the earlier
    // file is left in it. ASSERT is possible because the function returns nothing.
    task.Reset(ZOA_TASK_SCAN);
    ASSERT_TRUE(task.SetFilePath(dir, name));
    task.SetSize(size);
    task.SetAttributes(0x21);
    task.SetFileDate(100, 200, 300);
}

// Starts from all zeros and then sets what the tests need. strcpy does not check lengths, so both
// texts must fit the arrays of the structure.
ZOA_SEARCH_RESULT Hit(uint32_t ruleId, const char* descriptor, const char* data, uint64_t offset) {
    ZOA_SEARCH_RESULT result{};
    result.status = 1;
    result.ruleId = ruleId;
    result.offset = offset;
    std::strcpy(result.ruleDescriptor, descriptor);
    std::strcpy(result.data, data);
    return result;
}

TEST(SearchRecords, ReportAddsResultsAndRefusesWhenFull) {
    ZOA_SearchCommand command(nullptr);
    command.SetName("Find");
    command.SetSearchFlags(ZOA_SEARCH_SHOW_MATCHING_RULE);
    command.SetMaxSearchResults(3);
    command.AddInputDir("/data");
    ZOA_SearchReport report(nullptr, nullptr, nullptr);
    ASSERT_TRUE(report.IsValid());
    EXPECT_EQ(report.GetType(), 208u);
    ZOA_FileTask task;
    uint32_t error = 0;
    const ZOA_SEARCH_RESULT hit = Hit(2, "NAME EQ A.TXT", "a.txt", 0);

    FillTask(task, "/data/one", "a.txt", 10);
    ASSERT_EQ(report.AddResult(&command, &task, "ana", &hit, &error), 1);
    // Refilling the task must not change the first result: the pool has to hold its own copy of
    // the name and size.
    FillTask(task, "/data/two", "b.txt", 20);
    ASSERT_EQ(report.AddResult(&command, &task, "", &hit, &error), 1); // no owner: "Unknown"
    FillTask(task, "/data/one", "c.txt", 30);
    ASSERT_EQ(report.AddResult(&command, &task, "ana", &hit, &error), 1);
    FillTask(task, "/data/three", "d.txt", 40);
    EXPECT_EQ(report.AddResult(&command, &task, "bo", &hit, &error), 0);
    EXPECT_EQ(error, ZOA_ERR_SEARCH_MAX_RESULTS);
    // A refused hit interns neither its directory nor its owner.
    EXPECT_EQ(report.GetPathHash()->GetPathCount(), 2u);
    EXPECT_FALSE(report.GetUserList()->IsUserExists("bo"));

    // A limit of 0 means no limit, so the same hit now passes that check and meets the pool, whose
    // capacity of 3 is used up.
    command.SetMaxSearchResults(0);
    report.GetFilePool()->SetCapacity(3);
    EXPECT_EQ(report.AddResult(&command, &task, "bo", &hit, &error), 0);
    EXPECT_EQ(error, ZOA_ERR_SEARCH_POOL_FULL);
    ZOA_FileTask nameless;
    // The capacity is raised again first; otherwise the pool would be full and the missing file
    // name might not be the reason reported.
    report.GetFilePool()->SetCapacity(ZOA_SEARCH_POOL_CAPACITY);
    EXPECT_EQ(report.AddResult(&command, &nameless, "bo", &hit, &error), 0);
    EXPECT_EQ(error, ZOA_ERR_SEARCH_RESULT_FAILED);

    const ZOA_SearchFilePool* pool = report.GetFilePool();
    ASSERT_EQ(pool->GetResultCount(), 3u);
    // 10 + 20 + 30 for the three accepted files. The refused 40 is not in it, and /data/one counts
    // once as a directory though it holds two files.
    EXPECT_EQ(pool->GetResultSpace(), 60u);
    EXPECT_EQ(pool->GetResultDirs(), 2u);
    const ZOA_SEARCH_FILE* first = pool->GetFile(0);
    EXPECT_EQ(first->name, "a.txt");
    EXPECT_STREQ(report.GetPathHash()->GetPath(first->dirId), "/data/one");
    EXPECT_EQ(first->ruleId, 2u);
    EXPECT_EQ(first->ruleDescriptor, "NAME EQ A.TXT");
    EXPECT_EQ(first->data, ""); // the command does not show the matched data
    EXPECT_EQ(first->modificationTime, 200u);
    ZOA_UserInfo* ana = nullptr;
    ASSERT_TRUE(report.GetUserList()->GetUserInfo("ana", &ana));
    EXPECT_EQ(ana->GetTotalFiles(), 2u);
    EXPECT_EQ(ana->GetTotalSpace(), 40u);
    EXPECT_TRUE(report.GetUserList()->IsUserExists("Unknown"));

    // Closes the report: it takes over the pool's sums, the command's inputs and the scan totals
    // given here, sets date and time, and writes the result figures back into the command.
    ASSERT_EQ(report.UpdateResults(&command, 0, 100, 5000, 2500, 40.0), 1);
    EXPECT_EQ(report.GetResultFiles(), 3u);
    EXPECT_EQ(report.GetResultCount(), 3u);
    EXPECT_EQ(report.GetResultDirs(), 2u);
    EXPECT_EQ(report.GetResultSpace(), 60u);
    EXPECT_EQ(report.GetTotalFiles(), 100u);
    EXPECT_EQ(report.GetInputs()->Count(), 1u);
    EXPECT_STRNE(report.GetInputSignature(), "");
    EXPECT_NE(report.GetAbsTime(), 0u);
    EXPECT_STREQ(command.GetLastSearchDate(), report.GetDate());
    EXPECT_EQ(command.GetResultSpace(), 60u);
    char text[ZOA_MAX_NAME] = {};
    EXPECT_TRUE(report.GetResults()->GetField("Result Files", text, sizeof text));
    EXPECT_STREQ(text, "3");
    EXPECT_TRUE(report.GetResults()->GetField("Performance", text, sizeof text));
    EXPECT_STREQ(text, "40 Files/Sec");
}

TEST(SearchRecords, ReportStoredFormRoundTripsAndDistrustsItsInput) {
    ZOA_SearchCommand command(nullptr);
    command.SetName("Find");
    command.SetSearchFlags(ZOA_SEARCH_SHOW_MATCHING_RULE | ZOA_SEARCH_SHOW_MATCHING_DATA |
                           ZOA_SEARCH_SHOW_USER_NAMES);
    command.AddInputDir("/data");
    ZOA_SearchReport report(nullptr, nullptr, nullptr);
    ZOA_FileTask task;
    uint32_t error = 0;
    const ZOA_SEARCH_RESULT hit = Hit(1, "CONTENT CS NEEDLE", "needle", 4096);
    FillTask(task, "/data/one", "a.bin", 10);
    ASSERT_EQ(report.AddResult(&command, &task, "ana", &hit, &error), 1);
    FillTask(task, "/data/two", "b.bin", 20);
    ASSERT_EQ(report.AddResult(&command, &task, "bo", &hit, &error), 1);
    ASSERT_EQ(report.UpdateResults(&command, 1, 2, 30, 7, 0.5), 1);
    report.SetComment("checked");

    ZOA_ConfigObj stored("Report");
    ASSERT_EQ(report.Serialize(&stored), 1);
    ZOA_SearchReport read(nullptr, nullptr, nullptr);
    ASSERT_EQ(read.Deserialize(ThroughBytes(stored).get()), 1);
    EXPECT_EQ(StoredBytes(read), StoredBytes(report));
    EXPECT_EQ(read.IsLoaded(), 1);
    EXPECT_EQ(read.IsPersistent(), 1);
    EXPECT_STREQ(read.GetComment(), "checked");
    EXPECT_EQ(read.GetShowUsers(), 1);
    ASSERT_EQ(read.GetFilePool()->GetResultCount(), 2u);
    const ZOA_SEARCH_FILE* second = read.GetFilePool()->GetFile(1);
    EXPECT_EQ(second->data, "needle");
    EXPECT_EQ(second->offset, 4096u);
    // A file stores ids and not texts for its directory and owner. They are looked up in the lists
    // read with it, which shows that the links still fit.
    EXPECT_STREQ(read.GetPathHash()->GetPath(second->dirId), "/data/two");
    ZOA_UserInfo* owner = nullptr;
    ASSERT_TRUE(read.GetUserList()->GetUserInfo(second->userId, &owner));
    EXPECT_STREQ(owner->GetUserName(), "bo");

    ZOA_SearchReport copy(nullptr, nullptr, nullptr);
    ASSERT_EQ(copy.SetContent(&report), 1);
    EXPECT_EQ(StoredBytes(copy), StoredBytes(report));

    // Damaged forms are refused and leave the report empty.
    struct Damage {
        const char* what;
        void (*apply)(ZOA_ConfigObj* form);
    };
    const Damage damages[] = {
        {"unknown directory",
         [](ZOA_ConfigObj* form) {
             ZOA_ConfigObj* pool = nullptr;
             ZOA_ConfigObj* file = nullptr;
             form->GetField("FilePool", &pool);
             pool->GetField("0", &file);
             // Removed before it is added again, so that the form holds just the new id. 999 is
             // not the id of a stored directory.
             file->DeleteField("DirId");
             file->AddField("DirId", uint32_t{999});
         }},
        {"unknown owner",
         [](ZOA_ConfigObj* form) {
             ZOA_ConfigObj* users = nullptr;
             form->GetField("UserList", &users);
             users->Clear();
         }},
        {"name with a slash",
         [](ZOA_ConfigObj* form) {
             ZOA_ConfigObj* pool = nullptr;
             ZOA_ConfigObj* file = nullptr;
             form->GetField("FilePool", &pool);
             pool->GetField("1", &file);
             file->DeleteField("Name");
             // The name must be a plain file name, because a slash in it would move the file out
             // of the directory it is listed under.
             file->AddField("Name", "../b.bin");
         }},
        {"newer version",
         [](ZOA_ConfigObj* form) {
             form->DeleteField("Version");
             form->AddField("Version", "9.0");
         }},
    };
    for (const Damage& damage : damages) {
        // A new form for each row, so that one damage does not carry over and each refusal has a
        // single cause.
        std::unique_ptr<ZOA_ConfigObj> form = ThroughBytes(stored);
        damage.apply(form.get());
        ZOA_SearchReport damaged(nullptr, nullptr, nullptr);
        norv::ReportCapture capture;
        EXPECT_EQ(damaged.Deserialize(form.get()), 0) << damage.what;
        // Paths and files read before the fault was met must be dropped too, so a failed read does
        // not leave a half-filled report.
        EXPECT_EQ(damaged.GetFilePool()->GetResultCount(), 0u) << damage.what;
        EXPECT_EQ(damaged.GetPathHash()->GetPathCount(), 0u) << damage.what;
        EXPECT_EQ(damaged.IsLoaded(), 0) << damage.what;
        EXPECT_TRUE(capture.Contains("ZOA_SearchReport::Deserialize", ZOA_LEVEL_ERROR)) << damage.what;
    }
}

} // namespace
