// Throughput of the directory walk. One run, one line: "<mode> <threads> <files> <dirs> <seconds> <bytes>".
//   scanner  ZOA_FileScanner as the engine drives it, with a pool of 64 tasks (the engine now keeps
//            256), a consumer thread that takes each filled task from the output queue and returns
//            it to the free queue
//   walk     the same walk without tasks: a visitor per thread that only counts (the hand-over
//            cost is the difference to "scanner")
//   scout    ZOA_DirScout: one thread, a callback per regular file
// scan_bench.sh runs these beside find on the same tree.
#include "zoa/threads/ZOA_FastDataQueue.h"
#include "zum/logs/ZOA_ProcessLog.h"
#include "zum/scan/ScanWalk.h"
#include "zum/scan/ZOA_DirScout.h"
#include "zum/scan/ZOA_ExcludeDirs.h"
#include "zum/scan/ZOA_FileScanner.h"
#include "zum/tasks/ZOA_FileTask.h"

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct BenchResult {
    uint64_t files = 0;
    uint64_t bytes = 0;
    uint32_t dirs = 0;
    double seconds = 0;
    bool ok = false;
};

double BenchSince(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

BenchResult RunScanner(const std::vector<std::string>& inputs, uint32_t threads) {
    constexpr uint32_t kPool = 64;
    ZOA_FastDataQueue<ZOA_FileTask*> free(kPool), output(kPool);
    std::vector<std::unique_ptr<ZOA_FileTask>> tasks;
    for (uint32_t i = 0; i < kPool; ++i) {
        tasks.push_back(std::make_unique<ZOA_FileTask>(ZOA_TASK_SCAN));
        tasks.back()->SetId(i);
        free.Push(tasks.back().get());
    }
    ZOA_ProcessLog log(1000);
    ZOA_FileScanner scanner(nullptr, &log);
    scanner.SetInputQueue(&free);
    scanner.SetOutputQueue(&output);
    scanner.SetDirScanThreads(threads);
    for (const std::string& input : inputs)
        scanner.AddInput(0, input.c_str());

    BenchResult r;
    const auto t0 = Clock::now();
    if (!scanner.StartProcess()) return r;
    // The engine's loop, less its grouping: every task read and given back.
    for (;;) {
        ZOA_FileTask* task = nullptr;
        if (output.Pop(&task, 100) == ZOA_WAIT_SIGNALED) {
            ++r.files;
            r.bytes += task->GetSize();
            free.Push(task);
            continue;
        }
        if (scanner.GetProcessStatus() != ZOA_STATUS_RUNNING && output.Count() == 0 && free.Count() == kPool)
            break;
    }
    r.seconds = BenchSince(t0);
    r.dirs = scanner.GetTotalDirs();
    r.ok = scanner.GetProcessStatus() == ZOA_STATUS_COMPLETED;
    scanner.StopAll();
    return r;
}

class CountingVisitor : public norv::ScanVisitor {
public:
    bool OnFile(ZOA_FileScanTask*, std::string_view, std::string_view, const norv::FileStat& st) override {
        ++files;
        bytes += st.size;
        return true;
    }
    uint64_t files = 0;
    uint64_t bytes = 0;
};

BenchResult RunWalk(const std::vector<std::string>& inputs, uint32_t threads) {
    ZOA_ExcludeDirs excludes;
    norv::ScanWalk walk;
    walk.SetExcludeDirs(&excludes);
    std::vector<norv::ScanInput> scanInputs;
    for (const std::string& input : inputs)
        scanInputs.push_back({0, input});
    std::vector<CountingVisitor> visitors(threads);
    BenchResult r;
    const auto t0 = Clock::now();
    walk.Begin(scanInputs, threads);
    std::vector<std::thread> pool;
    for (uint32_t i = 0; i < threads; ++i)
        pool.emplace_back([&walk, &visitors, i] { walk.Run(visitors[i]); });
    for (std::thread& t : pool)
        t.join();
    r.seconds = BenchSince(t0);
    for (const CountingVisitor& v : visitors) {
        r.files += v.files;
        r.bytes += v.bytes;
    }
    r.dirs = walk.Counters().totalDirs.load();
    r.ok = walk.IsComplete();
    walk.Finish();
    return r;
}

int BenchCountFile(uint32_t isDirectory, const char*, void* count) {
    if (!isDirectory) ++*static_cast<uint64_t*>(count);
    return 1;
}

BenchResult RunScout(const std::vector<std::string>& inputs) {
    ZOA_DirScout scout;
    uint64_t called = 0;
    scout.SetProcessCallback(&BenchCountFile, &called);
    ZOA_List<uint32_t> list;
    for (const std::string& input : inputs)
        list.AddItemToTail(0u, input.c_str());
    BenchResult r;
    const auto t0 = Clock::now();
    if (!scout.Explore(&list, nullptr, ZOA_SCOUT_FILES)) return r;
    scout.GetReadyEvent()->Wait(ZOA_INFINITE);
    r.seconds = BenchSince(t0);
    r.files = scout.GetTotalFiles();
    r.bytes = scout.GetTotalSpace();
    r.dirs = scout.GetTotalDirectories();
    r.ok = scout.GetProcessStatus() == ZOA_STATUS_COMPLETED && called <= r.files;
    return r;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s scanner|walk|scout THREADS DIR...\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const uint32_t threads = static_cast<uint32_t>(std::max(1, std::atoi(argv[2])));
    const std::vector<std::string> inputs(argv + 3, argv + argc);
    BenchResult r;
    if (mode == "scanner")
        r = RunScanner(inputs, threads);
    else if (mode == "walk")
        r = RunWalk(inputs, threads);
    else if (mode == "scout")
        r = RunScout(inputs);
    else {
        std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
        return 2;
    }
    if (!r.ok) {
        std::fprintf(stderr, "%s failed\n", mode.c_str());
        return 1;
    }
    std::printf("%s %" PRIu32 " %" PRIu64 " %" PRIu32 " %.6f %" PRIu64 "\n", mode.c_str(),
                mode == "scout" ? 1u : threads, r.files, r.dirs, r.seconds, r.bytes);
    return 0;
}
