/*
 * Turns a plug-in's XML into groups and classes and matches files against the class rules. Load
 * and LoadFromBuffer both empty the module, parse, and pass the root element to LoadDocument,
 * which walks the tree through ReadGroup and ReadClass. A failure in these sets a reason text and
 * returns 0 up the chain, and the loader then calls ClearAll, so the readers do no clean-up of
 * their own. The owning vectors keep the objects alive, while the lists and the hash hold plain
 * pointers to them. DoClassify runs over the flat class list, so groups play no part in matching.
 */
#include "zum/classify/ZOA_ClsModule.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_FileUtil.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zoa/xml/ZOA_XmlFile.h"
#include "zoa/xml/ZOA_XmlParser.h"
#include "zum/config/ZUM_Config.h"
#include "zum/tasks/ZOA_FileTask.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <new>

namespace {

// A decimal 32-bit attribute; absent gives fallback, a bad text false.
bool ReadClsModuleNumber(ZOA_XmlElement* element, const char* name, uint32_t fallback, uint32_t* out) {
    const char* text = element->GetProperty(name);
    if (!text) {
        *out = fallback;
        return true;
    }
    const char* end = text + std::strlen(text);
    // The whole text must be digits: "12x" stops at the x, so p is not end, and an empty or
    // overflowing text sets ec. ZOA_NO_ID is refused because it marks a missing id.
    auto [p, ec] = std::from_chars(text, end, *out);
    return ec == std::errc() && p == end && *out != ZOA_NO_ID;
}

} // namespace

ZOA_ClsModule::ZOA_ClsModule(ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* params)
    : m_config(config), m_user(user), m_params(params), m_factory(user, 1) {
    m_valid = 1;
}

ZOA_ClsModule::~ZOA_ClsModule() {
    ClearAll();
}

int ZOA_ClsModule::ClearAll() {
    // The hash and lists are emptied before the owning vectors, so none of them is left pointing
    // at a destroyed object.
    m_classHash.Clear();
    m_classes.Clear();
    m_groups.Clear();
    m_ownedClasses.clear();
    m_ownedGroups.clear();
    m_nextGroupId = 0;
    return 1;
}

int ZOA_ClsModule::BuildPluginPath(const ZUM_Config* config, const char* fileName, std::string* path) {
    if (!config || !fileName || !path) return 0;
    const char* dir = config->GetPluginsDir();
    const char* base = ZOA_GetFileName(fileName);
    // Only the last component counts, so "a/b/x.xml" looks for x.xml. The names "." and ".." are
    // refused because they would lead to a directory.
    if (!base || !*base || std::strcmp(base, ".") == 0 || std::strcmp(base, "..") == 0) return 0;
    const bool installed = dir && *dir;
    // The installation path is stored before the file is looked for, so it remains the answer when
    // neither directory has the file.
    if (installed) {
        *path = norv::JoinPath(dir, base);
        if (ZOA_IsFileExists(path->c_str())) return 1;
    }
    std::string user;
    if (GetUserPluginsDir(&user, 0)) {
        std::string candidate = norv::JoinPath(user, base);
        // Without an installation directory the user path is taken even if no file is there; the
        // failure then shows up when the file is read.
        if (!installed || ZOA_IsFileExists(candidate.c_str())) {
            *path = std::move(candidate);
            return 1;
        }
    }
    return installed ? 1 : 0;
}

int ZOA_ClsModule::GetUserPluginsDir(std::string* dir, int create) {
    char data[ZOA_MAX_PATH];
    if (!dir || !ZOA_GetUserAppDataDir(data, sizeof data)) return 0;
    *dir = norv::JoinPath(data, "plugins");
    // With create 0 the path is returned whether or not the directory exists; with create, failing
    // to make it gives 0.
    return !create || norv::MakeDirectories(*dir, 0700) ? 1 : 0;
}

int ZOA_ClsModule::Load(const char* fileName, int initRules, int report) {
    ClearAll();
    std::string path;
    if (!BuildPluginPath(m_config, fileName, &path)) {
        if (report)
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ClsModule::Load: no plug-in directory or file name - %s",
                       fileName ? fileName : "");
        return 0;
    }
    ZOA_XmlParser parser(1, 1);
    ZOA_XmlFile document;
    uint32_t error = 0;
    if (!parser.LoadXmlFile(path.c_str(), &document, &error)) {
        if (report)
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_ClsModule::Load: cannot read plug-in file (ERR:%" PRIu32 ") - %s", error,
                       path.c_str());
        return 0;
    }
    std::string why;
    if (!LoadDocument(document.GetRootElement(), initRules, &why)) {
        ClearAll();
        if (report) ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ClsModule::Load: %s - %s", why.c_str(), path.c_str());
        return 0;
    }
    // The file name is set only after a successful load, and without its directory.
    SetFileName(ZOA_GetFileName(path.c_str()));
    return 1;
}

int ZOA_ClsModule::LoadFromBuffer(const char* data, size_t size, int initRules, int report) {
    ClearAll();
    ZOA_XmlParser parser(1, 1);
    ZOA_XmlFile document;
    std::string why;
    if (!data || !parser.LoadXmlBuffer(data, size, &document)) {
        why = parser.GetErrorText();
    } else if (LoadDocument(document.GetRootElement(), initRules, &why)) {
        return 1;
    }
    ClearAll();
    if (report) ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ClsModule::LoadFromBuffer: %s", why.c_str());
    return 0;
}

// Expects a non-null why. On 0, groups and classes read so far are still in the module, and the
// caller must clear them.
int ZOA_ClsModule::LoadDocument(ZOA_XmlElement* root, int initRules, std::string* why) {
    if (!root || !root->GetName() || std::strcmp(root->GetName(), "CLASSIFICATION") != 0) {
        *why = "the document is not a classification plug-in";
        return 0;
    }
    const char* name = root->GetProperty("NAME");
    if (!name || !*name) {
        *why = "the plug-in has no name";
        return 0;
    }
    SetModuleName(name);
    const char* version = root->GetProperty("VERSION");
    SetModuleVersion(version ? version : "");
    const char* author = root->GetProperty("AUTHOR");
    SetModuleAuthor(author ? author : "");
    // Elements are read in document order, which fixes the class order. A class directly under the
    // root gets a null group and so belongs to none.
    for (ZOA_ListItem<ZOA_XmlElement*>& item : *root) {
        ZOA_XmlElement* child = item.GetData();
        const char* childName = child->GetName() ? child->GetName() : "";
        int ok = 0;
        if (std::strcmp(childName, "GROUP") == 0)
            ok = ReadGroup(child, nullptr, why);
        else if (std::strcmp(childName, "CLASS") == 0)
            ok = ReadClass(child, nullptr, why);
        else
            *why = std::string("invalid element '") + childName + "' in the plug-in";
        if (!ok) return 0;
    }
    // ReadClass adds to m_classes at every depth, so this also counts classes nested in groups.
    if (m_classes.Count() == 0) {
        *why = "the plug-in holds no classes";
        return 0;
    }
    // Rules are prepared only after the whole document has been read; the first class that fails
    // ends the load.
    if (initRules) {
        for (ZOA_ListItem<ZOA_ClsClass*>& item : m_classes) {
            if (!item.GetData()->GetRuleList()->Init(m_config, m_user, m_params)) {
                *why = std::string("the rules of class '") + item.GetName() + "' cannot be evaluated";
                return 0;
            }
        }
    }
    return 1;
}

int ZOA_ClsModule::ReadGroup(ZOA_XmlElement* element, ZOA_ClsClassGroup* parent, std::string* why) {
    const char* name = element->GetProperty("NAME");
    if (!name || !*name || std::strlen(name) >= ZOA_MAX_NAME) {
        *why = "a group has no name or one longer than 259 bytes";
        return 0;
    }
    // Group names must be unique only among siblings, so two different groups may each hold a
    // subgroup of the same name.
    ZOA_List<ZOA_ClsClassGroup*>* siblings = parent ? parent->GetGroupList() : &m_groups;
    if (siblings->GetListItem(name)) {
        *why = std::string("the group '") + name + "' is there twice";
        return 0;
    }
    uint32_t id = 0;
    if (!ReadClsModuleNumber(element, "ID", m_nextGroupId, &id)) {
        *why = std::string("the group '") + name + "' has a bad id";
        return 0;
    }
    // Keeps the next default id above every id seen so far: after an explicit 5 it is 6, and a
    // later explicit 2 leaves it at 6.
    m_nextGroupId = id + 1 > m_nextGroupId ? id + 1 : m_nextGroupId;
    auto group = std::unique_ptr<ZOA_ClsClassGroup>(new (std::nothrow) ZOA_ClsClassGroup());
    if (!group) {
        *why = "out of memory";
        return 0;
    }
    group->SetGroupName(name);
    group->SetGroupId(id);
    group->SetParentGroup(parent);
    ZOA_ClsClassGroup* raw = group.get();
    // Ownership passes to the module before the group is linked or its children are read, so a
    // later failure leaves it for ClearAll to destroy. The raw pointer stays valid because the
    // vector moves only the unique_ptr.
    m_ownedGroups.push_back(std::move(group));
    if (!siblings->AddItemToTail(raw, name, id)) {
        *why = "out of memory";
        return 0;
    }
    for (ZOA_ListItem<ZOA_XmlElement*>& item : *element) {
        ZOA_XmlElement* child = item.GetData();
        const char* childName = child->GetName() ? child->GetName() : "";
        int ok = 0;
        if (std::strcmp(childName, "GROUP") == 0)
            ok = ReadGroup(child, raw, why);
        else if (std::strcmp(childName, "CLASS") == 0)
            ok = ReadClass(child, raw, why);
        else
            *why = std::string("invalid element '") + childName + "' in the group '" + name + "'";
        if (!ok) return 0;
    }
    return 1;
}

int ZOA_ClsModule::ReadClass(ZOA_XmlElement* element, ZOA_ClsClassGroup* group, std::string* why) {
    const char* name = element->GetProperty("NAME");
    if (!name || !*name || std::strlen(name) >= ZOA_MAX_NAME) {
        *why = "a class has no name or one longer than 259 bytes";
        return 0;
    }
    // Unlike group names, class names must be unique across the whole plug-in, whatever group they
    // are in.
    if (m_classHash.GetListItem(name)) {
        *why = std::string("the class '") + name + "' is there twice";
        return 0;
    }
    uint32_t id = 0, type = 0;
    // A class without an ID gets the number of classes read before it, so the third gets 2.
    if (!ReadClsModuleNumber(element, "ID", m_classes.Count(), &id) ||
        !ReadClsModuleNumber(element, "TYPE", 0, &type)) {
        *why = std::string("the class '") + name + "' has a bad id or type";
        return 0;
    }
    // Default ids are checked too: if the first class has ID 1 and the second none, the second
    // also gets 1 and is refused.
    if (m_classes.GetListItem(id)) {
        *why = std::string("the class '") + name + "' uses an id taken by another class";
        return 0;
    }
    ZOA_XmlElement* rules = nullptr;
    // The count is tested first, so the head item is the only child and must be the RULES element.
    if (element->Count() != 1 || !element->GetHeadItem(&rules) || !rules->GetName() ||
        std::strcmp(rules->GetName(), "RULES") != 0) {
        *why = std::string("the class '") + name + "' must hold exactly one rules element";
        return 0;
    }
    auto cls = std::unique_ptr<ZOA_ClsClass>(new (std::nothrow) ZOA_ClsClass(m_user));
    if (!cls) {
        *why = "out of memory";
        return 0;
    }
    cls->SetClassName(name);
    cls->SetClassId(id);
    cls->SetClassType(type);
    // SetClassName returns nothing, so a null name here is how a failed copy is noticed.
    if (!cls->GetClassName() || !cls->GetRuleList()->ImportXml(rules, &m_factory)) {
        *why = std::string("the rules of class '") + name + "' do not read";
        return 0;
    }
    ZOA_ClsClass* raw = cls.get();
    m_ownedClasses.push_back(std::move(cls));
    // The chain stops at the first failed insertion. With a group, the link is made both ways: the
    // class goes into the group's list and the group into the class's list, which GetClassGroups
    // reads.
    if (!m_classes.AddItemToTail(raw, raw->GetClassName(), id) ||
        !m_classHash.AddItem(raw, raw->GetClassName()) ||
        (group && (!group->GetClassList()->AddItemToTail(raw, raw->GetClassName(), id) ||
                   !raw->GetGroupList()->AddItemToTail(group, group->GetGroupName(), group->GetGroupId())))) {
        *why = "out of memory";
        return 0;
    }
    raw->SetHashed(1);
    return 1;
}

int ZOA_ClsModule::DoClassify(ZOA_FileTask* task, ZOA_VirtualEvent* stop, ZOA_List<ZOA_ClsClass*>* classes,
                              void*) {
    if (!task || !classes) return 0;
    classes->Clear();
    for (ZOA_ListItem<ZOA_ClsClass*>& item : m_classes) {
        ZOA_ClsClass* cls = item.GetData();
        uint32_t error = 0;
        const int match = cls->GetRuleList()->Evaluate(task, stop, 0, &error);
        // Only this error ends the run; with other error values the match result still decides.
        // Classes added before a failure stay in the caller's list.
        if (error == ZOA_ERR_RULE_INVALID) return 0;
        if (match && !classes->AddItemToTail(cls, cls->GetClassName(), cls->GetClassId())) return 0;
    }
    return 1;
}

int ZOA_ClsModule::GetClassGroups(ZOA_ClsClass* cls, ZOA_List<ZOA_ClsClassGroup*>* groups) {
    if (!cls || !groups) return 0;
    // Appends without clearing the target, unlike DoClassify, and carries over each item's name
    // and id.
    for (ZOA_ListItem<ZOA_ClsClassGroup*>& item : *cls->GetGroupList())
        if (!groups->AddItemToTail(item.GetData(), item.GetName(), item.GetId())) return 0;
    return 1;
}
