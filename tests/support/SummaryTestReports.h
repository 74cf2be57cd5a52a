// Three reports from two hosts for the tests of the multi-report summaries: host "a,b<&" with the
// commands "Docs" and "DOCS", host "nas-02" with a second "Docs" of one large set and 25 small ones
// (a set list cut at 25, small categories folded into "Others"). Names hold commas, quotes and
// markup characters. For the test programs that link the core library.
#pragma once

#include "model/ZOA_DupReport.h"
#include "zoa/text/ZOA_Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norv::test {

// The chart flags of the tests: extensions, sizes, users and top directories (nothing that
// depends on today or on plug-ins).
inline constexpr uint32_t kSummaryFlags =
    0x1 | 0x2 | 0x100000 | 0x200000 | 0x400 | 0x800 | 0x400000 | 0x800000;

struct SummaryFile {
    const char* dir;
    std::string name;
    uint32_t user;
};
struct SummarySet {
    uint64_t size;
    std::vector<SummaryFile> files;
};
struct SummaryReportRow {
    const char* host;
    const char* command;
    const char* title;
    const char* input;
    uint64_t time;
    const char* date;
    bool users;
    std::vector<SummarySet> sets;
};

inline void BuildSummaryReport(ZOA_DupReport* report, const SummaryReportRow& row) {
    report->SetAbsTime(row.time);
    report->SetDate(row.date);
    report->SetTime("09:05:00");
    report->SetHostName(row.host);
    report->SetUserName("ana");
    report->SetReportTitle(row.title);
    report->SetCommandName(row.command);
    report->SetInputSignature(row.input);
    report->SetInputDescription("/data");
    report->SetShowUsers(row.users ? 1 : 0);
    report->SetProcessTime(20000000);
    report->SetFilesPerSec(500);
    report->GetInputs()->AddItemToTail(0u, "/data");
    ZOA_UserInfo* user = nullptr;
    report->GetUserList()->AddUser("Unknown", &user);
    report->GetUserList()->AddUser("ana", &user);
    report->GetUserList()->AddUser("bo, \"jr\"", &user);
    for (const SummarySet& setRow : row.sets) {
        ZOA_DupSet* set = nullptr;
        ASSERT_TRUE(report->AddSet(&set));
        set->SetFileSize(setRow.size);
        for (const SummaryFile& f : setRow.files) {
            ZOA_DupFile* file = nullptr;
            ASSERT_TRUE(set->AddFile(ZOA_NO_ID, &file));
            file->SetName(f.name.c_str());
            file->SetDirId(report->GetPathHash()->GetPathId(f.dir));
            file->SetUserId(f.user);
            file->SetFileSize(setRow.size);
            file->SetModificationDate(ZOA_CalcAbsTimeEx(2024, 2, 1, 10, 0, 0));
        }
        set->SetDiskSpace(setRow.size * setRow.files.size());
        report->AddDupSets();
        for (size_t i = 1; i < setRow.files.size(); ++i)
            report->AddDupFiles();
        report->AddDiskSpace(setRow.size * (setRow.files.size() - 1));
        for (size_t i = 0; i < setRow.files.size(); ++i)
            report->AddTotalFiles();
        report->AddTotalSpace(setRow.size * setRow.files.size());
    }
    report->AddTotalDirs();
}

inline std::vector<SummaryReportRow> SummaryReportRows() {
    SummaryReportRow nas{"nas-02",
                         "Docs",
                         "Nightly",
                         "IN3",
                         ZOA_CalcAbsTimeEx(2024, 3, 7, 9, 5, 0),
                         "2024/03/07",
                         false,
                         {{1000000, {{"/vol/big", "disk.img", 0}, {"/vol/old", "disk.img", 0}}}}};
    for (int i = 0; i < 25; ++i) {
        const std::string name = "small" + std::to_string(i) + ".e" + std::to_string(i);
        nas.sets.push_back({100, {{"/vol/small", name, 0}, {"/vol/copy", name, 0}}});
    }
    return {
        {"a,b<&",
         "Docs",
         "Weekly, \"docs\" <b>",
         "IN1",
         ZOA_CalcAbsTimeEx(2024, 3, 5, 9, 5, 0),
         "2024/03/05",
         true,
         {{5000,
           {{"/data/docs", "report, final.pdf", 1},
            {"/data/docs/old", "report, final.pdf", 2},
            {"/data/x", "r&d.pdf", 1}}},
          {100, {{"/data/tmp", "a \"quoted\".txt", 1}, {"/data/tmp2", "a \"quoted\".txt", 2}}}}},
        {"a,b<&",
         "DOCS",
         "Monthly",
         "IN2",
         ZOA_CalcAbsTimeEx(2024, 3, 6, 9, 5, 0),
         "2024/03/06",
         false,
         {{300, {{"/srv/pics", "x.jpg", 0}, {"/srv/pics/b", "x.jpg", 0}}}}},
        nas,
    };
}

} // namespace norv::test
