// Escaping for HTML pages and quoting of CSV fields: what goes into a report from a file name.
#include "zoa/text/ZOA_CsvText.h"
#include "zoa/text/ZOA_HtmlText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A minimal RFC 4180 reader of one record, to check that a field stays one field.
std::vector<std::string> exportTextSplitRecord(const std::string& record, char delimiter) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < record.size(); ++i) {
        const char c = record[i];
        if (quoted) {
            if (c == '"' && i + 1 < record.size() && record[i + 1] == '"') {
                fields.back().push_back('"');
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back().push_back(c);
            }
        } else if (c == '"' && fields.back().empty()) {
            quoted = true;
        } else if (c == delimiter) {
            fields.emplace_back();
        } else {
            fields.back().push_back(c);
        }
    }
    EXPECT_FALSE(quoted) << record;
    return fields;
}

TEST(ExportText, HtmlEscapeLeavesNoMarkupAndOnlyValidUtf8) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&#39;f"},
        {"tab\tlf\ncr\r", "tab&#9;lf&#10;cr&#13;"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x81", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x81"},
        {"bell\x07 del\x7F", "bell" + fffd + " del" + fffd},
        {"latin1 \xE9t\xE9", "latin1 " + fffd + "t" + fffd},
        {"cut \xE2\x82", "cut " + fffd + fffd}, // one mark per byte that is not part of a character
        {"&amp;", "&amp;amp;"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(norv::HtmlEscape(c.in), c.out) << c.in;
}

TEST(ExportText, CsvFieldsReadBackWhole) {
    const std::string names[] = {"plain", "a,b",    "a;b", "say \"hi\"", "line\nbreak",
                                 "cr\rx", "tab\tx", "",    "\"",         "caf\xC3\xA9, \xFF"};
    for (char delimiter : {',', ';', '\t'}) {
        for (const std::string& name : names) {
            std::string record = "File";
            record.push_back(delimiter);
            norv::AppendCsvField(record, name, delimiter);
            record.push_back(delimiter);
            record += "end";
            const std::vector<std::string> fields = exportTextSplitRecord(record, delimiter);
            ASSERT_EQ(fields.size(), 3u) << record;
            EXPECT_EQ(fields[1], name);
        }
    }
    // Only what needs it is quoted.
    EXPECT_FALSE(norv::CsvFieldNeedsQuotes("a;b", ','));
    EXPECT_TRUE(norv::CsvFieldNeedsQuotes("a;b", ';'));
    // A delimiter that cannot separate fields falls back to the comma.
    EXPECT_EQ(norv::CsvSafeDelimiter('"'), ',');
    EXPECT_EQ(norv::CsvSafeDelimiter('\n'), ',');
    EXPECT_EQ(norv::CsvSafeDelimiter(';'), ';');
}

// A cell a spreadsheet program would run as a formula is written as text: quoted, with an
// apostrophe first. Numbers, also negative ones, stay numbers; other text is untouched.
TEST(ExportText, CsvFormulaCellsBecomeText) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"+cmd|' /C calc'!A0", "\"'+cmd|' /C calc'!A0\""},
        {"-2+3", "\"'-2+3\""},
        {"@SUM(A1:A9)", "\"'@SUM(A1:A9)\""},
        {"\tx", "\"'\tx\""},
        {"\r=1", "\"'\r=1\""},
        {"=a,b", "\"'=a,b\""},
        {"-", "\"'-\""},
        {"-12", "-12"},
        {"+3.5", "+3.5"},
        {"1024", "1024"},
        {"a=b", "a=b"},
        {"/data/-x", "/data/-x"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string field;
        norv::AppendCsvField(field, c.in, ',');
        EXPECT_EQ(field, c.out) << c.in;
        const bool formula = c.in[0] && field != c.in;
        EXPECT_EQ(norv::CsvFieldLooksLikeFormula(c.in), formula) << c.in;
        // A CSV reader gets one field: the text behind the apostrophe.
        const std::vector<std::string> fields = exportTextSplitRecord(field + ",end", ',');
        ASSERT_EQ(fields.size(), 2u) << field;
        EXPECT_EQ(fields[0], (formula ? "'" : "") + std::string(c.in));
    }
    char cut[8];
    EXPECT_STREQ(ZOA_FormatCsvName("=1+2+3+4+5", cut, sizeof cut, ','), "\"'=1+2\"");
}

// A name cut to fit its buffer stays one field, keeps whole doubled quotes and whole characters.
TEST(ExportText, CsvNameCutStaysOneField) {
    const std::string name = "\"a\", \xC3\xA9\xC3\xA9\"\"\xE2\x82\xAC, b";
    for (size_t capacity = 1; capacity <= 40; ++capacity) {
        std::vector<char> buffer(capacity, 'x');
        ZOA_FormatCsvName(name.c_str(), buffer.data(), capacity, ',');
        const std::string field = buffer.data();
        ASSERT_LT(field.size(), capacity);
        const std::vector<std::string> fields = exportTextSplitRecord(field + ",next", ',');
        ASSERT_EQ(fields.size(), 2u) << capacity << ": " << field;
        EXPECT_EQ(name.compare(0, fields[0].size(), fields[0]), 0) << capacity << ": " << field;
        EXPECT_EQ(norv::HtmlEscape(fields[0]).find("\xEF\xBF\xBD"), std::string::npos) << capacity;
    }
    char whole[64];
    EXPECT_EQ(exportTextSplitRecord(ZOA_FormatCsvName(name.c_str(), whole, sizeof whole, ','), ',')[0], name);
}

} // namespace
