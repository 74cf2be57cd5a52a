// Runs the duplicate search engine on directories and prints its sets in the benchmark's format:
// each set as its paths, one a line, sets separated by one blank line. Progress and the final
// counters go to standard error.
//
//   norv_bench_driver [--streams N] [--scanners N] [--signature NAME] [--min-crc BYTES] DIR...
#include "engine/ZOA_DupManager.h"
#include "model/ZOA_DupConfigUser.h"
#include "zoa/core/ZOA_System.h"
#include "zum/config/ZUM_Config.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Carries one search from the command line to printed results: the options fill a parameter object
// and a command, the engine runs on its own thread, and main waits for it before reading the
// report. The report and the stage counters are obtained from the engine, so all printing comes
// before Destroy. The exit status is 2 for wrong usage, 1 if the search did not start or ended
// with a status other than 1 or 22, and 0 otherwise.
int benchUsage() {
    std::fprintf(stderr, "usage: norv_bench_driver [--streams N] [--scanners N] [--signature NAME] DIR...\n");
    return 2;
}

// Accepts a number only if strtoul consumes the whole text and the value fits 32 bits: "12"
// passes, "12x" and an empty text do not. On failure *out keeps its value.
bool benchNumber(const char* text, uint32_t* out) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text ? text : "", &end, 10);
    if (!text || !*text || *end || value > 0xFFFFFFFFul) return false;
    *out = static_cast<uint32_t>(value);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    ZOA_InitSystem(ZOA_NO_ID);
    uint32_t streams = 1;
    uint32_t scanners = 0;
    const char* signature = nullptr;
    const char* minCrc = nullptr;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last, without its value, fails the i + 1 test, falls through to the dash
        // test and ends in the usage message.
        if (arg == "--streams" && i + 1 < argc) {
            if (!benchNumber(argv[++i], &streams)) return benchUsage();
        } else if (arg == "--scanners" && i + 1 < argc) {
            if (!benchNumber(argv[++i], &scanners)) return benchUsage();
        } else if (arg == "--signature" && i + 1 < argc) {
            signature = argv[++i];
        } else if (arg == "--min-crc" && i + 1 < argc) {
            minCrc = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            // A directory whose name starts with a dash must therefore be given as "./-name".
            return benchUsage();
        } else {
            inputs.push_back(arg);
        }
    }
    if (inputs.empty()) return benchUsage();

    ZUM_Config config;
    ZOA_ConfigObj params("Params");
    // Every set, not only the heaviest.
    params.AddField("max_dup_set", static_cast<uint32_t>(0xFFFFFFFFu));
    // Added only when the option was given; otherwise the field stays absent from params.
    if (signature) params.AddField("signature_type", signature);
    if (minCrc) params.AddField("mtq2_min_length", minCrc);
    ZOA_DupConfigUser user(&config, &params);
    ZOA_DupCommand command(&user);
    command.SetName("bench");
    command.SetStreamCount(streams);
    command.SetDirScanThreads(scanners); // 0: one per processor
    for (const std::string& input : inputs)
        command.AddInput(ZUM_INPUT_DIRECTORY, input.c_str());

    auto* engine = new ZOA_DupManager(&config, &user, &params);
    // The order matters: && stops at the first failure, so the process starts only after Init has
    // accepted the command.
    if (!engine->IsValid() || !engine->Init(&command) || !engine->StartProcess()) {
        std::fprintf(stderr, "norv_bench_driver: the search did not start\n");
        engine->Destroy();
        return 1;
    }
    // The engine's search thread ends by itself; joining it through the thread object waits
    // without polling.
    engine->Wait(ZOA_INFINITE);
    engine->StopProcess(0);

    ZOA_DupReport* report = engine->GetDupReport();
    const ZUM_PathHash* paths = report->GetPathHash();
    std::string out;
    char path[ZOA_MAX_PATH];
    bool first = true;
    // The separator goes before each set except the first, so no blank line is added after the
    // last one.
    for (ZOA_ListItem<ZOA_DupSet*>& item : *report->GetSetList()) {
        if (!first) out += '\n';
        first = false;
        for (ZOA_ListItem<ZOA_DupFile*>& f : *item.GetData()->GetFileList()) {
            // A file whose full name cannot be built is left out, while the rest of its set is
            // still printed.
            if (!paths->BuildFullName(f.GetData()->GetDirId(), f.GetData()->GetName(), path, sizeof path))
                continue;
            out += path;
            out += '\n';
        }
        // Tested after a whole set, so the buffer holds at most 1 MiB plus one set and its
        // separator. Clearing it leaves first unchanged, and the next set still gets its blank
        // line.
        if (out.size() > (1u << 20)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    char files[ZOA_MAX_NAME], sets[ZOA_MAX_NAME], dups[ZOA_MAX_NAME], wasted[ZOA_MAX_NAME],
        time[ZOA_MAX_NAME];
    engine->GetStatusValue(1, files);
    engine->GetStatusValue(3, sets);
    engine->GetStatusValue(4, dups);
    engine->GetStatusValue(5, wasted);
    engine->GetStatusValue(6, time);
    std::fprintf(stderr, "%s: files %s, sets %s, duplicates %s, wasted %s, time %s, errors %u\n",
                 engine->GetStatusString(), files, sets, dups, wasted, time,
                 engine->GetProcessLog()->GetErrorCount());
    // What each stage took in, passed on and read, so that a slow stage shows.
    const struct {
        const char* name;
        // A reference to the stage the engine returns, so the table is used before the engine is
        // destroyed.
        const norv::DupStage& stage;
    } stages[] = {{"size", engine->GetSizeStage()},
                  {"partial CRC", engine->GetCrcStage()},
                  {"signature", engine->GetSignatureStage()}};
    for (const auto& s : stages)
        std::fprintf(stderr,
                     "  stage %-11s files in %" PRIu64 ", files out %" PRIu64 ", bytes read %" PRIu64 "\n",
                     s.name, s.stage.GetFilesIn(), s.stage.GetFilesOut(), s.stage.GetBytesRead());
    // Read before Destroy, because the engine must not be used afterwards.
    const int status = static_cast<int>(engine->GetProcessStatus());
    engine->Destroy();
    return status == 1 || status == 22 ? 0 : 1;
}
