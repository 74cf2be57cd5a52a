// The product's user configuration: defaults, the tables of shortcuts, key descriptions and
// advanced options, the stored form with its flags, copies, and "DupConf" in a real keyed store
// file, including files that cannot be read whole.
#include "DupCommandFixture.h"
#include "TestSupport.h"
#include "ZOA_DupConfigUser.h"
#include "ZOA_Report.h"
#include "ZUM_Config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace dupconfiguser_test {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may stop being valid once the environment changes.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (old) m_old = old;
        setenv(name, value, 1);
    }
    // Restores the state found at construction even when the test body has itself changed or unset
    // the variable, as ConstructorDefaults does.
    ~ScopedEnv() {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name, m_old;
    // Tells a variable that was unset from one that was set to an empty string; m_old is empty in
    // both cases, but the first must be unset again.
    bool m_had;
};

// The stored form as text lines, so that a difference shows where it is.
std::vector<std::string> StoredBytes(ZOA_DupConfigUser& user) {
    // Two steps: the configuration fills a form object, and the form then writes itself into the
    // sink as lines. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    ZOA_ConfigObj form("DupConf");
    EXPECT_EQ(user.Serialize(&form), 1);
    std::vector<std::string> lines;
    norv::VectorLineSink sink(&lines);
    EXPECT_EQ(form.Serialize(sink), 1);
    return lines;
}

// Compares two stored forms line by line and names the first difference.
void ExpectSameStoredForm(ZOA_DupConfigUser& a, ZOA_DupConfigUser& b) {
    const std::vector<std::string> x = StoredBytes(a), y = StoredBytes(b);
    // Stops at the end of the shorter form. When one form is merely the beginning of the other,
    // the loop finds nothing and the size check below it fails instead.
    for (size_t i = 0; i < x.size() && i < y.size(); ++i)
        if (x[i] != y[i]) {
            ADD_FAILURE() << "line " << i << ": " << x[i] << " | " << y[i];
            return;
        }
    EXPECT_EQ(x.size(), y.size());
}

// Walks the linked fields from the head, so the names come back in stored order. Plain value
// fields are skipped, which lets the tests check the order of the parts alone.
std::vector<std::string> ChildNames(ZOA_ConfigObj& obj) {
    std::vector<std::string> names;
    for (ZOA_Field* f = obj.GetHead(); f; f = f->GetNext())
        if (f->IsObject()) names.push_back(f->GetName());
    return names;
}

// Collects the entries with ".bak-" in their name. A directory that cannot be opened gives an
// empty list, just like one without copies, and readdir promises no order, so the tests rely on
// the number of names.
std::vector<std::string> Backups(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name).find(".bak-") != std::string::npos) names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// A configuration with something in every part.
void FillEveryPart(ZOA_DupConfigUser& user) {
    // The checks here are fatal but leave only this function, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to avoid going on with a half-filled configuration. The defaults go
    // in first, and the single changed option after them.
    ASSERT_EQ(user.InitDefaultAdvancedOptions(user.GetProductType()), 1);
    ASSERT_EQ(user.SetAdvancedOption("Show Main Toolbar", 0), 1);
    uint32_t id = 0;
    ZOA_DupCommand rich(&user);
    ASSERT_NO_FATAL_FAILURE(dupcommand_fixture::FillRichCommand(rich));
    // Three commands are added and the first is deleted again, leaving two. Later lookups by
    // number and the stored form are thus exercised on a list that has had a deletion, not just on
    // a freshly filled one.
    ASSERT_EQ(user.GetCommandList()->AddCommand("First", &id), 1);
    ASSERT_EQ(user.GetCommandList()->AddCommand(&rich, &id), 1);
    ASSERT_EQ(user.GetCommandList()->AddCommand("Third", &id), 1);
    ASSERT_EQ(user.GetCommandList()->DeleteCommand("First"), 1);

    ZOA_SearchRuleList rules(&user);
    dupcommand_fixture::AddFixtureRule(&rules, ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_GT, "5 MB");
    ASSERT_EQ(user.GetCustomRules()->AddRuleList("Big files", &rules), 1);

    // The job, share, monitor and sound are created with new and handed to their lists, and
    // nothing here deletes them. The rich command and the rule list above are locals that end with
    // this function.
    auto* job = new ZOA_PeriodicJob();
    job->SetJobName("Nightly");
    job->SetTimeValue(3);
    ASSERT_EQ(user.GetPeriodicJobs()->AddJob(job), 1);
    auto* share = new ZOA_NetShareInfo();
    share->SetShareName("//srv/share");
    share->SetPassword("share-secret");
    ASSERT_EQ(user.GetNetShares()->AddShare(share), 1);
    auto* monitor = new ZOA_SpaceMon();
    monitor->SetPath("/srv");
    ASSERT_EQ(user.GetSpaceMonitors()->AddMonitor(monitor), 1);
    ASSERT_EQ(user.GetSoundList()->AddSound(new ZOA_Sound(1, 1, "done.oga", "Done")), 1);
    // One plain field and one nested object, so that both shapes of custom configuration must
    // survive storing and copying.
    user.GetCustomConfigs()->AddField("Window", "left");
    user.GetCustomConfigs()->AddConfigObj("Panel")->AddField("Width", uint32_t(300));
    user.SetEmailPassword("mail-secret");
    // Differs from the 100 that InitDefConfig sets, so a copied value can be told from a default.
    user.SetMaxReportFiles(12);
}

TEST(DupConfigUserTest, ConstructorDefaults) {
    // Must come before the configuration, whose constructor takes the initial password from the
    // environment. That one value becomes both the server and the connect password.
    ScopedEnv password("NORVALE_INITIAL_PASSWORD", "first-run");
    ZUM_Config config(ZUM_PRODUCT_DESKTOP);
    ZOA_DupConfigUser user(&config, nullptr);
    ASSERT_TRUE(user.IsValid());
    EXPECT_STREQ(user.GetServerUserName(), "admin");
    EXPECT_STREQ(user.GetConnectUserName(), "admin");
    EXPECT_STREQ(user.GetServerPassword(), "first-run");
    EXPECT_STREQ(user.GetConnectPassword(), "first-run");
    EXPECT_STREQ(user.GetConnectHostName(), "localhost");
    // The expected port is the server product's, although this configuration is built for the
    // desktop: it is the port to connect to, not one of its own.
    EXPECT_EQ(user.GetConnectControlPort(), ZUM_GetControlPort(ZUM_PRODUCT_SERVER));
    EXPECT_STREQ(user.GetReportsDirectory(), "");
    EXPECT_EQ(user.GetCommandCount(), 0u);
    // With the variable gone the initial password is empty, which shows that it is read at each
    // call and that no built-in password stands behind it.
    unsetenv("NORVALE_INITIAL_PASSWORD");
    EXPECT_EQ(ZOA_DupConfigUser::GetInitialPassword(), "");
}

TEST(DupConfigUserTest, ProductTables) {
    ZUM_Config desktop(ZUM_PRODUCT_DESKTOP);
    ZOA_DupConfigUser user(&desktop, nullptr);
    // Twenty slots are more than either table needs, 14 rows for the desktop and 11 for the
    // server, so the full reads below are not cut short.
    tagZUM_ADVANCED_OPTION options[20];
    uint32_t count = 0;
    // A buffer smaller than the table still counts as success. With room for 5 of the 14 rows the
    // call returns 1 and sets count to 5, the number of rows written, not the size of the table.
    ASSERT_EQ(user.GetDefaultAdvancedOptions(ZUM_PRODUCT_DESKTOP, options, 5, &count), 1);
    ASSERT_EQ(count, 5u);
    const char* firstFive[] = {"Show Main Toolbar", "Save Last GUI Layout", "Enable Windows Shell Extension",
                               "Auto-Close Successfully Completed Tasks",
                               "Show Confirmation Dialog on Close"};
    const int firstValues[] = {1, 0, 1, 1, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(options[i].name, firstFive[i]);
        EXPECT_EQ(options[i].defaultValue, firstValues[i]);
    }
    ASSERT_EQ(user.GetDefaultAdvancedOptions(ZUM_PRODUCT_DESKTOP, options, 20, &count), 1);
    EXPECT_EQ(count, 14u);
    EXPECT_STREQ(options[13].name, "Enable Crash Log File");
    ASSERT_EQ(user.GetDefaultAdvancedOptions(ZUM_PRODUCT_SERVER, options, 20, &count), 1);
    EXPECT_EQ(count, 11u);
    // The row at index 2 is "Enable Windows Shell Extension" for the desktop but another option
    // here, so an option must be identified by its name and not by its position.
    EXPECT_STREQ(options[2].name, "Process System Files");

    // Mixes known numbers with gaps inside the range (7, 9, 14), the number just past 23, zero and
    // the largest value. Unknown numbers must give an empty string; a null pointer would fail the
    // comparison.
    const struct {
        uint32_t key;
        const char* text;
    } keys[] = {{1, "Start Search Operation"},
                {7, ""},
                {9, ""},
                {14, ""},
                {12, "Edit Search Command"},
                {22, "Exit Norvale"},
                {23, "Schedule Periodic Search Jobs"},
                {24, ""},
                {0, ""},
                {0xFFFFFFFFu, ""}};
    for (const auto& k : keys)
        EXPECT_STREQ(user.GetKeyDescription(k.key), k.text) << k.key;

    // With reset the shortcuts are exactly the table's rows.
    ASSERT_EQ(user.ValidateShortcuts(ZUM_PRODUCT_DESKTOP, 1), 1);
    EXPECT_EQ(user.GetKeyboardShortcuts()->Count(), 15u);
    ZOA_KeyCommand* key = nullptr;
    ASSERT_EQ(user.GetKeyboardShortcuts()->GetItem("Ctrl+D", &key), 1);
    EXPECT_EQ(key->GetCmdId(), 19u);
    // The product argument picks the table, whatever product the configuration was built for.
    // Reset empties the list first: 15 desktop rows followed by 19 server rows leave 19, not 34,
    // and the desktop's "Ctrl+D" is gone.
    ASSERT_EQ(user.ValidateShortcuts(ZUM_PRODUCT_SERVER, 1), 1);
    EXPECT_EQ(user.GetKeyboardShortcuts()->Count(), 19u);
    ASSERT_EQ(user.GetKeyboardShortcuts()->GetItem("Del", &key), 1);
    EXPECT_EQ(key->GetCmdId(), 16u);
    EXPECT_EQ(user.GetKeyboardShortcuts()->GetItem("Ctrl+D", &key), 0);
}

TEST(DupConfigUserTest, InitDefConfigMakesTheDefaultProfileOnce) {
    norv::test::ScopedHome home;
    norv::test::TempDir userHome;
    // The default profile takes the home directory as its input, so HOME points to a temporary
    // directory and the expected path is known.
    ScopedEnv homeVar("HOME", userHome.path().c_str());
    ZUM_Config config(ZUM_PRODUCT_DESKTOP);
    ZOA_DupConfigUser user(&config, nullptr);
    // Values are put in beforehand so that the checks after InitDefConfig prove a reset and not
    // just an untouched new object.
    user.SetLayoutId(4);
    user.GetNetShares()->AddShare(new ZOA_NetShareInfo());
    user.GetCustomConfigs()->AddField("x", "y");
    ASSERT_EQ(user.InitDefConfig(&config), 1);
    EXPECT_EQ(user.GetLayoutId(), 0u);
    EXPECT_EQ(user.GetNetShares()->Count(), 0u);
    EXPECT_EQ(user.GetCustomConfigs()->GetFieldCount(), 0u);
    EXPECT_EQ(user.GetAdvancedOption("Show Main Toolbar"), 1);
    EXPECT_EQ(user.GetKeyboardShortcuts()->Count(), 15u);
    EXPECT_EQ(user.GetMaxReportFiles(), 100u);
    EXPECT_EQ(user.GetServerControlPort(), config.GetControlPort());
    ASSERT_EQ(user.GetCommandCount(), 1u);
    ZOA_DupCommand* profile = nullptr;
    ASSERT_EQ(user.GetCommand("Default Profile", &profile), 1);
    EXPECT_EQ(dupcommand_fixture::InputsOf(*profile),
              (std::vector<std::pair<uint32_t, std::string>>{{0, userHome.path()}}));
    // A repeated call must leave one profile, not two.
    ASSERT_EQ(user.InitDefConfig(&config), 1);
    EXPECT_EQ(user.GetCommandCount(), 1u);

    // The server product gets its 19 shortcuts but no default profile, so its command list stays
    // empty.
    ZUM_Config server(ZUM_PRODUCT_SERVER);
    ZOA_DupConfigUser serverUser(&server, nullptr);
    ASSERT_EQ(serverUser.InitDefConfig(&server), 1);
    EXPECT_EQ(serverUser.GetCommandCount(), 0u);
    EXPECT_EQ(serverUser.GetKeyboardShortcuts()->Count(), 19u);
}

TEST(DupConfigUserTest, StoredFormWritesOnlyWhatIsThere) {
    ZUM_Config config(ZUM_PRODUCT_SERVER);
    ZOA_DupConfigUser user(&config, nullptr);
    ZOA_ConfigObj form("DupConf");
    ASSERT_EQ(user.Serialize(&form), 1);
    // The command list is written even when it holds no commands, and it is then the last object.
    // The six parts named below are left out while empty, so a reader must accept a form without
    // them.
    std::vector<std::string> children = ChildNames(form);
    EXPECT_EQ(children.back(), "CommandList");
    for (const char* part :
         {"SoundList", "PeriodicJobs", "NetShares", "CustomRules", "SpaceMonitors", "CustomConfigs"})
        EXPECT_FALSE(form.IsFieldExists(part)) << part;

    ASSERT_NO_FATAL_FAILURE(FillEveryPart(user));
    ZOA_ConfigObj full("DupConf");
    ASSERT_EQ(user.Serialize(&full), 1);
    children = ChildNames(full);
    // Takes the last seven objects, the command list and the six optional parts, and fixes their
    // order. Objects stored before them are not compared.
    const std::vector<std::string> tail(children.end() - 7, children.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"CommandList", "SoundList", "PeriodicJobs", "NetShares",
                                              "CustomRules", "SpaceMonitors", "CustomConfigs"}));
}

TEST(DupConfigUserTest, EveryPartSurvivesTheStoredFormCloneAndSetConfig) {
    ZUM_Config config(ZUM_PRODUCT_SERVER);
    ZOA_DupConfigUser user(&config, nullptr);
    ASSERT_NO_FATAL_FAILURE(FillEveryPart(user));

    ZOA_ConfigObj form("DupConf");
    ASSERT_EQ(user.Serialize(&form), 1);
    ZOA_DupConfigUser copy(&config, nullptr);
    ASSERT_EQ(copy.Deserialize(&config, &form, ZOA_DUPCONF_ALL), 1);
    // Comparing stored forms covers everything Serialize writes, but a field it forgot would be
    // missing on both sides. The command and the mail password are therefore also compared
    // directly.
    ExpectSameStoredForm(copy, user);
    ZOA_DupCommand *a = nullptr, *b = nullptr;
    ASSERT_EQ(user.GetCommand(uint32_t(1), &a), 1);
    ASSERT_EQ(copy.GetCommand(uint32_t(1), &b), 1);
    dupcommand_fixture::ExpectSameCommand(*a, *b);
    EXPECT_STREQ(copy.GetEmailPassword(), "mail-secret");

    ZOA_DupConfigUser* clone = user.Clone(&config);
    ASSERT_NE(clone, nullptr);
    ExpectSameStoredForm(*clone, user);
    EXPECT_STREQ(clone->GetConfigFileName(), ""); // a copy saves nothing by itself
    // The caller owns the clone and releases it with Destroy, not with delete.
    clone->Destroy();

    // Without flag 4 the commands stay, without 0x2000 the monitors, without 0x40 the custom
    // configurations.
    ZOA_DupConfigUser target(&config, nullptr);
    uint32_t id = 0;
    ASSERT_EQ(target.GetCommandList()->AddCommand("Mine", &id), 1);
    target.GetSpaceMonitors()->AddMonitor(new ZOA_SpaceMon());
    target.GetCustomConfigs()->AddField("Mine", "1");
    // 0x3 has only the two lowest bits set, so the tests for 4, 0x40 and 0x2000 all give zero and
    // those parts of the target stay. The periodic job and the report limit of 12 still come
    // across.
    ASSERT_EQ(target.SetConfig(&config, &user, 0x3), 1);
    EXPECT_EQ(target.GetCommandCount(), 1u);
    EXPECT_EQ(target.IsCommandExists("Mine"), 1);
    ZOA_SpaceMon* kept = nullptr;
    ASSERT_EQ(target.GetSpaceMonitors()->GetItemByPos(0, &kept), 1);
    // Source and target both hold one monitor, so the count alone proves nothing. The empty path
    // shows that it is the target's own and not the source's "/srv".
    EXPECT_STREQ(kept->GetPath(), "");
    EXPECT_EQ(target.GetSpaceMonitors()->Count(), 1u);
    EXPECT_TRUE(target.GetCustomConfigs()->IsFieldExists("Mine"));
    EXPECT_EQ(target.GetPeriodicJobs()->Count(), 1u);
    EXPECT_EQ(target.GetMaxReportFiles(), 12u);
    // With all flags the parts are replaced, not merged: the target's "Mine" command and field
    // must be gone for the two forms to match.
    ASSERT_EQ(target.SetConfig(&config, &user, ZOA_DUPCONF_ALL), 1);
    ExpectSameStoredForm(target, user);
}

TEST(DupConfigUserTest, CloneThatCannotBeFilledGivesNothing) {
    ZUM_Config config(ZUM_PRODUCT_SERVER);
    ZOA_DupConfigUser user(&config, nullptr);
    ASSERT_NO_FATAL_FAILURE(FillEveryPart(user));
    ZOA_DupCommand* command = nullptr;
    ASSERT_EQ(user.GetCommand(uint32_t(1), &command), 1);
    ZOA_SearchRule* rule = nullptr;
    ASSERT_EQ(command->GetSearchRules()->GetRuleList()->GetHeadItem(&rule), 1);
    // The rule is changed in place inside the source, giving it a type that cannot be read back.
    // Clone must then return null, not a configuration with parts missing, so its callers have to
    // check for null.
    rule->SetRuleType(999);
    norv::ReportCapture capture;
    EXPECT_EQ(user.Clone(&config), nullptr);
}

class DupConfFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = m_dir / "dupconf.kvx";
        m_user.SetConfigFileName(m_path.c_str());
    }
    // A "DupConf" file written from a form changed by edit.
    template <class Edit> void WriteStoredForm(ZOA_DupConfigUser& from, Edit edit) {
        // Saves the form directly with the store key, not through SaveConfig, so a test can put
        // contents on disk that the configuration would not write itself. A failed ASSERT inside
        // edit leaves only the lambda and the file is still saved, which is why callers wrap the
        // whole call.
        ZOA_ConfigObj form(ZOA_DUP_CONFIG_OBJECT);
        ASSERT_EQ(from.Serialize(&form), 1);
        edit(form);
        uint32_t error = 0;
        ASSERT_EQ(form.Save(m_path.c_str(), ZOA_GetDck(), &error), 1) << error;
    }

    norv::test::ScopedHome m_home;
    norv::test::TempDir m_dir;
    std::string m_path;
    // Declared before m_user, which is built with its address: members are constructed in this
    // order and destroyed in reverse.
    ZUM_Config m_config{ZUM_PRODUCT_DESKTOP};
    ZOA_DupConfigUser m_user{&m_config, nullptr};
};

TEST_F(DupConfFileTest, SaveAndLoadKeepEveryField) {
    ASSERT_NO_FATAL_FAILURE(FillEveryPart(m_user));
    ASSERT_EQ(m_user.SetAdvancedOption("Enable Crash Log File", 1), 1);
    ASSERT_EQ(m_user.SaveConfig(), 1);
    const std::string bytes = norv::test::ReadFile(m_path);
    // Created under another name on purpose: after loading it is called "DupConf", so the name
    // comes from the file.
    ZOA_ConfigObj raw("x");
    uint32_t error = 0;
    ASSERT_EQ(raw.Load(m_path.c_str(), ZOA_GetDck(), &error), 1);
    EXPECT_STREQ(raw.GetName(), "DupConf");

    ZOA_DupConfigUser loaded(&m_config, nullptr);
    loaded.SetConfigFileName(m_path.c_str());
    // This load has no cause to save: the file carries the current version and already has a
    // sound. An older version or a missing sound list would rewrite it, as later tests show.
    ASSERT_EQ(loaded.LoadConfig(&m_config, &error), 1);
    EXPECT_EQ(error, 0u);
    ExpectSameStoredForm(loaded, m_user);
    ZOA_DupCommand *a = nullptr, *b = nullptr;
    ASSERT_EQ(m_user.GetCommand(uint32_t(1), &a), 1);
    ASSERT_EQ(loaded.GetCommand(uint32_t(1), &b), 1);
    dupcommand_fixture::ExpectSameCommand(*a, *b);
    char reports[ZOA_MAX_PATH];
    ASSERT_EQ(ZOA_GetReportsDir(reports, sizeof reports), 1);
    EXPECT_STREQ(loaded.GetReportsDirectory(), reports);
    // The crash log option was switched on before saving, and loading acts on it by opening the
    // log.
    EXPECT_EQ(loaded.GetCrashLog()->IsOpen(), 1);
    EXPECT_EQ(norv::test::ReadFile(m_path), bytes); // nothing saved by the load
    EXPECT_TRUE(Backups(m_dir.path()).empty());
}

TEST_F(DupConfFileTest, MissingFileAndEmptyName) {
    uint32_t error = 0;
    norv::ReportCapture capture;
    EXPECT_EQ(m_user.LoadConfig(&m_config, &error), 0);
    EXPECT_EQ(error, ZOA_ERR_CONFIG_NOT_FOUND);
    // A missing file is an ordinary first start, so it is signalled by the result and the error
    // code without any report.
    EXPECT_EQ(capture.Count(), 0u);
    m_user.SetConfigFileName("");
    // An empty file name means there is nowhere to save, and SaveConfig counts that as success.
    // Clones rely on the same rule.
    EXPECT_EQ(m_user.SaveConfig(), 1);
    EXPECT_FALSE(norv::test::FileExists(m_path));
}

TEST_F(DupConfFileTest, OtherVersionIsSavedAgainOnceAndKeptAsACopy) {
    ASSERT_NO_FATAL_FAILURE(FillEveryPart(m_user));
    ASSERT_NO_FATAL_FAILURE(WriteStoredForm(m_user, [](ZOA_ConfigObj& form) {
        // The old field is removed first so that the form holds a single version, the foreign one
        // that makes the load save again.
        form.DeleteField("SavedProductVersion");
        form.AddField("SavedProductVersion", "15.0.1");
    }));
    const std::string before = norv::test::ReadFile(m_path);
    ZOA_DupConfigUser loaded(&m_config, nullptr);
    loaded.SetConfigFileName(m_path.c_str());
    ASSERT_EQ(loaded.LoadConfig(&m_config), 1);
    const std::string after = norv::test::ReadFile(m_path);
    EXPECT_NE(after, before);
    ASSERT_EQ(Backups(m_dir.path()).size(), 1u);
    // The copy must hold the bytes from before the rewrite, so it has to be made before the file
    // is saved.
    EXPECT_EQ(norv::test::ReadFile(loaded.GetLastBackupFile()), before);
    EXPECT_EQ(loaded.GetCommandCount(), 2u);

    // The rewrite stored the current version, so a second load changes nothing and the number of
    // copies stays at one.
    ZOA_DupConfigUser again(&m_config, nullptr);
    again.SetConfigFileName(m_path.c_str());
    ASSERT_EQ(again.LoadConfig(&m_config), 1);
    EXPECT_EQ(norv::test::ReadFile(m_path), after);
    EXPECT_EQ(Backups(m_dir.path()).size(), 1u);
}

TEST_F(DupConfFileTest, DefaultSoundsOfTheDesktopAreSaved) {
    // The stored configuration has no sounds and is otherwise unedited, so the added default
    // sounds are the reason for the save seen below.
    ASSERT_NO_FATAL_FAILURE(WriteStoredForm(m_user, [](ZOA_ConfigObj&) {}));
    const std::string before = norv::test::ReadFile(m_path);
    ASSERT_EQ(m_user.LoadConfig(&m_config), 1);
    EXPECT_GT(m_user.GetSoundList()->Count(), 0u);
    EXPECT_NE(norv::test::ReadFile(m_path), before);
}

TEST_F(DupConfFileTest, UnreadableCommandListFailsLoudlyAndIsNeverOverwritten) {
    ASSERT_NO_FATAL_FAILURE(FillEveryPart(m_user));
    // An old version (which would be saved at once) whose command list holds a command that this
    // build cannot read.
    ASSERT_NO_FATAL_FAILURE(WriteStoredForm(m_user, [](ZOA_ConfigObj& form) {
        form.DeleteField("SavedProductVersion");
        form.AddField("SavedProductVersion", "15.0.1");
        ZOA_ConfigObj* list = nullptr;
        ASSERT_EQ(form.GetField("CommandList", &list), 1);
        ZOA_ConfigObj* bad = list->AddConfigObj("Future");
        bad->AddField("Id", uint32_t(8));
        // The unknown rule type sits three objects below the command, so the failure has to travel
        // up through the rules and the command to the list and then to LoadConfig.
        bad->AddConfigObj("SearchRules")
            ->AddConfigObj("Rules")
            ->AddConfigObj("0")
            ->AddField("RuleType", uint32_t(999));
    }));
    const std::string before = norv::test::ReadFile(m_path);
    ZOA_DupConfigUser loaded(&m_config, nullptr);
    loaded.SetConfigFileName(m_path.c_str());
    norv::ReportCapture capture;
    EXPECT_EQ(loaded.LoadConfig(&m_config), 0);
    EXPECT_TRUE(
        capture.Contains("ZOA_DupConfigUser::Deserialize: Cannot deserialize command list", ZOA_LEVEL_ERROR));
    EXPECT_TRUE(capture.Contains("could not be read whole - " + m_path, ZOA_LEVEL_ERROR));
    // The foreign version alone would cause a save. Saving after a failed read would write a
    // configuration without these commands, so the failure must take precedence.
    EXPECT_EQ(norv::test::ReadFile(m_path), before);
    ASSERT_EQ(Backups(m_dir.path()).size(), 1u);
    EXPECT_EQ(norv::test::ReadFile(loaded.GetLastBackupFile()), before);

    // Whatever the caller does next, the copy keeps the profiles.
    ASSERT_EQ(loaded.InitDefConfig(&m_config), 1);
    ASSERT_EQ(loaded.SaveConfig(), 1);
    EXPECT_EQ(norv::test::ReadFile(loaded.GetLastBackupFile()), before);
}

TEST_F(DupConfFileTest, DamagedFileFailsLoudlyAndIsKept) {
    ASSERT_NO_FATAL_FAILURE(FillEveryPart(m_user));
    ASSERT_EQ(m_user.SaveConfig(), 1);
    std::string bytes = norv::test::ReadFile(m_path);
    // XOR with a nonzero value always changes the byte. In a file of 1000 bytes, for instance, it
    // is the one at index 500.
    bytes[bytes.size() / 2] ^= 0x5A;
    norv::test::WriteFile(m_path, bytes);
    ZOA_DupConfigUser loaded(&m_config, nullptr);
    loaded.SetConfigFileName(m_path.c_str());
    norv::ReportCapture capture;
    uint32_t error = 0;
    EXPECT_EQ(loaded.LoadConfig(&m_config, &error), 0);
    EXPECT_EQ(error, ZOA_ERR_CONFIG_CORRUPT);
    EXPECT_TRUE(capture.Contains("The user configuration is damaged - " + m_path, ZOA_LEVEL_ERROR));
    EXPECT_EQ(norv::test::ReadFile(m_path), bytes);
    ASSERT_EQ(Backups(m_dir.path()).size(), 1u);
    EXPECT_EQ(norv::test::ReadFile(loaded.GetLastBackupFile()), bytes);
    // Read, found damaged, and copied: only now may the caller replace it.
    EXPECT_EQ(loaded.MayReplaceStoredFile(), 1);
    // A second failing load keeps a second copy rather than replacing the first.
    EXPECT_EQ(loaded.LoadConfig(&m_config, &error), 0);
    EXPECT_EQ(Backups(m_dir.path()).size(), 2u);
}

// A file that was not read, or whose copy could not be kept, may never be replaced: the load
// says why, and a configuration kept in memory only saves nothing over it.
TEST_F(DupConfFileTest, FileNotReadOrNotCopiedMayNotBeReplaced) {
    ASSERT_NO_FATAL_FAILURE(FillEveryPart(m_user));
    ASSERT_EQ(m_user.SaveConfig(), 1);
    const std::string good = norv::test::ReadFile(m_path);
    std::string damaged = good;
    damaged[damaged.size() / 2] ^= 0x5A;
    struct Case {
        const char* what;
        const std::string* bytes;
        mode_t fileMode;
        mode_t dirMode;
        const char* problem;
    };
    // In the first case the file may be written but not read, in a directory that allows new
    // files. In the second the file can be read and written, but the directory accepts no new
    // entry, so no copy can be made. Either way the stored bytes could still be destroyed.
    const Case cases[] = {
        {"unreadable", &good, 0200, 0700, "it cannot be read (Permission denied)"},
        {"damaged, no copy", &damaged, 0600, 0500,
         "it is damaged and no copy of it could be kept (Permission denied)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        norv::test::WriteFile(m_path, *c.bytes);
        ASSERT_EQ(chmod(m_path.c_str(), c.fileMode), 0);
        ASSERT_EQ(chmod(m_dir.path().c_str(), c.dirMode), 0);
        {
            // Permission bits do not bind a superuser, so the load and the save run within the
            // scope of this object, which ends before the modes are put back.
            norv::test::ObeyPermissions obey;
            ZOA_DupConfigUser loaded(&m_config, nullptr);
            loaded.SetConfigFileName(m_path.c_str());
            norv::ReportCapture capture;
            EXPECT_EQ(loaded.LoadConfig(&m_config), 0);
            EXPECT_EQ(loaded.MayReplaceStoredFile(), 0);
            EXPECT_STREQ(loaded.GetLoadProblem(), c.problem);
            // After this call SaveConfig returns 0 and reports an error, unlike the empty file
            // name, where saving nothing counts as success.
            loaded.KeepInMemoryOnly(loaded.GetLoadProblem());
            EXPECT_EQ(loaded.SaveConfig(), 0);
            EXPECT_TRUE(capture.Contains("The user configuration is not saved - " + m_path, ZOA_LEVEL_ERROR));
        }
        // The modes are restored before the checks, since the first case's file cannot be read
        // otherwise, and the next case has to write the file again.
        ASSERT_EQ(chmod(m_dir.path().c_str(), 0700), 0);
        ASSERT_EQ(chmod(m_path.c_str(), 0600), 0);
        EXPECT_EQ(norv::test::ReadFile(m_path), *c.bytes);
        EXPECT_TRUE(Backups(m_dir.path()).empty());
    }
}

TEST_F(DupConfFileTest, DroppedPartsAreReportedCopiedAndNotSavedOver) {
    ASSERT_NO_FATAL_FAILURE(FillEveryPart(m_user));
    ASSERT_NO_FATAL_FAILURE(WriteStoredForm(m_user, [](ZOA_ConfigObj& form) {
        form.DeleteField("SavedProductVersion");
        form.AddField("SavedProductVersion", "15.0.1");
        ZOA_ConfigObj* rules = nullptr;
        ASSERT_EQ(form.GetField("CustomRules", &rules), 1);
        // The broken entry joins the good "Big files" list in the same part. One bad entry drops
        // the whole part, so the count checked below is 0 and not 1.
        rules->AddConfigObj("Broken")->AddField("RuleType", uint32_t(999));
    }));
    const std::string before = norv::test::ReadFile(m_path);
    ZOA_DupConfigUser loaded(&m_config, nullptr);
    loaded.SetConfigFileName(m_path.c_str());
    norv::ReportCapture capture;
    // Unlike an unreadable command list, lost custom rules do not fail the load: it returns 1 with
    // the commands and jobs in place. The result alone does not show the loss; the error report
    // does.
    ASSERT_EQ(loaded.LoadConfig(&m_config), 1);
    EXPECT_TRUE(
        capture.Contains("ZOA_DupConfigUser::Deserialize: Cannot deserialize custom rules", ZOA_LEVEL_ERROR));
    EXPECT_EQ(loaded.GetCustomRules()->Count(), 0u);
    EXPECT_EQ(loaded.GetCommandCount(), 2u);
    EXPECT_EQ(loaded.GetPeriodicJobs()->Count(), 1u);
    // The foreign version would normally cause a save, but that would make the loss of the rules
    // permanent, so the file stays as it was and a copy is kept beside it.
    EXPECT_EQ(norv::test::ReadFile(m_path), before);
    ASSERT_EQ(Backups(m_dir.path()).size(), 1u);
}

} // namespace dupconfiguser_test
