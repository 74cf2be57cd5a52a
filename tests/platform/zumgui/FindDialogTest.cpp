// The find dialog turns its criteria into the command's rules (checked by evaluating them on
// file records), refuses criteria that do not read, and the report-info dialog lists a results
// object's fields.
#include "support/GuiTestApp.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/config/ZUM_Config.h"
#include "zum/config/ZUM_MgmConfigUser.h"
#include "zum/search/ZOA_SearchCommand.h"
#include "zumgui/reports/ZOA_ReportInfoDlg.h"
#include "zumgui/search/ZOA_FindDialog.h"
#include "zumgui/search/ZOA_SearchRules.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using norv::test::MessageRecorder;

// Five fixed records stand in for files, and Matches runs the rules of m_command over them and
// returns the names that pass. The dialog tests put criteria into a ZOA_FindDialog, and
// GetSearchData then writes them into m_command, so Matches is meaningful only after that call.
// The fixture's command and message recorder last for a whole test, which is why the loops reset
// the one and count from an offset in the other. The report-info test at the end uses neither the
// fixture nor the records.
struct Record {
    const char* path;
    uint64_t size;
    int year; // modified on 1 March of that year
    uint32_t attributes;
    const char* owner;
};

// The records differ in letter case, size, year, attributes and owner, so each case below keeps
// some and drops others. A new record may change the expected lists of several cases.
const Record kRecords[] = {
    {"/data/a.txt", 500, 2020, 0x80, "root"},        {"/data/B.TXT", 4096, 2022, 0x1, "alice"},
    {"/data/photo.jpg", 20000, 2024, 0x80, "alice"}, {"/data/.hidden.png", 2048, 2024, 0x2, "robert"},
    {"/data/notes", 0, 2023, 0x3, "root"},
};

class FindDialogTest : public ::testing::Test {
protected:
    // The names of the records the command's rules match.
    std::vector<std::string> Matches() {
        std::vector<std::string> names;
        for (const Record& r : kRecords) {
            // The directory, name and extension are cut as views of this local string, so it has
            // to stay alive until Evaluate has run.
            const std::string path = r.path;
            const size_t slash = path.rfind('/');
            const std::string name = path.substr(slash + 1);
            const size_t dot = name.rfind('.');
            norv::RuleFile file;
            file.fullPath = path;
            file.directory = std::string_view(path).substr(0, slash);
            file.name = std::string_view(path).substr(slash + 1);
            // A dot at position 0 starts a hidden name, not an extension. ".hidden.png" has its
            // last dot at 7 and gives "png"; "notes" has none and gives an empty view.
            file.extension =
                dot == std::string::npos || dot == 0 ? std::string_view() : file.name.substr(dot + 1);
            file.owner = r.owner;
            file.size = r.size;
            file.modificationTime = ZOA_CalcAbsTimeEx(r.year, 3, 1, 12, 0, 0);
            file.attributes = r.attributes;
            uint32_t error = 0;
            if (m_command.GetSearchRules()->Evaluate(file, nullptr, 0, &error)) names.push_back(name);
        }
        return names;
    }

    // The order of these members matters: m_user takes the addresses of m_config and m_params, and
    // m_command that of m_user, so each must be constructed before, and destroyed after, those
    // that point to it.
    ZUM_Config m_config{ZUM_PRODUCT_DESKTOP};
    ZOA_ConfigObj m_params{"Parameters"};
    ZUM_MgmConfigUser m_user{&m_config, &m_params};
    ZOA_SearchCommand m_command{&m_user};
    MessageRecorder m_messages;
};

TEST_F(FindDialogTest, EachCriterionNarrowsTheFilesAndTheyAllMustHold) {
    struct Case {
        const char* what;
        std::function<void(ZOA_FindDialog&)> fill;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"one mask, any case",
         [](ZOA_FindDialog& d) { d.GetNameMasks()->setText("*.txt"); },
         {"a.txt", "B.TXT"}},
        {"masks joined by ;",
         [](ZOA_FindDialog& d) { d.GetNameMasks()->setText(" *.jpg ;; a.* "); },
         {"a.txt", "photo.jpg"}},
        {"mask with case",
         [](ZOA_FindDialog& d) {
             d.GetNameMasks()->setText("*.txt");
             d.GetCaseSensitive()->setChecked(true);
         },
         {"a.txt"}},
        {"extensions",
         [](ZOA_FindDialog& d) { d.GetExtensions()->setText("jpg .png"); },
         {"photo.jpg", ".hidden.png"}},
        {"size range",
         [](ZOA_FindDialog& d) {
             // Both ends count, with 1 KB as 1024 bytes: .hidden.png has exactly 2048 and B.TXT
             // exactly 4096.
             d.GetMinSize()->setText("2 KB");
             d.GetMaxSize()->setText("4 KB");
         },
         {"B.TXT", ".hidden.png"}},
        {"modified from a date",
         [](ZOA_FindDialog& d) {
             d.GetUseModifiedAfter()->setChecked(true);
             d.GetModifiedAfter()->setDate(QDate(2023, 1, 1));
         },
         {"photo.jpg", ".hidden.png", "notes"}},
        {"modified up to a date",
         [](ZOA_FindDialog& d) {
             // B.TXT was modified at noon on this very day and is expected, so the end date covers
             // the day and not just its midnight.
             d.GetUseModifiedBefore()->setChecked(true);
             d.GetModifiedBefore()->setDate(QDate(2022, 3, 1));
         },
         {"a.txt", "B.TXT"}},
        {"every ticked attribute",
         [](ZOA_FindDialog& d) {
             // Only notes has both low bits (0x3). B.TXT has 0x1 and .hidden.png has 0x2, so
             // either would appear if one ticked attribute were enough.
             d.GetAttribute(0)->setChecked(true);
             d.GetAttribute(1)->setChecked(true);
         },
         {"notes"}},
        {"owner mask",
         [](ZOA_FindDialog& d) { d.GetOwner()->setText("r*"); },
         {"a.txt", ".hidden.png", "notes"}},
        {"name and owner and size together",
         [](ZOA_FindDialog& d) {
             // Alice owns B.TXT and photo.jpg; 10 KB is 10240 bytes, which drops B.TXT with 4096
             // and keeps photo.jpg with 20000.
             d.GetNameMasks()->setText("*.*");
             d.GetOwner()->setText("alice");
             d.GetMinSize()->setText("10 KB");
         },
         {"photo.jpg"}},
        {"the rules page joins in",
         [](ZOA_FindDialog& d) {
             // The owner leaves B.TXT and photo.jpg, and the extension rule from the editor then
             // leaves B.TXT alone. A failed assertion here returns only from the lambda, and the
             // loop goes on.
             d.GetOwner()->setText("alice");
             ASSERT_EQ(d.GetRuleEditor()->AddRule(ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, "txt"), 1);
         },
         {"B.TXT"}},
    };
    for (const Case& c : cases) {
        // Loads m_command from a newly made command, so that the rules of the case before do not
        // narrow this one.
        ZOA_SearchCommand command(&m_user);
        ASSERT_EQ(m_command.SetContent(&command), 1);
        ZOA_FindDialog dialog(nullptr, &m_config, &m_user, &m_params, &m_command, "Search Files");
        ASSERT_EQ(dialog.FillDialog(), 1) << c.what;
        c.fill(dialog);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted)
            << c.what << ": " << m_messages.Messages().join("|").toStdString();
        ASSERT_EQ(dialog.GetSearchData(), 1) << c.what;
        EXPECT_EQ(Matches(), c.expected) << c.what;
    }
    EXPECT_TRUE(m_messages.Messages().isEmpty());
}

TEST_F(FindDialogTest, CriteriaThatDoNotReadKeepTheDialogOpenAndTheCommandAsItWas) {
    struct Case {
        const char* what;
        std::function<void(ZOA_FindDialog&)> fill;
        const char* message; // start of the message shown
    };
    const Case cases[] = {
        {"nothing asked", [](ZOA_FindDialog&) {}, "Message: Enter at least one search criterion."},
        {"blank masks", [](ZOA_FindDialog& d) { d.GetNameMasks()->setText(" ; ; "); },
         "Message: Enter at least one search criterion."},
        {"size that is no size", [](ZOA_FindDialog& d) { d.GetMinSize()->setText("ten"); },
         "Message: Smallest size:"},
        {"size unit unknown", [](ZOA_FindDialog& d) { d.GetMaxSize()->setText("3 XB"); },
         "Message: Largest size:"},
    };
    // The 7 is a marker: each case types 99 into the dialog, so a refused dialog that still wrote
    // to the command would show up as 99 below.
    m_command.SetMaxSearchResults(7);
    for (const Case& c : cases) {
        // The recorder keeps the messages of earlier cases, so this case's message is the one at
        // index before.
        const int before = static_cast<int>(m_messages.Messages().size());
        ZOA_FindDialog dialog(nullptr, &m_config, &m_user, &m_params, &m_command, "Search Files");
        ASSERT_EQ(dialog.FillDialog(), 1);
        c.fill(dialog);
        dialog.GetMaxResults()->setValue(99);
        // Starts from a known result: accept() must leave it at Rejected when the criteria are
        // refused.
        dialog.setResult(QDialog::Rejected);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << c.what;
        ASSERT_EQ(m_messages.Messages().size(), before + 1) << c.what;
        EXPECT_TRUE(m_messages.Messages()[before].startsWith(c.message))
            << c.what << ": " << m_messages.Messages()[before].toStdString();
        // Asking for the data after the refusal must fail too, and must leave the command with no
        // rules and its old limit.
        EXPECT_EQ(dialog.GetSearchData(), 0) << c.what;
        EXPECT_EQ(m_command.GetSearchRules()->GetRuleCount(), 0u) << c.what;
        EXPECT_EQ(m_command.GetMaxSearchResults(), 7u) << c.what;
    }
}

TEST_F(FindDialogTest, OptionsGoBothWays) {
    m_command.SetSearchFlags(ZOA_SEARCH_SHOW_USER_NAMES | 0x100);
    m_command.SetMaxSearchResults(250);
    ZOA_FindDialog dialog(nullptr, &m_config, &m_user, &m_params, &m_command, "Search Files");
    ASSERT_EQ(dialog.FillDialog(), 1);
    EXPECT_EQ(dialog.windowTitle(), "Search Files");
    EXPECT_TRUE(dialog.GetShowUserNames()->isChecked());
    EXPECT_FALSE(dialog.GetShowMatchingRule()->isChecked());
    EXPECT_EQ(dialog.GetMaxResults()->value(), 250);
    dialog.GetShowUserNames()->setChecked(false);
    dialog.GetShowMatchingRule()->setChecked(true);
    dialog.GetMaxResults()->setValue(0);
    // With no criterion at all the dialog refuses its data, so a mask is needed for the options to
    // be written.
    dialog.GetNameMasks()->setText("*");
    ASSERT_EQ(dialog.GetSearchData(), 1);
    EXPECT_EQ(m_command.GetSearchFlags(), ZOA_SEARCH_SHOW_MATCHING_RULE | 0x100u); // other bits stay
    EXPECT_EQ(m_command.GetMaxSearchResults(), 0u);
}

TEST(ReportInfoDlgTest, ListsThePlainFieldsInOrder) {
    ZOA_ConfigObj results("Results");
    results.AddField("Date", "2026/12/17");
    results.AddField("Total Files", uint32_t(1234));
    // The nested object sits between two plain fields to show that it gives no row and does not
    // disturb their order.
    results.AddConfigObj("Nested")->AddField("Hidden", "no");
    results.AddField("Input Dirs", "/srv/data, /home");
    ZOA_ReportInfoDlg dialog(nullptr, "Report Info", 1);
    ASSERT_EQ(dialog.FillDialog(&results), 1);
    EXPECT_EQ(dialog.windowTitle(), "Report Info");
    EXPECT_EQ(dialog.RowsText(), "Date\t2026/12/17\nTotal Files\t1234\nInput Dirs\t/srv/data, /home\n");
    // A null object is refused, and the rows of the earlier fill are cleared as well.
    EXPECT_EQ(dialog.FillDialog(nullptr), 0);
    EXPECT_EQ(dialog.GetView()->topLevelItemCount(), 0);
}

} // namespace
