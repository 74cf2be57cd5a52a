// Duplicate action rules: names and descriptions, both stored forms for every action type, the
// XML reader's texts and cases, long values and deep copies.
#include "ZOA_ConfigObj.h"
#include "ZOA_DupAction.h"
#include "ZOA_Report.h"
#include "ZOA_SearchRuleFactory.h"
#include "ZOA_XmlExporter.h"
#include "ZOA_XmlFile.h"
#include "ZOA_XmlParser.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace dupaction_test {

// ASSERT macros return only from the function they stand in, so a failure here ends the helper and
// not the test. Callers wrap the call in ASSERT_NO_FATAL_FAILURE where they must stop too.
void AddSelectRule(ZOA_DupAction& action, uint32_t kind, uint32_t op, const char* value) {
    ZOA_SearchRuleFactory factory(nullptr, 1);
    ZOA_SearchRule* rule = nullptr;
    // AddRule hands the new rule back through the pointer while the action's rule set holds it, so
    // the operator and value set below change the stored rule. The factory is a local and is gone
    // once the helper returns.
    ASSERT_EQ(action.GetSelectRules()->AddRule(&factory, kind, &rule), 1);
    rule->SetOperator(op);
    ASSERT_EQ(rule->Init(value), 1);
}

// The size told to BuildDescription is separate from the real buffer, so a test can ask for a
// tighter limit. It must stay within twice ZOA_MAX_NAME.
std::string Describe(ZOA_DupAction& action, uint32_t size = ZOA_MAX_NAME) {
    char text[ZOA_MAX_NAME * 2];
    EXPECT_EQ(action.BuildDescription(text, size), 1);
    return text;
}

// EXPECT is used because ASSERT cannot return from a function that yields a value. The text comes
// back as a std::string, so it outlives the local exporter.
std::string ExportText(ZOA_DupAction& action) {
    ZOA_XmlExporter out(nullptr);
    EXPECT_EQ(action.ExportXml(&out), 1);
    return out.GetText();
}

// Parses a document and lets the action read its root element.
int ImportText(ZOA_DupAction& action, const std::string& xml) {
    ZOA_XmlParser parser(1, 1);
    ZOA_XmlFile file;
    if (!parser.LoadXmlBuffer(xml.data(), xml.size(), &file)) {
        // Malformed XML is recorded as a failure of its own. Returning 0 alone would look like a
        // refusal by the action, and tests that expect 0 would pass for the wrong reason.
        ADD_FAILURE() << parser.GetErrorText();
        return 0;
    }
    // The document is destroyed on return, so whatever a test reads from the action afterwards
    // must be held by the action itself.
    return action.ImportXml(file.GetRootElement());
}

// Turns the rule set into its stored bytes, so two sets can be compared in one step without
// walking the rules. Building the string from iterators keeps zero bytes that a C string would
// stop at.
std::string RulesForm(ZOA_DupAction& action) {
    ZOA_ConfigObj form("Rules");
    EXPECT_EQ(action.GetSelectRules()->Serialize(&form), 1);
    std::vector<uint8_t> bytes;
    form.Serialize(bytes);
    return std::string(bytes.begin(), bytes.end());
}

// Compares field by field with EXPECT, so one run shows every difference. File info flags are left
// out because the stored form does not carry them.
void ExpectSameRule(ZOA_DupAction& a, ZOA_DupAction& b) {
    EXPECT_EQ(a.GetActionId(), b.GetActionId());
    EXPECT_EQ(a.GetOriginalMode(), b.GetOriginalMode());
    EXPECT_STREQ(a.GetOriginalLocation(), b.GetOriginalLocation());
    EXPECT_EQ(a.GetSelectMode(), b.GetSelectMode());
    EXPECT_EQ(a.GetActionType(), b.GetActionType());
    EXPECT_STREQ(a.GetActionValue(), b.GetActionValue());
    EXPECT_EQ(RulesForm(a), RulesForm(b));
}

TEST(DupActionTest, NewRuleDefaultsAndNames) {
    ZOA_DupAction action(nullptr);
    EXPECT_TRUE(action.IsValid());
    EXPECT_EQ(action.GetActionId(), 0u);
    EXPECT_EQ(action.GetOriginalMode(), 0u);
    EXPECT_STREQ(action.GetOriginalLocation(), "");
    EXPECT_EQ(action.GetSelectMode(), 0u);
    EXPECT_EQ(action.GetActionType(), 1u);
    EXPECT_STREQ(action.GetActionValue(), "");
    EXPECT_EQ(Describe(action), "Original is the oldest file, replace all duplicate files with shortcuts");

    // The index is the type number. Types 4 and 5 give INV just like the unknown 0 and 7, although
    // both have a description; the XML tests for compress types rest on this.
    const char* typeNames[] = {"INV", "SHORTCUT", "DELETE", "MOVE-TO", "INV", "INV", "HARD-LINK", "INV"};
    for (uint32_t type = 0; type < 8; ++type)
        EXPECT_STREQ(ZOA_DupAction::GetActionTypeName(type), typeNames[type]) << type;
    // The largest 32-bit value shows that the lookup copes with numbers far beyond the known
    // types.
    EXPECT_STREQ(ZOA_DupAction::GetActionTypeName(0xFFFFFFFFu), "INV");

    // Set before the loop because mode 2 reports the location itself as its value, while modes 0
    // and 1 report a fixed word.
    action.SetOriginalLocation("/srv/keep");
    const struct {
        uint32_t mode;
        const char* name;
        const char* value;
    } modes[] = {{0, "MTIME", "OLDEST"}, {1, "MTIME", "NEWEST"}, {2, "DIR", "/srv/keep"}, {3, "INV", "INV"}};
    for (const auto& m : modes) {
        action.SetOriginalMode(m.mode);
        EXPECT_STREQ(action.GetOriginalModeName(), m.name) << m.mode;
        EXPECT_STREQ(action.GetOriginalModeValue(), m.value) << m.mode;
    }
}

TEST(DupActionTest, DescriptionsOfEveryModeAndType) {
    ZOA_DupAction action(nullptr);
    action.SetOriginalLocation("/srv/originals");
    action.SetActionValue("/srv/dups");
    const struct {
        uint32_t original;
        uint32_t type;
        const char* text;
    } cases[] = {
        {1, 2, "Original is the newest file, delete all duplicate files"},
        {2, 3, "Original is located in (/srv/originals), move all duplicate files to (/srv/dups)"},
        {0, 4, "Original is the oldest file, compress all duplicate files"},
        {0, 5, "Original is the oldest file, compress and move duplicates to (/srv/dups)"},
        {0, 6, "Original is the oldest file, replace all duplicate files with hard links"},
        {7, 9, ""},
        {7, 2, ", delete all duplicate files"},
    };
    // The same action is reused, so each pass must set both fields. Unknown numbers add no words:
    // 7 with 9 gives an empty text, while 7 with 2 keeps the separator and starts with a comma.
    for (const auto& c : cases) {
        action.SetOriginalMode(c.original);
        action.SetActionType(c.type);
        EXPECT_EQ(Describe(action), c.text) << c.original << " " << c.type;
    }

    // The match piece appears only with rules, whatever the select mode.
    action.SetOriginalMode(0);
    action.SetActionType(1);
    action.SetSelectMode(1);
    EXPECT_EQ(Describe(action), "Original is the oldest file, replace all duplicate files with shortcuts");
    // The select mode is already 1, so adding this rule is the only change that brings in the
    // "match any file" piece.
    ASSERT_NO_FATAL_FAILURE(AddSelectRule(action, ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_GT, "1 MB"));
    EXPECT_EQ(Describe(action),
              "Original is the oldest file, match any file, replace all duplicate files with shortcuts");
    action.SetSelectMode(0);
    EXPECT_EQ(Describe(action),
              "Original is the oldest file, match all files, replace all duplicate files with shortcuts");
    // Mode 2 is neither "all" nor "any", so the match piece disappears again even though the rule
    // is still there.
    action.SetSelectMode(2);
    EXPECT_EQ(Describe(action), "Original is the oldest file, replace all duplicate files with shortcuts");

    // Cut to the buffer, terminator included; long paths are shortened for display.
    EXPECT_EQ(Describe(action, 12), "Original is");
    action.SetOriginalMode(2);
    action.SetOriginalLocation(("/srv/" + std::string(300, 'd') + "/keep").c_str());
    // The location is 5 + 300 + 5 = 310 characters, yet the whole sentence must stay below 160.
    // Finding "keep)" shows that the shortening spares the end of the path.
    const std::string text = Describe(action);
    EXPECT_LT(text.size(), 160u);
    EXPECT_NE(text.find("keep)"), std::string::npos);
}

TEST(DupActionTest, EveryTypeSurvivesTheConfigurationObjectForm) {
    for (uint32_t type = 1; type <= 6; ++type) {
        ZOA_DupAction source(nullptr);
        // Ids run from 41 to 46, so a lost id shows up against the default of 0. The node below is
        // named "7", which shows that the id does not come from the node name.
        source.SetActionId(40 + type);
        // Type modulo 3 walks through the original modes 1, 2, 0, 1, 2, 0, and modulo 2 below
        // alternates the select mode, so one loop covers both along with the types.
        source.SetOriginalMode(type % 3);
        source.SetOriginalLocation("/srv/keep & <x>");
        source.SetSelectMode(type % 2);
        source.SetActionType(type);
        source.SetActionValue("/srv/target 'y'");
        // A nonzero value is needed here, otherwise the checks that the flags are neither stored
        // nor restored would prove nothing.
        source.SetFileInfoFlags(0x300);
        ASSERT_NO_FATAL_FAILURE(AddSelectRule(source, ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, "JPG"));

        ZOA_ConfigObj node("7");
        ASSERT_EQ(source.Serialize(&node), 1);
        EXPECT_FALSE(node.IsFieldExists("FileInfoFlags"));
        ZOA_DupAction copy(nullptr);
        ASSERT_EQ(copy.Deserialize(&node), 1) << type;
        ExpectSameRule(source, copy);
        EXPECT_EQ(copy.GetFileInfoFlags(), 0u);
    }
}

TEST(DupActionTest, DeserializeKeepsValuesOfAbsentFieldsAndRefusesBadRules) {
    ZOA_DupAction action(nullptr);
    action.SetActionType(3);
    action.SetActionValue("/kept");
    ZOA_ConfigObj node("0");
    // Only this field is present. Type 3 and "/kept" differ from a new action's defaults, so
    // finding them afterwards shows that absent fields are left alone and not reset.
    node.AddField("OriginalMode", uint32_t(1));
    ASSERT_EQ(action.Deserialize(&node), 1);
    EXPECT_EQ(action.GetOriginalMode(), 1u);
    EXPECT_EQ(action.GetActionType(), 3u);
    EXPECT_STREQ(action.GetActionValue(), "/kept");

    // Rules are stored as SelectRules, then Rules, then one numbered node for each rule. The same
    // node was accepted just before, so the refusal comes from the rule type 999 added here.
    ZOA_ConfigObj* rules = node.AddConfigObj("SelectRules");
    ZOA_ConfigObj* list = rules->AddConfigObj("Rules");
    ZOA_ConfigObj* bad = list->AddConfigObj("0");
    bad->AddField("RuleId", uint32_t(0));
    bad->AddField("RuleType", uint32_t(999));
    norv::ReportCapture capture;
    EXPECT_EQ(action.Deserialize(&node), 0);
}

TEST(DupActionTest, LongActionValueComesBackWholeThroughBothForms) {
    const std::string value = "/" + std::string(4094, 'v');
    ZOA_DupAction source(nullptr);
    source.SetActionType(ZOA_ACTION_MOVE);
    source.SetActionValue(value.c_str());
    // One slash plus 4094 letters makes 4095 characters, or 4096 bytes with the terminator.
    // Checking the setter first separates a cut made there from one made by either stored form.
    ASSERT_EQ(std::string(source.GetActionValue()).size(), 4095u);

    ZOA_ConfigObj node("0");
    ASSERT_EQ(source.Serialize(&node), 1);
    ZOA_DupAction stored(nullptr);
    ASSERT_EQ(stored.Deserialize(&node), 1);
    EXPECT_EQ(stored.GetActionValue(), value);

    ZOA_DupAction imported(nullptr);
    ASSERT_EQ(ImportText(imported, ExportText(source)), 1);
    EXPECT_EQ(imported.GetActionValue(), value);
}

TEST(DupActionTest, XmlFormOfTheTypesThatHaveANameRoundTrips) {
    // Types 4 and 5 are missing because their name is INV, which the reader refuses.
    for (uint32_t type : {1u, 2u, 3u, 6u}) {
        ZOA_DupAction source(nullptr);
        source.SetOriginalMode(ZOA_ORIGINAL_LOCATION);
        // Ampersand, angle brackets, both kinds of quotes and non-ASCII letters must be escaped on
        // export and come back unchanged. The wildcard value below puts the same strain on the
        // rules.
        source.SetOriginalLocation("/srv/keep & <x> 'q' \"w\" Größe");
        source.SetSelectMode(1);
        source.SetActionType(type);
        source.SetActionValue(type == 3 ? "/srv/target & <y>" : "");
        ASSERT_NO_FATAL_FAILURE(AddSelectRule(source, ZOA_RULE_KIND_NAME, ZOA_RULE_OP_WILDCARD, "*&<>*"));
        const std::string xml = ExportText(source);
        EXPECT_NE(xml.find("\t\t<action select='ANY'>\n"), std::string::npos) << xml;
        EXPECT_NE(xml.find("\t\t\t<original mode='DIR'>/srv/keep &amp; &lt;x&gt;"), std::string::npos) << xml;

        ZOA_DupAction copy(nullptr);
        copy.SetOriginalMode(0);
        ASSERT_EQ(ImportText(copy, xml), 1) << xml;
        ExpectSameRule(source, copy);
    }
    // Oldest and newest by modification time; "all files" is the plain element.
    for (uint32_t mode : {0u, 1u}) {
        ZOA_DupAction source(nullptr), copy(nullptr);
        source.SetOriginalMode(mode);
        // The copy starts with the opposite mode, 1 for 0 and 0 for 1, so the final value can only
        // come from the XML.
        copy.SetOriginalMode(1 - mode);
        const std::string xml = ExportText(source);
        EXPECT_NE(xml.find("\t\t<action>\n"), std::string::npos) << xml;
        ASSERT_EQ(ImportText(copy, xml), 1);
        EXPECT_EQ(copy.GetOriginalMode(), mode);
        EXPECT_EQ(copy.GetSelectMode(), 0u);
    }
}

// Export itself succeeds for these types, as ExportText expects a result of 1. The loss shows only
// on import, so such an action can be kept in the configuration object form but not in XML.
TEST(DupActionTest, CompressTypesAreWrittenAsInvalidAndRefused) {
    for (uint32_t type : {4u, 5u}) {
        ZOA_DupAction source(nullptr);
        source.SetActionType(type);
        const std::string xml = ExportText(source);
        EXPECT_NE(xml.find("<do mode='INV'></do>"), std::string::npos) << xml;
        ZOA_DupAction copy(nullptr);
        EXPECT_EQ(ImportText(copy, xml), 0);
    }
}

TEST(DupActionTest, XmlReaderMessagesAndCases) {
    // A null message means that only the refusal is checked and not the wording of the report.
    const struct {
        const char* xml;
        int result;
        const char* message;
    } cases[] = {
        {"<action><do mode='DELETE'/></action>", 0, "Duplicates action ORIGINAL section is missing"},
        {"<action><original>OLDEST</original><do>DELETE</do></action>", 0,
         "Duplicates action ORIGINAL mode is missing"},
        {"<action><original mode='DIR'></original><do>DELETE</do></action>", 0,
         "Duplicates action ORIGINAL value is missing"},
        {"<action><original mode='MTIME'>OLDEST</original></action>", 0,
         "Duplicates action DO section is missing"},
        {"<action><original mode='MTIME'>OLDEST</original><do mode='COPY'>x</do></action>", 0, nullptr},
        {"<action><original mode='MTIME'>OLDEST</original><do>SHRED</do></action>", 0, nullptr},
        {"<action select='SOME'><original mode='MTIME'>OLDEST</original><do>DELETE</do></action>", 0,
         "Duplicates action select mode is invalid - SOME"},
        // An original the reader does not know is refused, never taken for another.
        {"<action><original mode='MTIME'>LATEST</original><do>DELETE</do></action>", 0,
         "Duplicates action ORIGINAL value is invalid - LATEST"},
        {"<action><original mode='CTIME'>OLDEST</original><do>DELETE</do></action>", 0,
         "Duplicates action ORIGINAL mode is invalid - CTIME"},
    };
    for (const auto& c : cases) {
        // Created anew for each case, so a message left by an earlier case cannot satisfy the
        // check below.
        norv::ReportCapture capture;
        ZOA_DupAction action(nullptr);
        EXPECT_EQ(ImportText(action, c.xml), c.result) << c.xml;
        if (c.message) {
            EXPECT_TRUE(capture.Contains(c.message, ZOA_LEVEL_ERROR)) << c.xml;
        }
    }

    // Original names are read in any case, like the rest of a profile; a DO without mode names the
    // type in its text and empties the value; a DO with a mode keeps its text as the value.
    ZOA_DupAction action(nullptr);
    // Mode 1 and "/old" are set so that the import has something to overwrite. Reading "oldest"
    // must bring the mode to 0, and the DO without a mode must empty the value.
    action.SetOriginalMode(1);
    action.SetActionValue("/old");
    ASSERT_EQ(
        ImportText(action, "<action><original mode='mtime'> oldest </original><do>DELETE</do></action>"), 1);
    EXPECT_EQ(action.GetOriginalMode(), 0u);
    EXPECT_EQ(action.GetActionType(), 2u);
    EXPECT_STREQ(action.GetActionValue(), "");
    // Only the mode name ignores case; the path must keep its capital K.
    ASSERT_EQ(ImportText(action, "<action><original mode='Dir'>/srv/Keep</original><do>DELETE</do></action>"),
              1);
    EXPECT_EQ(action.GetOriginalMode(), 2u);
    EXPECT_STREQ(action.GetOriginalLocation(), "/srv/Keep");
    // The move target is kept exactly as written, with its ".." and trailing slash, unlike the
    // original directory, which the reader normalises.
    ASSERT_EQ(ImportText(action, "<action><original mode='MTIME'>OLDEST</original>"
                                 "<do mode='MOVE-TO'>/srv/x/../dups/</do></action>"),
              1);
    EXPECT_EQ(action.GetOriginalMode(), 0u);
    EXPECT_EQ(action.GetActionType(), 3u);
    EXPECT_STREQ(action.GetActionValue(), "/srv/x/../dups/");
}

TEST(DupActionTest, OriginalDirectoryIsNormalisedAndSharesKeepTheirForm) {
    char cwd[ZOA_MAX_PATH];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // In the first case the double slash shrinks to one, "." drops out, "a/.." cancels itself and
    // the trailing slash goes, leaving "/srv/keep". A relative path gets the working directory in
    // front. The leading double slash, the backslashes and the smb prefix mark shares and must
    // survive, though "//srv/share/keep/" still loses its last slash.
    const struct {
        const char* text;
        std::string location;
    } cases[] = {
        {"/srv//keep/./a/../", "/srv/keep"},
        {"keep/here", std::string(cwd) + "/keep/here"},
        {"\\\\srv\\share\\keep", "\\\\srv\\share\\keep"},
        {"//srv/share/keep/", "//srv/share/keep"},
        {"smb://srv/share/keep", "smb://srv/share/keep"},
    };
    for (const auto& c : cases) {
        ZOA_DupAction action(nullptr);
        const std::string xml =
            std::string("<action><original mode='DIR'>") + c.text + "</original><do>DELETE</do></action>";
        ASSERT_EQ(ImportText(action, xml), 1) << c.text;
        EXPECT_EQ(action.GetOriginalMode(), 2u);
        EXPECT_EQ(action.GetOriginalLocation(), c.location) << c.text;
    }
}

TEST(DupActionTest, CloneCopiesTheRulesAsNewObjects) {
    ZOA_DupAction source(nullptr);
    source.SetActionId(3);
    source.SetActionType(ZOA_ACTION_MOVE);
    source.SetActionValue("/srv/dups");
    ASSERT_NO_FATAL_FAILURE(AddSelectRule(source, ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_GT, "1 MB"));
    // The clone is a separate object that the caller must release, which happens through Destroy
    // at the end of the test.
    ZOA_DupAction* copy = source.Clone();
    ASSERT_NE(copy, nullptr);
    ExpectSameRule(source, *copy);
    ZOA_SearchRule* copied = nullptr;
    ZOA_SearchRule* original = nullptr;
    ASSERT_EQ(copy->GetSelectRules()->GetRuleList()->GetHeadItem(&copied), 1);
    ASSERT_EQ(source.GetSelectRules()->GetRuleList()->GetHeadItem(&original), 1);
    // Equal stored bytes would also be seen if both actions shared one rule object, so the
    // pointers are compared as well.
    EXPECT_NE(copied, original);
    // Emptying the copy must leave the source with its single rule, which shows that the lists are
    // separate too.
    copy->GetSelectRules()->ClearAll();
    EXPECT_EQ(source.GetSelectRules()->GetRuleCount(), 1u);

    // A rule whose stored form cannot be read back gives no copy at all.
    original->SetRuleType(999);
    norv::ReportCapture capture;
    EXPECT_EQ(source.Clone(), nullptr);
    // This copy was made before the source's rule was spoiled, so the failed second clone does not
    // affect it.
    copy->Destroy();
}

TEST(DupActionTest, InitRefusesARuleThatCannotActAsWritten) {
    // Each edit spoils one aspect of a new action, which would otherwise pass. The lambdas capture
    // nothing, so they convert to plain function pointers.
    const struct {
        const char* what;
        void (*edit)(ZOA_DupAction&);
        const char* why;
    } cases[] = {
        {"original mode", [](ZOA_DupAction& a) { a.SetOriginalMode(3); },
         "invalid original selection mode - 3"},
        {"empty location", [](ZOA_DupAction& a) { a.SetOriginalMode(ZOA_ORIGINAL_LOCATION); },
         "the original location is empty"},
        {"select mode",
         [](ZOA_DupAction& a) {
             // The rule is needed for this case, because the select mode is checked only when
             // there are select rules.
             AddSelectRule(a, ZOA_RULE_KIND_NAME, ZOA_RULE_OP_WILDCARD, "*.tmp");
             a.SetSelectMode(5);
         },
         "invalid select mode - 5"},
        {"action type", [](ZOA_DupAction& a) { a.SetActionType(0); }, "invalid action type - 0"},
        {"move target", [](ZOA_DupAction& a) { a.SetActionType(ZOA_ACTION_COMPRESS_MOVE); },
         "the target directory is empty"},
        {"select rule",
         [](ZOA_DupAction& a) { AddSelectRule(a, ZOA_RULE_KIND_NAME, ZOA_RULE_OP_REGEX, "(x"); }, "rule "},
    };
    for (const auto& c : cases) {
        // Adds the case name to each failure message in this pass, since the checks below are
        // shared by the whole table.
        SCOPED_TRACE(c.what);
        ZOA_DupAction action(nullptr);
        c.edit(action);
        char why[ZOA_MAX_PATH] = {};
        EXPECT_EQ(action.Validate(why, sizeof why), 0);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The entry "rule " therefore accepts whatever detail follows it.
        EXPECT_EQ(std::string(why).rfind(c.why, 0), 0u) << why;
        // Starts after Validate has run, so the reports counted below come from Init alone.
        norv::ReportCapture capture;
        EXPECT_EQ(action.Init(nullptr, nullptr), 0);
        EXPECT_GT(capture.Count(), 0u);
    }
    // A select mode without select rules filters nothing, so it is no fault.
    ZOA_DupAction plain(nullptr);
    plain.SetSelectMode(5);
    // A null buffer of size 0 is accepted when the caller wants only the verdict.
    EXPECT_EQ(plain.Validate(nullptr, 0), 1);
    EXPECT_EQ(plain.Init(nullptr, nullptr), 1);
}

TEST(DupActionTest, InitWorksOutTheFileInfoFlags) {
    ZOA_DupAction action(nullptr);
    // Stale bits are planted so that Init must replace the flags and not add to them: with no
    // select rules, 0xFF has to become 0.
    action.SetFileInfoFlags(0xFF);
    EXPECT_EQ(action.Init(nullptr, nullptr), 1);
    EXPECT_EQ(action.GetFileInfoFlags(), 0u);
    ASSERT_NO_FATAL_FAILURE(AddSelectRule(action, ZOA_RULE_KIND_MODIFICATION_AGE, ZOA_RULE_OP_GT, "3 YEARS"));
    // Init is run again on the same action, so the flags must follow rules added since the first
    // call.
    EXPECT_EQ(action.Init(nullptr, nullptr), 1);
    // Compared with what the rule set itself reports, so the test does not depend on particular
    // flag numbers.
    EXPECT_EQ(action.GetFileInfoFlags(), action.GetSelectRules()->GetFileInfoFlags(nullptr));
}

} // namespace dupaction_test
