// The main window at each of its three sizes over a tree 40 directories deep with long names: the
// path column ends with the file name and fills the tree's width after every layout switch, the
// status fields never overlap, the tool bar keeps every button out of its overflow menu; and
// the exclude prompts start from the current set's values.
#include "desktop/ZOA_DupGui.h"
#include "desktop/ZOA_DupMainView.h"
#include "dialogs/shared/GuiFlows.h"
#include "support/GuiTestApp.h"
#include "support/MainWindowSetup.h"
#include "support/TestSupport.h"
#include "zumgui/widgets/PathElideDelegate.h"
#include "zumgui/widgets/ZOA_EntryDlg.h"
#include "zumgui/widgets/ZOA_StatusIcon.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>

namespace {

using norv::test::MessageRecorder;
using norv::test::ScopedHome;
using norv::test::TempDir;
using norv::test::WriteFile;

// Measures the shown window against a result whose path is far longer than its column. SetUp
// writes two equal files, one at the top of the tree and one below the nested directories, opens
// and shows the window, and searches, which lists one set. The layout test then switches through
// the sizes and compares the rectangles of columns, status fields and tool buttons. The other test
// reads the values the exclude prompts open with and leaves them without a choice.
constexpr const char* kName = "holiday-photo-2022-final-version.jpg";

class MainWindowFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string dir = m_tree.path();
        // Each level adds 38 characters and its number, so levels 0 to 39 add 40 * 38 + 70 = 1590
        // characters to the path.
        for (int level = 0; level < 40; ++level)
            dir += "/level-" + std::to_string(level) + "-photos-from-the-family-archive";
        m_deep = dir;
        WriteFile(m_deep + "/" + kName, std::string(5000, 'p'));
        WriteFile(m_tree / kName, std::string(5000, 'p'));
        ASSERT_NO_FATAL_FAILURE(norv::test::OpenMainWindow(&m_gui));
        // A widget counts as visible only when its window is shown as well, so both are shown
        // before any test measures them.
        m_gui->GetToolBar()->setVisible(true);
        m_gui->show();
        ASSERT_NO_FATAL_FAILURE(norv::test::SearchDefault(m_gui.get(), m_tree.path()));
        ASSERT_EQ(m_gui->GetSetTree()->topLevelItemCount(), 1);
    }
    void TearDown() override { norv::test::CloseMainWindow(&m_gui); }

    ScopedHome m_home;
    TempDir m_tree;
    std::string m_deep;
    MessageRecorder m_messages{QMessageBox::Yes};
    std::unique_ptr<ZOA_DupGui> m_gui;
};

// Gives the widget's rectangle in the bar's coordinates, so that widgets with different parents
// can be compared. The bar must be an ancestor of the widget, as mapTo requires.
QRect InBar(QWidget* widget, QWidget* bar) {
    return QRect(widget->mapTo(bar, QPoint(0, 0)), widget->size());
}

TEST_F(MainWindowFitTest, EachLayoutShowsTheFileNameAndKeepsItsBarsReadable) {
    // With the errors button shown, it takes up room in the status bar during the measurements.
    m_gui->GetProcessErrorsButton()->show();
    // Layout 0 comes last, so it too is measured after a switch from another layout.
    for (int layout : {1, 2, 0}) {
        ASSERT_EQ(m_gui->InitLayout(layout), 1);
        // Part of a layout change arrives through posted events, which have to run before the
        // sizes are read.
        QTest::qWait(50);
        QApplication::processEvents();
        SCOPED_TRACE("layout " + std::to_string(layout));

        ZOA_DupMainView* tree = m_gui->GetSetTree();
        int columns = 0;
        for (int i = 0; i < tree->columnCount(); ++i)
            columns += tree->columnWidth(i);
        EXPECT_NEAR(columns, tree->viewport()->width(), 1) << "the columns fill the tree";
        EXPECT_GT(tree->columnWidth(1), 200);
        QTreeWidgetItem* row = tree->topLevelItem(0);
        EXPECT_EQ(row->toolTip(1), row->text(1));
        ASSERT_NE(dynamic_cast<norv::PathElideDelegate*>(tree->itemDelegateForColumn(1)), nullptr);
        // The item holds the whole path, so the shortened form is computed here from the tree's
        // font and the text width the delegate gives for this column.
        const QString shown = norv::ElidePath(row->text(1), tree->fontMetrics(),
                                              norv::PathElideDelegate::TextWidth(tree, tree->columnWidth(1)));
        EXPECT_TRUE(shown.endsWith(kName)) << shown.toStdString();

        QStatusBar* bar = m_gui->statusBar();
        const QList<QWidget*> all = {m_gui->GetStatusIcon(), m_gui->GetStatusText(), m_gui->GetTotalLabel(),
                                     m_gui->GetDuplicatesLabel(), m_gui->GetSelectedLabel()};
        QList<QWidget*> fields;
        // A field hidden in this layout keeps a rectangle that means nothing, so only the visible
        // ones are compared.
        for (QWidget* field : all)
            if (field->isVisible()) fields.append(field);
        ASSERT_GE(fields.size(), 2);
        EXPECT_TRUE(m_gui->GetTotalLabel()->isVisible());
        for (int a = 0; a < fields.size(); ++a) {
            EXPECT_TRUE(bar->rect().contains(InBar(fields[a], bar))) << a;
            for (int b = a + 1; b < fields.size(); ++b)
                EXPECT_FALSE(InBar(fields[a], bar).intersects(InBar(fields[b], bar))) << a << " " << b;
        }
        const QRect errors = InBar(m_gui->GetProcessErrorsButton(), bar);
        // The status text is left out here and gets its own check below, on its contents
        // rectangle.
        for (QWidget* field : fields)
            if (field != m_gui->GetStatusText()) {
                EXPECT_FALSE(errors.intersects(InBar(field, bar)));
            }
        const QLabel* text = m_gui->GetStatusText();
        EXPECT_LE(text->contentsRect().right(), m_gui->GetProcessErrorsButton()->geometry().left());

        QToolBar* tools = m_gui->GetToolBar();
        for (QAction* action : tools->actions()) {
            if (action->isSeparator()) continue;
            QWidget* button = tools->widgetForAction(action);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible()) << action->text().toStdString();
            // A button can be visible and still be cut off at the end of the bar, so its whole
            // rectangle must lie inside.
            EXPECT_TRUE(tools->rect().contains(button->geometry())) << action->text().toStdString();
        }
    }
}

TEST_F(MainWindowFitTest, ExcludePromptsStartFromTheCurrentSet) {
    ZOA_DupMainView* tree = m_gui->GetSetTree();
    tree->setCurrentItem(tree->topLevelItem(0));
    tree->topLevelItem(0)->setSelected(true);
    const std::string original = tree->topLevelItem(0)->text(1).toStdString();
    const std::string folder = original.substr(0, original.rfind('/'));

    std::string suggested;
    // Stands in for the directory prompt: it records the text already in the buffer and returns 0
    // without changing it.
    norv::SetDirectoryPrompt([&](const char*, char* buffer, uint32_t) {
        suggested = buffer;
        return 0;
    });
    m_gui->ExcludeDuplicatesByLocation();
    norv::SetDirectoryPrompt({});
    EXPECT_EQ(suggested, folder);

    int length = 0;
    QString text;
    norv::test::WhenModalOf<ZOA_EntryDlg>([&](ZOA_EntryDlg* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>();
        // The length stays 0 when no dialog opens and becomes -1 when the dialog has no line edit,
        // so a failure tells which of the two happened.
        length = edit ? edit->maxLength() : -1;
        text = edit ? edit->text() : QString();
        dialog->reject();
    });
    m_gui->ExcludeDuplicatesByExtension();
    EXPECT_EQ(length, 130);
    // The files end in jpg, and the prompt offers the extension in capitals.
    EXPECT_EQ(text.toStdString(), "JPG");
    // Neither prompt was given a choice, so the set is still listed.
    EXPECT_EQ(m_gui->GetSetTree()->topLevelItemCount(), 1);
}

} // namespace
