/*
 * Holds the settings of one user or server and moves them between memory, a generic field tree and
 * a file on disk. Init sets defaults and chooses the file name, then LoadConfig overlays what the
 * file holds, and SaveConfig writes the whole state back. Serialize and Deserialize are the two
 * halves of the stored form and must agree on field names; SetContent copies one object to another
 * through the same pair. The ZUM_Config pointer supplies the product type and the default ports,
 * so it has to be set before defaults are computed. Lists of shortcuts, options, plugins, rules
 * and accounts travel as nested objects after the flat fields.
 */
#include "ZUM_ConfigUser.h"

#include "RecordForm.h"
#include "ZOA_Report.h"
#include "ZOA_SysDir.h"
#include "ZOA_Time.h"
#include "ZUM_Config.h"

#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>

namespace norv {

// The platform's own advanced options (what a configuration that is only managed gets).
static const tagZUM_ADVANCED_OPTION kPlatformAdvancedOptions[] = {
    {"Show Main Toolbar", 1},
    {"Save Last GUI Layout", 0},
    {"Process System Files", 1},
    {"Detect Recursive Directories", 1},
    {"Add UTF-8 Header to Text and CSV Reports", 0},
    {"Process Directory Links and Junctions", 0},
    {"Show Directory and File Scanning Errors", 0},
    {"Request Admin Scanning Permissions", 0},
    {"Show Duplicate File Sets Signatures", 0},
    {"Abort Operation on Critical Errors", 0},
    {"Enable Crash Log File", 0},
};

// Names of the common EXIF tags.
static const struct {
    // Becomes the field name in m_exifTags, and so the text that GetExifTagDescription returns.
    const char* description;
    // Stored in m_exifTags as decimal text, so 274 becomes "274" and is parsed back on lookup.
    uint32_t tag;
} kDefaultExifTags[] = {
    {"Image Description", 270},
    {"Camera Make", 271},
    {"Camera Model", 272},
    {"Orientation", 274},
    {"Software", 305},
    {"Date and Time", 306},
    {"Artist", 315},
    {"Copyright", 33432},
    {"Exposure Time", 33434},
    {"F-Number", 33437},
    {"GPS Information", 34853},
    {"ISO Speed", 34855},
    {"Date Taken", 36867},
    {"Date Digitized", 36868},
    {"Focal Length", 37386},
    {"Image Width", 40962},
    {"Image Height", 40963},
    {"Lens Model", 42036},
};

// Directories a search skips unless the user changes the list: the kernel's and the runtime's
// file systems.
static const char* const kDefaultExcludeDirs[] = {"/proc", "/sys", "/dev", "/run"};

// A value read as a decimal number as the advanced options and EXIF tags hold them: optional
// blanks and sign, then digits; anything else reads as 0.
static long ConfigUserDecimal(const ZOA_Field* field) {
    // A nested object has no number to read, so it counts as 0, just like a missing field or a
    // null value.
    if (!field || field->IsObject() || !field->GetValue()) return 0;
    // Parsing stops at the first character that is not a digit, so "12 px" gives 12 and "on" gives
    // 0.
    return std::strtol(field->GetValue(), nullptr, 10);
}

} // namespace norv

// Both pointers are kept but not owned: the destructor frees neither, so the caller decides how
// long they live. The advanced options stay empty until Init or Deserialize fills them.
ZUM_ConfigUser::ZUM_ConfigUser(ZUM_Config* config, ZOA_ConfigObj* params)
    : m_config(config), m_params(params) {
    // Runs after the initializer list because the default ports are read through m_config.
    ResetToDefaults();
    // A constructor cannot return a failure, so the state of the three members that can fail to
    // set up is recorded in m_valid for the caller to check.
    m_valid = m_crashLog.IsValid() && m_userList.IsValid() && m_netDisks.IsValid() ? 1 : 0;
}

// The shortcut objects are owned through the list and have to be destroyed here. The passwords are
// wiped with explicit_bzero because a compiler may drop a plain memset on memory that is about to
// die. A new password member needs its own line here.
ZUM_ConfigUser::~ZUM_ConfigUser() {
    ClearShortcuts();
    explicit_bzero(m_emailPassword, sizeof m_emailPassword);
    explicit_bzero(m_odbcPassword, sizeof m_odbcPassword);
    explicit_bzero(m_serverPassword, sizeof m_serverPassword);
    explicit_bzero(m_connectPassword, sizeof m_connectPassword);
}

// Puts the settings back to their built-in values, for the constructor and for Init. The
// configuration file name, the file type and the reason that blocks saving are left alone, so a
// reset does not change where or whether the object is saved. A new setting needs a default here,
// because Deserialize keeps the current value when a form lacks the field.
void ZUM_ConfigUser::ResetToDefaults() {
    // No form has been read yet; Deserialize replaces this with the type found in the form, while
    // GetProductType reports the live one.
    m_storedProductType = ZOA_NO_ID;
    norv::CopyText(m_savedProductVersion, sizeof m_savedProductVersion, ZUM_PRODUCT_VERSION);
    m_firstStart = 1;
    m_saveTime = 0;
    m_maxLogMessage = 1000;
    m_errorMode = 0;
    m_debugLevel = 0;
    m_checkFreeMemory = 0;
    m_minFreeMemory = 64;
    m_checkDiskSpace = 0;
    m_minDiskSpace = 100;
    m_maxTotalErrors = 0;
    m_maxConsErrors = 0;
    m_maxBatchTasks = 100;
    m_maxActiveTasks = 4;
    m_connectMode = 0;
    norv::CopyText(m_proxyServer, sizeof m_proxyServer, "");
    m_proxyPort = 0;
    m_enableEmail = 0;
    norv::CopyText(m_emailServer, sizeof m_emailServer, "");
    // 587 is the standard mail submission port, and it goes with the STARTTLS mode chosen below;
    // change the two together.
    m_emailServerPort = 587;
    norv::CopyText(m_emailAccount, sizeof m_emailAccount, "");
    norv::CopyText(m_emailPassword, sizeof m_emailPassword, "");
    norv::CopyText(m_emailAddress, sizeof m_emailAddress, "");
    m_emailConnectMode = 0;
    m_emailSecureConnect = ZUM_EMAIL_SECURE_STARTTLS;
    m_emailLogin = 1;
    m_enableOdbc = 0;
    norv::CopyText(m_odbcDataSource, sizeof m_odbcDataSource, "");
    norv::CopyText(m_odbcUser, sizeof m_odbcUser, "");
    norv::CopyText(m_odbcPassword, sizeof m_odbcPassword, "");
    m_maxReportFiles = 100;
    m_maxReportsInDatabase = 1000000;
    m_maxExcelLevels = 5;
    m_maxExcelLevelItems = 10000;
    m_csvReportsDelimiter = ',';
    m_reportsDateFormat = 0;
    m_saveCategories = 1;
    m_saveCompressedReports = 0;
    m_totalTasks = 0;
    m_totalFiles = 0;
    m_totalSpace = 0;
    m_diskSpaceError = 5;
    m_diskSpaceWarning = 10;
    m_saveErrorLog = 0;
    norv::CopyText(m_errorLogDirectory, sizeof m_errorLogDirectory, "");
    m_saveTaskLog = 0;
    norv::CopyText(m_taskLogDirectory, sizeof m_taskLogDirectory, "");
    m_saveMessageLog = 0;
    norv::CopyText(m_messageLogDirectory, sizeof m_messageLogDirectory, "");
    m_sendErrorNotifications = 0;
    norv::CopyText(m_errorNotificationsAddress, sizeof m_errorNotificationsAddress, "");
    m_sendStatusNotifications = 0;
    norv::CopyText(m_statusNotificationsAddress, sizeof m_statusNotificationsAddress, "");
    m_sendStatusReports = 0;
    m_statusReportsInterval = 24;
    norv::CopyText(m_statusReportsAddress, sizeof m_statusReportsAddress, "");
    norv::CopyText(m_guiGeometry, sizeof m_guiGeometry, "");
    m_layoutId = 0;
    m_lastCatMode = 0;
    m_lastRepFormat = ZOA_NO_ID;
    m_lastRepMode = ZOA_NO_ID;
    m_chartTextColor = 0x000000;
    m_chartLineColor = 0x1F77B4;
    m_chartFillColor = 0xAEC7E8;
    m_chartGridColor = 0xD0D0D0;
    m_chartBorderColor = 0x808080;
    m_chartBackgroundColor = 0xFFFFFF;
    // All 32 bits are set, so no column bit starts out cleared.
    m_searchColumns = 0xFFFFFFFF;
    m_currentCommandId = ZOA_NO_ID;
    norv::CopyText(m_serverUserName, sizeof m_serverUserName, "");
    norv::CopyText(m_serverPassword, sizeof m_serverPassword, "");
    m_serverControlPort = 0;
    m_serverLogonMode = 0;
    m_enableOsLogon = 0;
    m_webAccessPort = 0;
    m_enableWebServer = 0;
    norv::CopyText(m_connectHostName, sizeof m_connectHostName, "localhost");
    norv::CopyText(m_connectUserName, sizeof m_connectUserName, "");
    norv::CopyText(m_connectPassword, sizeof m_connectPassword, "");
    m_connectControlPort = 0;
    // Without a configuration the three ports keep the 0 assigned above. With one, the server and
    // the connecting side get the same control port, so together with the "localhost" host name
    // the default connection points at a server on this machine.
    if (m_config) {
        m_serverControlPort = m_config->GetControlPort();
        m_connectControlPort = m_config->GetControlPort();
        m_webAccessPort = m_config->GetWebAccessPort();
    }
    m_errorLogOptions = ZOA_LogOptions(0, 1, 30);
    m_taskLogOptions = ZOA_LogOptions(0, 1, 30);
    m_messageLogOptions = ZOA_LogOptions(0, 1, 30);
    // One set of mail options serves as the starting point for error notifications, status
    // notifications and status reports.
    const ZOA_EmailOptions mailDefaults(9, ZOA_EMAIL_REPORT_FORMATS, ZOA_EMAIL_ZIP_ATTACHMENT);
    m_errorNotificationsOptions.SetContent(&mailDefaults);
    m_statusNotificationsOptions.SetContent(&mailDefaults);
    m_statusReportsOptions.SetContent(&mailDefaults);
    ClearShortcuts();
    // Only emptied here. Init follows with InitDefaultAdvancedOptions, which needs the product
    // type.
    m_advancedOptions.Clear();
    m_pluginList.ClearAll();
    // Has to follow ClearAll, since AddDefaultPlugin does nothing when the module is already
    // listed.
    AddDefaultPlugin();
    m_exifTags.Clear();
    // The description is the field name and the number its value, for example "Orientation" with
    // "274". Lookups therefore go by value, not by name.
    for (const auto& tag : norv::kDefaultExifTags)
        m_exifTags.AddField(tag.description, std::to_string(tag.tag).c_str());
    m_rules.ClearAll();
    m_rules.SetRuleLogic(ZOA_RULE_LOGIC_OR);
    m_rules.SetMatchRequired(0);
    m_excludeDirs.Clear();
    // The path itself is the field name and the value stays empty, so the list works as a set of
    // names.
    for (const char* dir : norv::kDefaultExcludeDirs)
        m_excludeDirs.AddField(dir, "");
    m_userList.ClearAll();
    m_netDisks.ClearAll();
}

// ---- Virtual operations ----

int ZUM_ConfigUser::MaySave() const {
    // An empty reason means saving is allowed. Any other text both blocks the save and explains it
    // in the error report, so whoever sets it should write it for a reader.
    if (m_memoryOnlyReason.empty()) return 1;
    ZOA_REPORT(ZOA_LEVEL_ERROR, "The user configuration is not saved - %s: %s", m_configFileName,
               m_memoryOnlyReason.c_str());
    return 0;
}

// Writes the whole state to m_configFileName and returns 1 on success. An object with no file name
// also returns 1 although nothing is written, so a result of 1 does not prove that a file exists.
int ZUM_ConfigUser::SaveConfig() {
    // Tested before MaySave so that an object without a file does not report an error about a save
    // nobody expects.
    if (!m_configFileName[0]) return 1;
    if (!MaySave()) return 0;
    // Set before Serialize so that the new time is part of what is written. It stays changed in
    // memory even when the save then fails.
    m_saveTime = ZOA_GetAbsTime();
    ZOA_ConfigObj obj(ZUM_USER_CONFIG_OBJECT);
    uint32_t error = 0;
    // Only Save receives the error variable, so a failure inside Serialize is reported with ERR:0.
    if (!Serialize(&obj) || !obj.Save(m_configFileName, ZOA_GetDck(), &error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZUM_ConfigUser::SaveConfig: Cannot save user configuration (ERR:%" PRIu32 ") - %s", error,
                   m_configFileName);
        return 0;
    }
    return 1;
}

// Has no commands of its own: it returns 0 for every key and leaves the output pointer as the
// caller set it.
int ZUM_ConfigUser::GetCommandByKey(const char*, ZUM_Command**) {
    return 0;
}

// Copies the platform table in order, whatever the product type. A short buffer is not an error:
// with a capacity of 4 the first four options are copied, count becomes 4 and the result is still
// 1. A null buffer is accepted only with capacity 0, which yields a count of 0. On a return of 0
// count is not written.
int ZUM_ConfigUser::GetDefaultAdvancedOptions(uint32_t, tagZUM_ADVANCED_OPTION* options, uint32_t capacity,
                                              uint32_t* count) {
    if (!count || (!options && capacity)) return 0;
    uint32_t n = 0;
    for (const tagZUM_ADVANCED_OPTION& option : norv::kPlatformAdvancedOptions) {
        if (n >= capacity) break;
        options[n++] = option;
    }
    *count = n;
    return 1;
}

// Gives an empty string rather than null, so the result can be printed directly.
const char* ZUM_ConfigUser::GetKeyDescription(uint32_t) {
    return "";
}

// ---- Set-up and stored form ----

int ZUM_ConfigUser::Init(ZUM_Config* config, const char* configFileName) {
    // The order matters: the reset takes its ports from m_config, and the advanced options depend
    // on the product type it reports. Init only prepares defaults and a file name; reading the
    // file is a separate call to LoadConfig.
    m_config = config;
    ResetToDefaults();
    InitDefaultAdvancedOptions(GetProductType());
    char logDir[ZOA_MAX_PATH];
    // All three logs start in the same directory. If it cannot be found, the directories stay
    // empty from the reset and Init carries on.
    if (ZOA_GetLogDir(logDir, sizeof logDir)) {
        SetErrorLogDirectory(logDir);
        SetTaskLogDirectory(logDir);
        SetMessageLogDirectory(logDir);
    }
    // A name given by the caller wins, and the user directory is then not looked up at all.
    if (configFileName && *configFileName) {
        SetConfigFileName(configFileName);
        return 1;
    }
    char dir[ZOA_MAX_PATH];
    if (!ZOA_GetUserAppConfDir(dir, sizeof dir)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZUM_ConfigUser::Init: Cannot get user app-config directory");
        return 0;
    }
    // Server products and the others use different file names, so both can share one directory.
    // With the directory "/d" a server gets "/d/server-user-config.kvx" and any other type
    // "/d/user-config.kvx".
    uint32_t type = GetProductType();
    std::string path =
        std::string(dir) + (ZUM_IsServer(type) ? "/server-user-config.kvx" : "/user-config.kvx");
    // A path that does not fit is cleared rather than left cut short, because a shortened path
    // could name some other file. With an empty name LoadConfig fails and SaveConfig writes
    // nothing.
    if (!norv::CopyText(m_configFileName, sizeof m_configFileName, path)) {
        m_configFileName[0] = '\0';
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZUM_ConfigUser::Init: Configuration file name too long");
        return 0;
    }
    return 1;
}

// Reads the file into a temporary form and applies it over the current values. Call Init first: it
// provides the file name and the defaults for fields the file lacks.
int ZUM_ConfigUser::LoadConfig(ZUM_Config* config, uint32_t* error) {
    uint32_t code = 0;
    ZOA_ConfigObj obj(ZUM_USER_CONFIG_OBJECT);
    // Each step runs only if the one before it succeeded. An empty name or a form that Deserialize
    // rejects can leave the code at 0, so callers must test the return value and not the error
    // alone.
    int ok = m_configFileName[0] && obj.Load(m_configFileName, ZOA_GetDck(), &code) &&
             Deserialize(config, &obj, 0xFFFFFFFFu);
    if (error) *error = code;
    return ok ? 1 : 0;
}

// Writes the flat fields first and then one nested object per list. It stops at the first failure
// and returns 0, leaving the form partly filled, so a caller should discard it then. Each name has
// to match the one Deserialize uses, or the value is lost on the next load.
int ZUM_ConfigUser::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    // The product type and version written are those of the running program, not
    // m_storedProductType and m_savedProductVersion, which only tell what the last form read
    // contained. Flags and ports are cast so that each goes out as a plain 32-bit number. The &&
    // chain skips the remaining fields once one cannot be added.
    bool ok =
        obj->AddField("FileType", m_fileType) && obj->AddField("ProductType", GetProductType()) &&
        obj->AddField("SavedProductVersion", ZUM_PRODUCT_VERSION) &&
        obj->AddField("FirstStart", int32_t(m_firstStart)) && obj->AddField("SaveTime", m_saveTime) &&
        obj->AddField("MaxLogMessage", m_maxLogMessage) && obj->AddField("ErrorMode", m_errorMode) &&
        obj->AddField("DebugLevel", m_debugLevel) && obj->AddField("CheckFreeMemory", m_checkFreeMemory) &&
        obj->AddField("MinFreeMemory", m_minFreeMemory) &&
        obj->AddField("CheckDiskSpace", m_checkDiskSpace) && obj->AddField("MinDiskSpace", m_minDiskSpace) &&
        obj->AddField("MaxTotalErrors", m_maxTotalErrors) &&
        obj->AddField("MaxConsErrors", m_maxConsErrors) && obj->AddField("MaxBatchTasks", m_maxBatchTasks) &&
        obj->AddField("MaxActiveTasks", m_maxActiveTasks) && obj->AddField("ConnectMode", m_connectMode) &&
        obj->AddField("ProxyServer", m_proxyServer) && obj->AddField("ProxyPort", uint32_t(m_proxyPort)) &&
        obj->AddField("EnableEmail", int32_t(m_enableEmail)) && obj->AddField("EmailServer", m_emailServer) &&
        obj->AddField("EmailServerPort", uint32_t(m_emailServerPort)) &&
        obj->AddField("EmailAccount", m_emailAccount) && obj->AddField("EmailPassword", m_emailPassword) &&
        obj->AddField("EmailAddress", m_emailAddress) &&
        obj->AddField("EmailConnectMode", m_emailConnectMode) &&
        obj->AddField("EmailSecureConnect", m_emailSecureConnect) &&
        obj->AddField("EmailLogin", int32_t(m_emailLogin)) &&
        obj->AddField("EnableOdbc", int32_t(m_enableOdbc)) &&
        obj->AddField("OdbcDataSource", m_odbcDataSource) && obj->AddField("OdbcUser", m_odbcUser) &&
        obj->AddField("OdbcPassword", m_odbcPassword) && obj->AddField("MaxReportFiles", m_maxReportFiles) &&
        obj->AddField("MaxReportsInDatabase", m_maxReportsInDatabase) &&
        obj->AddField("MaxExcelLevels", m_maxExcelLevels) &&
        obj->AddField("MaxExcelLevelItems", m_maxExcelLevelItems) &&
        obj->AddField("CsvReportsDelimiter", m_csvReportsDelimiter) &&
        obj->AddField("ReportsDateFormat", m_reportsDateFormat) &&
        obj->AddField("SaveCategories", int32_t(m_saveCategories)) &&
        obj->AddField("SaveCompressedReports", int32_t(m_saveCompressedReports)) &&
        obj->AddField("TotalTasks", m_totalTasks) && obj->AddField("TotalFiles", m_totalFiles) &&
        obj->AddField("TotalSpace", m_totalSpace) && obj->AddField("DiskSpaceError", m_diskSpaceError) &&
        obj->AddField("DiskSpaceWarning", m_diskSpaceWarning) &&
        obj->AddField("SaveErrorLog", int32_t(m_saveErrorLog)) &&
        obj->AddField("ErrorLogDirectory", m_errorLogDirectory) &&
        obj->AddField("SaveTaskLog", int32_t(m_saveTaskLog)) &&
        obj->AddField("TaskLogDirectory", m_taskLogDirectory) &&
        obj->AddField("SaveMessageLog", int32_t(m_saveMessageLog)) &&
        obj->AddField("MessageLogDirectory", m_messageLogDirectory) &&
        obj->AddField("SendErrorNotifications", int32_t(m_sendErrorNotifications)) &&
        obj->AddField("ErrorNotificationsAddress", m_errorNotificationsAddress) &&
        obj->AddField("SendStatusNotifications", int32_t(m_sendStatusNotifications)) &&
        obj->AddField("StatusNotificationsAddress", m_statusNotificationsAddress) &&
        obj->AddField("SendStatusReports", int32_t(m_sendStatusReports)) &&
        obj->AddField("StatusReportsInterval", m_statusReportsInterval) &&
        obj->AddField("StatusReportsAddress", m_statusReportsAddress) &&
        obj->AddField("GuiGeometry", m_guiGeometry) && obj->AddField("LayoutId", m_layoutId) &&
        obj->AddField("LastCatMode", m_lastCatMode) && obj->AddField("LastRepFormat", m_lastRepFormat) &&
        obj->AddField("LastRepMode", m_lastRepMode) && obj->AddField("ChartTextColor", m_chartTextColor) &&
        obj->AddField("ChartLineColor", m_chartLineColor) &&
        obj->AddField("ChartFillColor", m_chartFillColor) &&
        obj->AddField("ChartGridColor", m_chartGridColor) &&
        obj->AddField("ChartBorderColor", m_chartBorderColor) &&
        obj->AddField("ChartBackgroundColor", m_chartBackgroundColor) &&
        obj->AddField("SearchColumns", m_searchColumns) &&
        obj->AddField("CurrentCommandId", m_currentCommandId) &&
        obj->AddField("ServerUserName", m_serverUserName) &&
        obj->AddField("ServerPassword", m_serverPassword) &&
        obj->AddField("ServerControlPort", uint32_t(m_serverControlPort)) &&
        obj->AddField("ServerLogonMode", m_serverLogonMode) &&
        obj->AddField("EnableOsLogon", int32_t(m_enableOsLogon)) &&
        obj->AddField("WebAccessPort", uint32_t(m_webAccessPort)) &&
        obj->AddField("EnableWebServer", int32_t(m_enableWebServer)) &&
        obj->AddField("ConnectHostName", m_connectHostName) &&
        obj->AddField("ConnectUserName", m_connectUserName) &&
        obj->AddField("ConnectPassword", m_connectPassword) &&
        obj->AddField("ConnectControlPort", uint32_t(m_connectControlPort)) &&
        m_errorLogOptions.Serialize(obj, "ErrorLog") && m_taskLogOptions.Serialize(obj, "TaskLog") &&
        m_messageLogOptions.Serialize(obj, "MessageLog") &&
        m_errorNotificationsOptions.Serialize(obj, "ErrorNotifications") &&
        m_statusNotificationsOptions.Serialize(obj, "StatusNotifications") &&
        m_statusReportsOptions.Serialize(obj, "StatusReports");
    if (!ok) return 0;

    // The names of the nested objects from here on are the ones DeserializeChildren looks up.
    ZOA_ConfigObj* shortcuts = obj->AddConfigObj("KeyboardShortcuts");
    // WriteRecordList walks the list and the lambda tells it how one shortcut writes itself into
    // its child object.
    if (!shortcuts || !norv::WriteRecordList(m_keyboardShortcuts, shortcuts,
                                             [](const ZOA_KeyCommand* key, ZOA_ConfigObj* child) {
                                                 return key->Serialize(child);
                                             }))
        return 0;
    // Options, EXIF tags and excluded directories are already held as field trees, so loading the
    // member into the child is all the conversion they need.
    ZOA_ConfigObj* advanced = obj->AddConfigObj("AdvancedOptions");
    if (!advanced || !advanced->Load(&m_advancedOptions)) return 0;
    ZOA_ConfigObj* plugins = obj->AddConfigObj("PluginList");
    if (!plugins || !m_pluginList.Serialize(plugins)) return 0;
    ZOA_ConfigObj* exif = obj->AddConfigObj("ExifTags");
    if (!exif || !exif->Load(&m_exifTags)) return 0;
    // Serializing a rule list leaves it as it is; its Serialize is just not declared const.
    ZOA_ConfigObj* rules = obj->AddConfigObj("Rules");
    if (!rules || !const_cast<ZOA_SearchRuleList&>(m_rules).Serialize(rules)) return 0;
    ZOA_ConfigObj* exclude = obj->AddConfigObj("ExcludeDirs");
    if (!exclude || !exclude->Load(&m_excludeDirs)) return 0;
    ZOA_ConfigObj* users = obj->AddConfigObj("UserList");
    if (!users || !m_userList.Serialize(users)) return 0;
    ZOA_ConfigObj* disks = obj->AddConfigObj("NetDisks");
    if (!disks || !m_netDisks.Serialize(disks)) return 0;
    return 1;
}

// Applies a form over the current state. Results of the single field reads are ignored on purpose:
// a field that is absent keeps its present value, which lets a form with fewer fields load. The
// last parameter is not used. A return of 0 from the nested part comes after the flat fields have
// been applied, so the object may then hold a mixture of old and new settings.
int ZUM_ConfigUser::Deserialize(ZUM_Config* config, ZOA_ConfigObj* obj, uint32_t) {
    if (!obj) return 0;
    // Preset to the expected type, so a form without a FileType field is accepted and only one
    // that names a different type is refused.
    uint32_t fileType = ZUM_USER_CONFIG_FILE_TYPE;
    obj->GetField("FileType", &fileType);
    if (fileType != ZUM_USER_CONFIG_FILE_TYPE) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZUM_ConfigUser::Deserialize: Not a user configuration (file type %" PRIu32 ")", fileType);
        return 0;
    }
    // Done after the type check, so a refused form changes nothing. A null argument keeps the
    // present configuration. It must come before DeserializeChildren, which asks for the product
    // type when it adds missing options.
    if (config) m_config = config;
    obj->GetField("ProductType", &m_storedProductType);
    norv::ReadRecordText(obj, "SavedProductVersion", m_savedProductVersion, sizeof m_savedProductVersion);
    obj->GetField("FirstStart", &m_firstStart);
    obj->GetField("SaveTime", &m_saveTime);
    obj->GetField("MaxLogMessage", &m_maxLogMessage);
    obj->GetField("ErrorMode", &m_errorMode);
    obj->GetField("DebugLevel", &m_debugLevel);
    obj->GetField("CheckFreeMemory", &m_checkFreeMemory);
    obj->GetField("MinFreeMemory", &m_minFreeMemory);
    obj->GetField("CheckDiskSpace", &m_checkDiskSpace);
    obj->GetField("MinDiskSpace", &m_minDiskSpace);
    obj->GetField("MaxTotalErrors", &m_maxTotalErrors);
    obj->GetField("MaxConsErrors", &m_maxConsErrors);
    obj->GetField("MaxBatchTasks", &m_maxBatchTasks);
    obj->GetField("MaxActiveTasks", &m_maxActiveTasks);
    obj->GetField("ConnectMode", &m_connectMode);
    norv::ReadRecordText(obj, "ProxyServer", m_proxyServer, sizeof m_proxyServer);
    obj->GetField("ProxyPort", &m_proxyPort);
    obj->GetField("EnableEmail", &m_enableEmail);
    norv::ReadRecordText(obj, "EmailServer", m_emailServer, sizeof m_emailServer);
    obj->GetField("EmailServerPort", &m_emailServerPort);
    norv::ReadRecordText(obj, "EmailAccount", m_emailAccount, sizeof m_emailAccount);
    norv::ReadRecordText(obj, "EmailPassword", m_emailPassword, sizeof m_emailPassword);
    norv::ReadRecordText(obj, "EmailAddress", m_emailAddress, sizeof m_emailAddress);
    obj->GetField("EmailConnectMode", &m_emailConnectMode);
    obj->GetField("EmailSecureConnect", &m_emailSecureConnect);
    obj->GetField("EmailLogin", &m_emailLogin);
    obj->GetField("EnableOdbc", &m_enableOdbc);
    norv::ReadRecordText(obj, "OdbcDataSource", m_odbcDataSource, sizeof m_odbcDataSource);
    norv::ReadRecordText(obj, "OdbcUser", m_odbcUser, sizeof m_odbcUser);
    norv::ReadRecordText(obj, "OdbcPassword", m_odbcPassword, sizeof m_odbcPassword);
    obj->GetField("MaxReportFiles", &m_maxReportFiles);
    obj->GetField("MaxReportsInDatabase", &m_maxReportsInDatabase);
    obj->GetField("MaxExcelLevels", &m_maxExcelLevels);
    obj->GetField("MaxExcelLevelItems", &m_maxExcelLevelItems);
    obj->GetField("CsvReportsDelimiter", &m_csvReportsDelimiter);
    obj->GetField("ReportsDateFormat", &m_reportsDateFormat);
    obj->GetField("SaveCategories", &m_saveCategories);
    obj->GetField("SaveCompressedReports", &m_saveCompressedReports);
    obj->GetField("TotalTasks", &m_totalTasks);
    obj->GetField("TotalFiles", &m_totalFiles);
    obj->GetField("TotalSpace", &m_totalSpace);
    obj->GetField("DiskSpaceError", &m_diskSpaceError);
    obj->GetField("DiskSpaceWarning", &m_diskSpaceWarning);
    obj->GetField("SaveErrorLog", &m_saveErrorLog);
    norv::ReadRecordText(obj, "ErrorLogDirectory", m_errorLogDirectory, sizeof m_errorLogDirectory);
    obj->GetField("SaveTaskLog", &m_saveTaskLog);
    norv::ReadRecordText(obj, "TaskLogDirectory", m_taskLogDirectory, sizeof m_taskLogDirectory);
    obj->GetField("SaveMessageLog", &m_saveMessageLog);
    norv::ReadRecordText(obj, "MessageLogDirectory", m_messageLogDirectory, sizeof m_messageLogDirectory);
    obj->GetField("SendErrorNotifications", &m_sendErrorNotifications);
    norv::ReadRecordText(obj, "ErrorNotificationsAddress", m_errorNotificationsAddress,
                         sizeof m_errorNotificationsAddress);
    obj->GetField("SendStatusNotifications", &m_sendStatusNotifications);
    norv::ReadRecordText(obj, "StatusNotificationsAddress", m_statusNotificationsAddress,
                         sizeof m_statusNotificationsAddress);
    obj->GetField("SendStatusReports", &m_sendStatusReports);
    obj->GetField("StatusReportsInterval", &m_statusReportsInterval);
    norv::ReadRecordText(obj, "StatusReportsAddress", m_statusReportsAddress, sizeof m_statusReportsAddress);
    norv::ReadRecordText(obj, "GuiGeometry", m_guiGeometry, sizeof m_guiGeometry);
    obj->GetField("LayoutId", &m_layoutId);
    obj->GetField("LastCatMode", &m_lastCatMode);
    obj->GetField("LastRepFormat", &m_lastRepFormat);
    obj->GetField("LastRepMode", &m_lastRepMode);
    obj->GetField("ChartTextColor", &m_chartTextColor);
    obj->GetField("ChartLineColor", &m_chartLineColor);
    obj->GetField("ChartFillColor", &m_chartFillColor);
    obj->GetField("ChartGridColor", &m_chartGridColor);
    obj->GetField("ChartBorderColor", &m_chartBorderColor);
    obj->GetField("ChartBackgroundColor", &m_chartBackgroundColor);
    obj->GetField("SearchColumns", &m_searchColumns);
    obj->GetField("CurrentCommandId", &m_currentCommandId);
    norv::ReadRecordText(obj, "ServerUserName", m_serverUserName, sizeof m_serverUserName);
    norv::ReadRecordText(obj, "ServerPassword", m_serverPassword, sizeof m_serverPassword);
    obj->GetField("ServerControlPort", &m_serverControlPort);
    obj->GetField("ServerLogonMode", &m_serverLogonMode);
    obj->GetField("EnableOsLogon", &m_enableOsLogon);
    obj->GetField("WebAccessPort", &m_webAccessPort);
    obj->GetField("EnableWebServer", &m_enableWebServer);
    norv::ReadRecordText(obj, "ConnectHostName", m_connectHostName, sizeof m_connectHostName);
    norv::ReadRecordText(obj, "ConnectUserName", m_connectUserName, sizeof m_connectUserName);
    norv::ReadRecordText(obj, "ConnectPassword", m_connectPassword, sizeof m_connectPassword);
    obj->GetField("ConnectControlPort", &m_connectControlPort);
    // These groups share the flat form with the other fields; the prefix keeps the equally
    // structured groups apart and must match the one in Serialize.
    m_errorLogOptions.Deserialize(obj, "ErrorLog");
    m_taskLogOptions.Deserialize(obj, "TaskLog");
    m_messageLogOptions.Deserialize(obj, "MessageLog");
    m_errorNotificationsOptions.Deserialize(obj, "ErrorNotifications");
    m_statusNotificationsOptions.Deserialize(obj, "StatusNotifications");
    m_statusReportsOptions.Deserialize(obj, "StatusReports");
    return DeserializeChildren(obj);
}

// Makes sure the built-in classifier is in the plugin list. It can be called repeatedly because an
// existing entry is left untouched. It returns nothing: if memory runs out or the list refuses the
// entry, the configuration continues without it.
void ZUM_ConfigUser::AddDefaultPlugin() {
    if (m_pluginList.IsModuleExists(ZOA_DEFAULT_CLS_PLUGIN)) return;
    ZOA_ClsModuleInfo* info = new (std::nothrow) ZOA_ClsModuleInfo();
    if (!info) return;
    info->SetModuleName(ZOA_DEFAULT_CLS_PLUGIN);
    info->SetFileName(ZOA_DEFAULT_CLS_PLUGIN_FILE);
    info->SetModuleAuthor("Norvale");
    info->SetModuleVersion("1");
    // Marks this entry as the built-in one, unlike plugins that come from a stored list.
    info->SetProtected(1);
    // The list takes over the object only when AddModule succeeds; otherwise it still belongs to
    // this method and is freed here.
    if (!m_pluginList.AddModule(info)) delete info;
}

// Reads the nested lists of a form. A section that is absent keeps the list as it is, while one
// that is present but unreadable ends the method with 0, except for the rules. Sections read
// before the failure stay applied.
int ZUM_ConfigUser::DeserializeChildren(ZOA_ConfigObj* obj) {
    ZOA_ConfigObj* child = nullptr;
    if (obj->GetField("KeyboardShortcuts", &child)) {
        // Stored shortcuts replace the current ones instead of being mixed with them. If reading
        // fails midway the list is cleared once more, so no partial set remains.
        ClearShortcuts();
        if (!norv::ReadRecordList(
                m_keyboardShortcuts, child, [] { return new (std::nothrow) ZOA_KeyCommand(); },
                [](ZOA_KeyCommand* key, ZOA_ConfigObj* item) { return key->Deserialize(item); })) {
            ClearShortcuts();
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZUM_ConfigUser::Deserialize: Cannot deserialize keyboard shortcuts");
            return 0;
        }
    }
    if (obj->GetField("AdvancedOptions", &child)) {
        // Stored values are loaded first and only the names still absent are then added. A form
        // with "Process System Files" at 0 keeps the 0, and one that lacks "Show Main Toolbar"
        // gets it with the default 1.
        if (!m_advancedOptions.Load(child)) return 0;
        AddMissingAdvancedOptions(GetProductType());
    }
    if (obj->GetField("PluginList", &child)) {
        if (!m_pluginList.Deserialize(child)) return 0;
        // A stored list may lack the built-in classifier, so it is put back after each load.
        AddDefaultPlugin();
    }
    if (obj->GetField("ExifTags", &child) && !m_exifTags.Load(child)) return 0;
    // Rules that cannot be read here (a kind this build does not know) cost only the rules.
    if (obj->GetField("Rules", &child) && !m_rules.Deserialize(child)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZUM_ConfigUser::Deserialize: Cannot deserialize global rules");
        m_rules.ClearAll();
    }
    if (obj->GetField("ExcludeDirs", &child) && !m_excludeDirs.Load(child)) return 0;
    if (obj->GetField("UserList", &child) && !m_userList.Deserialize(child)) return 0;
    if (obj->GetField("NetDisks", &child) && !m_netDisks.Deserialize(child)) return 0;
    return 1;
}

// Copies by writing the other object to a form and reading it back, so a setting is copied only if
// both Serialize and Deserialize handle it. The file name and the reason that blocks saving are
// not in the form and stay those of this object, which therefore still saves to its own file.
int ZUM_ConfigUser::SetContent(const ZUM_ConfigUser* other) {
    if (!other) return 0;
    // Copying an object to itself would only send its lists through a needless clear and reload.
    if (other == this) return 1;
    ZOA_ConfigObj form(ZUM_USER_CONFIG_OBJECT);
    if (!other->Serialize(&form)) return 0;
    // If the other object has no configuration, the null passed here leaves this object's own
    // pointer in place.
    return Deserialize(other->m_config, &form, 0xFFFFFFFFu);
}

// Asks the configuration each time instead of keeping a copy, so the answer follows m_config.
// Without one the result is ZOA_NO_ID.
uint32_t ZUM_ConfigUser::GetProductType() const {
    return m_config ? m_config->GetProductType() : ZOA_NO_ID;
}

// ---- Keyboard shortcuts ----

int ZUM_ConfigUser::ClearShortcuts() {
    // The list owns its ZOA_KeyCommand objects, so they are destroyed along with their entries.
    // The result is 1 whether or not there was anything to clear.
    norv::DestroyRecordElements(m_keyboardShortcuts);
    return 1;
}

// Gives a command its default key unless that would disturb what the user has set. Suppose command
// 7 should get "Ctrl+S": if 7 already runs from "F2", nothing is added, and if "Ctrl+S" already
// runs command 9, it stays with 9 and 7 gets no key. Both cases return 1, so 1 means there is no
// conflict left to settle, not that the key was added. An empty key text or a failed allocation
// gives 0.
int ZUM_ConfigUser::ValidateShortcut(uint32_t keyCommand, const char* keyText, int) {
    if (!keyText || !*keyText) return 0;
    if (IsKeyboardShortcutExists(keyCommand)) return 1;
    if (m_keyboardShortcuts.GetListItem(keyText)) return 1; // the key runs another command
    ZOA_KeyCommand* key = new (std::nothrow) ZOA_KeyCommand(keyCommand, keyText);
    // The entry is filed under the key text, which is what the lookup above searches for. Until
    // the list accepts the object it belongs to this method, so the failure path has to destroy
    // it.
    if (!key || !m_keyboardShortcuts.AddItemToTail(key, keyText, keyCommand)) {
        ZOA_Destroy(key);
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZUM_ConfigUser::ValidateShortcut: Cannot create ZOA_KeyCommand object");
        return 0;
    }
    return 1;
}

int ZUM_ConfigUser::IsKeyboardShortcutExists(uint32_t keyCommand) const {
    // The list is filed by key text, so finding a command means comparing the id in every entry
    // until one matches. Entries without data are skipped.
    for (const ZOA_ListItem<ZOA_KeyCommand*>& item : m_keyboardShortcuts)
        if (item.GetData() && item.GetData()->GetCmdId() == keyCommand) return 1;
    return 0;
}

// ---- Advanced options ----

int ZUM_ConfigUser::InitDefaultAdvancedOptions(uint32_t productType) {
    // Emptying first turns "add what is missing" into a full reset to the defaults, dropping
    // stored values and unknown names alike.
    m_advancedOptions.Clear();
    AddMissingAdvancedOptions(productType);
    return 1;
}

// Adds default options that are not in the list yet and never alters one that is, so it can run
// after a load without undoing the user's choices.
void ZUM_ConfigUser::AddMissingAdvancedOptions(uint32_t productType) {
    tagZUM_ADVANCED_OPTION options[ZUM_MAX_ADVANCED_OPTIONS];
    uint32_t count = 0;
    if (!GetDefaultAdvancedOptions(productType, options, ZUM_MAX_ADVANCED_OPTIONS, &count)) return;
    // The second limit keeps the loop inside the local array whatever count comes back.
    for (uint32_t i = 0; i < count && i < ZUM_MAX_ADVANCED_OPTIONS; ++i) {
        // The name is a fixed-size array; ending it by force guarantees that the string calls
        // below stop inside it.
        options[i].name[sizeof options[i].name - 1] = '\0';
        // Skips nameless entries and names already present, which also means that the first of two
        // equal defaults wins.
        if (!options[i].name[0] || m_advancedOptions.IsFieldExists(options[i].name)) continue;
        m_advancedOptions.AddField(options[i].name, std::to_string(options[i].defaultValue).c_str());
    }
}

// Reduces the stored number to 0 or 1, so "5" reads as 1. An unknown name also gives 0 and cannot
// be told apart from an option that is off.
int ZUM_ConfigUser::GetAdvancedOption(const char* name) const {
    if (!name || !*name) return 0;
    ZOA_Field* field = nullptr;
    // The lookup is not declared const, hence the cast; the field found is only read here.
    if (!const_cast<ZOA_ConfigObj&>(m_advancedOptions).GetFieldByName(name, &field)) return 0;
    return norv::ConfigUserDecimal(field) != 0 ? 1 : 0;
}

// Changes an existing option and refuses unknown names, so a misspelt name does not create a new
// entry. The number is stored as given: 2 is kept as "2", though GetAdvancedOption reports it as
// 1.
int ZUM_ConfigUser::SetAdvancedOption(const char* name, int value) {
    if (!name || !*name) return 0;
    ZOA_Field* field = nullptr;
    if (!m_advancedOptions.GetFieldByName(name, &field) || field->IsObject()) return 0;
    return field->SetTextValue(std::to_string(value).c_str());
}

// Any nonzero value turns into 0, and 0 or text that is not a number turns into 1, so "5" becomes
// "0" and the next call makes it "1".
int ZUM_ConfigUser::ToggleAdvancedOption(const char* name) {
    if (!name || !*name) return 0;
    ZOA_Field* field = nullptr;
    // The field is looked up here rather than through GetAdvancedOption, whose 0 would hide the
    // difference between an unknown option and one that is off.
    if (!m_advancedOptions.GetFieldByName(name, &field) || field->IsObject()) return 0;
    return SetAdvancedOption(name, norv::ConfigUserDecimal(field) == 0 ? 1 : 0);
}

// Finds the name for a tag number, for example "Orientation" for 274 with the default list. The
// result can be a string literal, so the caller must not free it.
const char* ZUM_ConfigUser::GetExifTagDescription(uint32_t tag) const {
    // Goes through the tags in list order and parses each value, so the first entry wins if two
    // carry the same number.
    for (const ZOA_Field* field = m_exifTags.GetHead(); field; field = field->GetNext())
        if (!field->IsObject() && field->GetValue() && norv::ConfigUserDecimal(field) == long(tag))
            return field->GetName();
    return "Unknown";
}

// ---- Show ----

void ZUM_ConfigUser::Show(FILE* out) const {
    if (!out) return;
    // Passwords are shown only as set or not set, so the output can go to a console or log without
    // revealing them. A new password setting should be printed through this helper too.
    auto secret = [](const char* password) { return password[0] ? "(set)" : "(none)"; };
    std::fprintf(out, "Configuration file:        %s\n", m_configFileName);
    std::fprintf(out, "Product type:              %" PRIu32 "\n", GetProductType());
    std::fprintf(out, "Configuration version:     %s\n", m_savedProductVersion);
    std::fprintf(out, "E-mail enabled:            %d\n", m_enableEmail);
    std::fprintf(out, "E-mail server:             %s:%u\n", m_emailServer, unsigned(m_emailServerPort));
    std::fprintf(out, "E-mail account:            %s\n", m_emailAccount);
    std::fprintf(out, "E-mail password:           %s\n", secret(m_emailPassword));
    std::fprintf(out, "E-mail sender:             %s\n", m_emailAddress);
    std::fprintf(out, "E-mail login, security:    %d, %" PRIu32 "\n", m_emailLogin, m_emailSecureConnect);
    std::fprintf(out, "ODBC enabled:              %d\n", m_enableOdbc);
    std::fprintf(out, "ODBC data source:          %s\n", m_odbcDataSource);
    std::fprintf(out, "ODBC user:                 %s\n", m_odbcUser);
    std::fprintf(out, "ODBC password:             %s\n", secret(m_odbcPassword));
    std::fprintf(out, "Server user:               %s\n", m_serverUserName);
    std::fprintf(out, "Server password:           %s\n", secret(m_serverPassword));
    std::fprintf(out, "Server control port:       %u\n", unsigned(m_serverControlPort));
    std::fprintf(out, "Connect host:              %s:%u\n", m_connectHostName,
                 unsigned(m_connectControlPort));
    std::fprintf(out, "Connect user:              %s\n", m_connectUserName);
    std::fprintf(out, "Connect password:          %s\n", secret(m_connectPassword));
    std::fprintf(out, "Report files kept:         %" PRIu32 "\n", m_maxReportFiles);
    std::fprintf(out, "Reports kept in database:  %" PRIu32 "\n", m_maxReportsInDatabase);
    // From here on larger lists appear only as counts; the advanced options are the exception and
    // are printed one by one.
    std::fprintf(out, "Keyboard shortcuts:        %" PRIu32 "\n", m_keyboardShortcuts.Count());
    // Follows the stored order, including names that are not in the default table. A field without
    // a text value prints as blank, since passing null to %s is undefined.
    for (const ZOA_Field* field = m_advancedOptions.GetHead(); field; field = field->GetNext())
        std::fprintf(out, "Option %-40s %s\n", field->GetName(), field->GetValue() ? field->GetValue() : "");
    std::fprintf(out, "Global rules:              %" PRIu32 "\n", m_rules.GetRuleCount());
    std::fprintf(out, "Server user accounts:      %" PRIu32 "\n", m_userList.Count());
    std::fprintf(out, "Network drives:            %" PRIu32 "\n", m_netDisks.Count());
}
