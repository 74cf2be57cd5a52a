// Small reports of several hosts with file owners, for the tests of the analyses across reports:
// a report's header (host, input, label, time) and its sets, each set's files owned by one user.
#pragma once

#include "model/ZOA_DupReport.h"
#include "zoa/text/ZOA_Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norv::test {

struct AnalysisSet {
    uint64_t size;
    uint32_t files; // 2 or more: one original and its duplicates
    std::string owner;
};

struct AnalysisReport {
    std::string host;
    std::string input; // the input signature
    std::string label;
    uint32_t minute; // sets date and time apart: 2024/03/05 10:<minute>:00
    std::vector<AnalysisSet> sets;
};

// Duplicate files and space count the copies beyond one per set; owners count every file.
inline void BuildAnalysisReport(ZOA_DupReport* report, const AnalysisReport& row) {
    report->SetAbsTime(ZOA_CalcAbsTimeEx(2024, 3, 5, 10, row.minute, 0));
    report->SetDate("2024/03/05");
    const std::string time =
        "10:" + std::string(row.minute < 10 ? "0" : "") + std::to_string(row.minute) + ":00";
    report->SetTime(time.c_str());
    report->SetHostName(row.host.c_str());
    report->SetUserName("ana");
    report->SetReportTitle(("Scan of " + row.host).c_str());
    report->SetCommandName("Docs");
    report->SetLabel(row.label.c_str());
    report->SetInputSignature(row.input.c_str());
    report->SetInputDescription("/data");
    report->SetShowUsers(1);
    report->GetInputs()->AddItemToTail(0u, "/data");
    const uint32_t dir = report->GetPathHash()->GetPathId("/data");
    uint32_t n = 0;
    for (const AnalysisSet& row : row.sets) {
        ZOA_DupSet* set = nullptr;
        ASSERT_TRUE(report->AddSet(&set));
        set->SetFileSize(row.size);
        ZOA_UserInfo* owner = nullptr;
        ASSERT_TRUE(report->GetUserList()->AddUser(row.owner.c_str(), &owner));
        for (uint32_t f = 0; f < row.files; ++f) {
            ZOA_DupFile* file = nullptr;
            ASSERT_TRUE(set->AddFile(ZOA_NO_ID, &file));
            file->SetName(("f" + std::to_string(n++)).c_str());
            file->SetDirId(dir);
            file->SetUserId(owner->GetUserId());
            file->SetFileSize(row.size);
            owner->AddFile(row.size);
            report->AddTotalFiles();
            report->AddTotalSpace(row.size);
        }
        set->SetDiskSpace(row.size * row.files);
        report->AddDupSets();
        for (uint32_t f = 1; f < row.files; ++f) {
            report->AddDupFiles();
            report->AddDiskSpace(row.size);
        }
    }
    report->AddTotalDirs();
}

} // namespace norv::test
