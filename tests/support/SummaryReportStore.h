// The summary reports stored in a fresh report store, as the report database window's tests
// start from it.
#pragma once

#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "reports/ZOA_DupReportManager.h"
#include "zum/config/ZUM_Config.h"

#include "support/SummaryTestReports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norv::test {

// Points the user's reports directory at dir and stores every summary row in the manager, in
// order. labelled: each report is labelled with its row's command. ids, when given, receives the
// stored ids.
inline void StoreSummaryReports(ZUM_Config* config, ZOA_DupConfigUser* user, ZOA_DupReportManager* manager,
                                const std::string& dir, bool labelled, std::vector<uint32_t>* ids = nullptr) {
    user->InitDefaultAdvancedOptions(ZUM_PRODUCT_DESKTOP);
    user->SetReportsDirectory(dir.c_str());
    ASSERT_TRUE(manager->Init());
    for (const SummaryReportRow& row : SummaryReportRows()) {
        ZOA_DupReport report(config, user, nullptr);
        BuildSummaryReport(&report, row);
        if (labelled) report.SetLabel(row.command);
        uint32_t id = 0;
        ASSERT_TRUE(manager->AddReport(nullptr, &report, &id, nullptr));
        if (ids) ids->push_back(id);
    }
}

} // namespace norv::test
