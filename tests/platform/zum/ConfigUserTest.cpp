// The platform user configuration: defaults and advanced options, every field through the stored
// form and through the keyed store file, shortcuts, copies, and what Show leaves out.
#include "support/GoldenForm.h"
#include "support/TestSupport.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zum/config/ZUM_Config.h"
#include "zum/config/ZUM_MgmConfigUser.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <type_traits>
#include <vector>

// Copying by constructor or assignment is ruled out at compile time. Content moves between objects
// through SetContent or the stored form, as the tests below do.
static_assert(!std::is_copy_constructible_v<ZUM_MgmConfigUser> &&
              !std::is_copy_assignable_v<ZUM_MgmConfigUser>);

namespace {

// Gives every plain member a value that no default has.
void FillEveryConfigUserField(ZUM_ConfigUser& u) {
    u.SetFirstStart(1001);
    // The low 32 bits hold only the 2, so a path that cuts the value to 32 bits would return 2 and
    // fail the comparison. SetTotalSpace below uses the same pattern with 40.
    u.SetSaveTime(0x1234567800000000ull + 2);
    // Values above 2147483647 do not fit a signed 32-bit integer, so a conversion to signed text
    // or a range check on the way would show. The ports above 32767 do the same for 16 bits.
    u.SetMaxLogMessage(3000000003u);
    u.SetErrorMode(3000000004u);
    u.SetDebugLevel(3000000005u);
    u.SetCheckFreeMemory(3000000006u);
    u.SetMinFreeMemory(3000000007u);
    u.SetCheckDiskSpace(3000000008u);
    u.SetMinDiskSpace(3000000009u);
    u.SetMaxTotalErrors(3000000010u);
    u.SetMaxConsErrors(3000000011u);
    u.SetMaxBatchTasks(3000000012u);
    u.SetMaxActiveTasks(3000000013u);
    u.SetConnectMode(3000000014u);
    u.SetProxyServer("proxyserver-15");
    u.SetProxyPort(uint16_t(40016));
    // A switch is given 1017 instead of 1 to show that the number is kept as it is and not reduced
    // to 0 or 1.
    u.SetEnableEmail(1017);
    u.SetEmailServer("emailserver-18");
    u.SetEmailServerPort(uint16_t(40019));
    u.SetEmailAccount("emailaccount-20");
    u.SetEmailPassword("emailpassword-21");
    u.SetEmailAddress("emailaddress-22");
    u.SetEmailConnectMode(3000000023u);
    u.SetEmailSecureConnect(3000000024u);
    u.SetEmailLogin(1025);
    u.SetEnableOdbc(1026);
    u.SetOdbcDataSource("odbcdatasource-27");
    u.SetOdbcUser("odbcuser-28");
    u.SetOdbcPassword("odbcpassword-29");
    u.SetMaxReportFiles(3000000030u);
    u.SetMaxReportsInDatabase(3000000031u);
    u.SetMaxExcelLevels(3000000032u);
    u.SetMaxExcelLevelItems(3000000033u);
    u.SetCsvReportsDelimiter(3000000034u);
    u.SetReportsDateFormat(3000000035u);
    u.SetSaveCategories(1036);
    u.SetSaveCompressedReports(1037);
    u.SetTotalTasks(3000000038u);
    u.SetTotalFiles(3000000039u);
    u.SetTotalSpace(0x1234567800000000ull + 40);
    u.SetDiskSpaceError(3000000041u);
    u.SetDiskSpaceWarning(3000000042u);
    u.SetSaveErrorLog(1043);
    u.SetErrorLogDirectory("errorlogdirectory-44");
    u.SetSaveTaskLog(1045);
    u.SetTaskLogDirectory("tasklogdirectory-46");
    u.SetSaveMessageLog(1047);
    u.SetMessageLogDirectory("messagelogdirectory-48");
    u.SetSendErrorNotifications(1049);
    u.SetErrorNotificationsAddress("errornotificationsaddress-50");
    u.SetSendStatusNotifications(1051);
    u.SetStatusNotificationsAddress("statusnotificationsaddress-52");
    u.SetSendStatusReports(1053);
    u.SetStatusReportsInterval(3000000054u);
    u.SetStatusReportsAddress("statusreportsaddress-55");
    u.SetGuiGeometry("guigeometry-56");
    u.SetLayoutId(3000000057u);
    u.SetLastCatMode(3000000058u);
    u.SetLastRepFormat(3000000059u);
    u.SetLastRepMode(3000000060u);
    u.SetChartTextColor(3000000061u);
    u.SetChartLineColor(3000000062u);
    u.SetChartFillColor(3000000063u);
    u.SetChartGridColor(3000000064u);
    u.SetChartBorderColor(3000000065u);
    u.SetChartBackgroundColor(3000000066u);
    u.SetSearchColumns(3000000067u);
    u.SetCurrentCommandId(3000000068u);
    u.SetServerUserName("serverusername-69");
    u.SetServerPassword("serverpassword-70");
    u.SetServerControlPort(uint16_t(40071));
    u.SetServerLogonMode(3000000072u);
    u.SetEnableOsLogon(1073);
    u.SetWebAccessPort(uint16_t(40074));
    u.SetEnableWebServer(1075);
    u.SetConnectHostName("connecthostname-76");
    u.SetConnectUserName("connectusername-77");
    u.SetConnectPassword("connectpassword-78");
    u.SetConnectControlPort(uint16_t(40079));
}

// The reading half of FillEveryConfigUserField, in the same order and with the same numbers. It
// uses EXPECT throughout, so one run names every field that was lost. The save time is included,
// which means that a caller who has saved the configuration must put the filled value back first,
// because SaveConfig replaces it.
void ExpectEveryConfigUserField(const ZUM_ConfigUser& c) {
    EXPECT_EQ(c.GetFirstStart(), 1001);
    EXPECT_EQ(c.GetSaveTime(), 0x1234567800000000ull + 2);
    EXPECT_EQ(c.GetMaxLogMessage(), 3000000003u);
    EXPECT_EQ(c.GetErrorMode(), 3000000004u);
    EXPECT_EQ(c.GetDebugLevel(), 3000000005u);
    EXPECT_EQ(c.GetCheckFreeMemory(), 3000000006u);
    EXPECT_EQ(c.GetMinFreeMemory(), 3000000007u);
    EXPECT_EQ(c.GetCheckDiskSpace(), 3000000008u);
    EXPECT_EQ(c.GetMinDiskSpace(), 3000000009u);
    EXPECT_EQ(c.GetMaxTotalErrors(), 3000000010u);
    EXPECT_EQ(c.GetMaxConsErrors(), 3000000011u);
    EXPECT_EQ(c.GetMaxBatchTasks(), 3000000012u);
    EXPECT_EQ(c.GetMaxActiveTasks(), 3000000013u);
    EXPECT_EQ(c.GetConnectMode(), 3000000014u);
    EXPECT_STREQ(c.GetProxyServer(), "proxyserver-15");
    EXPECT_EQ(c.GetProxyPort(), uint16_t(40016));
    EXPECT_EQ(c.GetEnableEmail(), 1017);
    EXPECT_STREQ(c.GetEmailServer(), "emailserver-18");
    EXPECT_EQ(c.GetEmailServerPort(), uint16_t(40019));
    EXPECT_STREQ(c.GetEmailAccount(), "emailaccount-20");
    EXPECT_STREQ(c.GetEmailPassword(), "emailpassword-21");
    EXPECT_STREQ(c.GetEmailAddress(), "emailaddress-22");
    EXPECT_EQ(c.GetEmailConnectMode(), 3000000023u);
    EXPECT_EQ(c.GetEmailSecureConnect(), 3000000024u);
    EXPECT_EQ(c.GetEmailLogin(), 1025);
    EXPECT_EQ(c.GetEnableOdbc(), 1026);
    EXPECT_STREQ(c.GetOdbcDataSource(), "odbcdatasource-27");
    EXPECT_STREQ(c.GetOdbcUser(), "odbcuser-28");
    EXPECT_STREQ(c.GetOdbcPassword(), "odbcpassword-29");
    EXPECT_EQ(c.GetMaxReportFiles(), 3000000030u);
    EXPECT_EQ(c.GetMaxReportsInDatabase(), 3000000031u);
    EXPECT_EQ(c.GetMaxExcelLevels(), 3000000032u);
    EXPECT_EQ(c.GetMaxExcelLevelItems(), 3000000033u);
    EXPECT_EQ(c.GetCsvReportsDelimiter(), 3000000034u);
    EXPECT_EQ(c.GetReportsDateFormat(), 3000000035u);
    EXPECT_EQ(c.GetSaveCategories(), 1036);
    EXPECT_EQ(c.GetSaveCompressedReports(), 1037);
    EXPECT_EQ(c.GetTotalTasks(), 3000000038u);
    EXPECT_EQ(c.GetTotalFiles(), 3000000039u);
    EXPECT_EQ(c.GetTotalSpace(), 0x1234567800000000ull + 40);
    EXPECT_EQ(c.GetDiskSpaceError(), 3000000041u);
    EXPECT_EQ(c.GetDiskSpaceWarning(), 3000000042u);
    EXPECT_EQ(c.GetSaveErrorLog(), 1043);
    EXPECT_STREQ(c.GetErrorLogDirectory(), "errorlogdirectory-44");
    EXPECT_EQ(c.GetSaveTaskLog(), 1045);
    EXPECT_STREQ(c.GetTaskLogDirectory(), "tasklogdirectory-46");
    EXPECT_EQ(c.GetSaveMessageLog(), 1047);
    EXPECT_STREQ(c.GetMessageLogDirectory(), "messagelogdirectory-48");
    EXPECT_EQ(c.GetSendErrorNotifications(), 1049);
    EXPECT_STREQ(c.GetErrorNotificationsAddress(), "errornotificationsaddress-50");
    EXPECT_EQ(c.GetSendStatusNotifications(), 1051);
    EXPECT_STREQ(c.GetStatusNotificationsAddress(), "statusnotificationsaddress-52");
    EXPECT_EQ(c.GetSendStatusReports(), 1053);
    EXPECT_EQ(c.GetStatusReportsInterval(), 3000000054u);
    EXPECT_STREQ(c.GetStatusReportsAddress(), "statusreportsaddress-55");
    EXPECT_STREQ(c.GetGuiGeometry(), "guigeometry-56");
    EXPECT_EQ(c.GetLayoutId(), 3000000057u);
    EXPECT_EQ(c.GetLastCatMode(), 3000000058u);
    EXPECT_EQ(c.GetLastRepFormat(), 3000000059u);
    EXPECT_EQ(c.GetLastRepMode(), 3000000060u);
    EXPECT_EQ(c.GetChartTextColor(), 3000000061u);
    EXPECT_EQ(c.GetChartLineColor(), 3000000062u);
    EXPECT_EQ(c.GetChartFillColor(), 3000000063u);
    EXPECT_EQ(c.GetChartGridColor(), 3000000064u);
    EXPECT_EQ(c.GetChartBorderColor(), 3000000065u);
    EXPECT_EQ(c.GetChartBackgroundColor(), 3000000066u);
    EXPECT_EQ(c.GetSearchColumns(), 3000000067u);
    EXPECT_EQ(c.GetCurrentCommandId(), 3000000068u);
    EXPECT_STREQ(c.GetServerUserName(), "serverusername-69");
    EXPECT_STREQ(c.GetServerPassword(), "serverpassword-70");
    EXPECT_EQ(c.GetServerControlPort(), uint16_t(40071));
    EXPECT_EQ(c.GetServerLogonMode(), 3000000072u);
    EXPECT_EQ(c.GetEnableOsLogon(), 1073);
    EXPECT_EQ(c.GetWebAccessPort(), uint16_t(40074));
    EXPECT_EQ(c.GetEnableWebServer(), 1075);
    EXPECT_STREQ(c.GetConnectHostName(), "connecthostname-76");
    EXPECT_STREQ(c.GetConnectUserName(), "connectusername-77");
    EXPECT_STREQ(c.GetConnectPassword(), "connectpassword-78");
    EXPECT_EQ(c.GetConnectControlPort(), uint16_t(40079));
}

// Fills the embedded records and lists with one entry each, passwords included.
void FillConfigUserRecords(ZUM_ConfigUser& u) {
    // Must come before SetAdvancedOption below, which changes options that exist and refuses
    // unknown names instead of adding them.
    u.InitDefaultAdvancedOptions(u.GetProductType());
    u.GetErrorLogOptions()->SetFormat(5);
    u.GetTaskLogOptions()->SetHistory(7);
    u.GetMessageLogOptions()->SetMode(2);
    u.GetErrorNotificationsOptions()->SetSubject("Errors on <host>");
    u.GetStatusNotificationsOptions()->SetFormat(1);
    u.GetStatusReportsOptions()->SetFlags(0x40);
    u.ValidateShortcut(ZOA_KEYCMD_START, "F9", 1);
    u.ValidateShortcut(ZOA_KEYCMD_EXIT, "Ctrl+Q", 1);
    u.SetAdvancedOption("Enable Crash Log File", 1);
    // The module, and likewise the account and the disk further down, is handed to its list and
    // not deleted here. Nothing may free it afterwards while the list still uses it.
    auto* module = new ZOA_ClsModuleInfo();
    module->SetModuleName("Camera Classification Plugin");
    module->SetFileName("camera.xml");
    u.GetPluginList()->AddModule(module);
    // The field name is the description and the value is the tag number as text;
    // GetExifTagDescription(37500) must later find "Maker Note" by that number.
    u.GetExifTags()->AddField("Maker Note", "37500");
    // Here the path itself is the field name and the value stays empty, since the list is asked
    // only whether a name exists.
    u.GetExcludeDirs()->AddField("/home/user/.cache", "");
    ZOA_SearchRuleFactory factory(&u, 1);
    ZOA_SearchRule* rule = nullptr;
    // The list makes the rule through the factory and returns a pointer to it, so the value has to
    // be set afterwards on the rule in the list. The text is parsed at that point, and a refusal
    // puts its reason in why.
    ASSERT_EQ(u.GetRules()->AddRule(&factory, ZOA_RULE_KIND_EXTENSION, &rule), 1);
    std::string why;
    ASSERT_EQ(rule->SetValueText("tmp", &why), 1) << why;
    u.GetRules()->SetRuleLogic(ZOA_RULE_LOGIC_AND);
    auto* account = new ZOA_ZumUser();
    account->SetUserId(1);
    account->SetUserName("operator");
    account->SetPassword("account-secret");
    u.GetUserList()->AddUser(account);
    auto* disk = new ZOA_NetDisk();
    disk->SetDiskId(3);
    disk->SetShareName("//nas/backup");
    disk->SetDriveLetter("/mnt/backup");
    disk->SetPassword("disk-secret");
    u.GetNetDisks()->AddDisk(disk);
}

// Checks the records written by FillConfigUserRecords and a few defaults that it leaves alone.
// Lookups that fill a pointer use ASSERT, because the pointer stays null when the entry is missing
// and the next line follows it.
void ExpectConfigUserRecords(ZUM_ConfigUser& c) {
    EXPECT_EQ(c.GetErrorLogOptions()->GetFormat(), 5u);
    EXPECT_EQ(c.GetTaskLogOptions()->GetHistory(), 7u);
    EXPECT_EQ(c.GetMessageLogOptions()->GetMode(), 2u);
    EXPECT_STREQ(c.GetErrorNotificationsOptions()->GetSubject(), "Errors on <host>");
    // Only the subject of this record was set, so its format must still be the default 9 after the
    // round trip.
    EXPECT_EQ(c.GetErrorNotificationsOptions()->GetFormat(), 9u);
    EXPECT_EQ(c.GetStatusNotificationsOptions()->GetFormat(), 1u);
    EXPECT_EQ(c.GetStatusReportsOptions()->GetFlags(), 0x40u);
    ASSERT_EQ(c.GetKeyboardShortcuts()->Count(), 2u);
    ZOA_KeyCommand* key = nullptr;
    ASSERT_EQ(c.GetKeyboardShortcuts()->GetItem("Ctrl+Q", &key), 1);
    EXPECT_EQ(key->GetCmdId(), ZOA_KEYCMD_EXIT);
    EXPECT_EQ(c.IsKeyboardShortcutExists(ZOA_KEYCMD_START), 1);
    EXPECT_EQ(c.GetAdvancedOption("Enable Crash Log File"), 1);
    // Never set by the fill function: it comes from InitDefaultAdvancedOptions and shows that the
    // options around the changed one are carried as well.
    EXPECT_EQ(c.GetAdvancedOption("Show Main Toolbar"), 1);
    EXPECT_EQ(c.GetPluginList()->IsModuleExists("Camera Classification Plugin"), 1);
    EXPECT_STREQ(c.GetExifTagDescription(37500), "Maker Note");
    EXPECT_EQ(c.GetExcludeDirs()->IsFieldExists("/home/user/.cache"), 1);
    ASSERT_EQ(c.GetRules()->GetRuleCount(), 1u);
    EXPECT_EQ(c.GetRules()->GetRuleLogic(), ZOA_RULE_LOGIC_AND);
    ZOA_SearchRule* rule = nullptr;
    // The rule's id was given by the list and is not known here, so it is taken from the first
    // entry and then used for the lookup.
    ASSERT_EQ(c.GetRules()->GetRule(c.GetRules()->GetRuleList()->GetHead()->GetId(), &rule), 1);
    EXPECT_EQ(rule->GetRuleType(), ZOA_RULE_KIND_EXTENSION);
    EXPECT_EQ(rule->GetValueText(), "tmp");
    ZOA_ZumUser* account = nullptr;
    ASSERT_EQ(c.GetUserList()->GetUser("operator", &account), 1);
    EXPECT_STREQ(account->GetPassword(), "account-secret");
    ZOA_NetDisk* disk = nullptr;
    ASSERT_EQ(c.GetNetDisks()->GetDisk(3u, &disk), 1);
    EXPECT_STREQ(disk->GetPassword(), "disk-secret");
    EXPECT_STREQ(disk->GetDriveLetter(), "/mnt/backup");
}

// Collects what Show prints in memory instead of a file. The buffer and size of open_memstream are
// reliable only after a flush or close, so fclose comes before they are read. The buffer must then
// be released with free, after its content has been copied.
std::string ConfigUserShowText(const ZUM_ConfigUser& user) {
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    user.Show(out);
    std::fclose(out);
    std::string result(text, size);
    std::free(text);
    return result;
}

} // namespace

// Starts from a configuration that has only been initialised, and checks its defaults, the rules
// for reading and changing advanced options, and the answers for names and numbers it does not
// know.
TEST(ConfigUser, DefaultsAndAdvancedOptions) {
    norv::test::ScopedHome home;
    ZUM_Config config(ZUM_PRODUCT_DESKTOP);
    ZUM_MgmConfigUser user(&config, nullptr);
    ASSERT_EQ(user.IsValid(), 1);
    // With no file name given, Init chooses one itself, and the next check requires it to lie
    // under the test's home directory. A later test passes a path instead.
    ASSERT_EQ(user.Init(&config, nullptr), 1);
    EXPECT_NE(std::string(user.GetConfigFileName()).find(home.path()), std::string::npos);
    EXPECT_EQ(user.GetProductType(), ZUM_PRODUCT_DESKTOP);
    EXPECT_EQ(user.GetFirstStart(), 1);
    EXPECT_EQ(user.GetMaxReportFiles(), 100u);
    EXPECT_EQ(user.GetMaxReportsInDatabase(), 1000000u);
    EXPECT_EQ(user.GetLastRepFormat(), ZOA_NO_ID);
    // This default is taken from the product configuration, so the two ports agree until the user
    // sets another.
    EXPECT_EQ(user.GetServerControlPort(), config.GetControlPort());
    EXPECT_EQ(user.GetExcludeDirs()->IsFieldExists("/proc"), 1);
    EXPECT_NE(user.GetErrorLogDirectory()[0], '\0');
    // The product's own plug-in is listed, by its file name in the plug-in folder.
    ZOA_ClsModuleInfo* plugin = nullptr;
    ASSERT_EQ(user.GetPluginList()->GetModule(ZOA_DEFAULT_CLS_PLUGIN, &plugin), 1);
    EXPECT_STREQ(plugin->GetFileName(), "default.xml");

    EXPECT_EQ(user.SetAdvancedOption("Show Main Toolbar", 0), 1);
    EXPECT_EQ(user.GetAdvancedOption("Show Main Toolbar"), 0);
    // The return value means success and is not the new state: the call that switched the option
    // off returned 1 as well. The state has to be read back separately.
    EXPECT_EQ(user.ToggleAdvancedOption("Show Main Toolbar"), 1);
    EXPECT_EQ(user.GetAdvancedOption("Show Main Toolbar"), 1);
    // The count is kept to prove that the failing calls below do not create an option under the
    // unknown name.
    uint32_t options = user.GetAdvancedOptions()->GetFieldCount();
    EXPECT_EQ(user.SetAdvancedOption("No Such Option", 1), 0);
    EXPECT_EQ(user.ToggleAdvancedOption("No Such Option"), 0);
    EXPECT_EQ(user.SetAdvancedOption(nullptr, 1), 0);
    // An empty name reads as 0, the same answer as for an option that is switched off.
    EXPECT_EQ(user.GetAdvancedOption(""), 0);
    EXPECT_EQ(user.GetAdvancedOptions()->GetFieldCount(), options);
    ZOA_Field* field = nullptr;
    ASSERT_EQ(user.GetAdvancedOptions()->GetFieldByName("Show Main Toolbar", &field), 1);
    // Options are stored as text fields holding "0" or "1", although they are set and read as
    // numbers.
    EXPECT_EQ(field->GetKind(), ZOA_FIELD_TEXT);
    EXPECT_STREQ(field->GetValue(), "1");

    EXPECT_STREQ(user.GetExifTagDescription(271), "Camera Make");
    // An unlisted tag gives a fixed text, not a null pointer.
    EXPECT_STREQ(user.GetExifTagDescription(999999), "Unknown");

    // The array is smaller than the list of defaults. The call fills the three places, reports
    // three and still succeeds, so a count equal to the capacity may mean that more options exist.
    tagZUM_ADVANCED_OPTION few[3];
    uint32_t count = 0;
    EXPECT_EQ(user.GetDefaultAdvancedOptions(ZUM_PRODUCT_DESKTOP, few, 3, &count), 1);
    EXPECT_EQ(count, 3u);
    EXPECT_STREQ(few[0].name, "Show Main Toolbar");

    // A managing configuration has no commands and accepts any shortcut validation.
    EXPECT_EQ(user.GetCommandCount(), 0u);
    EXPECT_EQ(user.ValidateShortcuts(ZUM_PRODUCT_DESKTOP, 1), 1);
    EXPECT_EQ(user.InitDefConfig(&config), 1);
    EXPECT_STREQ(user.GetKeyDescription(1), "");
    ZUM_Command* command = nullptr;
    EXPECT_EQ(user.GetCommandByKey("F9", &command), 0);
}

// Takes a filled configuration through all the layers: members to a form, form to bytes, bytes to
// a new form, and that form into a second object. Neither Init nor a file is involved, so a
// failure here points at the serialization itself.
TEST(ConfigUser, EveryFieldThroughTheStoredForm) {
    ZUM_Config config(ZUM_PRODUCT_DESKTOP);
    ZUM_MgmConfigUser user(&config, nullptr);
    FillEveryConfigUserField(user);
    FillConfigUserRecords(user);

    ZOA_ConfigObj written(ZUM_USER_CONFIG_OBJECT);
    ASSERT_EQ(user.Serialize(&written), 1);
    uint32_t fileType = 0, productType = 0;
    // FileType is what lets Deserialize tell a user configuration from other stored objects; a
    // form with another type is refused in a later test.
    ASSERT_EQ(written.GetField("FileType", &fileType), 1);
    EXPECT_EQ(fileType, 1011u);
    ASSERT_EQ(written.GetField("ProductType", &productType), 1);
    EXPECT_EQ(productType, ZUM_PRODUCT_DESKTOP);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(written.Serialize(bytes), 1);
    ZOA_ConfigObj received;
    ASSERT_EQ(received.Deserialize(bytes.data(), bytes.size()), 1);

    ZUM_MgmConfigUser copy(&config, nullptr);
    ASSERT_EQ(copy.Deserialize(&config, &received, 0xFFFFFFFFu), 1);
    ExpectEveryConfigUserField(copy);
    ExpectConfigUserRecords(copy);

    // Reading the same form twice gives the same lists, not doubled ones.
    ASSERT_EQ(copy.Deserialize(&config, &received, 0xFFFFFFFFu), 1);
    EXPECT_EQ(copy.GetKeyboardShortcuts()->Count(), 2u);
    EXPECT_EQ(copy.GetUserList()->Count(), 1u);
    ZOA_ConfigObj again(ZUM_USER_CONFIG_OBJECT);
    ASSERT_EQ(copy.Serialize(&again), 1);
    std::vector<uint8_t> againBytes;
    ASSERT_EQ(again.Serialize(againBytes), 1);
    // Equal bytes after two reads also cover field order and whatever the two Expect functions do
    // not look at.
    EXPECT_EQ(againBytes, bytes);
}

// The stored form byte for byte, field order and kinds included: a new configuration's defaults,
// and every field and record filled. The filled form read back writes the same form again.
TEST(ConfigUser, StoredFormMatchesTheGoldenFiles) {
    ZUM_Config config(ZUM_PRODUCT_DESKTOP);
    // Only the constructor has run, so these are the defaults it sets by itself, without those
    // that Init adds.
    ZUM_MgmConfigUser fresh(&config, nullptr);
    ZOA_ConfigObj defaults(ZUM_USER_CONFIG_OBJECT);
    ASSERT_EQ(fresh.Serialize(&defaults), 1);
    // Adding, moving or retyping a stored field changes this text, so such a change needs new
    // golden files for both the default and the filled form.
    norv::test::ExpectGoldenForm("records/user-config-defaults.txt", defaults);

    ZUM_MgmConfigUser user(&config, nullptr);
    FillEveryConfigUserField(user);
    FillConfigUserRecords(user);
    ZOA_ConfigObj filled(ZUM_USER_CONFIG_OBJECT);
    ASSERT_EQ(user.Serialize(&filled), 1);
    norv::test::ExpectGoldenForm("records/user-config-filled.txt", filled);

    ZUM_MgmConfigUser read(&config, nullptr);
    ASSERT_EQ(read.Deserialize(&config, &filled, 0xFFFFFFFFu), 1);
    ZOA_ConfigObj again(ZUM_USER_CONFIG_OBJECT);
    ASSERT_EQ(read.Serialize(&again), 1);
    EXPECT_EQ(norv::test::ConfigFormText(again), norv::test::ConfigFormText(filled));
}

// Reads three forms into one object in turn, so each step also checks what the step before left:
// MaxLogMessage goes from 55 to 77, then to 78, and stays there when the last form is refused.
TEST(ConfigUser, AbsentKeysKeepValuesAndOtherFileTypesAreRefused) {
    ZUM_MgmConfigUser user(nullptr, nullptr);
    user.SetEmailServer("smtp.example.org");
    user.SetMaxLogMessage(55);
    // This form has no FileType and is still accepted. Only a type that is present and different
    // leads to a refusal.
    ZOA_ConfigObj partial("UserConfig");
    partial.AddField("MaxLogMessage", uint32_t(77));
    ASSERT_EQ(user.Deserialize(nullptr, &partial, 0xFFFFFFFFu), 1);
    EXPECT_EQ(user.GetMaxLogMessage(), 77u);
    EXPECT_STREQ(user.GetEmailServer(), "smtp.example.org");

    // Global rules this build cannot read are dropped; the rest of the configuration still loads.
    ZOA_ConfigObj withRules("UserConfig");
    withRules.AddField("MaxLogMessage", uint32_t(78));
    // No rule kind has this number, so the rule list cannot be read. The load reports an error and
    // leaves the list empty, but still returns 1.
    withRules.AddConfigObj("Rules")->AddField("RuleType", uint32_t(9999));
    {
        norv::ReportCapture rulesCapture;
        ASSERT_EQ(user.Deserialize(nullptr, &withRules, 0xFFFFFFFFu), 1);
        EXPECT_TRUE(rulesCapture.Contains("Cannot deserialize global rules", ZOA_LEVEL_ERROR));
    }
    EXPECT_EQ(user.GetMaxLogMessage(), 78u);
    EXPECT_EQ(user.GetRules()->GetRuleCount(), 0u);

    ZOA_ConfigObj report("State");
    report.AddField("FileType", uint32_t(201));
    report.AddField("MaxLogMessage", uint32_t(1));
    norv::ReportCapture capture;
    EXPECT_EQ(user.Deserialize(nullptr, &report, 0xFFFFFFFFu), 0);
    // The refused form carried the value 1 for this field; finding 78 shows that the type is
    // checked before any field is taken over.
    EXPECT_EQ(user.GetMaxLogMessage(), 78u);
}

// Saves a filled configuration, loads it into a second object, then damages the file and tries
// again with a third.
TEST(ConfigUser, KeyedStoreFileRoundTrip) {
    norv::test::ScopedHome home;
    ZUM_Config config(ZUM_PRODUCT_DESKTOP);
    ZUM_MgmConfigUser user(&config, nullptr);
    // Init comes before the filling, so nothing it sets can replace the test values.
    ASSERT_EQ(user.Init(&config, nullptr), 1);
    FillEveryConfigUserField(user);
    FillConfigUserRecords(user);
    std::string path = user.GetConfigFileName();
    user.SetConfigFileName(path.c_str());
    ASSERT_EQ(user.SaveConfig(), 1);
    // Saving puts its own time over the filled one.
    EXPECT_NE(user.GetSaveTime(), 0x1234567800000000ull + 2);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type bits. The file holds passwords, so only its owner may read or
    // write it.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ZUM_MgmConfigUser loaded(&config, nullptr);
    ASSERT_EQ(loaded.Init(&config, path.c_str()), 1);
    uint32_t error = 0;
    ASSERT_EQ(loaded.LoadConfig(&config, &error), 1) << error;
    // Equal times mean that the stamp was set before the file was written, not after.
    EXPECT_EQ(loaded.GetSaveTime(), user.GetSaveTime());
    // Puts the filled value back, because ExpectEveryConfigUserField compares the save time too.
    loaded.SetSaveTime(0x1234567800000000ull + 2);
    ExpectEveryConfigUserField(loaded);
    ExpectConfigUserRecords(loaded);

    // A damaged file is refused and leaves the configuration as it was.
    std::string bytes = norv::test::ReadFile(path);
    // Flips a single bit in the middle, which must be enough for the file to be refused.
    bytes[bytes.size() / 2] ^= 0x40;
    norv::test::WriteFile(path, bytes);
    ZUM_MgmConfigUser fresh(&config, nullptr);
    ASSERT_EQ(fresh.Init(&config, path.c_str()), 1);
    norv::ReportCapture capture;
    EXPECT_EQ(fresh.LoadConfig(&config, &error), 0);
    EXPECT_EQ(error, ZOA_ERR_CONFIG_CORRUPT);
    // The file was saved with 3000000003 in this field, so the default 1000 shows that nothing
    // from the damaged file was taken over.
    EXPECT_EQ(fresh.GetMaxLogMessage(), 1000u);

    // An empty file name saves nothing and succeeds.
    fresh.SetConfigFileName("");
    EXPECT_EQ(fresh.SaveConfig(), 1);
}

// A key that is in use and a command that already has a key both keep what they have.
// ValidateShortcut returns 1 in those cases too, so its result does not say whether a binding was
// added; the count and the lookup do.
TEST(ConfigUser, ShortcutsKeepTheUsersBindings) {
    ZUM_MgmConfigUser user(nullptr, nullptr);
    EXPECT_EQ(user.ValidateShortcut(ZOA_KEYCMD_START, "F9", 1), 1);
    EXPECT_EQ(user.ValidateShortcut(ZOA_KEYCMD_START, "F5", 0), 1); // already has one
    EXPECT_EQ(user.ValidateShortcut(ZOA_KEYCMD_PAUSE, "F9", 0), 1); // F9 runs START
    EXPECT_EQ(user.IsKeyboardShortcutExists(ZOA_KEYCMD_PAUSE), 0);
    // Unlike a conflict, an empty key text is an error and returns 0.
    EXPECT_EQ(user.ValidateShortcut(ZOA_KEYCMD_PAUSE, "", 0), 0);
    // Of the four calls only the first added an entry: F5 was not given to START as a second key,
    // and PAUSE got none.
    ASSERT_EQ(user.GetKeyboardShortcuts()->Count(), 1u);
    EXPECT_STREQ(user.GetKeyboardShortcuts()->GetItemNameByPos(0), "F9");
    EXPECT_EQ(user.ClearShortcuts(), 1);
    EXPECT_EQ(user.GetKeyboardShortcuts()->Count(), 0u);
}

// Covers the output of Show, copying through SetContent, and how the text setters treat input that
// is too long or null.
TEST(ConfigUser, CopiesShowAndBoundedSetters) {
    ZUM_Config config(ZUM_PRODUCT_SERVER);
    // Kept on the heap so that it can be destroyed before the copy is examined.
    auto* user = new ZUM_MgmConfigUser(&config, nullptr);
    FillEveryConfigUserField(*user);
    FillConfigUserRecords(*user);
    // Replaces the filled passwords with words that can be searched for in the printed text
    // without matching another field.
    user->SetEmailPassword("mail-secret");
    user->SetOdbcPassword("odbc-secret");
    user->SetServerPassword("server-secret");
    user->SetConnectPassword("connect-secret");

    std::string shown = ConfigUserShowText(*user);
    // An ordinary field must appear first; otherwise an empty output would pass the search for
    // secrets below.
    EXPECT_NE(shown.find("emailserver-"), std::string::npos);
    for (const char* secret :
         {"mail-secret", "odbc-secret", "server-secret", "connect-secret", "account-secret", "disk-secret"})
        EXPECT_EQ(shown.find(secret), std::string::npos) << secret;

    // The copy goes through the stored form and survives its source.
    ZUM_MgmConfigUser copy(&config, nullptr);
    ASSERT_EQ(copy.SetContent(user), 1);
    // If the copy still shared lists or records with its source, the checks after this line would
    // read freed memory.
    delete user;
    EXPECT_STREQ(copy.GetOdbcPassword(), "odbc-secret");
    EXPECT_EQ(copy.GetProductType(), ZUM_PRODUCT_SERVER);
    ExpectConfigUserRecords(copy);

    std::string longText(5000, 'x');
    copy.SetEmailServer(longText.c_str());
    // The text is cut to leave room for the terminator: 259 characters fit a field of 260 bytes,
    // and 4095 fit a directory field of 4096. The 5000 given exceed both.
    EXPECT_EQ(std::strlen(copy.GetEmailServer()), 259u);
    copy.SetErrorLogDirectory(longText.c_str());
    EXPECT_EQ(std::strlen(copy.GetErrorLogDirectory()), 4095u);
    // A null pointer clears the field, so the getter returns an empty text and not the earlier
    // "proxyserver-15".
    copy.SetProxyServer(nullptr);
    EXPECT_STREQ(copy.GetProxyServer(), "");
}
