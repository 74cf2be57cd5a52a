// Stored forms of rules: configuration objects and XML keep ids, order, logic and every value;
// damaged forms are refused with a reason; sets keep their named lists; the name tables.
#include "support/TestSupport.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/xml/ZOA_XmlFile.h"
#include "zoa/xml/ZOA_XmlParser.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"
#include "zum/rules/ZOA_SearchRuleList.h"
#include "zum/rules/ZOA_SearchRuleSet.h"
#include "zum/rules/ZOA_SearchRuleText.h"
#include "zum/xml/ZOA_XmlExporter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace searchruleform_test {

// Settings of one leaf rule, filled by position, so the field order here is the order in each
// braced list below. An id of ZOA_NO_ID leaves the choice of id to the list.
struct FormRuleEntry {
    uint32_t id;
    uint32_t kind;
    uint32_t op;
    const char* value;
    uint32_t flags;
    const char* name;
};

// Adds one leaf and hands back a pointer that stays usable through the list after the local
// factory is gone. Without pos the rule goes to the end; pos 0 puts it at the head.
ZOA_SearchRule* AddFormRule(ZOA_SearchRuleList& list, const FormRuleEntry& entry, uint32_t pos = ZOA_NO_ID) {
    ZOA_SearchRuleFactory factory(nullptr, 1);
    ZOA_SearchRule* rule = nullptr;
    // EXPECT and a null check stand in for ASSERT, because the fatal gtest macros only compile in
    // functions that return void.
    EXPECT_EQ(list.AddRule(&factory, entry.kind, &rule, entry.id, pos), 1) << entry.id;
    if (!rule) return nullptr;
    rule->SetOperator(entry.op);
    rule->SetRuleFlags(entry.flags);
    rule->SetRuleName(entry.name);
    // Init only reads the value text. Nothing here calls IsValid, so a rule may name a pattern
    // file that does not exist and still be stored and compared.
    EXPECT_EQ(rule->Init(entry.value), 1) << entry.value;
    return rule;
}

// Every rule kind, ids out of order, two levels of nesting, hostile texts.
void BuildRichList(ZOA_SearchRuleList& top) {
    // The root list gets a name full of XML markup characters and a required match, so both must
    // survive each stored form.
    top.SetRuleLogic(ZOA_RULE_LOGIC_AND);
    top.SetRuleName("Profile <rules> & 'more'");
    top.SetMatchRequired(1);
    ZOA_SearchRuleFactory factory(nullptr, 1);
    AddFormRule(top, {5, ZOA_RULE_KIND_NAME, ZOA_RULE_OP_WILDCARD, "*.jpg", ZOA_RULE_FLAG_CASE_SENSITIVE,
                      "pictures"});
    AddFormRule(top, {2, ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_IN, "1 10 MB", 0, ""});
    ZOA_SearchRule* nested = nullptr;
    // A failed ASSERT leaves only this helper, not the test that called it; the test would go on
    // with a shorter list and fail on its shape.
    ASSERT_EQ(top.AddRule(&factory, ZOA_RULE_KIND_LIST, &nested, 9), 1);
    auto* notList = static_cast<ZOA_SearchRuleList*>(nested);
    notList->SetRuleLogic(ZOA_RULE_LOGIC_NOT);
    notList->SetRuleName("not temporary");
    // Ids need to be unique only within their own list, so 0 here does not clash with the 0 inside
    // the NOR list below.
    AddFormRule(*notList, {0, ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, "TMP BAK", 0, ""});
    ZOA_SearchRule* inner = nullptr;
    ASSERT_EQ(notList->AddRule(&factory, ZOA_RULE_KIND_LIST, &inner, 3), 1);
    auto* norList = static_cast<ZOA_SearchRuleList*>(inner);
    norList->SetRuleLogic(ZOA_RULE_LOGIC_NOR);
    // With no id given, an empty list hands out 0 and then 1, which makes this rule 9.3.0 and the
    // next one 9.3.1 when addressed from the root.
    AddFormRule(*norList, {ZOA_NO_ID, ZOA_RULE_KIND_OWNER, ZOA_RULE_OP_REGEX, "^(root|daemon)$", 0, ""});
    AddFormRule(*norList, {ZOA_NO_ID, ZOA_RULE_KIND_GROUP, ZOA_RULE_OP_EQ, "STAFF", 0, ""});
    // Put at the head although added last: order is the list's, not the ids'.
    AddFormRule(top, {1, ZOA_RULE_KIND_MODIFICATION_DATE, ZOA_RULE_OP_WEEK, "", 0, ""}, 0);
    AddFormRule(top, {7, ZOA_RULE_KIND_ACCESS_AGE, ZOA_RULE_OP_GT, "3 YEARS", 0, ""});
    // From here the root list picks the ids. The highest so far is 9, so this rule gets 10 and the
    // following ones count up to 19; the gaps at 0, 3, 4, 6 and 8 stay open.
    AddFormRule(top, {ZOA_NO_ID, ZOA_RULE_KIND_ATTRIBUTES, ZOA_RULE_OP_CS, "HIDDEN 0x10000", 0, ""});
    AddFormRule(top, {ZOA_NO_ID, ZOA_RULE_KIND_CONTENT, ZOA_RULE_OP_REGEX, "secret\\d+ <&>", 0, ""});
    AddFormRule(top,
                {ZOA_NO_ID, ZOA_RULE_KIND_MODIFICATION_TIME, ZOA_RULE_OP_IN, "08:00:00 17:30:00", 0, ""});
    AddFormRule(top,
                {ZOA_NO_ID, ZOA_RULE_KIND_CREATION_DATE, ZOA_RULE_OP_IN, "2024/00/00 2024/06/15", 0, ""});
    // The path is stored as plain text and never opened by these tests, so the file need not
    // exist.
    AddFormRule(top, {ZOA_NO_ID, ZOA_RULE_KIND_PATH, ZOA_RULE_OP_REGEX_FILE, "/etc/norvale/patterns", 0, ""});
    AddFormRule(top, {ZOA_NO_ID, ZOA_RULE_KIND_DIRECTORY, ZOA_RULE_OP_NE, "/tmp", 0, ""});
    AddFormRule(top, {ZOA_NO_ID, ZOA_RULE_KIND_NAME_LENGTH, ZOA_RULE_OP_GT, "100", 0, ""});
    AddFormRule(top, {ZOA_NO_ID, ZOA_RULE_KIND_CREATION_AGE, ZOA_RULE_OP_TODAY, "", 0, ""});
    AddFormRule(top, {ZOA_NO_ID, ZOA_RULE_KIND_ACCESS_TIME, ZOA_RULE_OP_LT, "06:00:00", 0, ""});
    // Leading and trailing blanks, markup, both quotes, a tab, a line feed, a carriage return and
    // a two-byte UTF-8 letter. XML readers turn a raw carriage return into a line feed, so it
    // survives only when written as a reference.
    AddFormRule(top, {ZOA_NO_ID, ZOA_RULE_KIND_NAME, ZOA_RULE_OP_EQ, " a&b<c>'\"\ttab\nline\r\xC3\xA9 ", 0,
                      "name \"quoted\""});
}

// Every rule of a tree as "id:kind:op:flags:name:value", lists as "id:LOGIC:required:name[...]".
std::string Shape(ZOA_SearchRuleList& list) {
    // The list's own id comes first, so two trees compare equal only when their roots carry the
    // same id; a list never given one prints 4294967295.
    std::string out = std::to_string(list.GetRuleId()) + ":" +
                      ZOA_SearchRuleList::GetRuleLogicDescr(list.GetRuleLogic()) + ":" +
                      std::to_string(list.GetMatchRequired()) + ":" + list.GetRuleName() + "[";
    for (ZOA_ListItem<ZOA_SearchRule*>& item : *list.GetRuleList()) {
        ZOA_SearchRule* r = item.GetData();
        // Each walk also checks the links: the list item must carry the id of its rule, and the
        // rule must point back to the list that holds it.
        EXPECT_EQ(item.GetId(), r->GetRuleId());
        EXPECT_EQ(r->GetParent(), &list);
        if (r->GetRuleType() == ZOA_RULE_KIND_LIST) {
            out += Shape(*static_cast<ZOA_SearchRuleList*>(r));
        } else {
            // Values may contain the separators themselves, as 08:00:00 does. That does no harm
            // because shapes are compared whole and never split again.
            out += std::to_string(r->GetRuleId()) + ":" + std::to_string(r->GetRuleType()) + ":" +
                   std::to_string(r->GetOperator()) + ":" + std::to_string(r->GetRuleFlags()) + ":" +
                   r->GetRuleName() + ":" + r->GetValueText();
        }
        out += "|";
    }
    return out + "]";
}

// Goes through a configuration object to its byte form. Equal bytes for two lists also cover
// stored fields that Shape does not print.
std::vector<uint8_t> Bytes(ZOA_SearchRuleList& list) {
    ZOA_ConfigObj node("Rules");
    EXPECT_EQ(list.Serialize(&node), 1);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(node.Serialize(bytes), 1);
    return bytes;
}

// Writes the rich tree to bytes, reads it back through a second configuration object, and then
// tries deep copies and dotted ids on the same tree.
TEST(SearchRuleForm, ConfigObjectRoundTripKeepsIdsOrderLogicAndValues) {
    ZOA_SearchRuleList original(nullptr);
    BuildRichList(original);
    const std::string shape = Shape(original);
    // Position 0 means the shape starts with this text; only the first rules are spelled out. For
    // example 5:1:20:1:pictures:*.jpg is id 5, kind 1, operator 20, flags 1, then name and value.
    // The rule with id 1 leads because it was placed at the head.
    EXPECT_EQ(
        shape.find(
            "4294967295:AND:1:Profile <rules> & 'more'[1:17:15:0::|5:1:20:1:pictures:*.jpg|2:7:5:0::1 10 MB|"
            "9:NOT:0:not temporary[0:6:0:0::TMP BAK|3:NOR:0:[0:21:19:0::^(root|daemon)$|1:32:0:0::STAFF|]|]|"
            "7:8:2:0::3 YEARS|10:11:10:0::HIDDEN 0x10000|"),
        0u)
        << shape;

    const std::vector<uint8_t> bytes = Bytes(original);
    ZOA_ConfigObj decoded;
    ASSERT_EQ(decoded.Deserialize(bytes.data(), bytes.size()), 1);
    ZOA_SearchRuleList copy(nullptr);
    ZOA_SearchRuleFactory factory(nullptr, 1);
    ASSERT_EQ(copy.Deserialize(&decoded, &factory), 1);
    EXPECT_EQ(Shape(copy), shape);
    // Writing the copy again must give the same bytes, so reading loses nothing that writing puts
    // out.
    EXPECT_EQ(Bytes(copy), bytes);

    // Copies are deep and keep the copy's own id; the next free id follows the highest one.
    ZOA_SearchRuleList clone(nullptr);
    clone.SetRuleId(42);
    ASSERT_EQ(clone.SetContent(&original), 1);
    EXPECT_EQ(clone.GetRuleId(), 42u);
    // SetContent left the id at 42. Shape prints the root's id, so it is levelled before the two
    // trees are compared.
    clone.SetRuleId(original.GetRuleId());
    EXPECT_EQ(Shape(clone), shape);
    ZOA_SearchRule* added = nullptr;
    ASSERT_EQ(clone.AddRule(&factory, ZOA_RULE_KIND_SIZE, &added), 1);
    // The highest id in the copied list is 19, so the new rule gets 20 and not one of the free
    // lower numbers.
    EXPECT_EQ(added->GetRuleId(), 20u);
    ZOA_SearchRule* nested = nullptr;
    // The dotted id goes from list 9 to list 3 to rule 1, the STAFF group rule. Changing it in the
    // clone must leave the original's shape alone.
    ASSERT_EQ(clone.GetRuleById("9.3.1", 0, &nested), 1);
    nested->Init("OTHER");
    EXPECT_EQ(Shape(original), shape);

    // Full ids lead back to the rule.
    char id[64];
    uint32_t depth = 0;
    ASSERT_EQ(original.GetRuleById("9.3.0", 0, &nested), 1);
    EXPECT_EQ(nested->GetRuleType(), ZOA_RULE_KIND_OWNER);
    ASSERT_EQ(nested->BuildFullId(id, sizeof id, &depth), 1);
    EXPECT_STREQ(id, "9.3.0");
    // The depth counts the parts of the full id, so 9.3.0 gives 3.
    EXPECT_EQ(depth, 3u);
    // Three ways to miss: list 9 has no rule 4, rule 5 is a leaf with nothing below it, and the
    // last id ends in an empty part.
    EXPECT_EQ(original.GetRuleById("9.4", 0, &nested), 0);
    EXPECT_EQ(original.GetRuleById("5.0", 0, &nested), 0);
    EXPECT_EQ(original.GetRuleById("9.", 0, &nested), 0);
}

TEST(SearchRuleForm, XmlRoundTripKeepsIdsOrderLogicAndValues) {
    ZOA_SearchRuleList original(nullptr);
    BuildRichList(original);
    ZOA_XmlExporter out(nullptr);
    // The rules are exported inside a parent element, one tab deeper, so the import below has to
    // find them under the document root.
    ASSERT_EQ(out.AddString(0, "<duplicates name='%s'>", "p"), 1);
    ASSERT_EQ(original.ExportXml(1, &out), 1);
    ASSERT_EQ(out.AddString(0, "</duplicates>"), 1);
    const std::string text = out.GetText();
    // Defaults are left out of the text: the first rule has neither flags nor name, and the root
    // element has no id because none was set.
    EXPECT_NE(
        text.find(
            "\n\t<rules logic='AND' name='Profile &lt;rules&gt; &amp; &apos;more&apos;' match-required='1'>\n"
            "\t\t<rule id='1' kind='MODIFICATION-DATE' op='WEEK'></rule>\n"
            "\t\t<rule id='5' kind='NAME' op='WILDCARD' flags='1' name='pictures'>*.jpg</rule>\n"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("\t\t<rules id='9' logic='NOT' name='not temporary'>\n"), std::string::npos) << text;

    norv::test::TempDir dir;
    const std::string path = dir / "profile.xml";
    ASSERT_EQ(out.SaveFile(path.c_str()), 1);
    ZOA_XmlParser parser(1, 1);
    ZOA_XmlFile doc;
    ASSERT_EQ(parser.LoadXmlFile(path.c_str(), &doc), 1) << parser.GetErrorText();
    ZOA_XmlElement* rules = nullptr;
    // The document is written in small letters but looked up in capitals, since the parser set up
    // here yields element names in capitals.
    ASSERT_EQ(doc.GetRootElement()->GetElement("RULES", &rules), 1);
    ZOA_SearchRuleList copy(nullptr);
    ZOA_SearchRuleFactory factory(nullptr, 1);
    ASSERT_EQ(copy.ImportXml(rules, &factory), 1);
    // The root's id is not part of the XML, so it is taken from the original before the shapes are
    // compared.
    copy.SetRuleId(original.GetRuleId());
    EXPECT_EQ(Shape(copy), Shape(original));

    // Exporting the imported copy must repeat the first text exactly. Return values go unchecked
    // here because a failed step would show up as a difference.
    ZOA_XmlExporter again(nullptr);
    again.AddString(0, "<duplicates name='%s'>", "p");
    copy.ExportXml(1, &again);
    again.AddString(0, "</duplicates>");
    EXPECT_EQ(again.GetText(), text);
}

TEST(SearchRuleForm, DamagedFormsAreRefusedWithAReason) {
    struct XmlCase {
        const char* body;
        const char* reason;
    };
    // Each body goes inside a root list. A nested list must be an element of its own, so LIST is
    // refused as a rule kind. In the repeated id case the numeric kind 7 with operator 0 and the
    // small-letter names both read well, which leaves the second id 1 as the only reason to
    // refuse.
    const XmlCase xmlCases[] = {
        {"<rule id='0' kind='SHOE-SIZE' op='EQ'>9</rule>", "unknown rule kind 'SHOE-SIZE'"},
        {"<rule id='0' kind='LIST' op='EQ'/>", "unknown rule kind 'LIST'"},
        {"<filter/>", "invalid element 'FILTER'"},
        {"<rule id='0' kind='SIZE' op='BW'>9</rule>", "operator 'BW' does not apply to File Size"},
        {"<rule id='0' kind='SIZE'>9</rule>", "operator '' does not apply"},
        {"<rule id='0' kind='SIZE' op='EQ'>nine</rule>", "'nine' is not a number"},
        {"<rule id='1' kind='7' op='0'>1</rule><rule ID='1' kind='size' op='eq'>2</rule>",
         "rule id 1 is used twice"},
        {"<rules id='x'/>", "rule id does not read"},
        {"<rules logic='MAYBE'/>", "unknown logic 'MAYBE'"},
        {"<rule kind='ATTRIBUTES' op='EQ'>SHINY</rule>", "unknown attribute 'SHINY'"},
        {"<rule kind='CREATION-DATE' op='EQ'>2024/3</rule>", "not one or two dates"},
    };
    ZOA_XmlParser parser(1, 1);
    ZOA_SearchRuleFactory factory(nullptr, 1);
    for (const XmlCase& c : xmlCases) {
        const std::string doc = std::string("<rules logic='AND'>") + c.body + "</rules>";
        ZOA_XmlFile file;
        // Each document is well-formed XML; asserting the parse makes sure the refusal comes from
        // ImportXml.
        ASSERT_EQ(parser.LoadXmlBuffer(doc.data(), doc.size(), &file), 1) << doc;
        ZOA_SearchRuleList list(nullptr);
        // The list starts with one rule, so a count of 0 after the failed import shows that
        // neither the old rule nor a half-read new one is left.
        AddFormRule(list, {ZOA_NO_ID, ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_EQ, "1", 0, ""});
        norv::ReportCapture capture;
        EXPECT_EQ(list.ImportXml(file.GetRootElement(), &factory), 0) << doc;
        EXPECT_TRUE(capture.Contains(c.reason, ZOA_LEVEL_ERROR)) << doc;
        EXPECT_EQ(list.GetRuleCount(), 0u) << doc;
    }

    // Configuration objects: an unknown kind, an operator the kind does not take, a bad value and
    // an id used twice.
    ZOA_SearchRuleList good(nullptr);
    AddFormRule(good, {3, ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_GT, "5 KB", 0, ""});
    AddFormRule(good, {4, ZOA_RULE_KIND_NAME, ZOA_RULE_OP_EQ, "X", 0, ""});
    struct FieldCase {
        const char* child;
        const char* field;
        const char* value;
        const char* reason;
    };
    // A rule's child object is named after its id. The last case changes only the RuleId field of
    // child 4 to 3, so the clash is found from the field and not from the child's name.
    const FieldCase fieldCases[] = {
        {"3", "RuleType", "99", "stored rule kind 99 is not known"},
        {"3", "Operator", "8", "stored operator does not apply"},
        {"3", "Value", "5 XB", "unknown unit 'XB'"},
        {"4", "RuleId", "3", "rule id 3 is used twice"},
    };
    for (const FieldCase& c : fieldCases) {
        ZOA_ConfigObj node("Rules");
        // Each case starts from a freshly written node, so the damage of one case cannot carry
        // over into the next.
        ASSERT_EQ(good.Serialize(&node), 1);
        ZOA_ConfigObj* rules = nullptr;
        ZOA_ConfigObj* child = nullptr;
        ASSERT_EQ(node.GetField("Rules", &rules), 1);
        ASSERT_EQ(rules->GetField(c.child, &child), 1);
        // The old field is deleted first so that the node holds one field of that name, the
        // damaged one.
        child->DeleteField(c.field);
        child->AddField(c.field, c.value);
        ZOA_SearchRuleList list(nullptr);
        norv::ReportCapture capture;
        EXPECT_EQ(list.Deserialize(&node, &factory), 0) << c.reason;
        EXPECT_TRUE(capture.Contains(c.reason, ZOA_LEVEL_ERROR)) << c.reason;
    }
}

TEST(SearchRuleForm, RuleSetKeepsNamedListsThroughItsStoredForm) {
    ZOA_SearchRuleFactory factory(nullptr, 1);
    ZOA_SearchRuleList rich(nullptr);
    BuildRichList(rich);
    ZOA_SearchRuleList single(nullptr);
    // The set is given this rule by pointer while it still belongs to the list named single, so
    // that list has to be alive for the call.
    ZOA_SearchRule* size = AddFormRule(single, {6, ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_GE, "1 GB", 0, ""});

    ZOA_SearchRuleSet set(nullptr);
    const std::string longName = "Pictures and other very long category names that pass sixty-four bytes";
    ASSERT_EQ(set.AddRuleList(longName.c_str(), &rich), 1);
    // This overload takes one rule instead of a list and makes a named list of it; the rule keeps
    // its id 6, as the lookup after reading shows.
    ASSERT_EQ(set.AddRuleList("Huge Files (More Than 1 GB)", &factory, size), 1);
    EXPECT_EQ(set.AddRuleList("", &rich), 0);
    EXPECT_EQ(set.IsRuleListExists("Huge Files (More Than 1 GB)"), 1);
    // List names are matched by exact case, so the small-letter spelling is not found.
    EXPECT_EQ(set.IsRuleListExists("huge files (more than 1 gb)"), 0);
    EXPECT_EQ(set.IsRuleListExists(nullptr), 0);

    ZOA_ConfigObj node("RuleSet");
    ASSERT_EQ(set.Serialize(&node), 1);
    ZOA_SearchRuleSet copy(nullptr);
    ASSERT_EQ(copy.Deserialize(&node), 1);
    ASSERT_EQ(copy.Count(), 2u);
    EXPECT_STREQ(copy.GetHead()->GetName(), longName.c_str());
    EXPECT_STREQ(copy.GetTail()->GetName(), "Huge Files (More Than 1 GB)");
    ZOA_SearchRuleList* huge = copy.GetRuleList("Huge Files (More Than 1 GB)");
    ASSERT_NE(huge, nullptr);
    ZOA_SearchRule* rule = nullptr;
    ASSERT_EQ(huge->GetRule(6, &rule), 1);
    EXPECT_EQ(rule->GetValueText(), "1 GB");
    ZOA_SearchRuleList* first = copy.GetRuleList(longName.c_str());
    // Shape also prints the list's own name, which is set to that of the source so that the
    // comparison is about the rest of the tree.
    first->SetRuleName(rich.GetRuleName());
    EXPECT_EQ(Shape(*first), Shape(rich));

    ZOA_ConfigObj broken("RuleSet");
    // Each AddConfigObj returns the new child, so this chain builds set, list x, its Rules node
    // and rule 0 with a kind that does not exist.
    broken.AddConfigObj("x")->AddConfigObj("Rules")->AddConfigObj("0")->AddField("RuleType", uint32_t(77));
    norv::ReportCapture capture;
    // The copy held two lists before this call, and a failed read leaves it empty. Pointers taken
    // from it above must not be used from here on.
    EXPECT_EQ(copy.Deserialize(&broken), 0);
    EXPECT_EQ(copy.Count(), 0u);
}

TEST(SearchRuleForm, NameTablesAndDescriptions) {
    // Operators run from 0 to 23; a number past the end gives an empty string and not a null
    // pointer.
    EXPECT_STREQ(ZOA_SearchRule::GetOpDescriptorEx(23), "REGEX_FILE");
    EXPECT_STREQ(ZOA_SearchRule::GetOpDescriptorEx(24), "");
    EXPECT_STREQ(ZOA_SearchRule::GetOpDescriptor(15), "During This Week");
    EXPECT_STREQ(ZOA_SearchRule::GetOpDescriptor(99), "");
    // The character at position n answers for operator n, so the negated operators are 6, 7, 9, 11
    // and 13.
    const char* expectedNot = "000000110101010000000000";
    for (uint32_t op = 0; op < 24; ++op)
        EXPECT_EQ(ZOA_SearchRule::IsNotOperator(op), expectedNot[op] - '0') << op;
    EXPECT_STREQ(ZOA_SearchRuleList::GetRuleLogicDescr(0), "OR");
    EXPECT_STREQ(ZOA_SearchRuleList::GetRuleLogicDescr(3), "NOR");
    // An unknown logic is described as OR.
    EXPECT_STREQ(ZOA_SearchRuleList::GetRuleLogicDescr(9), "OR");

    ZOA_SearchRuleList list(nullptr);
    // A marker address that is never followed. A failed GetRule must leave the caller's pointer as
    // it was, not set it to null.
    ZOA_SearchRule* out = reinterpret_cast<ZOA_SearchRule*>(0x1);
    EXPECT_EQ(list.GetRule(4, &out), 0);
    EXPECT_EQ(out, reinterpret_cast<ZOA_SearchRule*>(0x1));

    list.SetRuleLogic(ZOA_RULE_LOGIC_NOR);
    AddFormRule(list, {ZOA_NO_ID, ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_GT, "10 MB", 0, ""});
    AddFormRule(list, {ZOA_NO_ID, ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, "TMP", 0, ""});
    char text[260];
    list.BuildDescription(text, sizeof text);
    EXPECT_STREQ(text, "NOT (File Size Greater Than 10 MB OR File Extension Equals TMP)");
    // A buffer of 12 takes 11 characters and the terminator, so the text is cut in mid-word but
    // still ends properly.
    list.BuildDescription(text, 12);
    EXPECT_STREQ(text, "NOT (File S");
    uint32_t flags = 0;
    AddFormRule(list, {ZOA_NO_ID, ZOA_RULE_KIND_GROUP, ZOA_RULE_OP_EQ, "X", 0, ""});
    AddFormRule(list, {ZOA_NO_ID, ZOA_RULE_KIND_MODIFICATION_AGE, ZOA_RULE_OP_GT, "1", 0, ""});
    // The flags of the single rules are joined: the group rule asks for the group, size and age
    // need the file's stat data, and the extension rule adds nothing further.
    EXPECT_EQ(list.GetFileInfoFlags(&flags), ZOA_RULE_INFO_GROUP | ZOA_RULE_INFO_STAT);

    // The text setters keep what users type in capitals, except for patterns.
    ZOA_SearchRuleFactory factory(nullptr, 1);
    ZOA_SearchRule* owner = nullptr;
    ASSERT_EQ(list.AddRule(&factory, ZOA_RULE_KIND_OWNER, &owner), 1);
    EXPECT_EQ(owner->GetOperator(), ZOA_RULE_OP_EQ);
    static_cast<ZOA_SearchRuleText*>(owner)->SetText("alice");
    EXPECT_EQ(owner->GetValueText(), "ALICE");
    // Capitals would change what a pattern means, so under REGEX the same setter keeps the text as
    // typed.
    owner->SetOperator(ZOA_RULE_OP_REGEX);
    static_cast<ZOA_SearchRuleText*>(owner)->SetText("^alice$");
    EXPECT_EQ(owner->GetValueText(), "^alice$");
}

} // namespace searchruleform_test
