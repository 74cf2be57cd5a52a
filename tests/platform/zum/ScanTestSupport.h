// What the scanner, scout and signature tests share: an engine-like driver of the scanner over a
// pool of tasks, a tree with every kind of entry, and a way to make root feel file permissions.
#pragma once

#include "support/TestSupport.h"
#include "zoa/threads/ZOA_FastDataQueue.h"
#include "zum/scan/ZOA_FileScanner.h"
#include "zum/tasks/ZOA_FileTask.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace norv::scantest {

// What a task said about one file.
struct Scanned {
    std::string path, dir, name, ext, root, user;
    uint64_t size = 0, device = 0, inode = 0, modification = 0;
    uint32_t attributes = 0, hardLinks = 0, type = 0;
    int link = 0, last = 0;
};

inline Scanned RecordTask(ZOA_FileTask* t) {
    Scanned s;
    s.path = t->GetFullPath();
    s.dir = t->GetDirName();
    s.name = t->GetFileName();
    s.ext = t->GetFileExt();
    s.root = t->GetScanRoot();
    s.user = t->GetUserName();
    s.size = t->GetSize();
    s.device = t->GetDevice();
    s.inode = t->GetInode();
    s.modification = t->GetFileDate()->modificationTime;
    s.attributes = t->GetAttributes();
    s.hardLinks = t->GetHardLinks();
    s.type = t->GetTaskType();
    s.link = t->IsLinkFile();
    s.last = t->IsLastFileInDirectory();
    return s;
}

// The engine's side of the scanner: a pool of tasks in the free queue, the output queue drained
// and every task given back.
class ScanPool {
public:
    explicit ScanPool(uint32_t size = 64) : free(size), output(size) {
        for (uint32_t i = 0; i < size; ++i) {
            tasks.push_back(std::make_unique<ZOA_FileTask>(ZOA_TASK_SCAN));
            tasks.back()->SetId(i);
            free.Push(tasks.back().get());
        }
    }
    void Attach(ZOA_FileScanner& scanner) {
        scanner.SetInputQueue(&free);
        scanner.SetOutputQueue(&output);
    }
    // Takes tasks until the scanner is no longer running and every task is back in the pool.
    std::vector<Scanned> Drain(ZOA_FileScanner& scanner) {
        std::vector<Scanned> found;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            ZOA_FileTask* task = nullptr;
            if (output.Pop(&task, 100) == ZOA_WAIT_SIGNALED) {
                found.push_back(RecordTask(task));
                free.Push(task);
                continue;
            }
            if (scanner.GetProcessStatus() != ZOA_STATUS_RUNNING && output.Count() == 0 &&
                free.Count() == tasks.size())
                break;
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the scan did not end";
                break;
            }
        }
        return found;
    }

    ZOA_FastDataQueue<ZOA_FileTask*> free;
    ZOA_FastDataQueue<ZOA_FileTask*> output;
    std::vector<std::unique_ptr<ZOA_FileTask>> tasks;
};

} // namespace norv::scantest
