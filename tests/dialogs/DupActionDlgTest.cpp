// The action dialog: its form, its checks and messages, and what Ok and Cancel leave in the action.
#include "dialogs/command/ZOA_DupActionDlg.h"
#include "model/ZOA_DupAction.h"
#include "model/ZOA_DupConfigUser.h"
#include "support/GuiTestApp.h"
#include "zum/config/ZUM_Config.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"
#include "zumgui/search/ZOA_SearchRules.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using norv::test::MessageRecorder;

// Turns an action into bytes so that two states can be compared as a whole, without listing the
// fields. It uses EXPECT because an ASSERT can't stand in a function that returns a value.
std::vector<uint8_t> ActionForm(ZOA_DupAction* action) {
    ZOA_ConfigObj obj("Action");
    EXPECT_EQ(action->Serialize(&obj), 1);
    std::vector<uint8_t> bytes;
    obj.Serialize(bytes);
    return bytes;
}

// The action is declared last since it is built on m_user, which in turn needs the two members
// above it. Each test starts with a new action in its default state.
class DupActionDlgTest : public ::testing::Test {
protected:
    ZUM_Config m_config{ZUM_PRODUCT_DESKTOP};
    ZOA_ConfigObj m_params{"Parameters"};
    ZOA_DupConfigUser m_user{&m_config, &m_params};
    ZOA_DupAction m_action{&m_user};
};

TEST_F(DupActionDlgTest, NewActionOpensSmallWithDirectoryControlsOff) {
    ZOA_DupActionDlg dialog(nullptr, &m_config, &m_user, &m_params, &m_action);
    dialog.FillDialog();
    EXPECT_EQ(dialog.size(), QSize(480, 208));
    EXPECT_EQ(dialog.GetActionType()->currentText(), "Replace With Shortcurs");
    EXPECT_FALSE(dialog.GetLocation()->isEnabled());
    EXPECT_FALSE(dialog.GetLocationBrowse()->isEnabled());
    EXPECT_FALSE(dialog.GetValue()->isEnabled());
    // The dialog is never shown, so isVisible would be false for every control. isHidden tells
    // apart the ones that were hidden on purpose.
    EXPECT_TRUE(dialog.GetRuleEditor()->isHidden());
    EXPECT_FALSE(dialog.GetMoreButton()->isHidden());
}

TEST_F(DupActionDlgTest, ActionWithRulesOpensLarge) {
    ZOA_SearchRuleFactory factory(&m_user, 1);
    ZOA_SearchRule* rule = nullptr;
    // AddRule creates the rule through the factory and hands it back, and its value is then parsed
    // from text. The rule has to be in the action before FillDialog, which picks the size of the
    // dialog.
    ASSERT_EQ(m_action.GetSelectRules()->AddRule(&factory, ZOA_RULE_KIND_EXTENSION, &rule), 1);
    std::string why;
    ASSERT_EQ(rule->SetValueText("tmp", &why), 1) << why;
    ZOA_DupActionDlg dialog(nullptr, &m_config, &m_user, &m_params, &m_action);
    dialog.FillDialog();
    // The width stays at 480 and the height grows from 208 to 314 to make room for the rule
    // editor. The More button goes, as there is nothing left to open.
    EXPECT_EQ(dialog.size(), QSize(480, 314));
    EXPECT_FALSE(dialog.GetRuleEditor()->isHidden());
    EXPECT_FALSE(dialog.GetMatchMode()->isHidden());
    EXPECT_TRUE(dialog.GetMoreButton()->isHidden());
    EXPECT_EQ(dialog.GetRuleEditor()->GetRuleCount(), 1u);
}

TEST_F(DupActionDlgTest, ChecksAndTheirMessages) {
    // originalMode is a position in its combo, while type is the data value stored with an entry.
    // A null message means that no message may appear.
    struct Case {
        int originalMode;
        uint32_t type;
        const char* location;
        const char* value;
        int valid;
        const char* message;
    };
    // Mode 2 needs a location, and types 3 and 5 need a value. The first row lacks both and
    // reports the location, which shows that this check comes first. Type 4 in mode 0 passes with
    // both fields empty.
    const Case cases[] = {
        {2, 3, "", "", 0, "Message: The original files location is empty."}, // only the first message
        {2, 1, "/srv/originals", "", 1, nullptr},
        {0, 5, "", "", 0, "Message: The destination directory to move duplicates to is empty."},
        {0, 3, "", "", 0, "Message: The destination directory to move duplicates to is empty."},
        {0, 4, "", "", 1, nullptr},
        {1, 5, "", "/srv/dups", 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.originalMode << " type " << c.type);
        MessageRecorder messages;
        // Each case opens a new dialog on the same action and sets all four inputs itself, so
        // nothing typed for one case carries over to the next.
        ZOA_DupActionDlg dialog(nullptr, &m_config, &m_user, &m_params, &m_action);
        dialog.FillDialog();
        dialog.GetOriginalMode()->setCurrentIndex(c.originalMode);
        dialog.GetActionType()->setCurrentIndex(dialog.GetActionType()->findData(c.type));
        dialog.GetLocation()->setText(c.location);
        dialog.GetValue()->setText(c.value);
        EXPECT_EQ(dialog.ValidateAction(), c.valid);
        if (c.message)
            EXPECT_EQ(messages.Messages(), QStringList{c.message});
        else
            EXPECT_TRUE(messages.Messages().isEmpty());
    }
}

TEST_F(DupActionDlgTest, UpdateWritesEveryFieldAlsoDisabledOnes) {
    ZOA_DupActionDlg dialog(nullptr, &m_config, &m_user, &m_params, &m_action);
    dialog.FillDialog();
    // Type 3 turns the value field on so that a path can be entered. The switch to type 2 turns it
    // off again but keeps its text, and UpdateAction must store that text all the same.
    dialog.GetActionType()->setCurrentIndex(dialog.GetActionType()->findData(3));
    EXPECT_TRUE(dialog.GetValue()->isEnabled());
    dialog.GetValue()->setText("/srv/dups");
    dialog.GetActionType()->setCurrentIndex(dialog.GetActionType()->findData(2));
    EXPECT_FALSE(dialog.GetValue()->isEnabled());
    dialog.GetOriginalMode()->setCurrentIndex(1);
    // Opens the large form, to which the match mode belongs, before that mode is set.
    dialog.AdvancedOptions();
    dialog.GetMatchMode()->setCurrentIndex(1);
    dialog.UpdateAction();
    EXPECT_EQ(m_action.GetActionType(), 2u);
    EXPECT_STREQ(m_action.GetActionValue(), "/srv/dups");
    EXPECT_EQ(m_action.GetOriginalMode(), 1u);
    EXPECT_EQ(m_action.GetSelectMode(), 1u);
}

TEST_F(DupActionDlgTest, CancelLeavesTheActionAndItsRulesUntouched) {
    // The action gets a type and a value of its own, so a dialog that overwrote or cleared them
    // would change the bytes compared at the end.
    m_action.SetActionType(3);
    m_action.SetActionValue("/srv/dups");
    const std::vector<uint8_t> before = ActionForm(&m_action);
    ZOA_DupActionDlg dialog(nullptr, &m_config, &m_user, &m_params, &m_action);
    dialog.FillDialog();
    dialog.GetValue()->setText("/elsewhere");
    dialog.AdvancedOptions();
    // The editor takes the rule at once, yet the action must not see it before Ok. This catches an
    // editor that works directly on the action's own rules.
    ASSERT_EQ(dialog.GetRuleEditor()->AddRule(ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, "bak"), 1);
    // Registered before exec, which returns only when the dialog is closed. The button is found by
    // its text and clicked, so the dialog's own Cancel handling runs.
    norv::test::WhenModalOf<ZOA_DupActionDlg>([](ZOA_DupActionDlg* d) {
        for (QToolButton* b : d->findChildren<QToolButton*>())
            if (b->text() == "Cancel") b->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(ActionForm(&m_action), before);
}

} // namespace
