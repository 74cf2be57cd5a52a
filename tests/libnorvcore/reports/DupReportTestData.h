// A sample report for the tests of the stored forms, and a comparison of two reports.
#pragma once

#include "model/ZOA_DupReport.h"
#include "zoa/core/ZOA_ProgressObj.h"
#include "zum/sql/ZOA_SqlManager.h"
#include "zum/sql/ZOA_SqlReportList.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace norv::test {

// The host name a test stores its reports under, so that they stay apart from other tests' on a
// shared database server: prefix, then this process and the running test.
inline std::string TestReportHost(const char* prefix) {
    // Must be called while a test is running, as there is no current test info otherwise. With
    // process 4711 a result would be "report-sql-4711-RoundTrip/SQLite".
    return std::string(prefix) + "-" + std::to_string(::getpid()) + "-" +
           testing::UnitTest::GetInstance()->current_test_info()->name();
}

// Removes the reports stored under host: a shared server keeps only what other tests left there.
inline void DeleteReportsOfHost(ZOA_SqlManager* sql, const std::string& host) {
    ZOA_SqlReportList all;
    // Does nothing without a manager or a connection or when the list cannot be read, so it can be
    // called from any TearDown, even after a skipped setup.
    if (!sql || !sql->IsConnected() || !sql->GetReportInfoList(ZOA_NO_ID, &all, ZOA_NO_ID)) return;
    // Walks a list that was filled beforehand, so deleting reports does not disturb the loop.
    for (const auto& item : all)
        if (item.GetData()->GetHostName() == host) sql->DeleteReport(item.GetData()->GetReportId());
}

// Names that a line-oriented or SQL form could lose, split or misread.
inline const std::vector<std::string>& DupReportHardNames() {
    // The order is part of the test data: FillDupReport hands the names out by position, and the
    // SQL test looks for the Latin-1 name, the ninth, at a certain file. Add new names at the end
    // and check the tests that count on 13. The escape before "e" is split off because e is a hex
    // digit and would be read as part of it.
    static const std::vector<std::string> names = {
        "plain.txt",
        " leading blank",
        "with spaces.doc",
        "line\nbreak",
        "tab\tand\rcr",
        "quotes \"'` ",
        "O'Brien",
        "x'; DROP TABLE y;--",
        "latin1 \xE9t\xE9 \xFF",
        "esc \x1B"
        "e",
        "100%s %n percent",
        "\xEF\xBF\xBF"
        "marker first",
        "back\\slash \\x41",
    };
    return names;
}

// A report of `sets` sets; set n has 2 + n % 3 files, named from DupReportHardNames.
inline void FillDupReport(ZOA_DupReport* report, uint32_t sets) {
    // Fixed values, not the current time, so that each run stores the same report.
    report->SetAbsTime(133500000000000000ull);
    report->SetDate("2024/03/05");
    report->SetTime("09:05:00");
    report->SetHostName("host one");
    report->SetUserName("ana");
    report->SetReportTitle("Title with 'quotes'");
    // The byte FF cannot occur in UTF-8, so the header texts have to survive the same encoding as
    // the file names.
    report->SetCommandName("Nightly \xFF scan");
    report->SetLabel("label");
    report->SetInputDescription("/home/ana; //srv/share");
    report->SetInputSignature("ABCDEF");
    report->SetSignatureType(0);
    report->SetComment("a comment");
    report->SetShowUsers(1);
    report->SetProcessTime(12345678);
    report->SetFilesPerSec(1234.5);
    report->SetMaxDisplaySet(500);
    // Both input kinds, 0 and 1, are used and mixed, so a form that drops the number or changes
    // the order is noticed.
    report->GetInputs()->AddItemToTail(0u, "/home/ana");
    report->GetInputs()->AddItemToTail(1u, "/home/ana/one file.txt");
    report->GetInputs()->AddItemToTail(0u, "//srv/share");
    // Needed only as an output argument; the files refer to the three users by the ids 0 to 2.
    ZOA_UserInfo* user = nullptr;
    report->GetUserList()->AddUser("Unknown", &user);
    report->GetUserList()->AddUser("ana", &user);
    report->GetUserList()->AddUser("b\xF6"
                                   "b o'neil",
                                   &user);
    ZUM_PathHash* paths = report->GetPathHash();
    // The ids are taken from the path hash and not assumed. Two of the paths are hard cases
    // themselves: one is not UTF-8 and one has a line break.
    const uint32_t dirs[] = {paths->GetPathId("/home/ana"), paths->GetPathId("/srv/share/dir with space"),
                             paths->GetPathId("/tmp/\xE9t\xE9"), paths->GetPathId("/odd\nline")};
    const auto& names = DupReportHardNames();
    // Runs on across the sets, so sets start at different names: set 0 takes names 0 and 1, set 1
    // takes 2 to 4, set 2 takes 5 to 8.
    uint32_t nameIndex = 0;
    for (uint32_t s = 0; s < sets; ++s) {
        ZOA_DupSet* set = nullptr;
        // A failed ASSERT leaves this function but not the test that called it, which then goes on
        // with a partly filled report.
        ASSERT_TRUE(report->AddSet(&set));
        set->SetFileSize(1000 + s);
        // Sets 3, 7, 11 and so on have no signature, which covers the empty value.
        set->SetSignature(s % 4 == 3 ? ""
                                     : "9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08");
        const uint32_t count = 2 + s % 3;
        for (uint32_t f = 0; f < count; ++f) {
            ZOA_DupFile* file = nullptr;
            ASSERT_TRUE(set->AddFile(ZOA_NO_ID, &file));
            file->SetName(names[nameIndex++ % names.size()].c_str());
            // A set has at most four files and there are four directories, so no two files of a
            // set share one.
            file->SetDirId(dirs[(s + f) % 4]);
            file->SetUserId((s + f) % 3);
            file->SetAttributes(0x20 + f);
            file->SetCreationDate(133000000000000000ull + s * 7 + f);
            // The dates fall as f rises, so the last file is the oldest: with three files the
            // added amounts are 3, 2 and 1 times 10000001. The values are above 2^53, so a form
            // that passed them through a double would lose the low digits.
            file->SetModificationDate(133100000000000001ull + s * 13 + (count - f) * 10000001ull);
            // Sets 0, 5, 10 and so on have an access date of zero, which must come back as zero.
            file->SetAccessDate(s % 5 == 0 ? 0 : 133200000000000000ull + f);
            file->SetFileSize(set->GetFileSize());
        }
        set->SetDiskSpace(count * set->GetFileSize());
        // Comes after the files and their dates are in place, and before the selection is made.
        set->Init(nullptr, nullptr);
        // Even sets are selected and odd ones are not, so both states of the flag are stored.
        if (s % 2 == 0) set->SelectAll();
        // Sets 4, 9, 14 and so on have no action; the others go through the types 1 to 6, so set 0
        // gets 1 and set 5 gets 6.
        set->SetActionType(s % 5 == 4 ? 0xFFFFFFFFu : 1 + s % 6);
        // Sets 2, 8, 14 and so on have a target with a quote in it; the rest have an empty value.
        set->SetActionValue(s % 6 == 2 ? "/backup/it's here" : "");
        // The counters are not kept by AddSet and have to be raised here. Set 2, with four files
        // of 1002 bytes, adds one set, three duplicates and 3006 bytes.
        report->AddDupSets();
        for (uint32_t f = 1; f < count; ++f)
            report->AddDupFiles();
        report->AddDiskSpace((count - 1) * set->GetFileSize());
    }
    // The total does not depend on the number of sets, but it must not be zero: Save refuses a
    // report with no total files.
    for (int i = 0; i < 40; ++i)
        report->AddTotalFiles();
    report->AddTotalDirs();
    report->AddTotalSpace(987654321);
    // Has to follow the loop, since the totals are worked out from the selection made there.
    report->UpdateSelectedCounters();
}

// Header fields, counters and inputs.
inline void ExpectSameDupHeader(const ZOA_DupReport& a, const ZOA_DupReport& b) {
    EXPECT_EQ(a.GetAbsTime(), b.GetAbsTime());
    EXPECT_STREQ(a.GetDate(), b.GetDate());
    EXPECT_STREQ(a.GetTime(), b.GetTime());
    EXPECT_STREQ(a.GetHostName(), b.GetHostName());
    EXPECT_STREQ(a.GetUserName(), b.GetUserName());
    EXPECT_STREQ(a.GetReportTitle(), b.GetReportTitle());
    EXPECT_STREQ(a.GetCommandName(), b.GetCommandName());
    EXPECT_STREQ(a.GetLabel(), b.GetLabel());
    EXPECT_STREQ(a.GetComment(), b.GetComment());
    EXPECT_STREQ(a.GetInputDescription(), b.GetInputDescription());
    EXPECT_STREQ(a.GetInputSignature(), b.GetInputSignature());
    EXPECT_EQ(a.GetSignatureType(), b.GetSignatureType());
    EXPECT_EQ(a.GetTotalDirs(), b.GetTotalDirs());
    EXPECT_EQ(a.GetTotalFiles(), b.GetTotalFiles());
    EXPECT_EQ(a.GetTotalSpace(), b.GetTotalSpace());
    EXPECT_EQ(a.GetDupSets(), b.GetDupSets());
    EXPECT_EQ(a.GetDupFiles(), b.GetDupFiles());
    EXPECT_EQ(a.GetDiskSpace(), b.GetDiskSpace());
    EXPECT_EQ(a.GetSelectedFiles(), b.GetSelectedFiles());
    EXPECT_EQ(a.GetSelectedSpace(), b.GetSelectedSpace());
    EXPECT_EQ(a.GetProcessTime(), b.GetProcessTime());
    // An exact comparison of a floating-point value works here because the sample's 1234.5 has an
    // exact binary form.
    EXPECT_EQ(a.GetFilesPerSec(), b.GetFilesPerSec());
    EXPECT_EQ(a.GetMaxDisplaySet(), b.GetMaxDisplaySet());
    EXPECT_EQ(a.GetShowUsers(), b.GetShowUsers());
    // Inputs are collected as pairs of name and number, so one comparison covers their count,
    // order and content.
    std::vector<std::pair<std::string, uint32_t>> ia, ib;
    for (const auto& item : *a.GetInputs())
        ia.emplace_back(item.GetName(), item.GetData());
    for (const auto& item : *b.GetInputs())
        ib.emplace_back(item.GetName(), item.GetData());
    EXPECT_EQ(ia, ib);
}

// Ids are compared together with the names because the files refer to users and directories by id;
// the same names under other ids would give files the wrong owner or path.
inline void ExpectSameDupOwnersAndPaths(const ZOA_DupReport& a, const ZOA_DupReport& b) {
    std::vector<std::string> ua, ub;
    for (const auto& item : *a.GetUserList())
        ua.push_back(std::to_string(item.GetId()) + " " + item.GetData()->GetUserName());
    for (const auto& item : *b.GetUserList())
        ub.push_back(std::to_string(item.GetId()) + " " + item.GetData()->GetUserName());
    EXPECT_EQ(ua, ub);
    std::vector<std::string> pa, pb;
    a.GetPathHash()->ForEachPath([&](uint32_t id, const char* path) {
        pa.push_back(std::to_string(id) + " " + path);
        return true;
    });
    b.GetPathHash()->ForEachPath([&](uint32_t id, const char* path) {
        pb.push_back(std::to_string(id) + " " + path);
        return true;
    });
    EXPECT_EQ(pa, pb);
}

// Sets with their files, in order. With sameIds the set ids must match too (not so where the
// database renumbers them); signatures only where the form keeps them.
inline void ExpectSameDupSets(const ZOA_DupReport& a, const ZOA_DupReport& b, bool sameIds, bool signatures) {
    // Must stop here if the counts differ: the loop steps through b without checking for its end.
    ASSERT_EQ(a.GetDupSetCount(), b.GetDupSetCount());
    auto sb = b.GetSetList()->begin();
    uint32_t position = 0;
    for (const auto& itemA : *a.GetSetList()) {
        const ZOA_DupSet* x = itemA.GetData();
        const ZOA_DupSet* y = (*sb).GetData();
        SCOPED_TRACE("set " + std::to_string(position));
        // Without sameIds the expected id is the position counted from 0, whatever the id in a
        // was.
        EXPECT_EQ(y->GetSetId(), sameIds ? x->GetSetId() : position);
        // The id is held twice, in the list item and in the set, and the two must agree.
        EXPECT_EQ((*sb).GetId(), y->GetSetId());
        EXPECT_EQ(y->GetFileSize(), x->GetFileSize());
        EXPECT_EQ(y->GetDiskSpace(), x->GetDiskSpace());
        if (signatures) {
            EXPECT_STREQ(y->GetSignature(), x->GetSignature());
        }
        EXPECT_EQ(y->GetActionType(), x->GetActionType());
        EXPECT_STREQ(y->GetActionValue(), x->GetActionValue());
        // Guards the file loop below in the same way as the check of the set counts: fb is
        // advanced without an end check.
        ASSERT_EQ(y->GetFileCount(), x->GetFileCount());
        // Either both sets have an original or neither has; after this, a test of x alone is
        // enough to read both.
        ASSERT_EQ(y->GetOriginalFile() != nullptr, x->GetOriginalFile() != nullptr);
        if (x->GetOriginalFile()) {
            EXPECT_EQ(y->GetOriginalFile()->GetFileId(), x->GetOriginalFile()->GetFileId());
        }
        auto fb = y->GetFileList()->begin();
        for (const auto& fileA : *x->GetFileList()) {
            const ZOA_DupFile* f = fileA.GetData();
            const ZOA_DupFile* g = (*fb).GetData();
            // A null name and an empty one count as equal, and a std::string must not be built
            // from null.
            EXPECT_EQ(std::string(g->GetName() ? g->GetName() : ""),
                      std::string(f->GetName() ? f->GetName() : ""));
            EXPECT_EQ(g->GetFileId(), f->GetFileId());
            EXPECT_EQ(g->IsSelected(), f->IsSelected());
            EXPECT_EQ(g->GetCreationDate(), f->GetCreationDate());
            EXPECT_EQ(g->GetModificationDate(), f->GetModificationDate());
            EXPECT_EQ(g->GetAccessDate(), f->GetAccessDate());
            EXPECT_EQ(g->GetUserId(), f->GetUserId());
            EXPECT_EQ(g->GetDirId(), f->GetDirId());
            EXPECT_EQ(g->GetAttributes(), f->GetAttributes());
            EXPECT_EQ(g->GetFileSize(), f->GetFileSize());
            ++fb;
        }
        ++sb;
        ++position;
    }
}

// A progress target that keeps what it was told.
class DupReportProgress : public ZOA_ProgressObj {
public:
    uint32_t GetProgress() override { return m_progress; }
    void SetProgress(uint32_t progress) override {
        // Keeps the last value alone, while the number of calls lets a test tell no report at all
        // from a report of 0.
        m_progress = progress;
        ++m_calls;
    }
    // Reports a running state at all times, so the work being watched is not asked to stop.
    uint32_t GetProcessStatus() override { return ZOA_STATUS_RUNNING; }
    const char* GetStatusString() override { return ""; }
    // Does nothing because the tests create these objects on the stack, where they must not be
    // deleted.
    void Destroy() override {}
    uint32_t m_progress = 0;
    uint32_t m_calls = 0;
};

} // namespace norv::test
