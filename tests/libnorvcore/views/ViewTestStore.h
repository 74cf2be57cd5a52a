// A real report store in a temporary directory, filled with small reports of several hosts, and a
// report view over all of its reports.
#pragma once

#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "reports/ZOA_DupReportManager.h"
#include "views/ZOA_DupReportView.h"
#include "zum/config/ZUM_Config.h"

#include "support/AnalysisTestReports.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace norv::test {

struct ViewStore {
    TempDir dir;
    ZUM_Config config{ZUM_PRODUCT_DESKTOP};
    ZOA_DupConfigUser user{&config, nullptr};
    std::unique_ptr<ZOA_DupReportManager> manager;
    std::vector<uint32_t> ids;

    explicit ViewStore(const std::vector<AnalysisReport>& reports) {
        const std::string reportsDir = dir / "reports";
        user.SetReportsDirectory(reportsDir.c_str());
        manager = std::make_unique<ZOA_DupReportManager>(&config, &user, nullptr);
        EXPECT_TRUE(manager->Init());
        for (const AnalysisReport& row : reports) {
            ZOA_DupReport report(&config, &user, nullptr);
            BuildAnalysisReport(&report, row);
            uint32_t id = ZOA_NO_ID;
            EXPECT_TRUE(manager->AddReportEx(0, &report, &id));
            ids.push_back(id);
        }
    }

    // A view over every stored report, in store order.
    std::unique_ptr<ZOA_DupReportView> View() {
        auto view = std::make_unique<ZOA_DupReportView>(manager.get(), 0);
        EXPECT_TRUE(manager->GetReportIndex()->CopyReports(0, 0, 0, 0, "", view->GetReports()));
        return view;
    }
};

// The host (user) values of a view's chart data, name -> value.
inline std::vector<std::pair<std::string, uint64_t>> Values(const ZOA_List<uint64_t>& list) {
    std::vector<std::pair<std::string, uint64_t>> out;
    for (const ZOA_ListItem<uint64_t>& item : list)
        out.emplace_back(item.GetName() ? item.GetName() : "", item.GetData());
    return out;
}

} // namespace norv::test
