// A classification plug-in: groups of classes, each class a rule list that a file must match.
//
// Plug-ins are data, never code: an XML file read from the installation's plug-in directory
// (ZUM_Config::GetPluginsDir) or, for plug-ins the user added, from the user's plug-in directory.
// Only the last component of the file name a description gives is used, so a configured name can
// never point elsewhere; a file of the installation is never shadowed by one of the user. The form
// (docs/formats/plugin.md):
//
//   <classification name='Default File Classification Plugin' version='1'>
//     <group name='Music and Audio Files'>
//       <class name='MP3 Audio'><rules><rule kind='EXTENSION' op='EQ'>MP3</rule></rules></class>
//       <group name='Playlists'> ... </group>
//     </group>
//   </classification>
//
// A file belongs to every class whose rules it matches, in the plug-in's class order. The module
// owns its groups and classes; after Load it is only read, so one module may classify from one
// thread at a time (the classifier serialises its callers).
#pragma once

#include "zoa/core/ZOA_NameHashTable.h"
#include "zum/classify/ZOA_ClsClass.h"
#include "zum/classify/ZOA_ClsClassGroup.h"
#include "zum/records/ZOA_ClsModuleInfo.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"

#include <memory>
#include <string>
#include <vector>

class ZOA_ConfigObj;
class ZOA_FileTask;
class ZOA_VirtualEvent;
class ZOA_XmlElement;
class ZUM_Config;

class ZOA_ClsModule : public ZOA_ClsModuleInfo {
public:
    ZOA_ClsModule(ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* params);
    ~ZOA_ClsModule() override;
    ZOA_ClsModule(const ZOA_ClsModule&) = delete;
    ZOA_ClsModule& operator=(const ZOA_ClsModule&) = delete;

    // Reads the plug-in file of that name from the plug-in directory, replacing what the module
    // held. With initRules the class rules are prepared at once (a rule that cannot be evaluated
    // fails the load); with report a failure is reported at level 5. 1, or 0 with the module empty.
    int Load(const char* fileName, int initRules, int report);
    // The same from a document already in memory (tests, checks of a plug-in file).
    int LoadFromBuffer(const char* data, size_t size, int initRules, int report);
    // Destroys every group and class. 1.
    int ClearAll();

    // The classes the file task matches, appended to classes in class order (item id = class id,
    // item name = class name) after the list is emptied; stop may be null. 1, or 0 when a class's
    // rules cannot be evaluated.
    int DoClassify(ZOA_FileTask* task, ZOA_VirtualEvent* stop, ZOA_List<ZOA_ClsClass*>* classes,
                   void* reserved);
    // The groups that hold the class, appended to groups. 0 for a null class.
    int GetClassGroups(ZOA_ClsClass* cls, ZOA_List<ZOA_ClsClassGroup*>* groups);

    int IsClassExists(const char* name) const { return name && m_classes.GetListItem(name) ? 1 : 0; }
    int GetClass(const char* name, ZOA_ClsClass** out) const { return m_classes.GetItem(name, out); }
    int GetClass(uint32_t id, ZOA_ClsClass** out) const { return m_classes.GetItem(id, out); }
    int IsGroupExists(const char* name) const { return name && m_groups.GetListItem(name) ? 1 : 0; }
    int GetGroup(const char* name, ZOA_ClsClassGroup** out) const { return m_groups.GetItem(name, out); }
    int GetGroup(uint32_t id, ZOA_ClsClassGroup** out) const { return m_groups.GetItem(id, out); }
    ZOA_SearchRuleFactory* GetRuleFactory() { return &m_factory; }
    // Top-level groups.
    ZOA_List<ZOA_ClsClassGroup*>* GetGroupList() { return &m_groups; }
    // Every class of the plug-in.
    ZOA_List<ZOA_ClsClass*>* GetClassList() { return &m_classes; }
    ZOA_NameHashTable<ZOA_ClsClass*>* GetClassHash() { return &m_classHash; }
    uint32_t GetClassCount() const { return m_classes.Count(); }

    // The path the plug-in file of that name is read from: the name's last component in the
    // installation's plug-in directory when the file is there, else in the user's plug-in
    // directory when it is there, else in the installation's. 0 when there is neither directory or
    // no usable name.
    static int BuildPluginPath(const ZUM_Config* config, const char* fileName, std::string* path);
    // The user's own plug-in directory, <data directory>/plugins, where added plug-ins are
    // installed; made (mode 0700) with create. 0 when it cannot be had.
    static int GetUserPluginsDir(std::string* dir, int create);

private:
    int LoadDocument(ZOA_XmlElement* root, int initRules, std::string* why);
    int ReadGroup(ZOA_XmlElement* element, ZOA_ClsClassGroup* parent, std::string* why);
    int ReadClass(ZOA_XmlElement* element, ZOA_ClsClassGroup* group, std::string* why);

    ZUM_Config* m_config;
    ZUM_ConfigUser* m_user;
    ZOA_ConfigObj* m_params;
    ZOA_SearchRuleFactory m_factory;
    ZOA_List<ZOA_ClsClassGroup*> m_groups;
    ZOA_List<ZOA_ClsClass*> m_classes;
    ZOA_NameHashTable<ZOA_ClsClass*> m_classHash;
    std::vector<std::unique_ptr<ZOA_ClsClassGroup>> m_ownedGroups;
    std::vector<std::unique_ptr<ZOA_ClsClass>> m_ownedClasses;
    uint32_t m_nextGroupId = 0;
};
