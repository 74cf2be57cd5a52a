// Exporting a large duplicate report: N sets of 3 files (default 100,000 sets, 300,000 files) in
// 20,000 directories, to every line format in full mode, plain and as a ZIP archive, to the
// native report file, and to PDF and Excel in compact and full mode. The report is saved as a
// native file and loaded back first, so the exporters read what a real load gives.
// Prints one line per export, "<format> <seconds> <peak RSS MiB> <file MiB>": the peak is the
// process's high-water mark during the export, reset before it (the report itself is in memory
// throughout; the "loaded" line shows what it takes).
//
//     export_bench [sets] [work directory]
#include "BenchPhase.h"
#include "exporters/ZOA_DupReporter.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zum/config/ZUM_Config.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

double FileMiB(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) / (1024.0 * 1024.0) : 0;
}

template <class Work> bool Phase(const char* name, const std::string& output, Work work) {
    const norv::bench::PhaseResult r = norv::bench::RunPhase(work);
    std::printf("%-12s %8.2f s %9.1f MiB %9.1f MiB%s\n", name, r.seconds, r.peakMiB,
                output.empty() ? 0.0 : FileMiB(output), r.ok ? "" : "  FAILED");
    std::fflush(stdout);
    return r.ok;
}

bool FillReport(ZOA_DupReport* report, uint32_t sets) {
    report->SetDate("2024/03/05");
    report->SetTime("09:05:00");
    report->SetHostName("bench");
    report->SetReportTitle("Export bench");
    report->SetShowUsers(1);
    report->GetInputs()->AddItemToTail(0u, "/srv");
    ZOA_UserList* users = report->GetUserList();
    for (int u = 0; u < 10; ++u)
        if (!users->AddUser(u == 0 ? "Unknown" : ("user & " + std::to_string(u)).c_str())) return false;
    char text[256];
    for (uint32_t d = 0; d < 20000; ++d) {
        std::snprintf(text, sizeof text, "/srv/share%02u/project-%04u/directory <%05u>", d % 16,
                      d / 16 % 1000, d);
        if (report->GetPathHash()->GetPathId(text) != d) return false;
    }
    for (uint32_t s = 0; s < sets; ++s) {
        ZOA_DupSet* set = nullptr;
        if (!report->AddSet(&set)) return false;
        // Largest first, as a search leaves them.
        set->SetFileSize(5000000000ull - s);
        set->SetSignature("9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08");
        for (uint32_t f = 0; f < 3; ++f) {
            ZOA_DupFile* file = nullptr;
            if (!set->AddFile(ZOA_NO_ID, &file)) return false;
            std::snprintf(text, sizeof text, "photo \"%07" PRIu32 "\", copy %" PRIu32 ".jpg", s, f);
            file->SetName(text);
            file->SetDirId((s * 3 + f * 7919) % 20000);
            file->SetUserId((s + f) % 10);
            file->SetCreationDate(133000000000000000ull + s);
            file->SetModificationDate(133100000000000000ull + s * 10 + f);
            file->SetAccessDate(133200000000000000ull + s);
            file->SetFileSize(set->GetFileSize());
        }
        set->SetDiskSpace(3 * set->GetFileSize());
        report->AddDupSets();
        report->AddDupFiles();
        report->AddDupFiles();
        report->AddDiskSpace(2 * set->GetFileSize());
        for (int f = 0; f < 3; ++f)
            report->AddTotalFiles();
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const uint32_t sets = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 100000u;
    const std::string work = argc > 2 && *argv[2] ? argv[2] : norv::MakePrivateTempDir("export-bench-");
    if (work.empty()) {
        std::fprintf(stderr, "no work directory\n");
        return 1;
    }
    ZUM_Config config(ZUM_PRODUCT_DESKTOP);
    ZOA_DupConfigUser user(&config, nullptr);
    user.InitDefaultAdvancedOptions(ZUM_PRODUCT_DESKTOP);
    std::printf("sets %" PRIu32 " of 3 files\n", sets);
    const std::string native = work + "/source.kvr";
    bool ok = true;
    {
        ZOA_DupReport built(&config, &user, nullptr);
        uint32_t error = 0;
        ok = FillReport(&built, sets) && built.Save(native.c_str(), nullptr, &error);
    }
    auto report = std::make_unique<ZOA_DupReport>(&config, &user, nullptr);
    ok = ok && Phase("loaded", "", [&] {
             uint32_t error = 0;
             return report->Load(native.c_str(), nullptr, 1, &error) && report->GetDupSetCount() == sets;
         });

    ZOA_DupReporter reporter(&config, &user, nullptr);
    reporter.SetMaxSet(ZOA_NO_ID);
    struct Target {
        uint32_t format;
        const char* name;
        const char* file;
    } targets[] = {{0, "html", "r.html"},
                   {1, "text", "r.txt"},
                   {2, "csv", "r.csv"},
                   {5, "xml", "r.xml"},
                   {3, "native", "r.kvr"}};
    std::vector<std::string> written;
    for (int compress = 0; compress < 2 && ok; ++compress) {
        for (const Target& t : targets) {
            if (compress && t.format == 3) continue;
            const std::string path = work + "/" + t.file + (compress ? ".zip" : "");
            const std::string name = std::string(t.name) + (compress ? " zip" : "");
            reporter.SetCompress(compress);
            ok = ok && Phase(name.c_str(), path, [&] {
                     if (!reporter.StartExport(report.get(), t.format, 5, path.c_str())) return false;
                     reporter.WaitForExport();
                     return reporter.GetProcessStatus() == 1;
                 });
            written.push_back(path);
        }
    }
    // The document formats, compact (one row per set) and full (every file of every set; the
    // workbook's file sheet stops at the user's level limit, 10,000 sets by default).
    const Target documents[] = {{6, "pdf", "r.pdf"}, {9, "excel", "r.xlsx"}};
    reporter.SetCompress(0);
    for (uint32_t mode : {1u, 5u}) {
        for (const Target& t : documents) {
            if (!ok) break;
            const std::string path = work + "/" + (mode == 1 ? "compact-" : "full-") + t.file;
            const std::string name = std::string(t.name) + (mode == 1 ? " compact" : " full");
            ok = Phase(name.c_str(), path, [&] {
                if (!reporter.StartExport(report.get(), t.format, mode, path.c_str())) return false;
                reporter.WaitForExport();
                return reporter.GetProcessStatus() == 1;
            });
            written.push_back(path);
        }
    }
    for (const std::string& path : written)
        unlink(path.c_str());
    unlink(native.c_str());
    if (argc <= 2) rmdir(work.c_str());
    return ok ? 0 : 1;
}
