// The small report every export test writes: three sets (one with an original, one without, one
// that the display filter leaves out), sizes above 4 GiB, and names holding the characters that
// break formats: & < > ' " , ; a tab, a line break and bytes that are not UTF-8. The report is
// saved as a native report file and loaded back, so the exporters see what a real load gives.
#pragma once

#include "exporters/ZOA_DupReporter.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "zoa/core/ZOA_NameHashTable.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/classify/ZOA_ClsCategory.h"
#include "zum/config/ZUM_Config.h"
#include "zum/records/ZOA_ClsModuleInfo.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <memory>
#include <string>

namespace norv::exptest {

// The directory whose name holds every hard character.
inline const char* HardDir() {
    return "/data/odd & < > ' \" , ;\tx\ny \xFF\xFE end";
}

inline const char* HardTitle() {
    return "Dups & <Friends> 'n' \"more\", ok; \xFF";
}

// Builds the report in memory; Load gives what the exporters read.
inline void BuildExportReport(ZOA_DupReport* report) {
    report->SetAbsTime(ZOA_CalcAbsTimeEx(2024, 3, 5, 9, 5, 0));
    report->SetDate("2024/03/05");
    report->SetTime("09:05:00");
    report->SetHostName("host one");
    report->SetUserName("ana");
    report->SetReportTitle(HardTitle());
    report->SetCommandName("Nightly, \"full\" scan");
    report->SetLabel("label");
    report->SetInputDescription("/data");
    report->SetInputSignature("ABCDEF");
    report->SetSignatureType(0);
    report->SetShowUsers(1);
    report->SetProcessTime(12345678);
    report->SetFilesPerSec(1234.5);
    report->GetInputs()->AddItemToTail(0u, "/data");
    ZOA_UserInfo* user = nullptr;
    report->GetUserList()->AddUser("Unknown", &user);
    report->GetUserList()->AddUser("ana", &user);
    report->GetUserList()->AddUser("b\xF6"
                                   "b & 'co'",
                                   &user);
    ZUM_PathHash* paths = report->GetPathHash();
    const uint32_t docs = paths->GetPathId("/data/docs");
    const uint32_t hard = paths->GetPathId(HardDir());
    const uint32_t root = paths->GetPathId("/");

    struct FileRow {
        const char* name;
        uint32_t dir;
        uint32_t user;
    };
    struct SetRow {
        uint64_t size;
        std::vector<FileRow> files;
        int original; // index, -1 for none
        const char* signature;
    };
    const SetRow sets[] = {
        {5368709121ull,
         {{"report.pdf", docs, 1}, {"report (copy).pdf", hard, 2}, {"a&b<c>.pdf", docs, 0}},
         1,
         "9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08"},
        {4294967303ull,
         {{"it's \"quoted\", ok;.txt", hard, 1}, {"caf\xC3\xA9 na\xC3\xAFve\t\xE2\x82\xAC.txt", root, 7}},
         -1,
         "60303AE22B998861BCE3B28F33EEC1BE758A213C86C93C076DBE9F558C11C752"},
        {1000,
         {{"small.txt", docs, 1}, {"small.txt", root, 1}},
         0,
         "2C26B46B68FFC68FF99B453C1D30413413422D706483BFA0F98A5E886266E7AE"},
    };
    uint32_t setIndex = 0;
    for (const SetRow& row : sets) {
        ZOA_DupSet* set = nullptr;
        ASSERT_TRUE(report->AddSet(&set));
        set->SetFileSize(row.size);
        set->SetSignature(row.signature);
        uint32_t fileIndex = 0;
        for (const FileRow& f : row.files) {
            ZOA_DupFile* file = nullptr;
            ASSERT_TRUE(set->AddFile(ZOA_NO_ID, &file));
            file->SetName(f.name);
            file->SetDirId(f.dir);
            file->SetUserId(f.user == 7 ? 0 : f.user);
            file->SetFileSize(row.size);
            file->SetCreationDate(ZOA_CalcAbsTimeEx(2023, 1 + setIndex, 2, 3, 4, 5 + fileIndex));
            file->SetModificationDate(ZOA_CalcAbsTimeEx(2024, 2, 10 + fileIndex, 11, 30 + setIndex, 15));
            file->SetAccessDate(fileIndex == 1 ? 0 : ZOA_CalcAbsTimeEx(2024, 3, 1, 12, 0, 0));
            ++fileIndex;
        }
        set->SetDiskSpace(row.size * row.files.size());
        if (row.original >= 0) {
            ZOA_DupFile* original = nullptr;
            ASSERT_TRUE(set->GetFileList()->GetItemByPos(static_cast<uint32_t>(row.original), &original));
            set->SetOriginalFile(original);
        }
        report->AddDupSets();
        for (size_t i = 1; i < row.files.size(); ++i)
            report->AddDupFiles();
        report->AddDiskSpace(row.size * (row.files.size() - 1));
        ++setIndex;
    }
    for (int i = 0; i < 40; ++i)
        report->AddTotalFiles();
    report->AddTotalDirs();
    report->AddTotalSpace(987654321098ull);
}

// The configurations, the loaded report, a category table and the reporter, set up as a desktop
// export would: the filter active with two of three sets passing it, two of three categories
// selected.
class ExportFixture : public testing::Test {
protected:
    void SetUp() override {
        // File dates are local times: pin the zone so the texts are the same everywhere.
        const char* tz = std::getenv("TZ");
        m_oldTz = tz ? tz : "";
        m_hadTz = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();

        m_config = std::make_unique<ZUM_Config>(ZUM_PRODUCT_DESKTOP);
        m_user = std::make_unique<ZOA_DupConfigUser>(m_config.get(), nullptr);
        m_config->SetProductPageUrl("https://norvale.example/product?a=1&b='two'");
        m_user->InitDefaultAdvancedOptions(ZUM_PRODUCT_DESKTOP);
        m_report = std::make_unique<ZOA_DupReport>(m_config.get(), m_user.get(), nullptr);
        {
            ZOA_DupReport built(m_config.get(), m_user.get(), nullptr);
            BuildExportReport(&built);
            uint32_t error = 0;
            ASSERT_TRUE(built.Save((m_dir / "fixture.kvr").c_str(), nullptr, &error)) << error;
        }
        uint32_t error = 0;
        ASSERT_TRUE(m_report->Load((m_dir / "fixture.kvr").c_str(), nullptr, 1, &error)) << error;
        ASSERT_EQ(m_report->GetDupSetCount(), 3u);
        // The display filter is state of a session, not of the file: set it as a view would.
        uint32_t index = 0;
        for (auto& item : *m_report->GetSetList())
            item.GetData()->SetFiltered(index++ < 2 ? 1 : 0);

        AddCategory("PDF Files", 3, 16106127363ull, 1);
        AddCategory("TXT Files", 4, 8589936606ull, 0);
        AddCategory("A&B <x> \"q\", ;\tFiles", 1, 1000, 1);

        m_reporter = std::make_unique<ZOA_DupReporter>(m_config.get(), m_user.get(), nullptr);
        m_reporter->SetCategories(&m_categories);
        m_reporter->SetCatSpace(16106127363ull + 8589936606ull + 1000);
        m_reporter->SetCatFiles(8);
        m_reporter->SetCatMode(100);
        m_reporter->SetFilterActive(1);
        m_reporter->SetFilteredSets(2);
        m_reporter->SetMaxFilteredSpace(3 * 5368709121ull);
    }

    void TearDown() override {
        m_reporter.reset();
        if (m_hadTz)
            setenv("TZ", m_oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    void AddCategory(const char* name, uint32_t files, uint64_t space, int selected) {
        m_names.emplace_back(name);
        tagZOA_CLS_CATEGORY category{};
        category.name = m_names.back().data();
        category.fileCount = files;
        category.space = space;
        category.selected = selected;
        m_records.push_back(category);
        m_categories.AddItem(&m_records.back(), name);
    }

    // Runs an export on the reporter's thread and waits for it; true when it completed.
    bool RunExport(uint32_t format, uint32_t mode, const std::string& path) {
        if (!m_reporter->StartExport(m_report.get(), format, mode, path.c_str())) return false;
        m_reporter->WaitForExport();
        return m_reporter->GetProcessStatus() == ZOA_STATUS_COMPLETED;
    }

    norv::test::TempDir m_dir;
    std::unique_ptr<ZUM_Config> m_config;
    std::unique_ptr<ZOA_DupConfigUser> m_user;
    std::unique_ptr<ZOA_DupReport> m_report;
    std::unique_ptr<ZOA_DupReporter> m_reporter;
    std::deque<std::string> m_names;
    std::deque<tagZOA_CLS_CATEGORY> m_records;
    ZOA_NameHashTable<tagZOA_CLS_CATEGORY*> m_categories;
    std::string m_oldTz;
    bool m_hadTz = false;
};

// The fixture of the category summary: ages counted from the report's own day, and the default
// classification plug-in of the source tree, so that its category chart is there too.
class SummaryFixture : public ExportFixture {
protected:
    void SetUp() override {
        ExportFixture::SetUp();
        m_reporter->SetClock([] { return ZOA_CalcAbsTimeEx(2024, 3, 5, 9, 5, 0); });
        if (const char* plugins = std::getenv("NORVALE_TEST_PLUGINS")) m_config->SetPluginsDir(plugins);
        auto* module = new ZOA_ClsModuleInfo();
        module->SetModuleName(ZOA_DEFAULT_CLS_PLUGIN);
        module->SetFileName("default.xml");
        m_user->GetPluginList()->AddModule(module);
    }
};

// A report of n sets, each two files with their own extension (".e00" ...), set i of size 1000 + i;
// with largestFirst the sets come in falling size.
inline void BuildExtensionReport(ZOA_DupReport* report, int n, bool largestFirst = false) {
    report->SetReportTitle("extensions");
    const uint32_t dir = report->GetPathHash()->GetPathId("/x");
    for (int k = 0; k < n; ++k) {
        const int i = largestFirst ? n - 1 - k : k;
        ZOA_DupSet* set = nullptr;
        ASSERT_TRUE(report->AddSet(&set));
        const uint64_t size = 1000 + static_cast<uint64_t>(i);
        set->SetFileSize(size);
        set->SetDiskSpace(2 * size);
        for (int f = 0; f < 2; ++f) {
            ZOA_DupFile* file = nullptr;
            ASSERT_TRUE(set->AddFile(ZOA_NO_ID, &file));
            char name[32];
            std::snprintf(name, sizeof name, "f%d.e%02d", f, i);
            file->SetName(name);
            file->SetDirId(dir);
            file->SetFileSize(size);
        }
        report->AddDupSets();
        report->AddDupFiles();
    }
}

} // namespace norv::exptest
