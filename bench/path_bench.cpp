// Path interning at scale: interns N distinct directory paths (default 1,000,000), looks every one
// up again, rebuilds full names, and writes and reads the table in its string-store and
// configuration-object forms. Prints one line per phase, "<phase> <seconds> <peak RSS MiB>", the
// peak being the process's high-water mark when the phase ended.
//
//     path_bench [count] [work directory]
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/files/ZOA_StringStor.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zum/tables/ZUM_PathHash.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double PeakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

template <class Work> bool Phase(const char* name, Work work) {
    const auto t0 = Clock::now();
    const bool ok = work();
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    std::printf("%-16s %8.3f s %9.1f MiB%s\n", name, seconds, PeakRssMiB(), ok ? "" : "  FAILED");
    std::fflush(stdout);
    return ok;
}

// A tree shaped like a large file server: /srv/share<a>/project-<b>/dir-<c>/sub-<d>, with names of
// realistic length, so that byte sums spread the way real paths do.
std::vector<std::string> MakePaths(uint32_t count) {
    std::vector<std::string> paths;
    paths.reserve(count);
    char buffer[256];
    for (uint32_t i = 0; i < count; ++i) {
        std::snprintf(buffer, sizeof buffer, "/srv/share%02u/project-%04u/directory-%03u/sub folder %05u",
                      i % 16, (i / 16) % 1000, (i / 16000) % 100, i);
        paths.emplace_back(buffer);
    }
    return paths;
}

} // namespace

int main(int argc, char** argv) {
    const uint32_t count = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 1000000u;
    std::string work = argc > 2 ? argv[2] : norv::MakePrivateTempDir("path-bench-");
    if (work.empty()) {
        std::fprintf(stderr, "no work directory\n");
        return 1;
    }
    std::printf("paths %" PRIu32 "\n", count);
    std::vector<std::string> paths;
    bool ok = Phase("generate", [&] {
        paths = MakePaths(count);
        return true;
    });

    ZUM_PathHash table;
    ok = ok && Phase("intern", [&] {
             for (uint32_t i = 0; i < count; ++i)
                 if (table.GetPathId(paths[i].c_str()) != i) return false;
             return table.GetPathCount() == count;
         });
    ok = ok && Phase("lookup", [&] {
             for (uint32_t i = 0; i < count; ++i)
                 if (table.GetPathId(paths[i].c_str()) != i) return false;
             return table.GetPathCount() == count;
         });
    ok = ok && Phase("full names", [&] {
             char buffer[4096];
             for (uint32_t i = 0; i < count; ++i)
                 if (!table.BuildFullName(i, "file.txt", buffer, sizeof buffer)) return false;
             return true;
         });

    const std::string file = work + "/paths.kvr";
    ok = ok && Phase("stor write", [&] {
             ZOA_StringStor store;
             uint32_t error = 0;
             return store.Create(file.c_str(), &error) && table.Serialize(&store) && store.Close(&error);
         });
    ok = ok && Phase("stor read", [&] {
             ZUM_PathHash loaded;
             ZOA_StringStor store;
             uint32_t error = 0;
             return store.Open(file.c_str(), &error) && loaded.Deserialize(&store) && store.Close(&error) &&
                    loaded.GetPathCount() == count && loaded.GetPathId(paths[count / 2].c_str()) == count / 2;
         });
    ok = ok && Phase("configobj", [&] {
             ZOA_ConfigObj obj("PathHash");
             ZUM_PathHash loaded;
             return table.Serialize(&obj) && loaded.Deserialize(&obj) && loaded.GetPathCount() == count;
         });
    unlink(file.c_str());
    if (argc <= 2) rmdir(work.c_str());
    return ok ? 0 : 1;
}
