// XML escaping and the parser: escaped values come back exactly, names arrive in capitals, and
// hostile or broken documents are refused with a reason.
#include "support/TestSupport.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_Types.h"
#include "zoa/text/ZOA_XmlText.h"
#include "zoa/xml/ZOA_XmlFile.h"
#include "zoa/xml/ZOA_XmlParser.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace xmlparser_test {

// Both sides are std::string and not char pointers, so that a value can hold a NUL byte.
struct XmlEscapeCase {
    std::string in;
    std::string out;
};

TEST(XmlText, EscapesMarkupControlsAndInvalidUtf8) {
    const std::string fffd = "\xEF\xBF\xBD";
    // Tab, line feed and carriage return become references, because a parser turns the bare
    // characters in an attribute into spaces. Other controls are not allowed in XML even as
    // references, so U+FFFD replaces them. Malformed UTF-8 gives one U+FFFD for each byte: two for
    // C0 80, three for ED A0 80. EF BF BE is well formed but no XML character, so it gives one.
    // The "bell" literal is split because the 'e' of "esc" would otherwise be read as part of the
    // hex escape.
    const XmlEscapeCase cases[] = {
        {"plain text", "plain text"},
        {"a&b<c>d'e\"f", "a&amp;b&lt;c&gt;d&apos;e&quot;f"},
        {"tab\tlf\ncr\r", "tab&#9;lf&#10;cr&#13;"},
        {"bell\x07"
         "esc\x1b",
         "bell" + fffd + "esc" + fffd},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"lone\xFF", "lone" + fffd},
        {"cut\xC3", "cut" + fffd},
        {"overlong\xC0\x80", "overlong" + fffd + fffd},
        {"surrogate\xED\xA0\x80", "surrogate" + fffd + fffd + fffd},
        {"nonchar\xEF\xBF\xBE", "nonchar" + fffd},
        {std::string("nul\0x", 5), "nul" + fffd + "x"},
    };
    for (const XmlEscapeCase& c : cases)
        EXPECT_EQ(norv::XmlEscape(c.in), c.out) << c.in;
}

TEST(XmlText, FormatXmlStringCutsOnlyBetweenWholeEscapes) {
    // Room for seven characters and the terminator. "ab&amp;" fills it exactly; "abc&amp;" would
    // need eight, so the whole escape is dropped. The two-byte character after "abcdef" is dropped
    // whole for the same reason. A null text gives an empty string.
    char buf[8];
    EXPECT_STREQ(ZOA_FormatXmlString("ab&cd", buf, sizeof buf), "ab&amp;");
    EXPECT_STREQ(ZOA_FormatXmlString("abc&d", buf, sizeof buf), "abc");
    EXPECT_STREQ(ZOA_FormatXmlString("abcdef\xC3\xA9", buf, sizeof buf), "abcdef");
    EXPECT_STREQ(ZOA_FormatXmlString(nullptr, buf, sizeof buf), "");
}

// Passes the length along, so the parser gets the text by size and an empty document is simply a
// size of 0.
int ParseText(ZOA_XmlParser& parser, const std::string& text, ZOA_XmlFile* file, uint32_t* error) {
    return parser.LoadXmlBuffer(text.data(), text.size(), file, error);
}

TEST(XmlParser, NamesInCapitalsValuesAsWrittenChildrenInOrder) {
    // Holds the five markup characters, the three white space controls and a non-ASCII letter. It
    // is used both as an attribute and as element text, since the two are read under different
    // rules.
    const std::string hostile = "Mixed Case & <tags> 'single' \"double\"\ttab\nline\r\xC3\xA9";
    const std::string doc = "<?xml version='1.0'?>\n<Duplicates Name='" + norv::XmlEscape(hostile) +
                            "' mode=\"x\">\n"
                            "  <directories><Directory>/a/B</Directory><directory>" +
                            norv::XmlEscape(hostile) +
                            "</directory><directory>   </directory></directories>\n"
                            "  <mixed>one<![CDATA[<two>]]>three</mixed>\n"
                            "  <!-- a comment --><?pi ignored?>\n"
                            "</Duplicates>\n";
    // Repeated elements must be allowed here, as the document has three DIRECTORY children in one
    // parent.
    ZOA_XmlParser parser(1, 1);
    ZOA_XmlFile file;
    uint32_t error = 0;
    ASSERT_EQ(ParseText(parser, doc, &file, &error), 1) << parser.GetErrorText();
    ZOA_XmlElement* root = file.GetRootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetName(), "DUPLICATES");
    ASSERT_NE(root->GetProperty("NAME"), nullptr);
    EXPECT_EQ(std::string(root->GetProperty("NAME")), hostile);
    EXPECT_STREQ(root->GetProperty("MODE"), "x");
    // Only names from the document are turned into capitals, not the name being looked up, so
    // callers must ask in capitals. The same holds for GetElement below.
    EXPECT_EQ(root->GetProperty("Name"), nullptr);

    ZOA_XmlElement* dirs = nullptr;
    ASSERT_EQ(root->GetElement("DIRECTORIES", &dirs), 1);
    ASSERT_EQ(dirs->Count(), 3u);
    ZOA_XmlElement* e = nullptr;
    dirs->GetItemByPos(0, &e);
    EXPECT_STREQ(e->GetName(), "DIRECTORY");
    EXPECT_STREQ(e->GetValue(), "/a/B");
    dirs->GetItemByPos(1, &e);
    EXPECT_EQ(std::string(e->GetValue()), hostile);
    dirs->GetItemByPos(2, &e);
    // A value of white space alone is kept, as it could be a real name made of spaces.
    EXPECT_STREQ(e->GetValue(), "   ");
    ZOA_XmlElement* mixed = nullptr;
    ASSERT_EQ(root->GetElement("MIXED", &mixed), 1);
    // The text around the CDATA section and its content join into one value, and the markup inside
    // it stays text.
    EXPECT_STREQ(mixed->GetValue(), "one<two>three");
    EXPECT_EQ(root->GetElement("directories", nullptr), 0);
}

TEST(XmlParser, DoctypeAndEntitiesAreNeverExpanded) {
    // Each level repeats the one below ten times, so &lol3; would grow to 10 * 10 * 10 = 1000
    // copies of "lol". More levels would multiply that further.
    const std::string laughs =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE lolz [\n"
        " <!ENTITY lol \"lol\">\n"
        " <!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
        " <!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">\n"
        " <!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
        "]>\n<lolz>&lol3;</lolz>\n";
    const std::string external = "<?xml version=\"1.0\"?>\n"
                                 "<!DOCTYPE d [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>\n<d>&xxe;</d>\n";
    // Declares no entity at all: the DOCTYPE alone is enough to be refused, and there is no need
    // to look at what it points to.
    const std::string externalDtd = "<!DOCTYPE d SYSTEM \"http://127.0.0.1/evil.dtd\"><d/>";
    ZOA_XmlParser parser(1, 1);
    for (const std::string& doc : {laughs, external, externalDtd}) {
        ZOA_XmlFile file;
        uint32_t error = 0;
        EXPECT_EQ(ParseText(parser, doc, &file, &error), 0);
        EXPECT_EQ(error, ZOA_ERR_XML_DOCTYPE);
        EXPECT_EQ(file.GetRootElement(), nullptr);
    }
    // Without a declaration an entity reference is inert text.
    ZOA_XmlFile file;
    // The reference to an undeclared entity stays as written, while &amp; and the numeric
    // references for 65 and hex 42 are decoded to '&', 'A' and 'B'. A null error argument is
    // accepted.
    ASSERT_EQ(ParseText(parser, "<d a='&lol3;'>&xxe;&amp;&#65;&#x42;</d>", &file, nullptr), 1);
    EXPECT_STREQ(file.GetRootElement()->GetValue(), "&xxe;&AB");
    EXPECT_STREQ(file.GetRootElement()->GetProperty("A"), "&lol3;");
}

TEST(XmlParser, BrokenOrOversizedInputIsRefusedWithAReason) {
    // The reason is only a part of the message that must appear, so the rest of the wording can
    // change.
    struct Bad {
        std::string doc;
        uint32_t code;
        const char* reason;
    };
    std::string deep;
    // Well formed, 300 elements inside each other, so nothing but the depth can be the cause of
    // the refusal.
    for (int i = 0; i < 300; ++i)
        deep += "<a>";
    for (int i = 0; i < 300; ++i)
        deep += "</a>";
    const Bad cases[] = {
        {"<root>\n  <open>\n</root>\n", ZOA_ERR_XML_SYNTAX, "line 3"},
        {"", ZOA_ERR_XML_SYNTAX, "line 1"},
        {"<a x='1' X='2'/>", ZOA_ERR_XML_DUPLICATE, "attribute X"},
        {deep, ZOA_ERR_XML_TOO_DEEP, "deeper"},
    };
    // One parser serves all the cases, so each error text must belong to the latest load and not
    // to an earlier one.
    ZOA_XmlParser parser(1, 1);
    for (const Bad& c : cases) {
        ZOA_XmlFile file;
        uint32_t error = 0;
        EXPECT_EQ(ParseText(parser, c.doc, &file, &error), 0) << c.doc.substr(0, 40);
        EXPECT_EQ(error, c.code) << c.doc.substr(0, 40);
        EXPECT_NE(std::string(parser.GetErrorText()).find(c.reason), std::string::npos)
            << parser.GetErrorText();
        // A refused document leaves nothing behind, not even the elements read before the error.
        EXPECT_EQ(file.Count(), 0u);
    }

    norv::test::TempDir dir;
    // 3 + 200 + 4 = 207 bytes, over the limit of 100 set below and fine under the default.
    norv::test::WriteFile(dir / "big.xml", "<a>" + std::string(200, 'x') + "</a>");
    ZOA_XmlFile file;
    uint32_t error = 0;
    parser.SetMaxSize(100);
    {
        // Catches the reports of the failing loads in this scope, so that the message naming the
        // file can be checked.
        norv::ReportCapture capture;
        EXPECT_EQ(parser.LoadXmlFile((dir / "big.xml").c_str(), &file, &error), 0);
        EXPECT_EQ(error, ZOA_ERR_XML_TOO_LARGE);
        EXPECT_TRUE(capture.Contains("big.xml", ZOA_LEVEL_ERROR));
        EXPECT_EQ(parser.LoadXmlFile((dir / "missing.xml").c_str(), &file, &error), 0);
        EXPECT_EQ(error, static_cast<uint32_t>(ENOENT));
    }
    parser.SetMaxSize(ZOA_XmlParser::DefaultMaxSize);
    // The same parser and file object load the document once the limit is back, so the refusals
    // left no lasting state.
    EXPECT_EQ(parser.LoadXmlFile((dir / "big.xml").c_str(), &file, &error), 1);
    EXPECT_EQ(std::string(file.GetRootElement()->GetValue()), std::string(200, 'x'));
}

TEST(XmlParser, OptionsRefuseRepeatedElementsAndStripQuotes) {
    // a and A are one name once in capitals, so this counts as a repeated element.
    const std::string doc = "<r><a>\"C:\\Program Files\"</a><A>two</A></r>";
    ZOA_XmlFile file;
    uint32_t error = 0;
    ZOA_XmlParser lenient(1, 1);
    ASSERT_EQ(ParseText(lenient, doc, &file, &error), 1);
    ZOA_XmlElement* a = nullptr;
    // With two children of that name, GetElement gives the first one.
    ASSERT_EQ(file.GetRootElement()->GetElement("A", &a), 1);
    EXPECT_STREQ(a->GetValue(), "\"C:\\Program Files\"");

    ZOA_XmlParser strict(0, 0);
    EXPECT_EQ(ParseText(strict, doc, &file, &error), 0);
    EXPECT_EQ(error, ZOA_ERR_XML_DUPLICATE);
    // Lifts only the rule on repeated elements. The outer quotes are still stripped, so the two
    // options work apart from each other.
    strict.SetAllowDuplicateElements(1);
    ASSERT_EQ(ParseText(strict, doc, &file, &error), 1);
    // Fetched again, because the pointer from the first load belongs to the tree that was there
    // before.
    ASSERT_EQ(file.GetRootElement()->GetElement("A", &a), 1);
    EXPECT_STREQ(a->GetValue(), "C:\\Program Files");
}

} // namespace xmlparser_test
