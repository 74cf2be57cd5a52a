// The product's user configuration: the platform part (ZUM_ConfigUser) plus the user's search
// commands, custom rules, periodic jobs, disk space monitors, network shares, sounds, free-form
// custom configuration objects and the reports directory. It also answers the platform's
// questions about defaults: keyboard shortcuts, key descriptions and advanced options.
//
// Stored form: the root object "DupConf" in the keyed store file ConfigFileName: the platform
// part, then the children "CommandList" (always), "SoundList", "PeriodicJobs", "NetShares",
// "CustomRules", "SpaceMonitors" and "CustomConfigs" (each only when not empty). The file is the
// only place where the configuration's passwords are written.
//
// The user's profiles are never lost to an automatic save: a stored file that cannot be used
// fails the load loudly and stays as it is. Only a file that was read and found damaged (or a
// command list that does not read) may then be replaced, and only once its copy
// "<file>.bak-<UTC time>" is written and flushed (MayReplaceStoredFile); a file that could not be
// read at all (no permission, an I/O error, a newer format) or whose copy failed may not, and
// GetLoadProblem says why. A load that had to drop a part (jobs, shares, custom rules, monitors)
// keeps such a copy too and saves nothing by itself.
#pragma once

#include "ZOA_DupCommandList.h"
#include "ZOA_NetShareList.h"
#include "ZOA_PeriodicJobs.h"
#include "ZOA_SearchRuleSet.h"
#include "ZOA_SoundList.h"
#include "ZOA_SpaceMonList.h"
#include "ZUM_ConfigUser.h"

#include <string>

// Version text of the stored configuration this build writes.
inline constexpr const char* ZOA_DUP_CONFIG_VERSION = "16.9.26";
// Name of the root object of the stored configuration.
inline constexpr const char* ZOA_DUP_CONFIG_OBJECT = "DupConf";

// Deserialize flags: which parts of the stored form replace this configuration's.
inline constexpr uint32_t ZOA_DUPCONF_COMMANDS = 0x4;
inline constexpr uint32_t ZOA_DUPCONF_CUSTOM_CONFIGS = 0x40;
inline constexpr uint32_t ZOA_DUPCONF_SPACE_MONITORS = 0x2000;
inline constexpr uint32_t ZOA_DUPCONF_ALL = 0xFFFFFFFFu;

class ZOA_DupConfigUser : public ZUM_ConfigUser {
public:
    ZOA_DupConfigUser(ZUM_Config* config, ZOA_ConfigObj* params);
    ~ZOA_DupConfigUser() override;

    // ---- Virtual operations of the platform ----

    // Writes "DupConf" to ConfigFileName through the keyed store; 1 without writing when the name
    // is empty; 0 (reported) when the form cannot be made or written (the old file then stays).
    int SaveConfig() override;
    // Back to the product's defaults (see the source); 0 when the shortcuts, the options or the
    // default profile cannot be made.
    int InitDefConfig(ZUM_Config* config) override;
    // Makes sure every key command of the product's table has a shortcut; with reset the
    // shortcuts become exactly the table's. 1.
    int ValidateShortcuts(uint32_t productType, int reset) override;
    int GetCommandByKey(const char* key, ZUM_Command** out) override;
    int GetDefaultAdvancedOptions(uint32_t productType, tagZUM_ADVANCED_OPTION* options, uint32_t capacity,
                                  uint32_t* count) override;
    uint32_t GetCommandCount() override { return m_commandList.Count(); }
    const char* GetKeyDescription(uint32_t keyCommand) override;

    // ---- Loading, storing, copies ----

    // Reads "DupConf" from ConfigFileName (all parts), starts the crash log when its option is on
    // and sets the reports directory. 0 when the file is missing (error ZOA_ERR_CONFIG_NOT_FOUND,
    // no report) or cannot be used (reported; see above for what may then become of the file).
    int LoadConfig(ZUM_Config* config, uint32_t* error = nullptr);
    // After a failed LoadConfig: 1 when the stored file may be replaced (there was none, or it
    // was damaged and its copy is safe), 0 when it must stay as it is.
    int MayReplaceStoredFile() const { return m_mayReplaceFile; }
    // After a failed LoadConfig that left the file alone: why, such as "it cannot be read
    // (Permission denied)"; "" otherwise.
    const char* GetLoadProblem() const { return m_loadProblem.c_str(); }
    int Serialize(ZOA_ConfigObj* obj);
    // Reads the stored form: the platform part always, the command list only with flag 4, the
    // space monitors only with 0x2000, the custom configurations only with 0x40. 0 when the
    // platform part, the command list, the sounds or the custom configurations do not read.
    int Deserialize(ZUM_Config* config, ZOA_ConfigObj* obj, uint32_t flags);
    // Becomes a copy of other's parts chosen by flags (through the stored form).
    int SetConfig(ZUM_Config* config, ZOA_DupConfigUser* other, uint32_t flags);
    // A new configuration for config and this one's parameters holding a copy of every part;
    // null (never a partial copy) on failure. The copy has no file name: it saves nothing.
    ZOA_DupConfigUser* Clone(ZUM_Config* config);

    // ---- Commands ----

    int GetCommand(const char* name, ZOA_DupCommand** out) const {
        return m_commandList.GetCommand(name, out);
    }
    int GetCommand(uint32_t id, ZOA_DupCommand** out) const { return m_commandList.GetCommand(id, out); }
    int IsCommandExists(const char* name) const { return m_commandList.IsCommandExists(name); }
    int GetCommandByKey(const char* key, ZOA_DupCommand** out) const {
        return m_commandList.GetCommandByKey(key, out);
    }

    // ---- Parts ----

    ZOA_DupCommandList* GetCommandList() { return &m_commandList; }
    ZOA_SearchRuleSet* GetCustomRules() { return &m_customRules; }
    ZOA_PeriodicJobs* GetPeriodicJobs() { return &m_periodicJobs; }
    ZOA_SpaceMonList* GetSpaceMonitors() { return &m_spaceMonitors; }
    ZOA_NetShareList* GetNetShares() { return &m_netShares; }
    ZOA_SoundList* GetSoundList() { return &m_soundList; }
    ZOA_ConfigObj* GetCustomConfigs() { return &m_customConfigs; }
    const char* GetReportsDirectory() const { return m_reportsDirectory; }
    void SetReportsDirectory(const char* text) {
        norv::CopyText(m_reportsDirectory, sizeof m_reportsDirectory, text ? text : "");
    }

    // The backup copy written by the last load that could not read the file whole; "" when none.
    const char* GetLastBackupFile() const { return m_lastBackupFile.c_str(); }
    // The installation's initial password of the server and connect logins: the setting
    // NORVALE_INITIAL_PASSWORD of the environment; "" when it is not set.
    static std::string GetInitialPassword();

protected:
    // Upgrade hook for a configuration stored by another version: 1, saveNeeded 0 in this version.
    virtual int FixConfigVersion(const char* storedVersion, ZOA_ConfigObj* obj, int* saveNeeded);
    // Whether a configuration stored by another version is accepted: every version is.
    virtual int ValidateVersionChange(const char* storedVersion);

private:
    struct LoadState;
    int ReadStoredForm(ZUM_Config* config, ZOA_ConfigObj* obj, uint32_t flags, LoadState* state);
    // Copies the stored file aside; 0 (reported, *failure the errno value) when no copy was made.
    int KeepBackup(int* failure = nullptr);
    // LoadConfig's end for a damaged file: the copy decides whether it may be replaced. 0.
    int KeepDamagedFile(const char* what);
    int SetDefaultReportsDirectory(ZUM_Config* config);

    ZOA_DupCommandList m_commandList{this};
    ZOA_SearchRuleSet m_customRules{this};
    ZOA_PeriodicJobs m_periodicJobs;
    ZOA_SpaceMonList m_spaceMonitors;
    ZOA_NetShareList m_netShares;
    ZOA_SoundList m_soundList;
    ZOA_ConfigObj m_customConfigs{"CustomConfigs"};
    char m_reportsDirectory[ZOA_MAX_PATH] = {};
    std::string m_lastBackupFile;
    int m_mayReplaceFile = 0;
    std::string m_loadProblem;
};
