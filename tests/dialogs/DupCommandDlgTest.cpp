// The search options dialog and its pages: what Ok writes into the command, what Cancel keeps.
#include "dialogs/command/ZOA_DupActionDlg.h"
#include "dialogs/command/ZOA_DupActionsView.h"
#include "dialogs/command/ZOA_DupCommandDlg.h"
#include "dialogs/command/ZOA_DupCommandTabA.h"
#include "dialogs/command/ZOA_DupCommandTabE.h"
#include "dialogs/command/ZOA_DupCommandTabO.h"
#include "dialogs/command/ZOA_DupCommandTabP.h"
#include "dialogs/command/ZOA_DupCommandTabR.h"
#include "dialogs/command/ZOA_DupDlg.h"
#include "dialogs/command/ZOA_DupExcludeView.h"
#include "model/ZOA_DupAction.h"
#include "model/ZOA_DupCommand.h"
#include "model/ZOA_DupConfigUser.h"
#include "support/GuiTestApp.h"
#include "support/PopupMenuText.h"
#include "zum/config/ZUM_Config.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"
#include "zum/tasks/ZUM_ProcThreads.h"
#include "zumgui/search/ZOA_SearchRules.h"
#include "zumgui/widgets/ZOA_CheckBox.h"
#include "zumgui/widgets/ZOA_InputDlg.h"
#include "zumgui/widgets/ZOA_InputsWidget.h"
#include "zumgui/widgets/ZOA_StatusLabel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using norv::test::MessageRecorder;

// Stores the whole command as bytes. Comparing two such forms also catches a field that was
// changed by mistake and that no single check names.
std::vector<uint8_t> StoredForm(ZOA_DupCommand* command) {
    ZOA_ConfigObj obj("Command");
    EXPECT_EQ(command->Serialize(&obj), 1);
    std::vector<uint8_t> bytes;
    obj.Serialize(bytes);
    return bytes;
}

// The tests here either run the whole dialog through RunEdited or build a single page and call its
// FillTab and UpdateTab directly. The command is declared last because it is built on m_user.
class DupCommandDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // invalid configuration.
        ASSERT_TRUE(m_user.IsValid());
        // The starting values differ from what RunEdited enters: the title changes, saving goes
        // from 0 to 1 and the format from 6 to 2. An edit that got lost would therefore show.
        m_command.ResetAll();
        m_command.SetName("Photos");
        m_command.SetReportTitle("Old Title");
        m_command.SetSaveReport(0);
        m_command.SetSaveReportFormat(6);
        m_command.SetSendReport(0);
    }

    // Runs the dialog, makes the same edits on every page and presses the button.
    int RunEdited(ZOA_DupCommandDlg& dialog, bool ok) {
        // The pages have to be filled before the edits, since filling puts the command's values
        // into the controls.
        dialog.FillDialog(&m_command);
        // GetTab finds a page by its name and the cast picks the type, so the two must match on
        // each of these lines.
        auto* general = static_cast<ZOA_DupCommandTabO*>(dialog.GetTab("General"));
        general->GetTitleEdit()->setText("Weekly Check");
        general->GetMaxDupSets()->setValue(500);
        general->GetMaxDisplaySets()->setValue(250);
        // A real click both changes the box and runs its click handling, as for a user. The box
        // starts unchecked because SetUp turned saving off.
        QTest::mouseClick(general->GetSaveBox(), Qt::LeftButton, {}, QPoint(5, 12));
        // Selected by stored value and not by position, so the entries of the combo may be
        // reordered without harm to the test.
        general->GetSaveFormat()->setCurrentIndex(general->GetSaveFormat()->findData(2));
        general->GetSaveKind()->setCurrentIndex(general->GetSaveKind()->findData(1));
        general->GetSaveFile()->setText("/srv/reports");
        general->GetSendAddress()->setText("ops@example.org");
        auto* advanced = static_cast<ZOA_DupCommandTabP*>(dialog.GetTab("Advanced"));
        // The position is not the stored value: entry 2 is written to the command as signature
        // type 1.
        advanced->GetSignature()->setCurrentIndex(2); // SHA-1
        advanced->GetSpeed()->setCurrentIndex(2);
        advanced->GetScanMode()->setCurrentIndex(1);
        advanced->GetShowUsers()->setChecked(true);
        auto* rules = static_cast<ZOA_DupCommandTabR*>(dialog.GetTab("Rules"));
        EXPECT_EQ(rules->GetRuleEditor()->AddRule(ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, "jpg"), 1);
        auto* exclude = static_cast<ZOA_DupCommandTabE*>(dialog.GetTab("Exclude"));
        exclude->AddExcludeItem("/srv/cache");
        auto* actions = static_cast<ZOA_DupCommandTabA*>(dialog.GetTab("Actions"));
        actions->GetModeCombo()->setCurrentIndex(1);
        const QString button = ok ? "Ok" : "Cancel";
        // The zero timer fires once exec runs its event loop, so the button is pressed while the
        // dialog is open. The text is captured by value because the callback runs later.
        QTimer::singleShot(0, &dialog, [&dialog, button] {
            // Pages may have buttons of their own with the same text, so only one whose parent is
            // the dialog itself is clicked.
            for (QToolButton* b : dialog.findChildren<QToolButton*>())
                if (b->text() == button && b->parentWidget() == &dialog) b->click();
        });
        return dialog.exec();
    }

    ZUM_Config m_config{ZUM_PRODUCT_DESKTOP};
    ZOA_ConfigObj m_params{"Parameters"};
    ZOA_DupConfigUser m_user{&m_config, &m_params};
    ZOA_DupCommand m_command{&m_user};
};

TEST_F(DupCommandDlgTest, OkWritesExactlyTheFieldsOfEveryPage) {
    // The clone is taken before the edits and then gets, by setter, each change that Ok should
    // make. What isn't set here must stay equal to the original, which makes this the full list of
    // fields the pages may alter.
    std::unique_ptr<ZOA_DupCommand> expected(m_command.Clone());
    ASSERT_TRUE(expected);
    expected->SetReportTitle("Weekly Check");
    expected->SetMaxDupFileSet(500);
    expected->SetMaxDisplaySet(250);
    expected->SetSaveReport(1);
    expected->SetSaveReportFormat(2);
    expected->SetSaveReportMode(1);
    expected->SetSaveReportFile("/srv/reports");
    expected->SetSendReportAddress("ops@example.org");
    // The send combos show the command's values (PDF, summary) and write them back.
    expected->SetSignatureType(1);
    expected->SetPerfMode(2);
    expected->SetDirScanMode(1);
    expected->SetShowUsers(1);
    ZOA_SearchRuleFactory factory(&m_user, 1);
    ZOA_SearchRule* rule = nullptr;
    // The rule is built from the same kind, operator and value that RunEdited enters, so both
    // commands should store it alike.
    ASSERT_EQ(expected->GetSearchRules()->AddRule(&factory, ZOA_RULE_KIND_EXTENSION, &rule), 1);
    rule->SetOperator(ZOA_RULE_OP_EQ);
    std::string why;
    ASSERT_EQ(rule->SetValueText("jpg", &why), 1) << why;
    expected->GetExcludeDirs()->AddField("/srv/cache", "", 1);
    expected->SetActionsMode(1);
    // Threads: the spin boxes show the stored counts clamped to the product's range.
    const uint32_t maxThreads = ZUM_GetMaxProcThreads(m_config.GetProductType());
    // Repeats the clamping of the spin boxes. With a limit of 8, for example, a stored count of 12
    // would be written back as 8 although nobody touched the field, while a count of 4 would stay.
    expected->SetStreamCount(std::min(m_command.GetStreamCount(), maxThreads));
    expected->SetDirScanThreads(std::min(m_command.GetDirScanThreads(), maxThreads));

    ZOA_DupCommandDlg dialog(nullptr, &m_config, &m_user, &m_params, &m_command);
    ASSERT_EQ(RunEdited(dialog, true), QDialog::Accepted);
    // exec only reports that Ok was pressed. The values reach the command through this call, which
    // the caller has to make after an accepted dialog.
    dialog.UpdateCommand(&m_command);
    // These single checks name the field that is wrong, which the byte comparison at the end can't
    // do.
    EXPECT_STREQ(m_command.GetReportTitle(), "Weekly Check");
    EXPECT_EQ(m_command.GetSaveReportFormat(), 2u);
    EXPECT_EQ(m_command.GetSignatureType(), 1u);
    EXPECT_EQ(m_command.GetSearchRules()->GetRuleCount(), 1u);
    EXPECT_TRUE(m_command.GetExcludeDirs()->IsFieldExists("/srv/cache"));
    EXPECT_EQ(StoredForm(&m_command), StoredForm(expected.get()));
}

TEST_F(DupCommandDlgTest, CancelChangesNothing) {
    // The same edits are made as for Ok, but UpdateCommand isn't called. Equal bytes show that no
    // page writes to the command while it is being edited.
    const std::vector<uint8_t> before = StoredForm(&m_command);
    ZOA_DupCommandDlg dialog(nullptr, &m_config, &m_user, &m_params, &m_command);
    ASSERT_EQ(RunEdited(dialog, false), QDialog::Rejected);
    EXPECT_EQ(StoredForm(&m_command), before);
}

TEST_F(DupCommandDlgTest, OpensOnGeneralAndTreeRowsChooseThePage) {
    ZOA_DupCommandDlg dialog(nullptr, &m_config, &m_user, &m_params, &m_command);
    QTreeWidget* tree = dialog.GetTabTree();
    ASSERT_EQ(tree->topLevelItemCount(), 5);
    // FillDialog isn't called here, so the first page and its tree row are already chosen when the
    // dialog is built.
    EXPECT_EQ(tree->currentItem()->text(1), "General");
    EXPECT_EQ(dialog.GetPages()->currentWidget(), dialog.GetTab("General"));
    tree->setCurrentItem(tree->topLevelItem(3));
    // The handler gets a null item and still finds the page, so it goes by the current row of the
    // tree. Row 3 is the Exclude page.
    dialog.TabSelected(nullptr, 0);
    EXPECT_EQ(dialog.GetPages()->currentWidget(), dialog.GetTab("Exclude"));
}

TEST_F(DupCommandDlgTest, GeneralPageEnablingAndStoredDefaults) {
    // An empty title and an unsuitable send format are stored first, to see what the page shows
    // for them and then writes back.
    m_command.SetReportTitle("");
    m_command.SetSendReportFormat(3); // offered only for saving
    ZOA_DupCommandTabO page(nullptr, &m_config, &m_user);
    page.FillTab(&m_command);
    EXPECT_FALSE(page.GetSaveFormat()->isEnabled());
    EXPECT_FALSE(page.GetSaveFile()->isEnabled());
    // The state is set in code and the click handler is then called directly to bring the other
    // controls into line.
    page.GetSaveBox()->setChecked(true);
    page.SaveReportClicked();
    EXPECT_TRUE(page.GetSaveFormat()->isEnabled());
    EXPECT_TRUE(page.GetBrowse()->isEnabled());
    // With this format the kind, the file and the browse button have no use and go off. The format
    // combo stays on, or the user couldn't choose another one.
    page.GetSaveFormat()->setCurrentIndex(page.GetSaveFormat()->findData(4)); // SQL
    EXPECT_TRUE(page.GetSaveFormat()->isEnabled());
    EXPECT_FALSE(page.GetSaveKind()->isEnabled());
    EXPECT_FALSE(page.GetSaveFile()->isEnabled());
    EXPECT_FALSE(page.GetBrowse()->isEnabled());
    // The send combo has no entry for format 3, so it falls back to its first entry, and UpdateTab
    // then stores 0 in place of 3.
    EXPECT_EQ(page.GetSendFormat()->currentIndex(), 0);
    EXPECT_EQ(page.GetMaxDupSets()->maximum(), 1000000);
    EXPECT_EQ(page.GetMaxDisplaySets()->maximum(), 100000);
    page.UpdateTab(&m_command);
    EXPECT_STREQ(m_command.GetReportTitle(), "Norvale Analysis Report");
    EXPECT_EQ(m_command.GetSendReportFormat(), 0u);
    // Only an empty title is replaced by the default. One made of spaces counts as text and is
    // kept as typed.
    page.GetTitleEdit()->setText("   ");
    page.UpdateTab(&m_command);
    EXPECT_STREQ(m_command.GetReportTitle(), "   ");
    // The narrow destination field shows its whole text as a tool tip.
    const QString deep = "/home/user/reports/2026/december/weekly/duplicates-of-the-photo-archive.html";
    page.GetSaveFile()->setText(deep);
    EXPECT_EQ(page.GetSaveFile()->toolTip(), deep);
}

// In the fixed 560 x 260 dialog the report destination gets room for a path, while each combo
// still shows its longest entry whole and nothing of its row overlaps.
TEST_F(DupCommandDlgTest, GeneralPageGivesTheDestinationItsRoom) {
    ZOA_DupCommandDlg dialog(nullptr, &m_config, &m_user, &m_params, &m_command);
    dialog.FillDialog(&m_command);
    // Widths and positions are settled when the dialog is laid out on screen, so the geometry is
    // read only after it has been shown and exposed.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.size(), QSize(560, 260));
    auto* page = static_cast<ZOA_DupCommandTabO*>(dialog.GetTab("General"));
    EXPECT_GE(page->GetSaveFile()->width(), 200);
    for (QComboBox* combo :
         {page->GetSaveFormat(), page->GetSaveKind(), page->GetSendFormat(), page->GetSendKind()}) {
        // Measures each entry and not just the current one, since a longer text could be chosen
        // later. With a widest text of 120 pixels and an icon of 16, the combo must be at least
        // 160 wide.
        int widest = 0;
        for (int i = 0; i < combo->count(); ++i)
            widest = std::max(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
        // Icon, text and the drop-down arrow.
        EXPECT_GE(combo->width(), widest + combo->iconSize().width() + 24)
            << combo->currentText().toStdString();
    }
    // Each inner list runs from left to right and the outer one from top to bottom. The loops
    // below compare neighbours, so a control added to the page has to be entered at its real
    // place.
    const std::vector<std::vector<QWidget*>> rows = {
        {page->GetSaveBox(), page->GetSaveFormat(), page->GetSaveKind()},
        {page->GetSaveFile(), page->GetBrowse()},
        {page->GetSendBox(), page->GetSendFormat(), page->GetSendKind(), page->GetSendAddress(),
         page->GetSendOptionsButton()}};
    for (size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        if (r > 0) {
            // The first control stands for its whole row: it must begin below the bottom of the
            // first control in the row above.
            EXPECT_GT(rows[r][0]->geometry().top(), rows[r - 1][0]->geometry().bottom());
        }
        for (size_t i = 0; i < rows[r].size(); ++i) {
            if (i > 0) {
                // QRect::right() is the last pixel inside the widget. One at 0 with width 100 ends
                // at 99, so a neighbour starting at 100 passes even without a gap, and one
                // starting at 99 fails.
                EXPECT_GT(rows[r][i]->geometry().left(), rows[r][i - 1]->geometry().right()) << i;
            }
            EXPECT_LE(rows[r][i]->geometry().right(), page->width()) << i;
            EXPECT_LE(rows[r][i]->geometry().bottom(), page->height()) << i;
        }
    }
    dialog.hide();
}

TEST_F(DupCommandDlgTest, GeneralPageCutsLongTextsAtAWholeCharacter) {
    ZOA_DupCommandTabO page(nullptr, &m_config, &m_user);
    page.FillTab(&m_command);
    // Each of these characters takes two bytes, so the limit of 259 falls in the middle of one. A
    // plain cut there would leave half a character at the end.
    page.GetTitleEdit()->setText(QString(200, QChar(0x00E9))); // 400 bytes in UTF-8
    page.UpdateTab(&m_command);
    const std::string title = m_command.GetReportTitle();
    EXPECT_EQ(title.size(), 258u); // 129 whole characters fit in 259 bytes
    // Decoding the stored bytes again shows that the text ends cleanly. A split character would
    // come back as a replacement character.
    EXPECT_EQ(QString::fromUtf8(title.c_str()), QString(129, QChar(0x00E9)));
}

TEST_F(DupCommandDlgTest, AdvancedPageSignatureAndThreads) {
    ZOA_DupCommandTabP page(nullptr, &m_config, &m_user);
    // Type 7 has an entry of its own in the combo, while the thread count lies far above what the
    // spin box allows and must be shown as its maximum.
    m_command.SetSignatureType(7);
    m_command.SetStreamCount(100000);
    page.FillTab(&m_command);
    EXPECT_EQ(page.GetSignature()->currentText(), "SHA-512 Signature");
    EXPECT_EQ(page.GetSearchThreads()->value(), page.GetSearchThreads()->maximum());
    // No entry stands for type 3, so the combo shows no selection. UpdateTab then stores type 0,
    // which means that a command holding such a value loses it on saving.
    m_command.SetSignatureType(3);
    page.FillTab(&m_command);
    EXPECT_EQ(page.GetSignature()->currentIndex(), -1);
    // The speed entry sets two fields at once: position 2 gives performance mode 2 and a file
    // delay of 50.
    page.GetSpeed()->setCurrentIndex(2);
    page.UpdateTab(&m_command);
    EXPECT_EQ(m_command.GetSignatureType(), 0u);
    EXPECT_EQ(m_command.GetPerfMode(), 2u);
    EXPECT_EQ(m_command.GetFileDelay(), 50u);
    // The count of 100000 is replaced by the clamped one on saving, although the thread field was
    // never edited.
    EXPECT_EQ(m_command.GetStreamCount(), uint32_t(page.GetSearchThreads()->maximum()));
}

TEST_F(DupCommandDlgTest, ExcludePageListsAddsAndDeletes) {
    MessageRecorder messages;
    ZOA_DupCommandTabE page(nullptr);
    page.FillTab(&m_command);
    // A new command may already have exclude paths, so the later counts and positions are relative
    // to this number.
    const int defaults = page.GetView()->topLevelItemCount();
    EXPECT_EQ(uint32_t(defaults), m_command.GetExcludeDirs()->GetFieldCount());
    // An empty path is refused with 0 and adds no row, which the count of defaults + 2 below
    // confirms.
    EXPECT_EQ(page.AddExcludeItem(""), 0);
    ASSERT_EQ(page.AddExcludeItem("$TRASH"), 1);
    ASSERT_EQ(page.AddExcludeItem("/srv/Cache"), 1);
    // Paths are compared with regard to case, so /srv/Cache and /srv/cache are two different
    // directories.
    EXPECT_EQ(page.IsExcludeDirListed("/srv/Cache"), 1);
    EXPECT_EQ(page.IsExcludeDirListed("/srv/cache"), 0);
    // Deleting with nothing selected keeps every path; then the selected one goes.
    page.DeleteExcludeDir();
    ASSERT_EQ(page.GetView()->topLevelItemCount(), defaults + 2);
    // Position defaults holds $TRASH and defaults + 1 holds /srv/Cache. After the second one is
    // deleted, $TRASH must still be in its place.
    page.GetView()->topLevelItem(defaults + 1)->setSelected(true);
    page.DeleteExcludeDir();
    ASSERT_EQ(page.GetView()->topLevelItemCount(), defaults + 1);
    EXPECT_EQ(page.GetView()->topLevelItem(defaults)->text(1), "$TRASH");
    // The edits so far were made in the list alone, and this call carries them to the command.
    page.UpdateTab(&m_command);
    EXPECT_TRUE(m_command.GetExcludeDirs()->IsFieldExists("$TRASH"));
    EXPECT_FALSE(m_command.GetExcludeDirs()->IsFieldExists("/srv/Cache"));

    // Adding through the input dialog: a listed path is refused with the message.
    norv::test::WhenModalOf<ZOA_InputDlg>("Add Exclude Directory", [](ZOA_InputDlg* dialog) {
        dialog->findChild<QLineEdit*>()->setText("$TRASH");
        dialog->accept();
    });
    page.AddExcludeDir();
    // The whole record is compared, so this is the single message of the test: neither the empty
    // path nor the deletion without a selection raised one.
    EXPECT_EQ(messages.Messages(), QStringList{"Message: The specified exclude directory already exists."});
}

TEST_F(DupCommandDlgTest, RightClicksOnTheActionsAndExcludeListsOpenTheirPagesMenus) {
    ZOA_DupCommandTabA actions(nullptr, &m_config, &m_user, &m_params);
    actions.FillTab(&m_command);
    ZOA_DupCommandTabE excludes(nullptr);
    excludes.FillTab(&m_command);
    // Gives the first line of the menu that a right click on the widget opens. Without a menu it
    // gives an empty string, so the comparison fails cleanly instead of reading from an empty
    // list.
    const auto first = [](QWidget* widget) {
        // The click goes to the list itself and not to the page, which checks that the list passes
        // it on to its page's menu.
        const auto lines = norv::test::PopupMenuLines([widget] { norv::test::RightClick(widget); });
        return lines.empty() ? std::string() : lines.front();
    };
    EXPECT_EQ(first(actions.GetView()), "Edit Action ...");
    EXPECT_EQ(first(excludes.GetView()), "Add Exclude Directory ...");
}

TEST_F(DupCommandDlgTest, ActionsPageAddCancelOkDeleteAndMove) {
    // The recorder also answers questions. It starts with No and is switched to Yes before the
    // last deletion.
    MessageRecorder messages(0x00010000 /* No */);
    ZOA_DupCommandTabA page(nullptr, &m_config, &m_user, &m_params);
    page.FillTab(&m_command);
    const uint32_t before = m_command.GetActionList()->Count();

    // The callback has to be in place before AddAction, which opens the action dialog and waits
    // for it to close. A rejected dialog must not leave a new action in the list.
    norv::test::WhenModalOf<ZOA_DupActionDlg>([](ZOA_DupActionDlg* dialog) { dialog->reject(); });
    page.AddAction();
    EXPECT_EQ(m_command.GetActionList()->Count(), before);

    norv::test::WhenModalOf<ZOA_DupActionDlg>([](ZOA_DupActionDlg* dialog) {
        for (QToolButton* b : dialog->findChildren<QToolButton*>())
            if (b->text() == "Ok") b->click();
    });
    page.AddAction();
    // Both the command and the view are checked, since the page has to keep them in step. The new
    // action is at position before, counted from 0.
    ASSERT_EQ(m_command.GetActionList()->Count(), before + 1);
    ASSERT_EQ(page.GetView()->topLevelItemCount(), int(before + 1));
    QTreeWidgetItem* last = page.GetView()->topLevelItem(int(before));
    EXPECT_FALSE(last->text(1).isEmpty());

    // Delete answered No keeps the action.
    page.GetView()->setCurrentItem(last);
    // The row is made current and also selected, as these are separate states and the page's
    // commands depend on the selection.
    last->setSelected(true);
    page.DeleteAction();
    EXPECT_EQ(m_command.GetActionList()->Count(), before + 1);
    EXPECT_EQ(messages.Messages().last(), "Warning: Are you sure you want to delete the selected action?");

    // Moving the last action down keeps the order and its row selected.
    page.MoveActionDown();
    // The row is read from the view again and not taken from the pointer used above, so the check
    // holds even if the move rebuilt the list.
    QTreeWidgetItem* current = page.GetView()->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->isSelected());
    EXPECT_EQ(page.GetView()->indexOfTopLevelItem(current), int(before));

    // Clearing the selection leaves the current row as it is. The message that follows shows that
    // moving goes by the selection.
    page.GetView()->clearSelection();
    page.MoveActionUp();
    EXPECT_EQ(messages.Messages().last(), "Message: Select an action to move");

    messages.SetAnswer(0x00004000 /* Yes */);
    // Fetched once more by position, and selected again because the selection was cleared before
    // the move.
    current = page.GetView()->topLevelItem(int(before));
    page.GetView()->setCurrentItem(current);
    current->setSelected(true);
    page.DeleteAction();
    EXPECT_EQ(m_command.GetActionList()->Count(), before);
}

TEST_F(DupCommandDlgTest, SearchDialogTitleButtonsAndStatusLine) {
    MessageRecorder messages;
    // The inputs are emptied so that the status line starts with its prompt and the first click
    // has nothing to search.
    m_command.GetInputs()->Clear();
    // The last argument picks the purpose of the dialog: with 0 the accept button reads Search,
    // with 1 it reads Save. The title comes from the command's name, which SetUp made Photos.
    ZOA_DupDlg search(nullptr, &m_config, &m_user, &m_params, &m_command, 0);
    search.FillDialog(&m_command);
    EXPECT_EQ(search.windowTitle(), "Photos");
    EXPECT_EQ(search.GetAcceptButton()->text(), "Search");
    EXPECT_EQ(search.GetStatus()->GetStatusText(), "Select Disks or Directories to Search");
    EXPECT_EQ(search.GetStatus()->GetStatusKind(), 0u);
    // With no inputs the click must end in a message.
    search.GetAcceptButton()->click();
    EXPECT_EQ(messages.Messages(),
              QStringList{"Message: Select one or more disks, directories or network shares to search."});
    ZOA_InputsWidget* inputs = search.GetInputs();
    // The first argument tells a directory, 0, from a file, 1. The status line follows each
    // addition at once and uses the singular for one entry.
    inputs->AddInput(0, "/srv/a");
    EXPECT_EQ(search.GetStatus()->GetStatusText(), "1 Directory Selected for Search");
    EXPECT_EQ(search.GetStatus()->GetStatusKind(), 3u);
    // A network share counts as a directory, so two directories and two files are reported below
    // and four inputs reach the command.
    inputs->AddInput(0, "//nas/share");
    inputs->AddInput(1, "/srv/a/x.jpg");
    inputs->AddInput(1, "/srv/a/y.jpg");
    EXPECT_EQ(search.GetStatus()->GetStatusText(), "2 Directories, 2 Files Selected for Search");
    search.UpdateCommand(&m_command);
    EXPECT_EQ(m_command.GetInputs()->Count(), 4u);

    // Without a name the dialog falls back to a general title. This second dialog isn't filled, so
    // its title and button text are already set when it is built.
    m_command.SetName("");
    ZOA_DupDlg save(nullptr, &m_config, &m_user, &m_params, &m_command, 1);
    EXPECT_EQ(save.windowTitle(), "Search Duplicate Files");
    EXPECT_EQ(save.GetAcceptButton()->text(), "Save");
}

} // namespace
