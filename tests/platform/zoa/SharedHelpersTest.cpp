// The helpers that have one home in the platform: the UTF-8 decoder, validator and cut rule, the
// share in percent, the civil-calendar day numbers and the heap text of records. The tables hold
// the cases each former copy of a helper handled, so that a changed answer shows.
#include "zoa/core/HeapText.h"
#include "zoa/text/Percent.h"
#include "zoa/text/Utf8.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/text/ZOA_Time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

TEST(SharedHelpers, Utf8SequenceLengthIsStrict) {
    const struct {
        std::string bytes;
        size_t length;
    } cases[] = {
        {"", 0},
        {std::string(1, '\0'), 1},
        {"A", 1},
        {"\x7F", 1},
        {"\x80", 0}, // stray continuation byte
        {"\xBF", 0},
        {"\xC0\x80", 0},     // overlong NUL
        {"\xC1\xBF", 0},     // overlong ASCII
        {"\xC2\x80", 2},     // U+0080
        {"\xDF\xBF", 2},     // U+07FF
        {"\xC3\xA4rest", 2}, // only the first sequence counts
        {"\xC2", 0},         // cut
        {"\xC2\x41", 0},     // not a continuation byte
        {"\xC2\xC0", 0},
        {"\xE0\xA0\x80", 3}, // U+0800
        {"\xE0\x9F\xBF", 0}, // overlong
        {"\xE1\x80\x80", 3},
        {"\xED\x9F\xBF", 3}, // U+D7FF
        {"\xED\xA0\x80", 0}, // surrogate U+D800
        {"\xED\xBF\xBF", 0}, // surrogate U+DFFF
        {"\xEF\xBF\xBF", 3}, // U+FFFF: valid UTF-8 (XML refuses it elsewhere)
        {"\xE2\x82", 0},     // cut
        {"\xE2\x82\x41", 0},
        {"\xF0\x90\x80\x80", 4}, // U+10000
        {"\xF0\x8F\xBF\xBF", 0}, // overlong
        {"\xF0\x9F\x98\x80", 4}, // U+1F600
        {"\xF4\x8F\xBF\xBF", 4}, // U+10FFFF
        {"\xF4\x90\x80\x80", 0}, // past U+10FFFF
        {"\xF5\x80\x80\x80", 0},
        {"\xF8\x88\x80\x80\x80", 0}, // five-byte form
        {"\xFF", 0},
        {"\xF0\x9F\x98", 0}, // cut
        {"\xF0\x9F\x41\x80", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
        EXPECT_EQ(norv::Utf8SequenceLength(bytes, c.bytes.size()), c.length);
        if (c.bytes.empty()) continue;
        EXPECT_EQ(norv::Utf8SequenceLength(c.bytes, 0), c.length);
        // The same bytes further into a text give the same answer.
        EXPECT_EQ(norv::Utf8SequenceLength("x" + c.bytes, 1), c.length);
    }
}

TEST(SharedHelpers, Utf8ValidityOfWholeTexts) {
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ASCII", true},
        {"Gr\xC3\xBC\xC3\x9F"
         "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
         true},
        {std::string("nul\0inside", 10), true},
        {"\xEF\xBF\xBF"
         "marked",
         true},
        {"\xFF", false},
        {"ab\xC3", false}, // cut at the end
        {"\xC3\x28", false},
        {"a\xED\xA0\x80z", false}, // surrogate
        {"\xC0\xAF", false},       // overlong '/'
        {"latin-1 caf\xE9", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(norv::IsValidUtf8(c.text), c.valid) << testing::PrintToString(c.text);
}

// Text from a peer shown on a terminal or in a log: what could start a line or a terminal sequence
// is written out, the rest (letters of any script) stays.
TEST(SharedHelpers, EscapeControlTextLeavesOnlyPrintableText) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain caf\xC3\xA9", "plain caf\xC3\xA9"},
        {"a\nb\r\tc", "a\\x0Ab\\x0D\\x09c"},
        {"\x1B[2J\x07\x7F", "\\x1B[2J\\x07\\x7F"},
        {"csi \xC2\x9B"
         "31m, nbsp \xC2\xA0",
         "csi \\xC2\\x9B31m, nbsp \xC2\xA0"},
        {"latin-1 caf\xE9 \xFF", "latin-1 caf\\xE9 \\xFF"},
        {std::string("nul\0x", 5), "nul\\x00x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(norv::EscapeControlText(c.in), c.out) << testing::PrintToString(c.in);
}

// Fixed-buffer copies decide by the lead byte alone where a cut would split a sequence: a name that
// is not UTF-8 keeps being cut where it always was.
TEST(SharedHelpers, Utf8CutRuleOfBoundedCopies) {
    const struct {
        unsigned char lead;
        size_t length;
    } leads[] = {{0x00, 1}, {0x41, 1}, {0x7F, 1}, {0x80, 1}, {0xBF, 1}, {0xC0, 2}, {0xC2, 2},
                 {0xDF, 2}, {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF4, 4}, {0xF5, 4}, {0xFF, 4}};
    for (const auto& l : leads)
        EXPECT_EQ(norv::Utf8LeadLength(l.lead), l.length) << int(l.lead);

    const struct {
        const char* source;
        size_t capacity;
        const char* copy;
    } cuts[] = {
        {"ab\xC3\xA9", 4, "ab"},             // a valid sequence that does not fit
        {"ab\xC0\x80", 4, "ab"},             // an overlong pair counts as one sequence
        {"ab\xE0\x80x", 4, "ab"},            // a lead with a cut continuation
        {"ab\xF8\x80\x80", 5, "ab"},         // a lead that starts no sequence still announces four
        {"ab\x80\x80\x80\x80", 4, "ab\x80"}, // stray continuation bytes are cut as bytes
        {"abc\xFF", 4, "abc"},
    };
    for (const auto& c : cuts) {
        char buffer[16];
        norv::CopyText(buffer, c.capacity, c.source);
        EXPECT_EQ(std::string(buffer), std::string(c.copy)) << testing::PrintToString(std::string(c.source));
    }
}

TEST(SharedHelpers, PercentOfTotal) {
    const struct {
        uint64_t part, whole;
        double percent;
    } cases[] = {
        {0, 0, 0.0},
        {5, 0, 0.0},
        {0, 7, 0.0},
        {1, 3, 100.0 / 3.0},
        {29, 100, 29.0}, // part x 100 first: 29 / 100 x 100 would give 28.999999999999996
        {3, 2, 150.0},
        {UINT64_MAX, UINT64_MAX, 100.0},
        {1, UINT64_MAX, 100.0 / 18446744073709551615.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(norv::PercentOf(c.part, c.whole), c.percent) << c.part << " of " << c.whole;
}

TEST(SharedHelpers, CivilCalendarDays) {
    const struct {
        int64_t year;
        uint32_t month, day;
        int64_t days;
    } dates[] = {{1970, 1, 1, 0},     {1969, 12, 31, -1},   {1601, 1, 1, -134774},
                 {2000, 3, 1, 11017}, {2024, 2, 29, 19782}, {9999, 12, 31, 2932896}};
    for (const auto& d : dates)
        EXPECT_EQ(norv::DaysFromCivil(d.year, d.month, d.day), d.days)
            << d.year << "-" << d.month << "-" << d.day;

    const struct {
        int64_t year;
        uint32_t month, days;
    } months[] = {{2024, 2, 29}, {2023, 2, 28}, {1900, 2, 28},  {2000, 2, 29}, {1601, 2, 28},
                  {2023, 1, 31}, {2023, 4, 30}, {2023, 12, 31}, {2023, 0, 0},  {2023, 13, 0}};
    for (const auto& m : months)
        EXPECT_EQ(norv::DaysInMonth(m.year, m.month), m.days) << m.year << "-" << m.month;

    // Calendar records take the same month lengths: 29 February only in a leap year.
    EXPECT_NE(ZOA_CalcAbsTimeEx(2024, 2, 29, 12, 0, 0), 0u);
    EXPECT_EQ(ZOA_CalcAbsTimeEx(2023, 2, 29, 12, 0, 0), 0u);
    EXPECT_EQ(ZOA_CalcAbsTimeEx(2100, 2, 29, 12, 0, 0), 0u);
    EXPECT_EQ(ZOA_CalcAbsTimeEx(2023, 4, 31, 12, 0, 0), 0u);
}

TEST(SharedHelpers, HeapTextOfRecords) {
    char* text = nullptr;
    size_t asked = 99;
    EXPECT_TRUE(norv::SetHeapText(&text, "first", &asked));
    EXPECT_STREQ(text, "first");
    EXPECT_EQ(asked, 99u); // told only when memory ran out
    EXPECT_TRUE(norv::SetHeapText(&text, "second name"));
    EXPECT_STREQ(text, "second name");
    EXPECT_TRUE(norv::SetHeapText(&text, ""));
    EXPECT_EQ(text, nullptr);
    EXPECT_TRUE(norv::SetHeapText(&text, "again"));
    EXPECT_TRUE(norv::SetHeapText(&text, nullptr));
    EXPECT_EQ(text, nullptr);
    std::free(text);
}
