// Description of one classification plug-in module as the user configuration lists it.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

#include <cstring>

class ZOA_ConfigObj;

// The product's own classification plug-in (mode 101 loads it from the user's plug-in list) and the
// data file it ships as, in the installation's plug-in directory.
inline constexpr const char* ZOA_DEFAULT_CLS_PLUGIN = "Default File Classification Plugin";
inline constexpr const char* ZOA_DEFAULT_CLS_PLUGIN_FILE = "default.xml";
// Status texts of a plug-in the user switched on or off.
inline constexpr const char* ZOA_CLS_PLUGIN_ENABLED = "Enabled";
inline constexpr const char* ZOA_CLS_PLUGIN_DISABLED = "Disabled";

class ZOA_ClsModuleInfo : public ZOA_Object {
public:
    ZOA_ClsModuleInfo() { m_valid = 1; }
    ZOA_ClsModuleInfo(const ZOA_ClsModuleInfo& other);
    ZOA_ClsModuleInfo& operator=(const ZOA_ClsModuleInfo& other);

    // 1 when the description names a module and a file and its mode is a known one.
    virtual int Validate();

    uint32_t GetMatchCount() const { return m_matchCount; }
    void SetMatchCount(uint32_t count) { m_matchCount = count; }
    const char* GetModuleName() const { return m_moduleName; }
    void SetModuleName(const char* text);
    const char* GetModuleVersion() const { return m_moduleVersion; }
    void SetModuleVersion(const char* text);
    const char* GetModuleDate() const { return m_moduleDate; }
    void SetModuleDate(const char* text);
    const char* GetModuleTime() const { return m_moduleTime; }
    void SetModuleTime(const char* text);
    const char* GetModuleStatus() const { return m_moduleStatus; }
    void SetModuleStatus(const char* text);
    const char* GetModuleAuthor() const { return m_moduleAuthor; }
    void SetModuleAuthor(const char* text);
    const char* GetIconName() const { return m_iconName; }
    void SetIconName(const char* text);
    const char* GetFileName() const { return m_fileName; }
    void SetFileName(const char* text);
    // The status text says whether the user switched the plug-in off; any other text (an empty
    // one from an older configuration included) leaves it on.
    int IsEnabled() const { return std::strcmp(m_moduleStatus, ZOA_CLS_PLUGIN_DISABLED) != 0 ? 1 : 0; }
    void SetEnabled(int on) { SetModuleStatus(on ? ZOA_CLS_PLUGIN_ENABLED : ZOA_CLS_PLUGIN_DISABLED); }
    int IsProtected() const { return m_protected; }
    void SetProtected(int value) { m_protected = value; }
    uint32_t GetMode() const { return m_mode; }
    void SetMode(uint32_t mode) { m_mode = mode; }
    uint32_t GetModuleId() const { return m_moduleId; }
    void SetModuleId(uint32_t id) { m_moduleId = id; }

    // Name of any mode; "MANUAL" for modes above 11.
    static const char* GetModeName(uint32_t mode);
    // 1 for the record's own mode 1, 2, 6, 7, 8 or 9.
    int IsMasterGroupRequired() const;

    // One field per member, named as the member ("MatchCount", "ModuleName", ...).
    int Serialize(ZOA_ConfigObj* obj) const;
    int Deserialize(ZOA_ConfigObj* obj);

private:
    uint32_t m_matchCount = 0;
    char m_moduleName[ZOA_MAX_NAME] = {};
    char m_moduleVersion[ZOA_MAX_NAME] = {};
    char m_moduleDate[ZOA_MAX_NAME] = {};
    char m_moduleTime[ZOA_MAX_NAME] = {};
    char m_moduleStatus[ZOA_MAX_NAME] = {};
    char m_moduleAuthor[ZOA_MAX_NAME] = {};
    char m_iconName[ZOA_MAX_NAME] = {};
    char m_fileName[ZOA_MAX_NAME] = {};
    int m_protected = 0;
    uint32_t m_mode = 0;
    uint32_t m_moduleId = 0;
};
