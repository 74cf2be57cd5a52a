/*
 * Builds the result tree of a classification run lazily: a plug-in class or group gets its result
 * twin only when a file first reaches it. AddFile drives everything, creating the class twin,
 * linking it into the twins MirrorGroup supplies and then counting upwards through the parents.
 * The two maps turn plug-in pointers into twins, the owning vectors keep the twins alive, and the
 * lists hold plain pointers for readers. Calls for one file must follow each other directly, since
 * only the last path is remembered.
 */
#include "zum/classify/ZOA_ClsResultsModule.h"

#include "zoa/text/ZOA_Text.h"
#include "zum/classify/ZOA_ClsClass.h"
#include "zum/classify/ZOA_ClsClassGroup.h"
#include "zum/commands/ZOA_ClsCommand.h"
#include "zum/tasks/ZOA_FileTask.h"

#include <new>

ZOA_ClsResultsModule::ZOA_ClsResultsModule(ZUM_ConfigUser* user) : m_user(user) {
    m_valid = 1;
}

ZOA_ClsResultsModule::~ZOA_ClsResultsModule() {
    ClearAll();
}

void ZOA_ClsResultsModule::SetModuleName(const char* name) {
    norv::CopyText(m_name, name ? name : "");
}

int ZOA_ClsResultsModule::ClearAll() {
    // Lists and maps hold raw pointers into the owning vectors, so they are emptied before the
    // objects are destroyed.
    m_groups.Clear();
    m_classes.Clear();
    m_groupOf.clear();
    m_classOf.clear();
    m_ownedClasses.clear();
    m_ownedGroups.clear();
    m_fileCount = m_filterFiles = 0;
    m_space = m_filterSpace = 0;
    m_serial = 0;
    m_lastPath.clear();
    return 1;
}

ZOA_ClsResultsGroup* ZOA_ClsResultsModule::MirrorGroup(ZOA_ClsClassGroup* group) {
    auto found = m_groupOf.find(group);
    if (found != m_groupOf.end()) return found->second;
    ZOA_ClsResultsGroup* parent = nullptr;
    // Recursion creates missing ancestors first, so a twin is linked to its parent from the start;
    // with no parent it goes into the module's own list.
    if (group->GetParentGroup() && !(parent = MirrorGroup(group->GetParentGroup()))) return nullptr;
    auto mirror = std::unique_ptr<ZOA_ClsResultsGroup>(new (std::nothrow) ZOA_ClsResultsGroup());
    if (!mirror) return nullptr;
    mirror->SetGroupName(group->GetGroupName());
    mirror->SetGroupId(group->GetGroupId());
    mirror->SetParentGroup(parent);
    ZOA_ClsResultsGroup* raw = mirror.get();
    ZOA_List<ZOA_ClsResultsGroup*>* siblings = parent ? parent->GetGroupList() : &m_groups;
    try {
        m_ownedGroups.push_back(std::move(mirror));
        if (!siblings->AddItemToTail(raw, raw->GetGroupName(), raw->GetGroupId())) return nullptr;
        m_groupOf.emplace(group, raw);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return raw;
}

int ZOA_ClsResultsModule::AddFile(ZOA_ClsCommand* command, ZOA_ClsModule*, ZOA_ClsClass* cls,
                                  ZOA_FileTask* task) {
    if (!cls || !task) return 0;
    try {
        // The serial test covers the first file, whose path could otherwise equal the initial
        // empty m_lastPath. If A matches two classes and B one, the three calls carry serials 1,
        // 1, 2 and m_fileCount ends at 2.
        if (m_serial == 0 || m_lastPath != task->GetFullPath()) {
            ++m_serial;
            m_lastPath = task->GetFullPath();
            ++m_fileCount;
            m_space += task->GetSize();
        }
        ZOA_ClsResultsClass* result = nullptr;
        auto found = m_classOf.find(cls);
        if (found != m_classOf.end()) {
            result = found->second;
        } else {
            auto made = std::unique_ptr<ZOA_ClsResultsClass>(new (std::nothrow) ZOA_ClsResultsClass());
            if (!made || !made->SetClassName(cls->GetClassName())) return 0;
            made->SetClassId(cls->GetClassId());
            result = made.get();
            m_ownedClasses.push_back(std::move(made));
            if (!m_classes.AddItemToTail(result, result->GetClassName(), result->GetClassId())) return 0;
            m_classOf.emplace(cls, result);
            // Linking happens only when the class twin is new; repeating it for later files would
            // list the class twice in its groups.
            for (ZOA_ListItem<ZOA_ClsClassGroup*>& item : *cls->GetGroupList()) {
                ZOA_ClsResultsGroup* group = MirrorGroup(item.GetData());
                if (!group || !group->GetClassList()->AddItemToTail(result, result->GetClassName(),
                                                                    result->GetClassId()))
                    return 0;
            }
        }
        if (!result->AddFile(task->GetFullPath(), task->GetSize(), command ? command->GetFilesPerClass() : 0))
            return 0;
        for (ZOA_ListItem<ZOA_ClsClassGroup*>& item : *cls->GetGroupList()) {
            // Two groups of a class may share a parent, which is then reached twice; the serial
            // passed along is the same both times, marking it as one file.
            for (ZOA_ClsResultsGroup* group = MirrorGroup(item.GetData()); group;
                 group = group->GetParentGroup())
                group->AddFile(task->GetSize(), m_serial);
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

int ZOA_ClsResultsModule::RemoveFile(int filtered, uint64_t size) {
    if (m_fileCount == 0) return 0;
    --m_fileCount;
    // The subtraction is capped because the counter is unsigned: taking 150 from 100 leaves 0
    // instead of wrapping to a huge number.
    m_space -= size < m_space ? size : m_space;
    if (filtered && m_filterFiles != 0) {
        --m_filterFiles;
        m_filterSpace -= size < m_filterSpace ? size : m_filterSpace;
    }
    return 1;
}
