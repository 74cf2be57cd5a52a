/*
 * Checks the duplicate report without a database: the bookkeeping of sets and counters, the list
 * of actions, progress while saving to a file, status texts, the host name taken from the inputs,
 * and console output. Most tests build their sets with addDupReportSet, which fills a set,
 * initializes it and then raises the report's counters itself, because adding a set does not do
 * that. The tests then change the report and compare it with totals worked out by hand. Each test
 * has its own report, so they share no state and can run in any order.
 */
#include "DupReportTestData.h"
#include "model/DupReportInputs.h"
#include "model/ZOA_DupReport.h"
#include "zoa/core/ZOA_MemPool1.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/commands/ZUM_Command.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using norv::test::DupReportProgress;

// A set of `count` files of `size` bytes in directory 0, the first the original.
ZOA_DupSet* addDupReportSet(ZOA_DupReport* report, uint32_t count, uint64_t size, uint32_t action) {
    ZOA_DupSet* set = nullptr;
    // EXPECT is used because ASSERT needs a function that returns void, and this one returns the
    // set.
    EXPECT_TRUE(report->AddSet(&set));
    set->SetFileSize(size);
    for (uint32_t f = 0; f < count; ++f) {
        ZOA_DupFile* file = nullptr;
        EXPECT_TRUE(set->AddFile(ZOA_NO_ID, &file));
        // The set has already been added, so the count in the name starts at 1: the first set has
        // f1_0, f1_1 and so on, although its id is 0.
        file->SetName(("f" + std::to_string(report->GetDupSetCount()) + "_" + std::to_string(f)).c_str());
        // File f goes into directory f, which lets the action rows and the printed paths show
        // which file they came from. A test that prints paths has to register the ids 0 to count -
        // 1 first.
        file->SetDirId(f);
        // File 0 gets the lowest date, and the tests count on it being the original once Init has
        // run.
        file->SetModificationDate(f + 1);
        file->SetFileSize(size);
    }
    // The set's space covers all its files, whereas the report's space below leaves out the
    // original: three files of 100 bytes give 300 here and 200 there.
    set->SetDiskSpace(count * size);
    set->Init(nullptr, nullptr);
    set->SetActionType(action);
    report->AddDupSets();
    // Starts at 1 because the original is not a duplicate.
    for (uint32_t f = 1; f < count; ++f)
        report->AddDupFiles();
    report->AddDiskSpace((count - 1) * size);
    return set;
}

TEST(DupReport, NewReportAndSets) {
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    EXPECT_TRUE(report.IsValid());
    EXPECT_EQ(report.GetType(), 201u);
    EXPECT_STREQ(report.GetReportTitle(), "Duplicate Files Analysis Report");
    EXPECT_EQ(report.GetMaxDisplaySet(), 10000u);
    EXPECT_EQ(report.GetTaskId(), 0xFFFFFFFFu);
    EXPECT_EQ(report.GetSignatureType(), 0xFFFFFFFFu);
    EXPECT_STREQ(report.GetResults()->GetName(), "Results");

    ZOA_DupSet* a = addDupReportSet(&report, 3, 100, 2);
    ZOA_DupSet* b = addDupReportSet(&report, 2, 50, 2);
    addDupReportSet(&report, 4, 10, 2);
    EXPECT_EQ(a->GetSetId(), 0u);
    EXPECT_EQ(b->GetSetId(), 1u);
    // Reuses a for the last set, so from here on it no longer points to the first one, which is
    // deleted below.
    EXPECT_EQ(report.GetSetList()->GetTailItem(&a), 1);
    EXPECT_EQ(a->GetSetId(), 2u);
    // The sets have 3, 2 and 4 files, 9 in all. Without the originals that is 2 + 1 + 3 = 6
    // duplicates, and the wasted space is 200 + 50 + 30 = 280.
    EXPECT_EQ(report.CalcCurrentDupFileCount(), 9u);
    EXPECT_EQ(report.GetDupFiles(), 6u);
    EXPECT_EQ(report.GetDiskSpace(), 280u);

    // Deleting a set of 3 files of 100 bytes: sets - 1, duplicate files - 2, wasted space - 200.
    ASSERT_TRUE(report.DeleteSet(0));
    EXPECT_EQ(report.GetDupSets(), 2u);
    EXPECT_EQ(report.GetDupFiles(), 4u);
    EXPECT_EQ(report.GetDiskSpace(), 80u);
    norv::ReportCapture capture;
    // The other sets keep their ids when one is deleted, so id 0 is now unknown and does not mean
    // the next set.
    EXPECT_FALSE(report.DeleteSet(0));
    EXPECT_TRUE(capture.Contains("ZOA_DupReport::DeleteSet: Invalid dup set id - 0", 5));

    // Only sets with a selected file go.
    b->GetFileList()->GetTail()->GetData()->SetSelected(1);
    report.UpdateSelectedCounters();
    EXPECT_EQ(report.GetSelectedFiles(), 1u);
    EXPECT_EQ(report.GetSelectedSpace(), 50u);
    ASSERT_TRUE(report.RemoveSelectedSets());
    ASSERT_EQ(report.GetDupSetCount(), 1u);
    // Set 1 had the selected file and is gone; set 2 had none and stays, with its old id.
    EXPECT_EQ(report.GetSetList()->GetHead()->GetId(), 2u);

    // ClearAll keeps the texts and restarts the set ids.
    report.SetHostName("kept");
    report.ClearAll();
    EXPECT_EQ(report.GetDupSetCount(), 0u);
    EXPECT_EQ(report.GetDupFiles(), 0u);
    EXPECT_STREQ(report.GetHostName(), "kept");
    ASSERT_TRUE(report.AddSet(&a));
    EXPECT_EQ(a->GetSetId(), 0u);
}

TEST(DupReport, BuildActionList) {
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    // Gives two rows, one for each duplicate; the original gets no row of its own.
    ZOA_DupSet* del = addDupReportSet(&report, 3, 100, 2);
    del->SelectAll();
    // Its files are selected, but this action type means no action, so the set adds no rows.
    ZOA_DupSet* none = addDupReportSet(&report, 2, 5, 0xFFFFFFFFu);
    none->SelectAll();
    ZOA_DupSet* noOriginal = addDupReportSet(&report, 2, 5, 2);
    noOriginal->SelectAll();
    // Cleared after the selection, so the set has selected files but no original to pair them
    // with, and it is left out.
    noOriginal->SetOriginalFile(nullptr);
    ZOA_DupSet* move = addDupReportSet(&report, 3, 7, 3);
    move->SetActionValue("/target");
    move->GetFileList()->GetTail()->GetData()->SetSelected(1); // one of two duplicates
    ZOA_MemPool1 pool;
    ASSERT_TRUE(pool.Init());
    // Starts with an empty list, with null pointers and a count of zero.
    tagZOA_DUP_ACTION_LIST list{};
    ASSERT_TRUE(report.BuildActionList(&pool, &list));
    ASSERT_EQ(list.count, 3u);
    std::vector<std::string> rows;
    // Writes each action as one line: type, original@directory, duplicate@directory, action value
    // or "-" for null, size, selected flag. Comparing the lines checks content and order together.
    for (const tagZOA_DUP_ACTION* a = list.head; a; a = a->next)
        rows.push_back(std::to_string(a->actionType) + " " + a->orgName + "@" + std::to_string(a->orgDirId) +
                       " " + a->dupName + "@" + std::to_string(a->dupDirId) + " " +
                       (a->actionValue ? a->actionValue : "-") + " " + std::to_string(a->fileSize) + " " +
                       std::to_string(a->selected));
    EXPECT_EQ(rows, (std::vector<std::string>{"2 f1_0@0 f1_1@1 - 100 1", "2 f1_0@0 f1_2@2 - 100 1",
                                              "3 f4_0@0 f4_2@2 /target 7 1"}));
    // Both sides are character pointers, so this compares addresses and not text: the two rows of
    // a set must share one string.
    EXPECT_EQ(list.head->orgName, list.head->next->orgName); // one copy per set
    EXPECT_EQ(list.tail->next, nullptr);
}

TEST(DupReport, ProgressStatusAndComparisons) {
    norv::test::TempDir dir;
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    // The two paths match the directory ids 0 and 1 that addDupReportSet gives to the files of a
    // set of two.
    report.GetPathHash()->AddPath(0, "/a");
    report.GetPathHash()->AddPath(1, "/b");
    addDupReportSet(&report, 2, 10, 2);
    // Overrides the 1 counted by the helper. Save measures progress against this counter, and zero
    // must not be used as a divisor.
    report.SetDupFiles(0);
    DupReportProgress progress;
    // No duplicates counted: no progress is reported.
    uint32_t error = 0;
    ASSERT_TRUE(report.Save((dir / "r.kvr").c_str(), &progress, &error));
    EXPECT_EQ(report.GetProcessedFiles(), 2u);
    EXPECT_EQ(progress.m_calls, 0u);
    // One duplicate of two files read: the bar stops at 100.
    report.SetDupFiles(1);
    ASSERT_TRUE(report.Save((dir / "r.kvr").c_str(), &progress, &error));
    // One call for each file written. The base leaves out the original, so two files against one
    // duplicate would come to 200 percent without the limit.
    EXPECT_EQ(progress.m_calls, 2u);
    EXPECT_EQ(progress.m_progress, 100u);

    char text[128];
    ZOA_DupReportInfo info;
    info.BuildStatusString("", text, sizeof text);
    // With no duplicates the text is "NA" and no size is shown.
    EXPECT_STREQ(text, "NA");
    info.SetDupFiles(1);
    info.SetDiskSpace(1536);
    // A null prefix is accepted and adds nothing. 1536 bytes are 1.5 times 1024, hence 1.50 KB.
    info.BuildStatusString(nullptr, text, sizeof text);
    EXPECT_STREQ(text, "1 Duplicate, 1.50 KB");
    info.SetDupFiles(2);
    info.BuildStatusString("Done: ", text, sizeof text);
    EXPECT_STREQ(text, "Done: 2 Duplicates, 1.50 KB");

    info.SetCommandId(4);
    info.SetHostName("h");
    info.SetInputSignature("S");
    // The caller owns the copy and releases it with ZOA_Destroy.
    ZOA_DupReportInfo* copy = info.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDupFiles(), 2u);
    EXPECT_EQ(copy->GetDiskSpace(), 1536u);
    EXPECT_TRUE(info.IsSameDataProcessed(copy));
    // Changes the copy alone: the comparison turns false because the two objects hold separate
    // strings and the input signature takes part in it.
    copy->SetInputSignature("T");
    EXPECT_FALSE(info.IsSameDataProcessed(copy));
    ZOA_Destroy(copy);

    ZOA_ConfigObj object("ReportInfo");
    info.Serialize(&object);
    std::vector<std::string> keys;
    // Fields are read in list order, so the check fixes the order of the keys as well as their
    // names.
    for (const ZOA_Field* f = object.GetHead(); f; f = f->GetNext())
        keys.push_back(f->GetName());
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "ReportId", "CommandId",      "FileName",         "ReportStatus", "AbsTime",
                        "Date",     "Time",           "TotalDirs",        "TotalFiles",   "TotalSpace",
                        "DupSets",  "DupFiles",       "DupSpace",         "ReportTitle",  "CommandName",
                        "Label",    "InputSignature", "InputDescription", "HostName",     "UserName"}));
}

TEST(DupReport, HostFromInputs) {
    // A made-up table in the format of Linux mountinfo, so the result does not depend on the
    // machine's own mounts. The server comes from the source after the dash: "//nas1/media" gives
    // nas1 and "filer:/export/x" gives filer.
    const std::vector<norv::MountEntry> mounts =
        norv::ParseMountInfo("22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                             "30 22 0:40 / /mnt/nas rw - cifs //nas1/media rw\n"
                             "31 22 0:41 / /mnt/nas/deeper rw - nfs4 filer:/export/x rw\n"
                             "32 22 0:42 / /mnt/nasty rw - ext4 /dev/sdb1 rw\n");
    struct Case {
        const char* path;
        const char* server; // "" for local
    };
    // The deepest mount decides, so /mnt/nas/deeper/a belongs to filer and not to nas1. Mount
    // points match whole path parts, so /mnt/nasty is not under /mnt/nas. A third slash or
    // backslash leaves the server name empty, and the path counts as local.
    const Case cases[] = {
        {"\\\\srv1\\share\\dir", "srv1"},
        {"//srv2/share", "srv2"},
        {"smb://srv3/share/x", "srv3"},
        {"/mnt/nas/movies", "nas1"},
        {"/mnt/nas", "nas1"},
        {"/mnt/nas/deeper/a", "filer"},
        {"/mnt/nasty/a", ""},
        {"/home/ana", ""},
        {"///not/a/share", ""},
        {"\\\\\\x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string server;
        // The return value says whether a server was found; the name is compared only in that
        // case.
        EXPECT_EQ(norv::GetInputServer(c.path, mounts, &server), *c.server != '\0');
        if (*c.server) {
            EXPECT_EQ(server, c.server);
        }
    }

    char local[ZOA_MAX_NAME] = {};
    ASSERT_TRUE(ZOA_GetHostName(local, sizeof local));
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    norv::DupReportRun run;
    run.commandName = "Profile";
    run.reportTitle = "My title";
    // Three network inputs name two servers. The first one gives the name and the other adds
    // "(+1)"; the second use of srv1 and the local path add nothing.
    run.inputs = {{"\\\\srv1\\a", 0}, {"\\\\srv2\\b", 0}, {"\\\\srv1\\c", 0}, {"/home/ana/local", 0}};
    run.showUsers = 1;
    run.signatureType = 2;
    ASSERT_TRUE(report.UpdateResults(run));
    EXPECT_STREQ(report.GetHostName(), "srv1 (+1)");
    EXPECT_STREQ(report.GetCommandName(), "Profile");
    EXPECT_STREQ(report.GetLabel(), "Profile");
    EXPECT_STREQ(report.GetReportTitle(), "My title");
    EXPECT_EQ(report.GetSignatureType(), 2u);
    EXPECT_EQ(report.GetInputs()->Count(), 4u);
    EXPECT_TRUE(report.IsCurrent());
    EXPECT_FALSE(report.IsLocal());
    EXPECT_EQ(std::string(report.GetInputSignature()).size(), 64u);
    // The texts are the command's own, so a report and its command never disagree.
    EXPECT_EQ(std::string(report.GetInputDescription()).substr(0, 16), "\\\\srv1\\a, \\\\srv2");
    char commandText[260];
    ASSERT_TRUE(ZUM_Command::BuildInputSignature(report.GetInputs(), commandText, sizeof commandText));
    EXPECT_STREQ(report.GetInputSignature(), commandText);

    // The same inputs in another order give the same signature.
    ZOA_DupReport other(nullptr, nullptr, nullptr);
    std::reverse(run.inputs.begin(), run.inputs.end());
    // A given host name takes precedence over the servers found in the inputs.
    run.hostName = "fixed host";
    other.UpdateResults(run);
    EXPECT_STREQ(other.GetInputSignature(), report.GetInputSignature());
    EXPECT_STREQ(other.GetHostName(), "fixed host");

    // This value is not stored as a name but asks for the host to be worked out from the inputs.
    // With local inputs alone that is this computer.
    run.hostName = "AUTO-SELECT";
    run.inputs = {{"/home/ana", 0}};
    other.UpdateResults(run);
    EXPECT_STREQ(other.GetHostName(), local);
    EXPECT_TRUE(other.IsLocal());

    // The "Results" fields, in order.
    std::vector<std::string> names;
    // This report has been updated twice, so the exact list also shows that a second update
    // replaces the fields and does not append them again.
    for (const ZOA_Field* f = other.GetResults()->GetHead(); f; f = f->GetNext())
        names.push_back(f->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"Date", "Time", "Total Dirs", "Total Files", "Total Space",
                                               "Duplicates", "Disk Space", "Performance", "Process Time",
                                               "Command Name", "Host Name", "User Name", "Input Dirs"}));
}

TEST(DupReport, ConsoleOutput) {
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    report.GetPathHash()->AddPath(0, "/data");
    report.GetPathHash()->AddPath(1, "/data/b");
    addDupReportSet(&report, 2, 1536, 2);
    // Printed without decimals and rounded, so 12.6 appears as 13.
    report.SetFilesPerSec(12.6);
    report.SetCommandName("");
    norv::DupReportRun run;
    run.hostName = "h";
    run.commandName = "";
    report.UpdateResults(run);

    // Fetching the captured text also ends the capture, so each piece of output below needs a
    // capture of its own.
    testing::internal::CaptureStdout();
    report.ShowResults();
    const std::string results = testing::internal::GetCapturedStdout();
    EXPECT_NE(results.find("Duplicates                     - 1\n"), std::string::npos) << results;
    EXPECT_NE(results.find("Performance                    - 13 Files/Sec\n"), std::string::npos);
    // An empty value leaves just the padded field name, without the dash that comes before a
    // value.
    EXPECT_NE(results.find("\nCommand Name                  \n"), std::string::npos);

    testing::internal::CaptureStdout();
    report.ShowDuplicates();
    // Sets are numbered from 1 for the reader although their ids start at 0. The space is that of
    // the whole set, original included: 2 * 1536 bytes are 3.00 KB.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n1 Duplicate File Sets:\n\nDuplicate Set     1 : Disk Space - 3.00 KB\n\n"
              "  1 : /data/f1_0\n  2 : /data/b/f1_1\n");
    // Fewer sets listed than found: the heading says Top.
    report.SetDupSets(1500);
    testing::internal::CaptureStdout();
    report.ShowDuplicates();
    EXPECT_EQ(testing::internal::GetCapturedStdout().substr(0, 27), "\nTop 1 Duplicate File Sets:");
}

} // namespace
