// Saving and loading a large duplicate report: N sets of 3 files (default 1,000,000) in 20,000
// directories, through the native report file, the embedded SQLite database and, when a
// connection string is given (argument or NORVALE_TEST_PG), a PostgreSQL database.
// Prints one line per phase, "<phase> <seconds> <peak RSS MiB>": the process's high-water mark
// during the phase, reset before it (the report being saved, about 890 MiB at a million sets, is
// in memory throughout).
//
//     report_bench [sets] [work directory] [PostgreSQL ODBC connection string]
#include "BenchPhase.h"
#include "model/ZOA_DupReport.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zum/sql/ZOA_SqlManager.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// The row is printed and flushed for a failed phase too, marked FAILED. The returned flag lets the
// callers chain phases with &&, so the first failure skips the later ones.
template <class Work> bool Phase(const char* name, Work work) {
    const norv::bench::PhaseResult r = norv::bench::RunPhase(work);
    std::printf("%-16s %8.2f s %9.1f MiB%s\n", name, r.seconds, r.peakMiB, r.ok ? "" : "  FAILED");
    std::fflush(stdout);
    return r.ok;
}

bool FillReport(ZOA_DupReport* report, uint32_t sets) {
    report->SetDate("2024/03/05");
    report->SetTime("09:05:00");
    report->SetHostName("bench");
    report->GetInputs()->AddItemToTail(0u, "/srv");
    ZOA_UserList* users = report->GetUserList();
    // The files below carry user ids 0 to 9, which is why ten users are added before any set.
    for (int u = 0; u < 10; ++u)
        if (!users->AddUser(u == 0 ? "Unknown" : ("user" + std::to_string(u)).c_str())) return false;
    char text[256];
    for (uint32_t d = 0; d < 20000; ++d) {
        // The directory number at the end keeps the paths distinct, since the project number
        // repeats: d = 0 and d = 16000 both give share00/project-0000.
        std::snprintf(text, sizeof text, "/srv/share%02u/project-%04u/directory %05u", d % 16, d / 16 % 1000,
                      d);
        // The files take their directory ids from arithmetic, not from a lookup, so path d must
        // get exactly id d; any other numbering fails the build here.
        if (report->GetPathHash()->GetPathId(text) != d) return false;
    }
    for (uint32_t s = 0; s < sets; ++s) {
        ZOA_DupSet* set = nullptr;
        if (!report->AddSet(&set)) return false;
        set->SetFileSize(4096 + s % 100000);
        set->SetSignature("9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08");
        for (uint32_t f = 0; f < 3; ++f) {
            ZOA_DupFile* file = nullptr;
            if (!set->AddFile(ZOA_NO_ID, &file)) return false;
            std::snprintf(text, sizeof text, "photo %07" PRIu32 "-%" PRIu32 ".jpg", s, f);
            file->SetName(text);
            // Spreads the files of one set over distant directories: set 0 lands in 0, 7919 and
            // 15838, set 1 in 3, 7922 and 15841.
            file->SetDirId((s * 3 + f * 7919) % 20000);
            file->SetUserId((s + f) % 10);
            file->SetAttributes(0x20);
            file->SetCreationDate(133000000000000000ull + s);
            // The step of 10 leaves room for f, so files of neighbouring sets never share a
            // modification date: set 2 ends in 20, 21 and 22, set 3 starts at 30.
            file->SetModificationDate(133100000000000000ull + s * 10 + f);
            file->SetAccessDate(133200000000000000ull + s);
            file->SetFileSize(set->GetFileSize());
        }
        set->SetDiskSpace(3 * set->GetFileSize());
        set->Init(nullptr, nullptr);
        set->SelectAll();
        set->SetActionType(2);
        // The report's totals are kept by hand here. One file of the three counts as the original,
        // so set 0 with 4096-byte files uses 12288 bytes and adds two duplicates and 8192 bytes.
        report->AddDupSets();
        report->AddDupFiles();
        report->AddDupFiles();
        report->AddDiskSpace(2 * set->GetFileSize());
        report->AddTotalFiles();
    }
    // Called once after the loop, when every set already has its selection and action.
    report->UpdateSelectedCounters();
    return true;
}

bool Connect(ZOA_SqlManager* sql, const std::string& source, const std::string& sqliteFile) {
    char error[512] = {};
    // An empty source selects the embedded database, whose file has to be named before Connect.
    if (source.empty()) sql->SetDefaultDatabaseFile(sqliteFile.c_str());
    if (sql->Connect(source.c_str(), nullptr, nullptr, error, sizeof error)) return true;
    std::fprintf(stderr, "cannot connect: %s\n", error);
    return false;
}

// Saves into one database and loads back; the loaded report must hold every set.
bool DatabaseRun(const char* label, ZOA_DupReport* report, const std::string& source, const std::string& file,
                 uint32_t sets) {
    ZOA_SqlManager sql(nullptr, nullptr, nullptr);
    if (!Connect(&sql, source, file)) return false;
    uint32_t id = 0;
    const std::string save = std::string(label) + " save";
    const std::string load = std::string(label) + " load";
    bool ok = Phase(save.c_str(), [&] { return report->Save(&sql, nullptr, &id) != 0; });
    ok = ok && Phase(load.c_str(), [&] {
             // The loaded copy is built and destroyed inside the measured work, while the source
             // report stays in memory beside it.
             ZOA_DupReport loaded(nullptr, nullptr, nullptr);
             return loaded.Load(&sql, nullptr, id) && loaded.GetDupSetCount() == sets;
         });
    // Runs after a failed load as well, and outside the timed phases.
    sql.DeleteReport(id);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    const uint32_t sets = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 1000000u;
    std::string work = argc > 2 && *argv[2] ? argv[2] : norv::MakePrivateTempDir("report-bench-");
    const char* pgEnv = std::getenv("NORVALE_TEST_PG");
    // An argument wins over the environment even when it is empty, so passing "" skips PostgreSQL
    // although NORVALE_TEST_PG is set.
    const std::string pg = argc > 3 ? argv[3] : (pgEnv ? pgEnv : "");
    if (work.empty()) {
        std::fprintf(stderr, "no work directory\n");
        return 1;
    }
    std::printf("sets %" PRIu32 " of 3 files\n", sets);
    auto report = std::make_unique<ZOA_DupReport>(nullptr, nullptr, nullptr);
    bool ok = Phase("build", [&] { return FillReport(report.get(), sets); });

    const std::string file = work + "/bench.kvr";
    ok = ok && Phase("native save", [&] {
             uint32_t error = 0;
             return report->Save(file.c_str(), nullptr, &error) != 0;
         });
    ok = ok && Phase("native load", [&] {
             ZOA_DupReport loaded(nullptr, nullptr, nullptr);
             uint32_t error = 0;
             return loaded.Load(file.c_str(), nullptr, 1, &error) && loaded.GetDupSetCount() == sets;
         });
    const std::string database = work + "/bench.db";
    ok = ok && DatabaseRun("sqlite", report.get(), "", database, sets);
    if (!pg.empty())
        ok = ok && DatabaseRun("postgresql", report.get(), pg, "", sets);
    else
        std::printf("postgresql       skipped: no connection string (NORVALE_TEST_PG)\n");
    // Reached after failures too. Both files must go before rmdir, which removes only an empty
    // directory.
    unlink(file.c_str());
    unlink(database.c_str());
    if (argc <= 2) rmdir(work.c_str());
    return ok ? 0 : 1;
}
