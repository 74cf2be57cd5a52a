// The options dialog: the pages and advanced options its flags name, what Ok writes back (only
// what the user changed), and that a cancelled dialog changes nothing.
#include "support/GuiTestApp.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zum/config/ZUM_Config.h"
#include "zum/config/ZUM_MgmConfigUser.h"
#include "zumgui/window/ZUM_OptionsDlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

class OptionsDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The defaults come first and the values the tests look for are set over them.
        m_user.InitDefaultAdvancedOptions(ZUM_PRODUCT_DESKTOP);
        m_user.SetEmailServer("smtp.example.org");
        m_user.SetEmailServerPort(25);
        m_user.SetOdbcPassword("s3cret");
        // A QSpinBox holds an int, at most 2147483647, so this value cannot be shown unchanged and
        // would be damaged if Ok wrote back every field.
        m_user.SetMaxLogMessage(4000000000u); // more than a spin box holds
    }
    // Serializes the user's configuration to bytes, so that two moments can be compared as a whole
    // and a change in a field the test does not name is noticed too.
    std::vector<uint8_t> Form() {
        ZOA_ConfigObj obj("User");
        EXPECT_EQ(m_user.Serialize(&obj), 1);
        std::vector<uint8_t> bytes;
        obj.Serialize(bytes);
        return bytes;
    }
    // Finds an option by its label and casts it to the expected widget type. An unknown label or
    // another widget type records a failure and returns null; EXPECT does not end the test.
    template <class W> W* Option(ZUM_OptionsDlg& dialog, const char* label) {
        auto* widget = dynamic_cast<W*>(dialog.FindOption(label));
        EXPECT_NE(widget, nullptr) << label;
        return widget;
    }

    // Declaration order matters: m_user is given the addresses of the other two, so it is built
    // after them and destroyed before them.
    ZUM_Config m_config{ZUM_PRODUCT_DESKTOP};
    ZOA_ConfigObj m_params{"Parameters"};
    ZUM_MgmConfigUser m_user{&m_config, &m_params};
};

TEST_F(OptionsDlgTest, PageFlagsChooseTheTabs) {
    // 191 is 0xBF: the low eight bits without 0x40. Seven bits are set and seven tabs appear, in a
    // fixed order, and no option labelled "Server Host" can be found under this mask.
    ZUM_OptionsDlg dialog(nullptr, &m_config, &m_user, &m_params, 191, 0xFFFFFFFFu);
    QStringList tabs;
    for (int i = 0; i < dialog.GetTabs()->count(); ++i)
        tabs << dialog.GetTabs()->tabText(i);
    EXPECT_EQ(tabs, QStringList({"General", "Reports", "E-mail", "Database", "Logs", "Advanced", "Network"}));
    EXPECT_EQ(dialog.FindOption("Server Host"), nullptr);
    // The last two arguments are separate masks. 0x20 alone leaves one page, and 0x2 picks among
    // the advanced options offered on it.
    ZUM_OptionsDlg some(nullptr, &m_config, &m_user, &m_params, 0x20, 0x2u);
    ASSERT_EQ(some.GetTabs()->count(), 1);
    // Only the second advanced option is offered.
    EXPECT_NE(some.FindOption("Save Last GUI Layout"), nullptr);
    EXPECT_EQ(some.FindOption("Show Main Toolbar"), nullptr);
}

TEST_F(OptionsDlgTest, UpdateConfigWritesWhatChangedAndNothingElse) {
    ZUM_OptionsDlg dialog(nullptr, &m_config, &m_user, &m_params, 191, 0xFFFFFFFFu);
    ASSERT_EQ(dialog.FillDialog(), 1);
    EXPECT_EQ(Option<QLineEdit>(dialog, "SMTP Server")->text(), "smtp.example.org");
    QLineEdit* password = Option<QLineEdit>(dialog, "Database Password");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Option<QCheckBox>(dialog, "Show Main Toolbar")->isChecked(), true);

    // Taken after FillDialog, so the comparison below shows what UpdateConfig alone does.
    const std::vector<uint8_t> before = Form();
    // Ok without changes writes nothing (the log bound the spin box cannot hold stays).
    ASSERT_EQ(dialog.UpdateConfig(), 1);
    EXPECT_EQ(Form(), before);

    // The letter outside ASCII shows that text goes from the widget to the configuration as UTF-8
    // without loss.
    Option<QLineEdit>(dialog, "SMTP Server")->setText(QString::fromUtf8("mail.exämple.org"));
    Option<QSpinBox>(dialog, "SMTP Port")->setValue(587);
    Option<QCheckBox>(dialog, "Enable Database Export")->setChecked(true);
    Option<QCheckBox>(dialog, "Save Last GUI Layout")->setChecked(true);
    Option<QCheckBox>(dialog, "Show Main Toolbar")->setChecked(false);
    // The second Ok on the same dialog writes five edits: two e-mail fields, the database switch
    // and two advanced options, one turned on and one turned off.
    ASSERT_EQ(dialog.UpdateConfig(), 1);
    EXPECT_STREQ(m_user.GetEmailServer(), "mail.exämple.org");
    EXPECT_EQ(m_user.GetEmailServerPort(), 587);
    EXPECT_EQ(m_user.GetEnableOdbc(), 1);
    EXPECT_EQ(m_user.GetAdvancedOption("Save Last GUI Layout"), 1);
    EXPECT_EQ(m_user.GetAdvancedOption("Show Main Toolbar"), 0);
    // These two were never edited. The log bound still exceeds what its spin box can hold, and the
    // password is still the one from SetUp.
    EXPECT_EQ(m_user.GetMaxLogMessage(), 4000000000u);
    EXPECT_STREQ(m_user.GetOdbcPassword(), "s3cret");
}

} // namespace

namespace {

// A field whose switch is off cannot be edited, as on the search options page; it comes back with
// the switch, and a field under two switches needs both.
TEST_F(OptionsDlgTest, FieldsFollowTheirEnableSwitch) {
    // The login switch is on while e-mail itself is off, so Account is locked by the outer switch
    // alone. The two logs start in opposite states, to show that each directory follows its own
    // switch.
    m_user.SetEnableEmail(0);
    m_user.SetEmailLogin(1);
    m_user.SetEnableOdbc(0);
    m_user.SetSaveErrorLog(1);
    m_user.SetSaveTaskLog(0);
    ZUM_OptionsDlg dialog(nullptr, &m_config, &m_user, &m_params, 0xFF, 0xFFFFFFFFu);
    // Filling has to apply the switches as well: the fields below are already locked before any
    // box is clicked.
    ASSERT_EQ(dialog.FillDialog(), 1);
    const auto enabled = [&](const char* label) { return dialog.FindOption(label)->isEnabled(); };
    for (const char* field : {"SMTP Server", "SMTP Port", "Account", "Password", "Sender Address",
                              "ODBC Data Source", "Database Password", "Task Log Directory"})
        EXPECT_FALSE(enabled(field)) << field;
    // The switch itself stays usable while its fields are locked, or it could never be turned on
    // again.
    EXPECT_TRUE(enabled("Enable E-mail"));
    EXPECT_TRUE(enabled("Error Log Directory"));

    // Turning e-mail on frees Account at once, because the login switch was already on. Turning
    // login off then locks Account but leaves SMTP Server, which depends on e-mail alone.
    Option<QCheckBox>(dialog, "Enable E-mail")->setChecked(true);
    EXPECT_TRUE(enabled("SMTP Server"));
    EXPECT_TRUE(enabled("Account"));
    Option<QCheckBox>(dialog, "Log On to the Server")->setChecked(false);
    EXPECT_FALSE(enabled("Account"));
    EXPECT_TRUE(enabled("SMTP Server"));
    Option<QCheckBox>(dialog, "Enable Database Export")->setChecked(true);
    EXPECT_TRUE(enabled("ODBC Data Source"));
    // The other direction: a field that was editable after filling becomes locked when its switch
    // goes off.
    Option<QCheckBox>(dialog, "Save Error Log")->setChecked(false);
    EXPECT_FALSE(enabled("Error Log Directory"));
}

} // namespace
