// The XML writer and reader together: values put through AddString come back exactly through the
// parser and the importer, saves are atomic, and typed reads refuse what they cannot read.
#include "support/TestSupport.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/xml/ZOA_XmlFile.h"
#include "zoa/xml/ZOA_XmlParser.h"
#include "zum/xml/ZOA_XmlExporter.h"
#include "zum/xml/ZOA_XmlImporter.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

namespace xmlexporter_test {

// One document goes through four stages, each checked before the next uses it: the text in memory,
// the saved file, the parsed tree and the typed reads.
TEST(XmlExporter, ValuesAreEscapedAndComeBackExactly) {
    // The "&amp;" is there on purpose. Its ampersand has to be escaped again, or the reader would
    // turn it into a bare "&" and the value would come back shorter.
    const std::string name = "It's <b>&amp;</b> \"quoted\"\ttab\nline";
    const std::string path = "/data/</directory><evil x='1'>";
    ZOA_XmlExporter out(nullptr);
    // The first argument is the nesting depth, written as tabs: 0 puts this tag at the margin, 1
    // puts one tab before the lines below.
    ASSERT_EQ(out.AddString(0, "<duplicates name='%s'>", name.c_str()), 1);
    ASSERT_EQ(out.AddString(1, "<directory>%s</directory>", path.c_str()), 1);
    ASSERT_EQ(out.AddString(1, "<scanners mode='%lu'>%lu</scanners>", 3ul, 4294967295ul), 1);
    // Width, precision and alignment must survive the escaping of values: 2.5 under %5.2f becomes
    // " 2.50", "x" under %-4s is padded to four characters, and "abcdef" under %.3s is cut to
    // "abc".
    ASSERT_EQ(out.AddString(1, "<n a='%d' b='%5.2f' c='%-4s|' d='%.3s'>%llu</n>", -7, 2.5, "x", "abcdef",
                            18446744073709551615ull),
              1);
    ASSERT_EQ(out.AddString(0, "</duplicates>"), 1);
    // Five calls make five entries. The XML declaration is not one of them; it appears only in the
    // text from GetText.
    EXPECT_EQ(out.GetStringList()->Count(), 5u);

    const std::string text = out.GetText();
    EXPECT_EQ(
        text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<duplicates name='It&apos;s &lt;b&gt;", 0),
        0u)
        << text;
    EXPECT_NE(text.find("\n\t<scanners mode='3'>4294967295</scanners>\n"), std::string::npos) << text;
    EXPECT_NE(text.find("<n a='-7' b=' 2.50' c='x   |' d='abc'>18446744073709551615</n>"), std::string::npos);
    // The data length leaves out the declaration line and its line end, so it is smaller than the
    // size of the saved file.
    EXPECT_EQ(out.GetDataLength(),
              text.size() - std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n").size());

    norv::test::TempDir dir;
    const std::string file = dir / "profile.xml";
    ASSERT_EQ(out.SaveFile(file.c_str()), 1);
    EXPECT_EQ(norv::test::ReadFile(file), text);

    ZOA_XmlParser parser(1, 1);
    ZOA_XmlFile doc;
    ASSERT_EQ(parser.LoadXmlFile(file.c_str(), &doc), 1) << parser.GetErrorText();
    ZOA_XmlElement* root = doc.GetRootElement();
    ZOA_XmlImporter in;
    char buf[260];
    // The document spells its names in lower case and they are asked for in capitals, so these
    // reads also show that the case of a name does not matter.
    ASSERT_EQ(in.GetStringProperty(root, "NAME", buf, sizeof buf), 1);
    EXPECT_EQ(std::string(buf), name);
    ASSERT_EQ(in.GetStringValue(root, "DIRECTORY", buf, sizeof buf), 1);
    EXPECT_EQ(std::string(buf), path);
    ZOA_XmlElement* scanners = nullptr;
    ASSERT_EQ(root->GetElement("SCANNERS", &scanners), 1);
    uint32_t threads = 0, mode = 0;
    // The value is the largest a uint32_t can hold. The default of 2 differs from it, so a read
    // that missed the element would show.
    EXPECT_EQ(in.GetNumValue(root, "SCANNERS", &threads, 2u), 1);
    EXPECT_EQ(in.GetNumProperty(scanners, "MODE", &mode, 0), 1);
    EXPECT_EQ(threads, 4294967295u);
    EXPECT_EQ(mode, 3u);
}

// Formats are program text; the bad ones below reach the writer at run time only to test its refusal.
int AddRuntimeFormat(ZOA_XmlExporter& out, const char* format, ...) {
    // AddStringV takes the started argument list. Its result is kept in a variable so that va_end
    // runs before the return.
    va_list args;
    va_start(args, format);
    int ok = out.AddStringV(0, format, args);
    va_end(args);
    return ok;
}

TEST(XmlExporter, RefusesConversionsAndLineEndsThatWouldBreakTheDocument) {
    norv::ReportCapture capture;
    ZOA_XmlExporter out(nullptr);
    int n = 0;
    // In printf, %n stores a count through its pointer argument instead of printing, so n is a
    // real int here.
    EXPECT_EQ(AddRuntimeFormat(out, "<a>%n</a>", &n), 0);
    EXPECT_EQ(AddRuntimeFormat(out, "<a>%p</a>", &n), 0);
    // The same character is treated in two ways: a line end in the format is refused, while one
    // inside a value is written as &#10;.
    EXPECT_EQ(AddRuntimeFormat(out, "<a>\n</a>"), 0);
    EXPECT_EQ(AddRuntimeFormat(out, "<a>%s</a>", "x\ny"), 1); // a value's line end is escaped
    // The three refused calls left no entry behind, not even part of one.
    EXPECT_EQ(out.GetStringList()->Count(), 1u);
    EXPECT_EQ(out.GetText(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>x&#10;y</a>\n");
}

TEST(XmlExporter, FailedSaveLeavesTheOldFileAndNoTemporary) {
    norv::test::TempDir dir;
    const std::string file = dir / "keep.xml";
    norv::test::WriteFile(file, "old");
    ZOA_XmlExporter out(nullptr);
    out.AddString(0, "<a/>");
    norv::ReportCapture capture;
    uint32_t error = 0;
    // The parent folders do not exist. The error variable starts at 0, so a non-zero value must
    // have been set by the failed save.
    EXPECT_EQ(out.SaveFile((dir / "no/such/dir/x.xml").c_str(), &error), 0);
    EXPECT_NE(error, 0u);
    EXPECT_TRUE(capture.Contains("ZOA_XmlExporter::SaveFile", ZOA_LEVEL_ERROR));
    EXPECT_EQ(out.SaveFile(dir.path().c_str(), &error), 0); // a directory is never replaced
    EXPECT_EQ(norv::test::ReadFile(file), "old");
    ASSERT_EQ(out.SaveFile(file.c_str()), 1);
    EXPECT_NE(norv::test::ReadFile(file).find("<a/>"), std::string::npos);
    // The -A option lists names that begin with a dot too, so a temporary file left under a hidden
    // name would also show up.
    std::string listing = norv::test::RunCommand("ls -A '" + dir.path() + "'");
    EXPECT_EQ(listing, "keep.xml\n");
}

TEST(XmlImporter, TypedReadsUseDefaultsAndRefuseWhatTheyCannotRead) {
    const std::string doc =
        "<r mode='execute' bad=' 12x' num=' 42 '>"
        "<n> 17 </n><neg>-5</neg><big>18446744073709551615</big><over>4294967296</over>"
        "<b1>Yes</b1><b2>off</b2><b3>maybe</b3><e>medium</e><e2>FAST</e2><long>abcdef</long>"
        "<exclude><directory>/proc</directory><directory>/tmp</directory><directory/></exclude>"
        "</r>";
    ZOA_XmlParser parser(1, 1);
    ZOA_XmlFile file;
    ASSERT_EQ(parser.LoadXmlBuffer(doc.data(), doc.size(), &file), 1);
    ZOA_XmlElement* r = file.GetRootElement();
    ZOA_XmlImporter in;
    // The entry with a null name ends each table; no count is passed to the reads.
    static const ZOA_XML_ENUM speed[] = {{0, "FULL"}, {1, "MEDIUM"}, {2, "LOW"}, {0, nullptr}};
    static const ZOA_XML_ENUM modes[] = {{0, "SELECT"}, {1, "EXECUTE"}, {0, nullptr}};

    uint32_t u = 99;
    int32_t i = 0;
    uint64_t big = 0;
    EXPECT_EQ(in.GetNumValue(r, "N", &u, 1u), 1);
    EXPECT_EQ(u, 17u);
    // A missing element is no failure: the call returns 1 and stores the default. The start value
    // 99 and the 17 read before are both different from it.
    EXPECT_EQ(in.GetNumValue(r, "MISSING", &u, 10000u), 1);
    EXPECT_EQ(u, 10000u);
    // 4294967296 is one more than a uint32_t holds. It is refused rather than cut to 0.
    EXPECT_EQ(in.GetNumValue(r, "OVER", &u, 1u), 0);
    EXPECT_EQ(in.GetNumValue(r, "NEG", &u, 1u), 0);
    // A refused read leaves the target alone: u still has the 10000 from before, not the default
    // of 1.
    EXPECT_EQ(u, 10000u);
    // The type of the target sets the range, so the -5 just refused for a uint32_t is accepted for
    // an int32_t.
    EXPECT_EQ(in.GetNumValue(r, "NEG", &i, 1), 1);
    EXPECT_EQ(i, -5);
    EXPECT_EQ(in.GetNumValue(r, "BIG", &big, uint64_t(0)), 1);
    EXPECT_EQ(big, 18446744073709551615ull);

    int b = -1;
    EXPECT_EQ(in.GetBoolValue(r, "B1", &b, 0), 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(in.GetBoolValue(r, "B2", &b, 1), 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(in.GetBoolValue(r, "B3", &b, 1), 0);
    // There is no B4 element, so the default applies, unlike B3, whose text is present but
    // unreadable.
    EXPECT_EQ(in.GetBoolValue(r, "B4", &b, 1), 1);
    EXPECT_EQ(b, 1);

    EXPECT_EQ(in.GetEnumValue(r, "E", speed, &u, 0), 1);
    EXPECT_EQ(u, 1u);
    // FAST is not in the table. A present but unlisted value fails here, whereas the absent E3
    // below takes the default.
    EXPECT_EQ(in.GetEnumValue(r, "E2", speed, &u, 0), 0);
    EXPECT_EQ(in.GetEnumValue(r, "E3", speed, &u, 0), 1);
    EXPECT_EQ(u, 0u);
    EXPECT_EQ(in.GetEnumProperty(r, "MODE", modes, &u, ZOA_NO_ID, 1), 1);
    EXPECT_EQ(u, 1u);
    // With 1 as the last argument a missing property fails. With 0, as in the next call, even the
    // unlisted " 12x" yields the default and success.
    EXPECT_EQ(in.GetEnumProperty(r, "NOPE", modes, &u, ZOA_NO_ID, 1), 0);
    EXPECT_EQ(in.GetEnumProperty(r, "BAD", modes, &u, ZOA_NO_ID, 0), 1);
    EXPECT_EQ(u, ZOA_NO_ID);

    EXPECT_EQ(in.GetNumProperty(r, "NUM", &u, 0), 1);
    EXPECT_EQ(u, 42u);
    // Blanks around a number are accepted, as in " 42 " above, but " 12x" is refused as a whole
    // and not read as 12.
    EXPECT_EQ(in.GetNumProperty(r, "BAD", &u, 0), 0);
    // Room for three characters and the terminator, so "abcdef" does not fit and is refused
    // instead of being cut.
    char small[4];
    EXPECT_EQ(in.GetStringValue(r, "LONG", small, sizeof small), 0);
    EXPECT_EQ(in.GetStringProperty(r, "MISSING", small, sizeof small), 0);
    EXPECT_EQ(in.GetStringProperty(r, "MISSING", small, sizeof small, "d"), 1);
    EXPECT_STREQ(small, "d");

    ZOA_ConfigObj excludes;
    // One folder is known beforehand. Of the three directory elements, /proc is a duplicate and
    // the last is empty, so only /tmp is added and the count becomes 2.
    excludes.AddField("/proc", "");
    ZOA_XmlElement* ex = nullptr;
    ASSERT_EQ(r->GetElement("EXCLUDE", &ex), 1);
    EXPECT_EQ(in.GetExcludes(ex, &excludes), 1);
    ASSERT_EQ(excludes.GetFieldCount(), 2u);
    EXPECT_STREQ(excludes.GetTail()->GetName(), "/tmp");

    // The writer's exclude form is what the reader takes.
    ZOA_XmlExporter out(nullptr);
    // Depth 1 applies to the exclude tag; the directories inside it are written one tab deeper.
    out.AddExcludeDirs(1, &excludes);
    std::string text = out.GetText();
    EXPECT_NE(
        text.find(
            "\t<exclude>\n\t\t<directory>/proc</directory>\n\t\t<directory>/tmp</directory>\n\t</exclude>"),
        std::string::npos)
        << text;
}

} // namespace xmlexporter_test
