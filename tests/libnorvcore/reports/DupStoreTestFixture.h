// A report store in a temporary directory, and numbered sample reports to fill it with.
#pragma once

#include "DupReportTestData.h"
#include "ZOA_DupConfigUser.h"
#include "ZOA_DupReport.h"
#include "ZUM_Config.h"

#include "TestSupport.h"

#include <dirent.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace norv::test {

// The names in a directory, sorted.
inline std::vector<std::string> ListNames(const std::string& directory) {
    std::set<std::string> names;
    if (DIR* d = ::opendir(directory.c_str())) {
        while (dirent* entry = ::readdir(d))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.insert(entry->d_name);
        ::closedir(d);
    }
    return {names.begin(), names.end()};
}

struct DupStore {
    TempDir dir;
    ZUM_Config config{ZUM_PRODUCT_DESKTOP};
    ZOA_DupConfigUser user{&config, nullptr};
    std::string reports = dir / "reports";

    explicit DupStore(uint32_t maxReports = 100) {
        user.SetReportsDirectory(reports.c_str());
        user.SetMaxReportsInDatabase(maxReports);
    }
    std::string Path(const std::string& name) const { return reports + "/" + name; }
    std::string IndexPath() const { return Path("report_index.kvx"); }
    // The names in the reports directory.
    std::set<std::string> Files() const {
        const std::vector<std::string> names = ListNames(reports);
        return {names.begin(), names.end()};
    }
};

// "report_000042.kvr".
inline std::string StoredName(uint32_t id) {
    char name[64];
    std::snprintf(name, sizeof name, "report_%06u.kvr", id);
    return name;
}

// A sample report told apart by n: its title, time and absolute time.
inline void FillNumberedReport(ZOA_DupReport* report, uint32_t n, uint32_t sets = 4) {
    FillDupReport(report, sets);
    report->SetReportTitle(("Report " + std::to_string(n)).c_str());
    char time[16];
    std::snprintf(time, sizeof time, "10:%02u:%02u", n / 60 % 60, n % 60);
    report->SetTime(time);
    report->SetAbsTime(133500000000000000ull + n * 10000000ull);
}

} // namespace norv::test
