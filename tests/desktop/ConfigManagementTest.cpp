// The configuration from the main window (offscreen): back-up and restore through the real file
// choosers and the keyed store, with and without stored passwords, refusals of foreign files, a
// restore while a search runs, and the file-manager action switched by the advanced options.
#include "desktop/ZOA_DupGui.h"
#include "support/GuiTestApp.h"
#include "support/MainWindowSetup.h"
#include "support/TestSupport.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/config/ZUM_Config.h"
#include "zum/config/ZUM_ShellExtension.h"
#include "zum/records/ZOA_ClsModuleList.h"
#include "zum/records/ZOA_SoundList.h"
#include "zum/rules/ZOA_SearchRule.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"
#include "zum/rules/ZOA_SearchRuleSet.h"
#include "zumgui/text/GuiMessage.h"
#include "zumgui/window/ZOA_ClsPluginsDlg.h"
#include "zumgui/window/ZOA_SoundListDlg.h"
#include "zumgui/window/ZUM_OptionsDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

using norv::test::ChooseInFileDialog;
using norv::test::ReadFile;
using norv::test::ScopedHome;
using norv::test::TempDir;
using norv::test::WhenModalOf;
using norv::test::WriteFile;

// Answers questions with a fixed button and everything else with Ok; keeps "Title: text".
class Answers {
public:
    explicit Answers(int question) : m_question(question) {
        // The hook holds a pointer to this object and reads m_question at the moment a box is
        // raised, so SetQuestion changes the answer to later boxes without installing anything
        // again.
        norv::SetMessageHook([this](norv::MessageKind kind, const QString& title, const QString& text) {
            m_messages.append(title + ": " + text);
            // The stop prompt of a running search is matched by its words as well, so it gets the
            // chosen button even when it is not raised as a Question.
            // RestoreDuringASearchStopsItFirst depends on this to say No first and Yes later.
            if (kind == norv::MessageKind::Question || text.contains("do you want to stop"))
                return m_question;
            return int(QMessageBox::Ok);
        });
    }
    // An empty function takes the hook away before the members go; otherwise the next box would
    // call into a destroyed object.
    ~Answers() { norv::SetMessageHook({}); }
    void SetQuestion(int answer) { m_question = answer; }
    const QStringList& Messages() const { return m_messages; }

private:
    int m_question;
    QStringList m_messages;
};

class ConfigManagementTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the window opens and inside the scoped home, so the action file of the shell
        // extension lands under the test's own directory;
        // FileManagerSwitchWritesAndRemovesTheDesktopAction checks that path. The last argument
        // replaces a value already in the environment.
        setenv("XDG_DATA_HOME", (m_home.path() + "/data").c_str(), 1);
        ASSERT_NO_FATAL_FAILURE(norv::test::OpenMainWindow(&m_gui));
    }
    void TearDown() override {
        norv::test::CloseMainWindow(&m_gui);
        unsetenv("XDG_DATA_HOME");
    }
    // Asks the window on each call instead of keeping a pointer, so checks made after a restore
    // look at the configuration the window uses by then.
    ZOA_DupConfigUser* User() { return m_gui->GetUserConfig(); }
    void SetPasswords() {
        User()->SetEmailPassword("mail-secret-1");
        User()->SetOdbcPassword("odbc-secret-2");
        User()->SetConnectPassword("connect-secret-3");
    }
    // The chooser's answer is arranged first because BackupConfiguration opens the dialog itself
    // and returns after it. The success message is looked for in the whole history of answers, so
    // use a fresh Answers for each back-up, or an earlier message would satisfy the check. It is
    // an EXPECT because GoogleTest's ASSERT macros do not compile in a function that returns a
    // value.
    std::string Backup(Answers& answers, const std::string& name = "backup.kvx") {
        const std::string file = m_tree / name;
        ChooseInFileDialog("Export Configuration", {QString::fromStdString(file)});
        m_gui->BackupConfiguration();
        EXPECT_TRUE(answers.Messages().contains("Message: Product configuration exported."))
            << answers.Messages().join("|").toStdString();
        return file;
    }
    void Restore(const std::string& file) {
        ChooseInFileDialog("Import Configuration", {QString::fromStdString(file)});
        m_gui->RestoreConfiguration();
    }

    ScopedHome m_home;
    TempDir m_tree;
    std::unique_ptr<ZOA_DupGui> m_gui;
};

TEST_F(ConfigManagementTest, BackupIsPrivateAndLeavesOutPasswordsUnlessAsked) {
    SetPasswords();
    // Both answers run against the same passwords: Yes puts them into the file, No leaves them
    // out. The file name carries the number, so the second run cannot read the first one's output.
    for (int include : {0, 1}) {
        SCOPED_TRACE(include);
        Answers answers(include ? QMessageBox::Yes : QMessageBox::No);
        const std::string file = Backup(answers, "backup" + std::to_string(include) + ".kvx");
        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        // The mask drops the file type bits: a regular file with mode 0100600 gives 0600, readable
        // and writable by its owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // Searching the raw bytes finds a password wherever it was written, not just in its own
        // field. The run with include 1 must find the same strings, which shows that the search
        // would notice them.
        const std::string bytes = ReadFile(file);
        for (const char* secret : {"mail-secret-1", "odbc-secret-2", "connect-secret-3"})
            EXPECT_EQ(bytes.find(secret) != std::string::npos, include == 1) << secret;
        ZOA_ConfigObj stored("UserConfig");
        uint32_t error = 0;
        ASSERT_TRUE(stored.Load(file.c_str(), ZOA_GetDck(), &error)) << error;
        char text[64] = {};
        ASSERT_TRUE(stored.GetField("OdbcPassword", text, sizeof text));
        EXPECT_STREQ(text, include ? "odbc-secret-2" : "");
        ASSERT_TRUE(stored.GetField("EmailAccount", text, sizeof text)); // other fields stay
    }
}

TEST_F(ConfigManagementTest, RestoreBringsBackTheProfilesOfTheBackup) {
    Answers answers(QMessageBox::No);
    const std::string file = Backup(answers);
    // Added after the back-up, so it tells a replaced list from a merged one: it must be gone
    // after the restore, while Default Profile must be there.
    ASSERT_TRUE(User()->GetCommandList()->AddCommand("Made After The Backup", nullptr));
    ASSERT_TRUE(User()->IsCommandExists("Made After The Backup"));
    Restore(file);
    EXPECT_TRUE(answers.Messages().contains("Message: Product configuration imported."));
    EXPECT_FALSE(User()->IsCommandExists("Made After The Backup"));
    EXPECT_TRUE(User()->IsCommandExists("Default Profile"));
}

TEST_F(ConfigManagementTest, RestoreRefusesFilesOfAnotherKindOrProduct) {
    ASSERT_TRUE(User()->GetCommandList()->AddCommand("Kept", nullptr));
    struct Case {
        const char* name;
        int fileType; // -1: field missing
        int productType;
        const char* expected;
    };
    // The first row varies the product, the second the kind, and the third has no kind at all;
    // these are refused for their content. The last cannot be loaded, which gives a different
    // message.
    const Case cases[] = {
        {"other-product.kvx", 1011, int(ZUM_PRODUCT_SERVER), "The specified configuration file is invalid."},
        {"other-kind.kvx", 1012, int(ZUM_PRODUCT_DESKTOP), "The specified configuration file is invalid."},
        {"no-kind.kvx", -1, int(ZUM_PRODUCT_DESKTOP), "The specified configuration file is invalid."},
        {"not-a-store.kvx", 0, 0, "Error loading configuration file - "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = m_tree / c.name;
        // A product of 0 marks the row that is written as plain text, so a row meant as a real
        // store needs a nonzero product.
        if (c.productType == 0) {
            WriteFile(file, "plain text, no configuration");
        } else {
            ZOA_ConfigObj obj("UserConfig");
            // Skipping the field matters: cast to uint32_t, -1 would be stored as 4294967295, a
            // wrong kind instead of a missing one.
            if (c.fileType >= 0) obj.AddField("FileType", uint32_t(c.fileType));
            obj.AddField("ProductType", uint32_t(c.productType));
            obj.AddConfigObj("CommandList");
            uint32_t error = 0;
            ASSERT_TRUE(obj.Save(file.c_str(), ZOA_GetDck(), &error));
        }
        // New for each file, so messages of an earlier row cannot affect this one. The refusal is
        // expected in the captured reports at error level, and the profile added at the start must
        // survive it.
        Answers answers(QMessageBox::No);
        norv::ReportCapture reports;
        Restore(file);
        EXPECT_TRUE(reports.Contains(c.expected, ZOA_LEVEL_ERROR));
        EXPECT_FALSE(answers.Messages().contains("Message: Product configuration imported."));
        EXPECT_TRUE(User()->IsCommandExists("Kept"));
    }
}

TEST_F(ConfigManagementTest, RestoreDuringASearchStopsItFirst) {
    Answers answers(QMessageBox::No);
    const std::string file = Backup(answers);
    // Five contents of 60 files each over ten directories: file 7 goes to d7/f7 and is filled with
    // 'c', as 7 % 5 is 2. The search has to be still running at the checks below.
    for (int i = 0; i < 300; ++i)
        WriteFile(m_tree / ("d" + std::to_string(i % 10) + "/f" + std::to_string(i)),
                  std::string(4096, char('a' + i % 5)));
    ZOA_DupCommand* profile = nullptr;
    ASSERT_TRUE(User()->GetCommand("Default Profile", &profile));
    profile->GetInputs()->Clear();
    profile->AddInputDir(m_tree.path().c_str());
    m_gui->SetStartedWithoutEditor(1);
    ASSERT_TRUE(m_gui->StartSearch(profile));
    ASSERT_TRUE(m_gui->IsSearchRunning());
    // Refusing to stop leaves both the search and the configuration alone.
    ASSERT_TRUE(User()->GetCommandList()->AddCommand("Made During The Search", nullptr));
    // No file is arranged for the chooser: with the answer No the call must end at the stop
    // prompt, before a chooser opens.
    m_gui->RestoreConfiguration();
    EXPECT_TRUE(m_gui->IsSearchRunning());
    EXPECT_TRUE(User()->IsCommandExists("Made During The Search"));
    answers.SetQuestion(QMessageBox::Yes);
    Restore(file);
    EXPECT_FALSE(m_gui->IsSearchRunning());
    EXPECT_TRUE(answers.Messages().contains("Message: Product configuration imported."));
    EXPECT_FALSE(User()->IsCommandExists("Made During The Search"));
    EXPECT_EQ(m_gui->GetReport()->GetDupSetCount(), 0u);
}

// The clock of the age rules, held at its first reading until the test lets it go.
struct RuleClockGate {
    std::mutex mutex;
    // Serves both directions: the classifier's thread signals entered to the test, and the
    // releasing thread signals released to the classifier. The flags are shared between these
    // threads and belong under mutex.
    std::condition_variable changed;
    bool armed = false; // the search's own readings pass
    bool entered = false;
    bool released = false;
};
// The rule clock is set as a plain function, which cannot carry state, so the gate is reached
// through this pointer. It must be set before the clock is installed and cleared after the clock
// is removed.
RuleClockGate* g_gate = nullptr;

uint64_t GatedRuleClock() {
    std::unique_lock lock(g_gate->mutex);
    if (g_gate->armed && !g_gate->entered) {
        g_gate->entered = true;
        g_gate->changed.notify_all();
        // The wait gives up the mutex while it blocks, so the releasing thread can take it. The
        // predicate covers spurious wake-ups and a release that came before the wait.
        g_gate->changed.wait(lock, [] { return g_gate->released; });
    }
    return ZOA_GetAbsTime();
}

// The classifier of the search's report is held inside its first file (the custom rules read the
// clock) while the configuration is restored: restoring replaces those rules and frees the sets,
// so the classifier and the feeder must be stopped first, and nothing reads freed memory.
TEST_F(ConfigManagementTest, RestoreStopsTheClassifierOfTheSearchBeforeFreeingWhatItReads) {
    Answers answers(QMessageBox::No);
    const std::string file = Backup(answers);
    // 40 pairs: a/f7 and b/f7 both hold "content 7", and no other number gives that text, so 40
    // sets must come out.
    for (int i = 0; i < 40; ++i)
        for (const char* copy : {"a", "b"})
            WriteFile(m_tree / (std::string(copy) + "/f" + std::to_string(i)),
                      "content " + std::to_string(i));
    ZOA_SearchRuleFactory factory(User(), 1);
    std::unique_ptr<ZOA_SearchRule> rule(factory.CreateRule(ZOA_RULE_KIND_CREATION_AGE));
    ASSERT_NE(rule, nullptr);
    rule->SetOperator(ZOA_RULE_OP_GE);
    std::string why;
    // An age of at least 0 days holds for files written a moment ago, and testing it makes the
    // rule read the clock, where the gate waits.
    ASSERT_EQ(rule->SetValueText("0 DAYS", &why), 1) << why;
    ASSERT_EQ(User()->GetCustomRules()->AddRuleList("Aged", &factory, rule.get()), 1);
    QComboBox* modes = m_gui->GetClsModeCombo();
    modes->setCurrentIndex(modes->findData(QVariant::fromValue(qulonglong(ZOA_CLS_MODE_RULES))));

    RuleClockGate gate;
    g_gate = &gate;
    norv::SetRuleClock(&GatedRuleClock);
    ASSERT_NO_FATAL_FAILURE(norv::test::StartDefaultSearch(m_gui.get(), m_tree.path()));
    // The first classification must be over before the gate is armed; otherwise it would be held
    // instead of the second one.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return m_gui->GetSearchesFinished() == 1 &&
                   m_gui->GetClassifier()->GetProcessStatus() != ZOA_STATUS_RUNNING;
        },
        60000));
    ASSERT_EQ(m_gui->GetReport()->GetDupSetCount(), 40u);
    {
        std::lock_guard lock(gate.mutex);
        gate.armed = true;
    }
    // The search's sets classified again, as after a removal.
    ASSERT_EQ(m_gui->ClassifyDupSets(), 1);
    {
        std::unique_lock lock(gate.mutex);
        ASSERT_TRUE(gate.changed.wait_for(lock, std::chrono::seconds(30), [&] { return gate.entered; }));
    }
    EXPECT_EQ(m_gui->GetClassifier()->GetProcessStatus(), ZOA_STATUS_RUNNING);
    // Let the classifier go a while after the restore began; a restore that waits for it ends then.
    std::thread releaser([&] {
        // Restore keeps the test's own thread busy, so the release has to come from another one.
        // Releasing before the call would let the classifier run on and could hide a restore that
        // does not wait for it.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::lock_guard lock(gate.mutex);
        gate.released = true;
        gate.changed.notify_all();
    });
    Restore(file);
    releaser.join();
    // No thread may still be in GatedRuleClock when g_gate becomes null and the gate leaves the
    // stack.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_gui->GetClassifier()->GetProcessStatus() != ZOA_STATUS_RUNNING; }, 30000));
    norv::SetRuleClock(nullptr);
    g_gate = nullptr;
    EXPECT_TRUE(answers.Messages().contains("Message: Product configuration imported."));
    EXPECT_EQ(m_gui->GetReport()->GetDupSetCount(), 0u);
}

TEST_F(ConfigManagementTest, FileManagerSwitchWritesAndRemovesTheDesktopAction) {
    Answers answers(QMessageBox::No);
    const std::string action = norv::ShellExtensionPath(ZUM_PRODUCT_DESKTOP);
    ASSERT_EQ(action.rfind(m_home.path() + "/data/file-manager/actions/", 0), 0u) << action;
    auto toggle = [&](bool on) {
        WhenModalOf<ZUM_OptionsDlg>([on](ZUM_OptionsDlg* options) {
            auto* check = qobject_cast<QCheckBox*>(options->FindOption("Enable Windows Shell Extension"));
            ASSERT_NE(check, nullptr);
            check->setChecked(on);
            options->accept();
        });
        m_gui->AdvancedOptions();
    };
    toggle(false); // on by default, never written: turning it off is quietly fine
    EXPECT_EQ(User()->GetAdvancedOption("Enable Windows Shell Extension"), 0);
    toggle(true);
    EXPECT_EQ(User()->GetAdvancedOption("Enable Windows Shell Extension"), 1);
    const std::string text = ReadFile(action);
    EXPECT_NE(text.find("Type=Action\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Name=Find Duplicates ...\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" -shell %f\n"), std::string::npos) << text;
    EXPECT_NE(text.find("MimeTypes=inode/directory;"), std::string::npos) << text;
    toggle(false);
    struct stat st {};
    EXPECT_NE(stat(action.c_str(), &st), 0);
    EXPECT_TRUE(answers.Messages().isEmpty()) << answers.Messages().join("|").toStdString();
}

// A data directory that may not be written: the warning, and the option reads off again.
TEST_F(ConfigManagementTest, FileManagerSwitchWithoutPermissionWarnsAndStaysOff) {
    norv::test::ObeyPermissions obey;
    Answers answers(QMessageBox::No);
    const std::string data = m_home.path() + "/data";
    ::mkdir(data.c_str(), 0700);
    ASSERT_EQ(::chmod(data.c_str(), 0500), 0);
    // The option is on by default; starting from off makes the tick in the dialog a real change.
    User()->SetAdvancedOption("Enable Windows Shell Extension", 0);
    WhenModalOf<ZUM_OptionsDlg>([](ZUM_OptionsDlg* options) {
        qobject_cast<QCheckBox*>(options->FindOption("Enable Windows Shell Extension"))->setChecked(true);
        options->accept();
    });
    m_gui->AdvancedOptions();
    ::chmod(data.c_str(), 0700);
    EXPECT_EQ(User()->GetAdvancedOption("Enable Windows Shell Extension"), 0);
    EXPECT_TRUE(
        answers.Messages().contains("Error: Not enough permissions to enable the shell extension.\nStart "
                                    "the program as Administrator and try again."))
        << answers.Messages().join("|").toStdString();
}

} // namespace

namespace {

// The layout on screen goes into a back-up (and the store) only when the user asked to keep it.
TEST_F(ConfigManagementTest, TheLayoutIsKeptOnlyWithItsOption) {
    for (int keep : {0, 1}) {
        SCOPED_TRACE(keep);
        Answers answers(QMessageBox::No);
        // Back to 0 in each pass, so that layout 2, set by InitLayout, can reach the file only
        // through the option.
        User()->SetLayoutId(0);
        User()->SetAdvancedOption("Save Last GUI Layout", keep);
        m_gui->InitLayout(2);
        const std::string file = Backup(answers, "layout" + std::to_string(keep) + ".kvx");
        ZOA_ConfigObj stored("UserConfig");
        uint32_t error = 0;
        ASSERT_TRUE(stored.Load(file.c_str(), ZOA_GetDck(), &error));
        // 99 is neither of the expected values, so a GetField that wrote nothing would show.
        uint32_t layout = 99;
        ASSERT_TRUE(stored.GetField("LayoutId", &layout));
        EXPECT_EQ(layout, keep ? 2u : 0u);
    }
}

} // namespace

namespace {

// The sounds dialog edits a copy: Cancel keeps the old list, Ok takes the change.
TEST_F(ConfigManagementTest, SoundChangesCountOnlyOnOk) {
    if (User()->GetSoundList()->Count() == 0) {
        ASSERT_TRUE(User()->GetSoundList()->Init(nullptr));
    }
    ZOA_Sound* started = nullptr;
    ASSERT_TRUE(User()->GetSoundList()->GetSound(ZOA_SOUND_STARTED, &started));
    // Cancel is tried first and must leave this value alone, so it still holds for the Ok pass:
    // starting from 1, the passes expect 1 and then 0.
    const int before = started->IsEnabled();
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        WhenModalOf<ZOA_SoundListDlg>([accept](ZOA_SoundListDlg* sounds) {
            // The check after the dialog depends on the first row being the sound
            // ZOA_SOUND_STARTED.
            QTreeWidgetItem* row = sounds->GetView()->topLevelItem(0);
            ASSERT_NE(row, nullptr);
            row->setCheckState(0, row->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            if (accept)
                sounds->accept();
            else
                sounds->reject();
        });
        m_gui->NotificationSounds();
        // Fetched again because Ok takes over the edited copy, after which the old pointer may no
        // longer belong to the list.
        ASSERT_TRUE(User()->GetSoundList()->GetSound(ZOA_SOUND_STARTED, &started));
        EXPECT_EQ(started->IsEnabled(), accept ? !before : before);
    }
}

TEST_F(ConfigManagementTest, ManagePluginsOpensThePluginsDialogOnTheLiveConfiguration) {
    Answers answers(QMessageBox::No);
    QString title;
    int rows = -1;
    WhenModalOf<ZOA_ClsPluginsDlg>([&](ZOA_ClsPluginsDlg* plugins) {
        title = plugins->windowTitle();
        rows = plugins->GetView()->topLevelItemCount();
        plugins->reject();
    });
    m_gui->ManagePlugins();
    EXPECT_EQ(title, "Classification Plugins");
    EXPECT_EQ(rows, int(User()->GetPluginList()->Count()));
    EXPECT_TRUE(answers.Messages().isEmpty()) << answers.Messages().join("|").toStdString();
}

} // namespace
