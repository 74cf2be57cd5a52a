// Reports over real files for the tests of the duplicate actions: each set is built from files on
// disk as a search would have recorded them (directory, name, size, modification time), or comes
// from a real search (which also records identity and inode change time).
#pragma once

#include "engine/ZOA_DupActionProc.h"
#include "engine/ZOA_DupManager.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "support/TestSupport.h"
#include "zoa/files/ZOA_FileInfo.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zum/logs/ZOA_ProcessOp.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "zum/config/ZUM_Config.h"

namespace norv::test {

inline ZOA_FILE_INFO DupActionStat(const std::string& path) {
    ZOA_FILE_INFO info{};
    uint32_t error = 0;
    EXPECT_EQ(ZOA_GetFileInfo(path.c_str(), 0, &info, &error), 1) << path;
    return info;
}

inline uint64_t DupActionStatChange(const std::string& path) {
    return DupActionStat(path).changeTime;
}

// A real search over one directory; the report stays with the engine.
class SearchedReport {
public:
    explicit SearchedReport(const std::string& root) {
        m_command.SetName("action test");
        m_command.AddInput(ZUM_INPUT_DIRECTORY, root.c_str());
        m_engine = new ZOA_DupManager(&m_config, &m_user, &m_params);
        EXPECT_TRUE(m_engine->Init(&m_command));
        EXPECT_EQ(m_engine->StartProcess(), 1);
        m_engine->Wait(ZOA_INFINITE);
        m_engine->StopProcess(0);
        EXPECT_EQ(m_engine->GetProcessStatus(), ZOA_STATUS_COMPLETED);
    }
    ~SearchedReport() { m_engine->Destroy(); }
    SearchedReport(const SearchedReport&) = delete;
    SearchedReport& operator=(const SearchedReport&) = delete;
    ZOA_DupReport* get() { return m_engine->GetDupReport(); }

private:
    ZUM_Config m_config;
    ZOA_ConfigObj m_params{"Params"};
    ZOA_DupConfigUser m_user{&m_config, &m_params};
    ZOA_DupCommand m_command{&m_user};
    ZOA_DupManager* m_engine = nullptr;
};

// Plans the action for every set of a searched report: the file under keep (a directory path)
// is the original, every other file is marked.
inline void PlanDupAction(ZOA_DupReport* report, const std::string& keep, uint32_t action,
                          const std::string& value = "") {
    char path[ZOA_MAX_PATH];
    for (ZOA_ListItem<ZOA_DupSet*>& item : *report->GetSetList()) {
        ZOA_DupSet* set = item.GetData();
        set->SetOriginalFile(nullptr);
        for (ZOA_ListItem<ZOA_DupFile*>& f : *set->GetFileList()) {
            ASSERT_TRUE(report->GetPathHash()->BuildFullName(f.GetData()->GetDirId(), f.GetData()->GetName(),
                                                             path, sizeof path));
            if (std::string(path).rfind(keep + "/", 0) == 0) set->SetOriginalFile(f.GetData());
        }
        ASSERT_NE(set->GetOriginalFile(), nullptr);
        set->UnselectAll();
        set->SelectAll();
        set->SetActionType(action);
        set->SetActionValue(value.c_str());
    }
    report->UpdateSelectedCounters();
}

// Returns once a change made now gives path's file another inode change time than it has: the
// clock behind change times may tick coarsely, and a test must not depend on when it ticks.
inline void WaitPastChangeTime(const std::string& path, const std::string& scratch) {
    const uint64_t before = DupActionStatChange(path);
    for (;;) {
        WriteFile(scratch, "tick");
        if (DupActionStatChange(scratch) > before) break;
    }
    ::unlink(scratch.c_str());
}

// Adds a set of the files at paths (which exist): the first is the original, every other file is
// marked, and the set takes the action.
inline ZOA_DupSet* AddDiskSet(ZOA_DupReport* report, const std::vector<std::string>& paths, uint32_t action,
                              const std::string& value = "") {
    ZOA_DupSet* set = nullptr;
    EXPECT_TRUE(report->AddSet(&set));
    if (!set) return nullptr;
    for (const std::string& path : paths) {
        ZOA_FILE_INFO info;
        uint32_t error = 0;
        EXPECT_EQ(ZOA_GetFileInfo(path.c_str(), 0, &info, &error), 1) << path;
        char directory[ZOA_MAX_PATH];
        EXPECT_EQ(ZOA_GetDirName(path.c_str(), directory, sizeof directory), 1);
        ZOA_DupFile* file = nullptr;
        EXPECT_TRUE(set->AddFile(ZOA_NO_ID, &file));
        file->SetDirId(report->GetPathHash()->GetPathId(directory));
        file->SetName(ZOA_GetFileName(path.c_str()));
        file->SetFileSize(info.size);
        file->SetModificationDate(info.date.modificationTime);
        set->SetFileSize(info.size);
        if (!set->GetOriginalFile()) set->SetOriginalFile(file);
    }
    set->SetDiskSpace(set->GetFileSize() * set->GetFileCount());
    set->SelectAll();
    set->SetActionType(action);
    set->SetActionValue(value.c_str());
    report->UpdateSelectedCounters();
    return set;
}

// Runs the planned actions to their end and gives the final status (0 when Init refused).
inline uint32_t RunDupActions(ZOA_DupActionProc& proc, ZOA_DupReport& report, uint32_t workers = 1) {
    if (!proc.Init(&report, nullptr, workers)) return 0;
    EXPECT_EQ(proc.StartProcess(), 1);
    EXPECT_EQ(proc.Wait(ZOA_INFINITE), ZOA_WAIT_SIGNALED);
    EXPECT_EQ(proc.StopProcess(0), 1);
    return proc.GetProcessStatus();
}

// The process log as path -> description (the last entry of a path wins).
inline std::map<std::string, std::string> DupActionLog(ZOA_DupActionProc& proc) {
    std::map<std::string, std::string> entries;
    for (ZOA_ListItem<ZOA_ProcessOp*>& item : *proc.GetProcessLog()->GetOperationList())
        entries[item.GetData()->GetName()] = item.GetData()->GetDescription();
    return entries;
}

// The results object as name -> value, in order.
inline std::vector<std::pair<std::string, std::string>> DupActionResults(ZOA_DupActionProc& proc) {
    std::vector<std::pair<std::string, std::string>> fields;
    for (const ZOA_Field* field = proc.GetResults()->GetHead(); field; field = field->GetNext())
        fields.emplace_back(field->GetName(), field->GetValue() ? field->GetValue() : "");
    return fields;
}

// A private directory under /dev/shm when that is another file system than near's (path() ""
// otherwise); removed with its content at the end.
class OtherFileSystemDir {
public:
    explicit OtherFileSystemDir(const TempDir& near) {
        struct stat a, b;
        if (::stat(near.path().c_str(), &a) != 0 || ::stat("/dev/shm", &b) != 0 || a.st_dev == b.st_dev ||
            ::access("/dev/shm", W_OK) != 0)
            return;
        char pattern[] = "/dev/shm/norv-action-XXXXXX";
        if (::mkdtemp(pattern)) m_path = pattern;
    }
    ~OtherFileSystemDir() {
        if (!m_path.empty()) RemoveTree(m_path);
    }
    OtherFileSystemDir(const OtherFileSystemDir&) = delete;
    OtherFileSystemDir& operator=(const OtherFileSystemDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Every entry under root (relative path -> content, or "-> target" for a link, "/" for a
// directory), to show that a run changed nothing.
inline std::map<std::string, std::string> TreeSnapshot(const std::string& root) {
    std::map<std::string, std::string> tree;
    std::vector<std::string> pending{""};
    while (!pending.empty()) {
        const std::string relative = pending.back();
        pending.pop_back();
        DIR* dir = ::opendir((root + "/" + relative).c_str());
        if (!dir) continue;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            const std::string rel = relative.empty() ? name : relative + "/" + name;
            const std::string full = root + "/" + rel;
            struct stat st;
            if (::lstat(full.c_str(), &st) != 0) continue;
            if (S_ISDIR(st.st_mode)) {
                tree[rel] = "/";
                pending.push_back(rel);
            } else if (S_ISLNK(st.st_mode)) {
                char target[4096] = {};
                ::readlink(full.c_str(), target, sizeof target - 1);
                tree[rel] = std::string("-> ") + target;
            } else {
                tree[rel] = ReadFile(full);
            }
        }
        ::closedir(dir);
    }
    return tree;
}

} // namespace norv::test
