// The three reports of SummaryTestReports.h for the tests of the summary writers, each saved as a
// native report file and loaded back, and serving as its own header in the list the writers get.
#pragma once

#include "exporters/ZOA_DupReportSummary.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "zoa/text/ZOA_Time.h"
#include "zoa/threads/ZOA_Event.h"
#include "zum/config/ZUM_Config.h"

#include "support/SummaryTestReports.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace norv::sumtest {

using norv::test::BuildSummaryReport;
using norv::test::kSummaryFlags;
using norv::test::SummaryReportRow;
using norv::test::SummaryReportRows;

// Each summary row becomes a file, a loaded report in m_reports and a pointer in m_headers, all in
// row order. Write then takes a writer through the index and the reports in that same order.
class ReportSummaryFixture : public testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // Copied because setenv may invalidate the pointer from getenv, and done before the first
        // assertion because TearDown runs even when SetUp fails.
        m_oldTz = tz ? tz : "";
        m_hadTz = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
        m_config = std::make_unique<ZUM_Config>(ZUM_PRODUCT_DESKTOP);
        m_user = std::make_unique<ZOA_DupConfigUser>(m_config.get(), nullptr);
        m_user->InitDefaultAdvancedOptions(ZUM_PRODUCT_DESKTOP);
        int n = 0;
        for (const SummaryReportRow& row : SummaryReportRows()) {
            // The counter gives each row its own file: r0.kvr, r1.kvr and so on.
            const std::string file = m_dir / ("r" + std::to_string(n++) + ".kvr");
            {
                // The built report ends with this block, so tests see only what the load brings
                // back.
                ZOA_DupReport built(m_config.get(), m_user.get(), nullptr);
                BuildSummaryReport(&built, row);
                uint32_t error = 0;
                ASSERT_TRUE(built.Save(file.c_str(), nullptr, &error)) << error;
            }
            auto report = std::make_unique<ZOA_DupReport>(m_config.get(), m_user.get(), nullptr);
            uint32_t error = 0;
            ASSERT_TRUE(report->Load(file.c_str(), nullptr, 1, &error)) << error;
            // The pointer stays good after the move below, which passes on ownership but leaves
            // the report where it is.
            m_headers.AddItemToTail(report.get());
            m_reports.push_back(std::move(report));
        }
    }

    void TearDown() override {
        // An unset TZ and an empty one both leave m_oldTz empty; the flag tells them apart.
        if (m_hadTz)
            setenv("TZ", m_oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    // The whole calling order; 1 when the end call wrote the file.
    int Write(ZOA_DupReportSummary* writer, const std::string& path, uint32_t flags = kSummaryFlags) {
        // A fixed clock keeps output that depends on the current time the same on every run.
        writer->SetClock([] { return ZOA_CalcAbsTimeEx(2024, 3, 8, 12, 0, 0); });
        // The first step that fails returns 0 and skips the rest, Finish included.
        if (!writer->Start(path.c_str(), ZOA_SUMMARY_TITLE, flags, 30) || !writer->AddReportIndex(&m_headers))
            return 0;
        for (auto& report : m_reports)
            if (!writer->AddReport(report.get())) return 0;
        return writer->Finish(path.c_str());
    }

    norv::test::TempDir m_dir;
    // Members are destroyed in reverse order, so the configurations outlive the reports built with
    // their pointers.
    std::unique_ptr<ZUM_Config> m_config;
    std::unique_ptr<ZOA_DupConfigUser> m_user;
    std::vector<std::unique_ptr<ZOA_DupReport>> m_reports;
    ZOA_List<ZOA_DupReportInfo*> m_headers;
    ZOA_Event m_stop{1, 0};
    std::string m_oldTz;
    bool m_hadTz = false;
};

} // namespace norv::sumtest
