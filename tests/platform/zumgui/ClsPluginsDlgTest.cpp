// The classification plug-ins dialog on a real user configuration, the shipped plug-in folder and
// a private user plug-in folder: what it lists and shows, installing a plug-in file (refusals,
// replacing only after a yes), switching one off as the category rules see it, and removing one.
#include "support/GuiTestApp.h"
#include "support/TestSupport.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zum/classify/ZOA_ClsModule.h"
#include "zum/classify/ZOA_SearchRuleCategory.h"
#include "zum/config/ZUM_Config.h"
#include "zum/config/ZUM_MgmConfigUser.h"
#include "zum/records/ZOA_ClsModuleList.h"
#include "zum/rules/ZOA_SearchRule.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"
#include "zum/rules/ZOA_SearchRuleList.h"
#include "zumgui/window/ZOA_ClsPluginsDlg.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

using norv::test::ChooseInFileDialog;
using norv::test::FileExists;
using norv::test::MessageRecorder;
using norv::test::ReadFile;
using norv::test::ScopedHome;
using norv::test::TempDir;
using norv::test::WriteFile;

// The name under which the list knows the shipped plug-in. Its file is called default.xml, and the
// product protects both names separately.
const char* kDefault = "Default File Classification Plugin";

// Builds a plug-in with one group, one class and one rule. The arguments go into the XML
// unescaped, so they must not contain quotes, "&" or "<". The kind can be changed to get a file
// that is sound XML but has an unknown rule.
std::string PluginXml(const std::string& name, const std::string& version, const std::string& value = "JPG",
                      const std::string& kind = "EXTENSION") {
    return "<?xml version='1.0' encoding='UTF-8'?>\n<classification name='" + name + "' version='" + version +
           "' author='Tester'>\n<group name='Holiday'>\n<class name='Beach Photos'><rules><rule kind='" +
           kind + "' op='EQ'>" + value + "</rule></rules></class>\n</group>\n</classification>\n";
}

// A folder that cannot be opened gives an empty set, so a missing folder counts as empty. Hidden
// names are included, which lets a comparison with the whole set reveal leftover temporary files.
// The set also removes any dependence on the order of readdir.
std::set<std::string> Names(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

class ClsPluginsDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder of the shipped plug-ins comes from the environment. Without it the fatal
        // assertion ends SetUp, and the test framework then skips the test body.
        const char* plugins = std::getenv("NORVALE_TEST_PLUGINS");
        ASSERT_NE(plugins, nullptr);
        // The folder has to be set before the plug-in list is first asked for, since the next line
        // expects to find the shipped plug-in in it.
        m_config.SetPluginsDir(plugins);
        ASSERT_TRUE(m_user.GetPluginList()->IsModuleExists(kDefault));
        ZOA_SearchRuleCategory::Register();
        ASSERT_TRUE(ZOA_ClsModule::GetUserPluginsDir(&m_userDir, 0));
    }
    QTreeWidgetItem* Row(ZOA_ClsPluginsDlg& dialog, const QString& name) {
        // Rows are found by the exact text of the first column. The result is null when there is
        // no such row, so callers check it first.
        for (int i = 0; i < dialog.GetView()->topLevelItemCount(); ++i)
            if (dialog.GetView()->topLevelItem(i)->text(0) == name) return dialog.GetView()->topLevelItem(i);
        return nullptr;
    }
    ZOA_ClsModuleInfo* Module(const char* name) {
        ZOA_ClsModuleInfo* info = nullptr;
        // Gives the list's live entry or null. The tests see a switch made in the dialog through
        // this pointer, and one of them changes the entry directly. After a replace or remove the
        // entry has to be looked up again.
        return m_user.GetPluginList()->GetModule(name, &info) ? info : nullptr;
    }
    // 1 when a category rule on the plug-in's category can be prepared, as a search prepares it.
    int CategoryRuleWorks(const std::string& plugin, const std::string& category) {
        // Factory and rule list are new on each call, so a rule prepared earlier cannot hide a
        // change in the plug-in's state.
        ZOA_SearchRuleFactory factory(&m_user, 1);
        ZOA_SearchRuleList rules(&m_user);
        ZOA_SearchRule* rule = nullptr;
        // The result -1 means that the rule could not even be set up. It is kept apart from 0, so
        // a test expecting 0 shows that the preparation itself refused the plug-in.
        if (!rules.AddRule(&factory, 14, &rule) || !rule) return -1;
        std::string why;
        // The value joins plug-in and category with a bar, as in "Holiday Photos|Holiday". It is
        // accepted even for a plug-in that is switched off or removed; only Init below refuses
        // that.
        if (!rule->SetValueText(plugin + "|" + category, &why)) return -1;
        return rules.Init(&m_config, &m_user, &m_params);
    }

    // The order of these members matters, because C++ builds them from top to bottom and destroys
    // them in reverse. The home comes first so that it is in place before the configuration
    // objects are built and goes away after them.
    ScopedHome m_home;
    TempDir m_source;
    std::string m_userDir;
    ZUM_Config m_config{ZUM_PRODUCT_DESKTOP};
    ZOA_ConfigObj m_params{"Parameters"};
    // Takes the addresses of m_config and m_params, so both must stay declared above it.
    ZUM_MgmConfigUser m_user{&m_config, &m_params};
};

TEST_F(ClsPluginsDlgTest, TheProductPluginIsListedWithItsGroupsAndStays) {
    MessageRecorder messages;
    ZOA_ClsPluginsDlg dialog(nullptr, &m_config, &m_user, &m_params);
    ASSERT_EQ(dialog.FillDialog(), 1);
    EXPECT_EQ(dialog.windowTitle(), "Classification Plugins");
    ASSERT_EQ(dialog.GetView()->topLevelItemCount(), 1);
    QTreeWidgetItem* row = dialog.GetView()->topLevelItem(0);
    EXPECT_EQ(row->text(0), kDefault);
    EXPECT_EQ(row->text(2), "Norvale");
    EXPECT_EQ(row->text(3), "default.xml");
    EXPECT_EQ(row->text(4), "Enabled");
    // The product's row has no check box a user could click, and its Remove button is disabled.
    // The direct calls further down check that the dialog's methods refuse too.
    EXPECT_FALSE(row->flags().testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(dialog.GetRemoveButton()->isEnabled());

    // Its groups at the top, each with its classes and their rules.
    QStringList groups;
    QTreeWidgetItem* music = nullptr;
    // The lower view shows the groups of the current plug-in. All names are collected so that a
    // failure can print them.
    for (int i = 0; i < dialog.GetClassView()->topLevelItemCount(); ++i) {
        groups << dialog.GetClassView()->topLevelItem(i)->text(0);
        if (groups.back() == "Music and Audio Files") music = dialog.GetClassView()->topLevelItem(i);
    }
    EXPECT_TRUE(groups.contains("Images, Pictures and Graphic Files")) << groups.join("|").toStdString();
    ASSERT_NE(music, nullptr);
    ASSERT_GT(music->childCount(), 0);
    EXPECT_EQ(music->child(0)->text(0), "Compressed Audio");
    EXPECT_TRUE(music->child(0)->text(1).contains("MP3")) << music->child(0)->text(1).toStdString();

    // Neither removed nor switched off: mode 101 and the wizard read it.
    EXPECT_EQ(dialog.RemovePlugin(kDefault), 0);
    // The whole list is compared, so this also shows that filling the dialog brought up no
    // message.
    EXPECT_EQ(messages.Messages(),
              QStringList({QString("Message: The plugin '%1' is part of the product and cannot be removed.")
                               .arg(kDefault)}));
    EXPECT_EQ(dialog.SetPluginEnabled(kDefault, 0), 0);
    ASSERT_NE(Module(kDefault), nullptr);
    EXPECT_TRUE(Module(kDefault)->IsEnabled());
    EXPECT_TRUE(FileExists(std::string(m_config.GetPluginsDir()) + "/default.xml"));
}

TEST_F(ClsPluginsDlgTest, AddInstallsThePluginFileAndCategoryRulesReadIt) {
    MessageRecorder messages;
    const std::string source = m_source / "photos.xml";
    WriteFile(source, PluginXml("Holiday Photos", "2.1"));
    ZOA_ClsPluginsDlg dialog(nullptr, &m_config, &m_user, &m_params);
    dialog.FillDialog();
    // The answer to the file dialog has to be arranged before the click, because the result is
    // checked as soon as click returns.
    ChooseInFileDialog("Add Classification Plugin", {QString::fromStdString(source)});
    QPushButton* add = nullptr;
    // The Add button is found by its caption; the check after the loop catches a changed text
    // before the null pointer is used.
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == "Add ...") add = button;
    ASSERT_NE(add, nullptr);
    add->click();
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join("|").toStdString();

    // Copied whole into the user's folder, nothing else left there.
    EXPECT_EQ(ReadFile(m_userDir + "/photos.xml"), ReadFile(source));
    EXPECT_EQ(Names(m_userDir), std::set<std::string>{"photos.xml"});
    ZOA_ClsModuleInfo* info = Module("Holiday Photos");
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->GetModuleVersion(), "2.1");
    EXPECT_STREQ(info->GetModuleAuthor(), "Tester");
    EXPECT_STREQ(info->GetFileName(), "photos.xml");
    EXPECT_FALSE(info->IsProtected());
    // The new entry needs an id of its own, different from that of the shipped plug-in.
    EXPECT_NE(info->GetModuleId(), Module(kDefault)->GetModuleId());
    QTreeWidgetItem* row = Row(dialog, "Holiday Photos");
    ASSERT_NE(row, nullptr);
    // The added plug-in becomes the current row. That is why the Remove button is now enabled and
    // the lower view shows its group instead of the product's.
    EXPECT_EQ(dialog.GetView()->currentItem(), row);
    EXPECT_TRUE(dialog.GetRemoveButton()->isEnabled());
    ASSERT_EQ(dialog.GetClassView()->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.GetClassView()->topLevelItem(0)->text(0), "Holiday");
    EXPECT_EQ(dialog.GetClassView()->topLevelItem(0)->child(0)->text(0), "Beach Photos");

    // Switched off through its check box, a category rule on it can no longer be prepared.
    EXPECT_EQ(CategoryRuleWorks("Holiday Photos", "Holiday"), 1);
    // Changing the check box must reach the list entry and the state column, without any call to
    // the dialog itself.
    row->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(info->IsEnabled());
    EXPECT_EQ(row->text(4), "Disabled");
    EXPECT_EQ(CategoryRuleWorks("Holiday Photos", "Holiday"), 0);
    // Now the other way round: the call changes the entry, and the row's check box has to follow.
    EXPECT_EQ(dialog.SetPluginEnabled("Holiday Photos", 1), 1);
    EXPECT_EQ(row->checkState(0), Qt::Checked);
    EXPECT_EQ(CategoryRuleWorks("Holiday Photos", "Holiday"), 1);

    // The state is kept in the stored configuration.
    info->SetEnabled(0);
    ZOA_ConfigObj stored("User");
    ASSERT_EQ(m_user.Serialize(&stored), 1);
    // A second, new configuration reads the stored data, so the disabled state cannot come from
    // the objects used so far.
    ZUM_MgmConfigUser again(&m_config, &m_params);
    ASSERT_EQ(again.Deserialize(&m_config, &stored, 0xFFFFFFFFu), 1);
    ZOA_ClsModuleInfo* kept = nullptr;
    ASSERT_TRUE(again.GetPluginList()->GetModule("Holiday Photos", &kept));
    EXPECT_FALSE(kept->IsEnabled());
    EXPECT_STREQ(kept->GetFileName(), "photos.xml");
}

TEST_F(ClsPluginsDlgTest, FilesThatAreNoPluginOrWouldReplaceTheProductsAreRefused) {
    const char* notAPlugin = "Error: The selected file is not a classification plugin:";
    // The first four files fail by content: no XML, XML of another kind, an unknown rule kind and
    // an empty file. The last two are sound plug-ins, refused because one has the product's file
    // name and the other the product's plug-in name.
    const struct {
        const char* file;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"notes.xml", "just some text, not XML", notAPlugin},
        {"report.xml", "<?xml version='1.0'?><report><set/></report>", notAPlugin},
        {"badrule.xml", PluginXml("Bad Rules", "1", "JPG", "NOSUCHKIND"), notAPlugin},
        {"empty.xml", "", notAPlugin},
        {"other/default.xml", PluginXml("Another Default", "1"),
         "Error: A plugin file of the product is named default.xml."},
        {"mine.xml", PluginXml(kDefault, "9"),
         "Error: The plugin 'Default File Classification Plugin' is part of the product and cannot be "
         "replaced."},
    };
    // Questions would be answered with yes, so a refusal cannot be the result of a no.
    MessageRecorder messages(QMessageBox::Yes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        WriteFile(m_source / c.file, c.bytes);
        // The recorder keeps its messages over all cases, so each case counts from here and
        // expects exactly one more.
        const qsizetype before = messages.Messages().size();
        ZOA_ClsPluginsDlg dialog(nullptr, &m_config, &m_user, &m_params);
        dialog.FillDialog();
        EXPECT_EQ(dialog.AddPlugin(QString::fromStdString(m_source / c.file)), 0);
        ASSERT_EQ(messages.Messages().size(), before + 1);
        // Only the start is compared, because some of the messages go on after the colon.
        EXPECT_TRUE(messages.Messages().back().startsWith(c.message))
            << messages.Messages().back().toStdString();
        // Only the shipped plug-in remains in the list, and the user's folder has no file, not
        // even a partial copy.
        EXPECT_EQ(m_user.GetPluginList()->Count(), 1u);
        EXPECT_TRUE(Names(m_userDir).empty());
    }
}

TEST_F(ClsPluginsDlgTest, AnInstalledPluginIsReplacedOnlyAfterAYes) {
    // The same file name with a plug-in of another name, and the same plug-in from another file.
    const struct {
        const char* file;
        const char* name;
        const char* gone; // the entry that loses its file or its name
    } cases[] = {{"photos.xml", "Renamed Photos", "Holiday Photos"},
                 {"other.xml", "Holiday Photos", nullptr}};
    MessageRecorder messages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Both cases share one fixture, so the files and the entries of the case before are
        // cleared first. Neither name is in the list on the first round, and RemoveModule has to
        // accept that.
        norv::test::RemoveTree(m_userDir);
        for (const char* name : {"Holiday Photos", "Renamed Photos"})
            m_user.GetPluginList()->RemoveModule(name);
        ZOA_ClsPluginsDlg dialog(nullptr, &m_config, &m_user, &m_params);
        dialog.FillDialog();
        const std::string first = m_source / "photos.xml";
        WriteFile(first, PluginXml("Holiday Photos", "1"));
        ASSERT_EQ(dialog.AddPlugin(QString::fromStdString(first)), 1);
        const std::string installed = ReadFile(m_userDir + "/photos.xml");

        // The second file lies in a subfolder because in the first case both files are called
        // photos.xml and would otherwise overwrite each other at the source.
        const std::string next = m_source / ("next/" + std::string(c.file));
        // Another version and another rule value make the bytes differ, so it can be told which of
        // the two files is installed.
        WriteFile(next, PluginXml(c.name, "2", "PNG"));
        const qsizetype before = messages.Messages().size();
        messages.SetAnswer(QMessageBox::No);
        // After a no, the call returns 0 and the file, the folder and the entry must all be as
        // they were, still with version 1.
        EXPECT_EQ(dialog.AddPlugin(QString::fromStdString(next)), 0);
        ASSERT_EQ(messages.Messages().size(), before + 1);
        EXPECT_TRUE(messages.Messages().back().startsWith("Warning: "))
            << messages.Messages().back().toStdString();
        EXPECT_TRUE(messages.Messages().back().contains("Do you want to replace it?"));
        EXPECT_EQ(ReadFile(m_userDir + "/photos.xml"), installed);
        EXPECT_EQ(Names(m_userDir), std::set<std::string>{"photos.xml"});
        ASSERT_NE(Module("Holiday Photos"), nullptr);
        EXPECT_STREQ(Module("Holiday Photos")->GetModuleVersion(), "1");

        messages.SetAnswer(QMessageBox::Yes);
        ASSERT_EQ(dialog.AddPlugin(QString::fromStdString(next)), 1);
        // The folder holds just the new file. In the second case this shows that photos.xml was
        // deleted when other.xml took over its plug-in.
        EXPECT_EQ(Names(m_userDir), std::set<std::string>{c.file});
        EXPECT_EQ(ReadFile(m_userDir + "/" + c.file), ReadFile(next));
        ASSERT_NE(Module(c.name), nullptr);
        EXPECT_STREQ(Module(c.name)->GetModuleVersion(), "2");
        EXPECT_STREQ(Module(c.name)->GetFileName(), c.file);
        // Only the first case loses an entry; in the second the plug-in keeps its name and only
        // its file changes.
        if (c.gone) {
            EXPECT_EQ(Module(c.gone), nullptr);
        }
        // The shipped plug-in and one user plug-in: replacing must not leave a second entry.
        EXPECT_EQ(m_user.GetPluginList()->Count(), 2u);
        EXPECT_EQ(dialog.GetView()->topLevelItemCount(), 2);
    }
}

TEST_F(ClsPluginsDlgTest, RemoveTakesTheUsersCopyAfterAYes) {
    const std::string source = m_source / "photos.xml";
    WriteFile(source, PluginXml("Holiday Photos", "1"));
    // The recorder starts with no. Adding a new plug-in asks nothing, so that answer first matters
    // for the Remove button.
    MessageRecorder messages(QMessageBox::No);
    ZOA_ClsPluginsDlg dialog(nullptr, &m_config, &m_user, &m_params);
    dialog.FillDialog();
    ASSERT_EQ(dialog.AddPlugin(QString::fromStdString(source)), 1);
    ASSERT_EQ(dialog.GetView()->currentItem()->text(0), "Holiday Photos");
    dialog.GetRemoveButton()->click();
    // This is the only message so far, which also shows that adding was silent. After the no,
    // entry and file are still there.
    EXPECT_EQ(messages.Messages(), QStringList({"Warning: Remove the plugin 'Holiday Photos'?"}));
    EXPECT_NE(Module("Holiday Photos"), nullptr);
    EXPECT_TRUE(FileExists(m_userDir + "/photos.xml"));

    messages.SetAnswer(QMessageBox::Yes);
    dialog.GetRemoveButton()->click();
    EXPECT_EQ(Module("Holiday Photos"), nullptr);
    EXPECT_TRUE(Names(m_userDir).empty());
    // Only the copy in the user's folder is deleted. The file it was installed from and the
    // shipped plug-in stay.
    EXPECT_TRUE(FileExists(source));
    EXPECT_TRUE(FileExists(std::string(m_config.GetPluginsDir()) + "/default.xml"));
    ASSERT_EQ(dialog.GetView()->topLevelItemCount(), 1);
    // With its row gone, the selection must move to one that still exists, here the product's.
    EXPECT_EQ(dialog.GetView()->currentItem()->text(0), kDefault);
    // A category rule on the removed plug-in no longer prepares.
    EXPECT_EQ(CategoryRuleWorks("Holiday Photos", "Holiday"), 0);
}

} // namespace
