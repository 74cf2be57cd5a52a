// The platform's per-user configuration: general options and limits, e-mail and ODBC settings,
// report and log settings, GUI state, keyboard shortcuts, advanced options, EXIF tag names, global
// exclude directories, a server's user accounts, mapped network drives, server and connection
// settings, and the crash log. Products derive their own user configuration from it.
//
// Stored form (Serialize / Deserialize): plain fields named as the members, among them "FileType"
// (1011 for a user configuration) and "ProductType" (the type of the product configuration that
// wrote it), and the child objects "KeyboardShortcuts", "AdvancedOptions", "PluginList",
// "ExifTags", "Rules", "ExcludeDirs", "UserList" and "NetDisks". Deserialize leaves members whose keys are
// absent as they were and refuses an object whose "FileType" is another one.
//
// Passwords (e-mail, ODBC, server and connection logins, the accounts of UserList, the custom
// logins of NetDisks) live only here. They are written only into the stored form, which goes to
// the keyed configuration store (SaveConfig), a configuration backup or the configuration
// exchange of client and server; Show and every report line leave them out.
//
// The configuration owns lists and a crash log, so it is never copied member by member: copies go
// through the stored form (SetContent, and the product's Clone/SetConfig).
#pragma once

#include "ZOA_ClsModuleList.h"
#include "ZOA_ConfigObj.h"
#include "ZOA_CrashLog.h"
#include "ZOA_EmailOptions.h"
#include "ZOA_KeyCommand.h"
#include "ZOA_List.h"
#include "ZOA_LogOptions.h"
#include "ZOA_NetDiskList.h"
#include "ZOA_SearchRuleList.h"
#include "ZOA_Text.h"
#include "ZOA_ZumUserList.h"

#include <cstdio>
#include <string>

class ZUM_Config;
class ZUM_Command;

// "FileType" of a stored user configuration.
inline constexpr uint32_t ZUM_USER_CONFIG_FILE_TYPE = 1011;
// Name of the root object that the base SaveConfig and LoadConfig use.
inline constexpr const char* ZUM_USER_CONFIG_OBJECT = "UserConfig";
// Most advanced options a configuration builds from its defaults.
inline constexpr uint32_t ZUM_MAX_ADVANCED_OPTIONS = 64;

// EmailSecureConnect: how the SMTP connection is protected.
inline constexpr uint32_t ZUM_EMAIL_SECURE_NONE = 0;
inline constexpr uint32_t ZUM_EMAIL_SECURE_STARTTLS = 1;
inline constexpr uint32_t ZUM_EMAIL_SECURE_TLS = 2;

// One advanced option with its default value.
typedef struct tagZUM_ADVANCED_OPTION {
    char name[64];
    int defaultValue;
} ZUM_ADVANCED_OPTION;

class ZUM_ConfigUser : public ZOA_Object {
public:
    // Keeps both pointers (not owned) and sets every member to its default; the advanced options
    // are built by Init or InitDefConfig (they come from a virtual operation).
    ZUM_ConfigUser(ZUM_Config* config, ZOA_ConfigObj* params);
    ~ZUM_ConfigUser() override;

    // ---- Virtual operations, in slot order ----

    // Writes the stored form into ConfigFileName through the keyed store (root object
    // "UserConfig"), setting SaveTime first; 1 without writing when ConfigFileName is empty; 0
    // (reported) while the configuration is kept in memory only.
    virtual int SaveConfig();
    virtual int InitDefConfig(ZUM_Config* config) = 0;
    virtual int ValidateShortcuts(uint32_t productType, int reset) = 0;
    // The platform keeps no commands: 0.
    virtual int GetCommandByKey(const char* key, ZUM_Command** out);
    // Copies the platform's default options, in order, until capacity entries are copied; *count
    // gets the number copied. 0 for a null array (with capacity) or count.
    virtual int GetDefaultAdvancedOptions(uint32_t productType, tagZUM_ADVANCED_OPTION* options,
                                          uint32_t capacity, uint32_t* count);
    virtual uint32_t GetCommandCount() = 0;
    virtual const char* GetKeyDescription(uint32_t keyCommand);

    // ---- Set-up, stored form, copies ----

    // Back to the defaults for this product configuration: every member as after construction, the
    // default advanced options, the log directories set to the state directory, and ConfigFileName
    // set to configFileName or, when that is null or empty, to the default file in the user's
    // configuration directory. 0 when that directory cannot be had.
    int Init(ZUM_Config* config, const char* configFileName);
    // After a stored file that could not be read, or whose copy could not be kept, the
    // configuration lives in memory only: SaveConfig then writes nothing and fails, saying why,
    // so that the file stays as it is. Init and the defaults do not lift it; "" does.
    void KeepInMemoryOnly(const char* reason) { m_memoryOnlyReason = reason ? reason : ""; }
    // Why saves are refused; "" while they go to ConfigFileName.
    const char* GetInMemoryOnlyReason() const { return m_memoryOnlyReason.c_str(); }
    // Reads ConfigFileName through the keyed store and deserialises it; 0 (configuration as it
    // was) when the file is missing, damaged or not a user configuration. error (may be null) gets
    // the keyed store's error code.
    int LoadConfig(ZUM_Config* config, uint32_t* error = nullptr);
    int Serialize(ZOA_ConfigObj* obj) const;
    // Reads the stored form; flags are for the products (the platform part is always read whole).
    // A non-null config becomes the product configuration.
    int Deserialize(ZUM_Config* config, ZOA_ConfigObj* obj, uint32_t flags);
    // Copies the platform part of another configuration through the stored form.
    int SetContent(const ZUM_ConfigUser* other);

    // Prints the settings (no password, only whether one is set).
    void Show(FILE* out = stdout) const;

    // ---- Keyboard shortcuts (item name = key text, item id = command id) ----

    ZOA_List<ZOA_KeyCommand*>* GetKeyboardShortcuts() { return &m_keyboardShortcuts; }
    // Removes and destroys every shortcut; returns 1.
    int ClearShortcuts();
    // Makes sure keyCommand has a shortcut: when it has none, keyText is bound to it, unless that
    // key already runs another command (the user's binding is kept). A command that has a
    // shortcut keeps it. 1, or 0 for a null or empty key or when memory runs out.
    int ValidateShortcut(uint32_t keyCommand, const char* keyText, int reset);
    int IsKeyboardShortcutExists(uint32_t keyCommand) const;

    // ---- Advanced options: text fields, name = option, value = decimal integer ----

    ZOA_ConfigObj* GetAdvancedOptions() { return &m_advancedOptions; }
    // Replaces the options with the defaults of GetDefaultAdvancedOptions.
    int InitDefaultAdvancedOptions(uint32_t productType);
    // 1 when the option exists and its value, read as a decimal number, is not 0.
    int GetAdvancedOption(const char* name) const;
    // Sets an existing option to value ("%d"); 0 for a null or empty name or a missing option.
    int SetAdvancedOption(const char* name, int value);
    int ToggleAdvancedOption(const char* name);

    // ---- EXIF tags: field name = description, value = tag number as decimal text ----

    ZOA_ConfigObj* GetExifTags() { return &m_exifTags; }
    // The description of the first tag field whose number equals tag; "Unknown" when none does.
    const char* GetExifTagDescription(uint32_t tag) const;

    // ---- Embedded records ----

    ZOA_LogOptions* GetErrorLogOptions() { return &m_errorLogOptions; }
    ZOA_LogOptions* GetTaskLogOptions() { return &m_taskLogOptions; }
    ZOA_LogOptions* GetMessageLogOptions() { return &m_messageLogOptions; }
    // Options of the error and status notifications and of the periodic status reports.
    ZOA_EmailOptions* GetErrorNotificationsOptions() { return &m_errorNotificationsOptions; }
    ZOA_EmailOptions* GetStatusNotificationsOptions() { return &m_statusNotificationsOptions; }
    ZOA_EmailOptions* GetStatusReportsOptions() { return &m_statusReportsOptions; }
    ZOA_ClsModuleList* GetPluginList() { return &m_pluginList; }
    // Global rules: the rule list applied to every search.
    ZOA_SearchRuleList* GetRules() { return &m_rules; }
    // Global exclude directories: field name = path, value "".
    ZOA_ConfigObj* GetExcludeDirs() { return &m_excludeDirs; }
    ZOA_ZumUserList* GetUserList() { return &m_userList; }
    ZOA_NetDiskList* GetNetDisks() { return &m_netDisks; }
    ZOA_CrashLog* GetCrashLog() { return &m_crashLog; }

    // ---- Product configuration and parameters ----

    ZUM_Config* GetConfig() const { return m_config; }
    ZOA_ConfigObj* GetParams() const { return m_params; }
    // The product configuration's product type; ZOA_NO_ID without one.
    uint32_t GetProductType() const;

    // ---- Running counts ----

    void AddTotalTasks() { ++m_totalTasks; }
    void AddTotalFiles(uint32_t n) { m_totalFiles += n; }
    void AddTotalSpace(uint64_t n) { m_totalSpace += n; }

    // ---- Accessors of the plain members (text setters cut at a whole character, terminated) ----

    // Stores the text as the saved product version (the platform's second form of the setter).
    void GetSavedProductVersion(const char* text) { SetSavedProductVersion(text); }
    int GetFirstStart() const { return m_firstStart; }
    void SetFirstStart(int value) { m_firstStart = value; }
    uint64_t GetSaveTime() const { return m_saveTime; }
    void SetSaveTime(uint64_t value) { m_saveTime = value; }
    const char* GetConfigFileName() const { return m_configFileName; }
    void SetConfigFileName(const char* text) {
        norv::CopyText(m_configFileName, sizeof m_configFileName, text);
    }
    const char* GetSavedProductVersion() const { return m_savedProductVersion; }
    void SetSavedProductVersion(const char* text) {
        norv::CopyText(m_savedProductVersion, sizeof m_savedProductVersion, text);
    }
    uint32_t GetMaxLogMessage() const { return m_maxLogMessage; }
    void SetMaxLogMessage(uint32_t value) { m_maxLogMessage = value; }
    uint32_t GetErrorMode() const { return m_errorMode; }
    void SetErrorMode(uint32_t value) { m_errorMode = value; }
    uint32_t GetDebugLevel() const { return m_debugLevel; }
    void SetDebugLevel(uint32_t value) { m_debugLevel = value; }
    uint32_t GetCheckFreeMemory() const { return m_checkFreeMemory; }
    void SetCheckFreeMemory(uint32_t value) { m_checkFreeMemory = value; }
    uint32_t GetMinFreeMemory() const { return m_minFreeMemory; }
    void SetMinFreeMemory(uint32_t value) { m_minFreeMemory = value; }
    uint32_t GetCheckDiskSpace() const { return m_checkDiskSpace; }
    void SetCheckDiskSpace(uint32_t value) { m_checkDiskSpace = value; }
    uint32_t GetMinDiskSpace() const { return m_minDiskSpace; }
    void SetMinDiskSpace(uint32_t value) { m_minDiskSpace = value; }
    uint32_t GetMaxTotalErrors() const { return m_maxTotalErrors; }
    void SetMaxTotalErrors(uint32_t value) { m_maxTotalErrors = value; }
    uint32_t GetMaxConsErrors() const { return m_maxConsErrors; }
    void SetMaxConsErrors(uint32_t value) { m_maxConsErrors = value; }
    uint32_t GetMaxBatchTasks() const { return m_maxBatchTasks; }
    void SetMaxBatchTasks(uint32_t value) { m_maxBatchTasks = value; }
    uint32_t GetMaxActiveTasks() const { return m_maxActiveTasks; }
    void SetMaxActiveTasks(uint32_t value) { m_maxActiveTasks = value; }
    uint32_t GetConnectMode() const { return m_connectMode; }
    void SetConnectMode(uint32_t value) { m_connectMode = value; }
    const char* GetProxyServer() const { return m_proxyServer; }
    void SetProxyServer(const char* text) { norv::CopyText(m_proxyServer, sizeof m_proxyServer, text); }
    uint16_t GetProxyPort() const { return m_proxyPort; }
    void SetProxyPort(uint16_t value) { m_proxyPort = value; }
    int GetEnableEmail() const { return m_enableEmail; }
    void SetEnableEmail(int value) { m_enableEmail = value; }
    const char* GetEmailServer() const { return m_emailServer; }
    void SetEmailServer(const char* text) { norv::CopyText(m_emailServer, sizeof m_emailServer, text); }
    uint16_t GetEmailServerPort() const { return m_emailServerPort; }
    void SetEmailServerPort(uint16_t value) { m_emailServerPort = value; }
    const char* GetEmailAccount() const { return m_emailAccount; }
    void SetEmailAccount(const char* text) { norv::CopyText(m_emailAccount, sizeof m_emailAccount, text); }
    const char* GetEmailPassword() const { return m_emailPassword; }
    void SetEmailPassword(const char* text) { norv::CopyText(m_emailPassword, sizeof m_emailPassword, text); }
    const char* GetEmailAddress() const { return m_emailAddress; }
    void SetEmailAddress(const char* text) { norv::CopyText(m_emailAddress, sizeof m_emailAddress, text); }
    uint32_t GetEmailConnectMode() const { return m_emailConnectMode; }
    void SetEmailConnectMode(uint32_t value) { m_emailConnectMode = value; }
    uint32_t GetEmailSecureConnect() const { return m_emailSecureConnect; }
    void SetEmailSecureConnect(uint32_t value) { m_emailSecureConnect = value; }
    int GetEmailLogin() const { return m_emailLogin; }
    void SetEmailLogin(int value) { m_emailLogin = value; }
    int GetEnableOdbc() const { return m_enableOdbc; }
    void SetEnableOdbc(int value) { m_enableOdbc = value; }
    const char* GetOdbcDataSource() const { return m_odbcDataSource; }
    void SetOdbcDataSource(const char* text) {
        norv::CopyText(m_odbcDataSource, sizeof m_odbcDataSource, text);
    }
    const char* GetOdbcUser() const { return m_odbcUser; }
    void SetOdbcUser(const char* text) { norv::CopyText(m_odbcUser, sizeof m_odbcUser, text); }
    const char* GetOdbcPassword() const { return m_odbcPassword; }
    void SetOdbcPassword(const char* text) { norv::CopyText(m_odbcPassword, sizeof m_odbcPassword, text); }
    uint32_t GetMaxReportFiles() const { return m_maxReportFiles; }
    void SetMaxReportFiles(uint32_t value) { m_maxReportFiles = value; }
    uint32_t GetMaxReportsInDatabase() const { return m_maxReportsInDatabase; }
    void SetMaxReportsInDatabase(uint32_t value) { m_maxReportsInDatabase = value; }
    uint32_t GetMaxExcelLevels() const { return m_maxExcelLevels; }
    void SetMaxExcelLevels(uint32_t value) { m_maxExcelLevels = value; }
    uint32_t GetMaxExcelLevelItems() const { return m_maxExcelLevelItems; }
    void SetMaxExcelLevelItems(uint32_t value) { m_maxExcelLevelItems = value; }
    uint32_t GetCsvReportsDelimiter() const { return m_csvReportsDelimiter; }
    void SetCsvReportsDelimiter(uint32_t value) { m_csvReportsDelimiter = value; }
    uint32_t GetReportsDateFormat() const { return m_reportsDateFormat; }
    void SetReportsDateFormat(uint32_t value) { m_reportsDateFormat = value; }
    int GetSaveCategories() const { return m_saveCategories; }
    void SetSaveCategories(int value) { m_saveCategories = value; }
    int GetSaveCompressedReports() const { return m_saveCompressedReports; }
    void SetSaveCompressedReports(int value) { m_saveCompressedReports = value; }
    uint32_t GetTotalTasks() const { return m_totalTasks; }
    void SetTotalTasks(uint32_t value) { m_totalTasks = value; }
    uint32_t GetTotalFiles() const { return m_totalFiles; }
    void SetTotalFiles(uint32_t value) { m_totalFiles = value; }
    uint64_t GetTotalSpace() const { return m_totalSpace; }
    void SetTotalSpace(uint64_t value) { m_totalSpace = value; }
    uint32_t GetDiskSpaceError() const { return m_diskSpaceError; }
    void SetDiskSpaceError(uint32_t value) { m_diskSpaceError = value; }
    uint32_t GetDiskSpaceWarning() const { return m_diskSpaceWarning; }
    void SetDiskSpaceWarning(uint32_t value) { m_diskSpaceWarning = value; }
    int GetSaveErrorLog() const { return m_saveErrorLog; }
    void SetSaveErrorLog(int value) { m_saveErrorLog = value; }
    const char* GetErrorLogDirectory() const { return m_errorLogDirectory; }
    void SetErrorLogDirectory(const char* text) {
        norv::CopyText(m_errorLogDirectory, sizeof m_errorLogDirectory, text);
    }
    int GetSaveTaskLog() const { return m_saveTaskLog; }
    void SetSaveTaskLog(int value) { m_saveTaskLog = value; }
    const char* GetTaskLogDirectory() const { return m_taskLogDirectory; }
    void SetTaskLogDirectory(const char* text) {
        norv::CopyText(m_taskLogDirectory, sizeof m_taskLogDirectory, text);
    }
    int GetSaveMessageLog() const { return m_saveMessageLog; }
    void SetSaveMessageLog(int value) { m_saveMessageLog = value; }
    const char* GetMessageLogDirectory() const { return m_messageLogDirectory; }
    void SetMessageLogDirectory(const char* text) {
        norv::CopyText(m_messageLogDirectory, sizeof m_messageLogDirectory, text);
    }
    int GetSendErrorNotifications() const { return m_sendErrorNotifications; }
    void SetSendErrorNotifications(int value) { m_sendErrorNotifications = value; }
    const char* GetErrorNotificationsAddress() const { return m_errorNotificationsAddress; }
    void SetErrorNotificationsAddress(const char* text) {
        norv::CopyText(m_errorNotificationsAddress, sizeof m_errorNotificationsAddress, text);
    }
    int GetSendStatusNotifications() const { return m_sendStatusNotifications; }
    void SetSendStatusNotifications(int value) { m_sendStatusNotifications = value; }
    const char* GetStatusNotificationsAddress() const { return m_statusNotificationsAddress; }
    void SetStatusNotificationsAddress(const char* text) {
        norv::CopyText(m_statusNotificationsAddress, sizeof m_statusNotificationsAddress, text);
    }
    int GetSendStatusReports() const { return m_sendStatusReports; }
    void SetSendStatusReports(int value) { m_sendStatusReports = value; }
    uint32_t GetStatusReportsInterval() const { return m_statusReportsInterval; }
    void SetStatusReportsInterval(uint32_t value) { m_statusReportsInterval = value; }
    const char* GetStatusReportsAddress() const { return m_statusReportsAddress; }
    void SetStatusReportsAddress(const char* text) {
        norv::CopyText(m_statusReportsAddress, sizeof m_statusReportsAddress, text);
    }
    const char* GetGuiGeometry() const { return m_guiGeometry; }
    void SetGuiGeometry(const char* text) { norv::CopyText(m_guiGeometry, sizeof m_guiGeometry, text); }
    uint32_t GetLayoutId() const { return m_layoutId; }
    void SetLayoutId(uint32_t value) { m_layoutId = value; }
    uint32_t GetLastCatMode() const { return m_lastCatMode; }
    void SetLastCatMode(uint32_t value) { m_lastCatMode = value; }
    uint32_t GetLastRepFormat() const { return m_lastRepFormat; }
    void SetLastRepFormat(uint32_t value) { m_lastRepFormat = value; }
    uint32_t GetLastRepMode() const { return m_lastRepMode; }
    void SetLastRepMode(uint32_t value) { m_lastRepMode = value; }
    uint32_t GetChartTextColor() const { return m_chartTextColor; }
    void SetChartTextColor(uint32_t value) { m_chartTextColor = value; }
    uint32_t GetChartLineColor() const { return m_chartLineColor; }
    void SetChartLineColor(uint32_t value) { m_chartLineColor = value; }
    uint32_t GetChartFillColor() const { return m_chartFillColor; }
    void SetChartFillColor(uint32_t value) { m_chartFillColor = value; }
    uint32_t GetChartGridColor() const { return m_chartGridColor; }
    void SetChartGridColor(uint32_t value) { m_chartGridColor = value; }
    uint32_t GetChartBorderColor() const { return m_chartBorderColor; }
    void SetChartBorderColor(uint32_t value) { m_chartBorderColor = value; }
    uint32_t GetChartBackgroundColor() const { return m_chartBackgroundColor; }
    void SetChartBackgroundColor(uint32_t value) { m_chartBackgroundColor = value; }
    uint32_t GetSearchColumns() const { return m_searchColumns; }
    void SetSearchColumns(uint32_t value) { m_searchColumns = value; }
    uint32_t GetCurrentCommandId() const { return m_currentCommandId; }
    void SetCurrentCommandId(uint32_t value) { m_currentCommandId = value; }
    const char* GetServerUserName() const { return m_serverUserName; }
    void SetServerUserName(const char* text) {
        norv::CopyText(m_serverUserName, sizeof m_serverUserName, text);
    }
    const char* GetServerPassword() const { return m_serverPassword; }
    void SetServerPassword(const char* text) {
        norv::CopyText(m_serverPassword, sizeof m_serverPassword, text);
    }
    uint16_t GetServerControlPort() const { return m_serverControlPort; }
    void SetServerControlPort(uint16_t value) { m_serverControlPort = value; }
    uint32_t GetServerLogonMode() const { return m_serverLogonMode; }
    void SetServerLogonMode(uint32_t value) { m_serverLogonMode = value; }
    int GetEnableOsLogon() const { return m_enableOsLogon; }
    void SetEnableOsLogon(int value) { m_enableOsLogon = value; }
    uint16_t GetWebAccessPort() const { return m_webAccessPort; }
    void SetWebAccessPort(uint16_t value) { m_webAccessPort = value; }
    int GetEnableWebServer() const { return m_enableWebServer; }
    void SetEnableWebServer(int value) { m_enableWebServer = value; }
    const char* GetConnectHostName() const { return m_connectHostName; }
    void SetConnectHostName(const char* text) {
        norv::CopyText(m_connectHostName, sizeof m_connectHostName, text);
    }
    const char* GetConnectUserName() const { return m_connectUserName; }
    void SetConnectUserName(const char* text) {
        norv::CopyText(m_connectUserName, sizeof m_connectUserName, text);
    }
    const char* GetConnectPassword() const { return m_connectPassword; }
    void SetConnectPassword(const char* text) {
        norv::CopyText(m_connectPassword, sizeof m_connectPassword, text);
    }
    uint16_t GetConnectControlPort() const { return m_connectControlPort; }
    void SetConnectControlPort(uint16_t value) { m_connectControlPort = value; }

protected:
    // Every plain member, the embedded lists and objects back to the defaults.
    void ResetToDefaults();
    // 0, reported with the reason, while the configuration is kept in memory only.
    int MaySave() const;

private:
    int DeserializeChildren(ZOA_ConfigObj* obj);
    void AddMissingAdvancedOptions(uint32_t productType);
    // Lists the product's own classification plug-in when the list lacks it.
    void AddDefaultPlugin();

    // The platform's two values: the file type written into the stored form, and the product type
    // found in the last stored form read.
    uint32_t m_fileType = ZUM_USER_CONFIG_FILE_TYPE;
    uint32_t m_storedProductType = ZOA_NO_ID;
    ZUM_Config* m_config;
    ZOA_ConfigObj* m_params;
    int m_firstStart = 0;
    uint64_t m_saveTime = 0;
    char m_configFileName[ZOA_MAX_NAME] = {};
    char m_savedProductVersion[ZOA_MAX_NAME] = {};
    uint32_t m_maxLogMessage = 0;
    uint32_t m_errorMode = 0;
    uint32_t m_debugLevel = 0;
    uint32_t m_checkFreeMemory = 0;
    uint32_t m_minFreeMemory = 0;
    uint32_t m_checkDiskSpace = 0;
    uint32_t m_minDiskSpace = 0;
    uint32_t m_maxTotalErrors = 0;
    uint32_t m_maxConsErrors = 0;
    uint32_t m_maxBatchTasks = 0;
    uint32_t m_maxActiveTasks = 0;
    uint32_t m_connectMode = 0;
    char m_proxyServer[ZOA_MAX_NAME] = {};
    uint16_t m_proxyPort = 0;
    int m_enableEmail = 0;
    char m_emailServer[ZOA_MAX_NAME] = {};
    uint16_t m_emailServerPort = 0;
    char m_emailAccount[ZOA_MAX_NAME] = {};
    char m_emailPassword[ZOA_MAX_NAME] = {};
    char m_emailAddress[ZOA_MAX_NAME] = {};
    uint32_t m_emailConnectMode = 0;
    uint32_t m_emailSecureConnect = 0;
    int m_emailLogin = 0;
    int m_enableOdbc = 0;
    char m_odbcDataSource[ZOA_MAX_NAME] = {};
    char m_odbcUser[ZOA_MAX_NAME] = {};
    char m_odbcPassword[ZOA_MAX_NAME] = {};
    uint32_t m_maxReportFiles = 0;
    uint32_t m_maxReportsInDatabase = 0;
    uint32_t m_maxExcelLevels = 0;
    uint32_t m_maxExcelLevelItems = 0;
    uint32_t m_csvReportsDelimiter = 0;
    uint32_t m_reportsDateFormat = 0;
    int m_saveCategories = 0;
    int m_saveCompressedReports = 0;
    uint32_t m_totalTasks = 0;
    uint32_t m_totalFiles = 0;
    uint64_t m_totalSpace = 0;
    uint32_t m_diskSpaceError = 0;
    uint32_t m_diskSpaceWarning = 0;
    int m_saveErrorLog = 0;
    char m_errorLogDirectory[ZOA_MAX_PATH] = {};
    int m_saveTaskLog = 0;
    char m_taskLogDirectory[ZOA_MAX_PATH] = {};
    int m_saveMessageLog = 0;
    char m_messageLogDirectory[ZOA_MAX_PATH] = {};
    int m_sendErrorNotifications = 0;
    char m_errorNotificationsAddress[ZOA_MAX_NAME] = {};
    int m_sendStatusNotifications = 0;
    char m_statusNotificationsAddress[ZOA_MAX_NAME] = {};
    int m_sendStatusReports = 0;
    uint32_t m_statusReportsInterval = 0;
    char m_statusReportsAddress[ZOA_MAX_NAME] = {};
    char m_guiGeometry[ZOA_MAX_NAME] = {};
    uint32_t m_layoutId = 0;
    uint32_t m_lastCatMode = 0;
    uint32_t m_lastRepFormat = 0;
    uint32_t m_lastRepMode = 0;
    uint32_t m_chartTextColor = 0;
    uint32_t m_chartLineColor = 0;
    uint32_t m_chartFillColor = 0;
    uint32_t m_chartGridColor = 0;
    uint32_t m_chartBorderColor = 0;
    uint32_t m_chartBackgroundColor = 0;
    uint32_t m_searchColumns = 0;
    uint32_t m_currentCommandId = 0;
    char m_serverUserName[ZOA_MAX_NAME] = {};
    char m_serverPassword[ZOA_MAX_NAME] = {};
    uint16_t m_serverControlPort = 0;
    uint32_t m_serverLogonMode = 0;
    int m_enableOsLogon = 0;
    uint16_t m_webAccessPort = 0;
    int m_enableWebServer = 0;
    char m_connectHostName[ZOA_MAX_NAME] = {};
    char m_connectUserName[ZOA_MAX_NAME] = {};
    char m_connectPassword[ZOA_MAX_NAME] = {};
    uint16_t m_connectControlPort = 0;
    ZOA_LogOptions m_errorLogOptions;
    ZOA_LogOptions m_taskLogOptions;
    ZOA_LogOptions m_messageLogOptions;
    ZOA_EmailOptions m_errorNotificationsOptions{9, ZOA_EMAIL_REPORT_FORMATS, ZOA_EMAIL_ZIP_ATTACHMENT};
    ZOA_EmailOptions m_statusNotificationsOptions{9, ZOA_EMAIL_REPORT_FORMATS, ZOA_EMAIL_ZIP_ATTACHMENT};
    ZOA_EmailOptions m_statusReportsOptions{9, ZOA_EMAIL_REPORT_FORMATS, ZOA_EMAIL_ZIP_ATTACHMENT};
    ZOA_List<ZOA_KeyCommand*> m_keyboardShortcuts;
    ZOA_ConfigObj m_advancedOptions{"AdvancedOptions"};
    ZOA_ClsModuleList m_pluginList;
    ZOA_ConfigObj m_exifTags{"ExifTags"};
    ZOA_SearchRuleList m_rules{this};
    ZOA_ConfigObj m_excludeDirs{"ExcludeDirs"};
    ZOA_ZumUserList m_userList;
    ZOA_NetDiskList m_netDisks;
    ZOA_CrashLog m_crashLog;
    std::string m_memoryOnlyReason;
};
