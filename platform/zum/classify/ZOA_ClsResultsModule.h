// The results of one plug-in classification: a tree of result groups and classes that mirrors the
// plug-in's groups as far as files reached them, with file counts and space at every level.
//
// AddFile is called once per class a file matched, one file after the other; a file is counted
// once in the module and once in each group however many of its classes it matched (consecutive
// calls for the same full path are one file). Made for one run; not thread-safe.
#pragma once

#include "zoa/core/ZOA_Types.h"
#include "zum/classify/ZOA_ClsResultsClass.h"
#include "zum/classify/ZOA_ClsResultsGroup.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class ZOA_ClsClass;
class ZOA_ClsClassGroup;
class ZOA_ClsCommand;
class ZOA_ClsModule;
class ZOA_FileTask;
class ZUM_ConfigUser;

class ZOA_ClsResultsModule : public ZOA_Object {
public:
    explicit ZOA_ClsResultsModule(ZUM_ConfigUser* user);
    ~ZOA_ClsResultsModule() override;
    ZOA_ClsResultsModule(const ZOA_ClsResultsModule&) = delete;
    ZOA_ClsResultsModule& operator=(const ZOA_ClsResultsModule&) = delete;

    const char* GetModuleName() const { return m_name; }
    void SetModuleName(const char* name);
    uint32_t GetFileCount() const { return m_fileCount; }
    uint64_t GetSpace() const { return m_space; }
    uint32_t GetFilterFiles() const { return m_filterFiles; }
    uint64_t GetFilterSpace() const { return m_filterSpace; }
    void AddFilterFiles(uint32_t count) { m_filterFiles += count; }
    void AddFilterSpace(uint64_t space) { m_filterSpace += space; }
    // Top-level result groups, in the order files first reached them.
    ZOA_List<ZOA_ClsResultsGroup*>* GetGroupList() { return &m_groups; }
    ZOA_List<ZOA_ClsResultsClass*>* GetClassList() { return &m_classes; }

    int GetClass(const char* name, ZOA_ClsResultsClass** out) const { return m_classes.GetItem(name, out); }
    int GetClass(uint32_t id, ZOA_ClsResultsClass** out) const { return m_classes.GetItem(id, out); }
    int GetGroup(const char* name, ZOA_ClsResultsGroup** out) const { return m_groups.GetItem(name, out); }

    // Counts the task's file for the class, in the class's groups and their parents and in the
    // module; the class keeps up to the command's files per class of paths. 1, or 0 when memory
    // runs out.
    int AddFile(ZOA_ClsCommand* command, ZOA_ClsModule* module, ZOA_ClsClass* cls, ZOA_FileTask* task);
    // Takes one file of that size off the module's counters (with filtered, off the filtered ones
    // too while they are above 0); 0 when the file count is already 0.
    int RemoveFile(int filtered, uint64_t size);
    // Destroys every result group and class; counters back to 0. 1.
    int ClearAll();

private:
    ZOA_ClsResultsGroup* MirrorGroup(ZOA_ClsClassGroup* group);

    uint32_t m_fileCount = 0;
    uint64_t m_space = 0;
    uint32_t m_filterFiles = 0;
    uint64_t m_filterSpace = 0;
    char m_name[ZOA_MAX_NAME] = {};
    ZUM_ConfigUser* m_user;
    ZOA_List<ZOA_ClsResultsGroup*> m_groups;
    ZOA_List<ZOA_ClsResultsClass*> m_classes;
    std::vector<std::unique_ptr<ZOA_ClsResultsGroup>> m_ownedGroups;
    std::vector<std::unique_ptr<ZOA_ClsResultsClass>> m_ownedClasses;
    std::unordered_map<const ZOA_ClsClassGroup*, ZOA_ClsResultsGroup*> m_groupOf;
    std::unordered_map<const ZOA_ClsClass*, ZOA_ClsResultsClass*> m_classOf;
    uint64_t m_serial = 0;
    std::string m_lastPath;
};
