/*
 * Checks the text helpers: bounded copies, tokenizers, shortened paths, case-insensitive
 * comparison, signature names and escaping of control characters. Most cases are tables of input
 * and expected output run through one loop. The tokenizers share a convention: the caller owns the
 * position, each successful call moves it on, and a 0 ends the loop. Sizes are in bytes and
 * include the terminator, while the path shortener takes a second limit in characters.
 */
#include "zoa/files/ZOA_SignatureType.h"
#include "zoa/text/Utf8.h"
#include "zoa/text/ZOA_Text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// True when every multi-byte sequence in text is complete.
bool TextTestWholeUtf8(const std::string& text) {
    // The lead byte gives the length, such as 0xC3 for 2 and 0xF0 for 4. A sequence that runs past
    // the end was cut. Continuation bytes must look like 10xxxxxx; one that stands alone counts as
    // a single byte and is accepted.
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (i + n > text.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// Collects tokens until next returns 0. The callback gets only a pointer, so the size of 260 that
// the callers pass on has to match this buffer.
template <class Next> std::vector<std::string> TextTestTokens(Next next) {
    std::vector<std::string> out;
    char token[260];
    while (next(token))
        out.emplace_back(token);
    return out;
}

} // namespace

TEST(Text, BoundedCopiesNeverSplitACharacter) {
    char buf[8];
    EXPECT_TRUE(norv::CopyText(buf, sizeof buf, "abc"));
    EXPECT_STREQ(buf, "abc");
    EXPECT_FALSE(norv::CopyText(buf, 4, "abcdef"));
    EXPECT_STREQ(buf, "abc");
    // "ab" + e-acute (2 bytes) needs 5 bytes with the terminator.
    EXPECT_FALSE(norv::CopyText(buf, 4, "ab\xC3\xA9"));
    EXPECT_STREQ(buf, "ab");
    EXPECT_TRUE(norv::CopyText(buf, 5, "ab\xC3\xA9"));
    EXPECT_STREQ(buf, "ab\xC3\xA9");
    // The 'a' and the 4-byte character take 5 bytes, 6 with the terminator, so they fit exactly
    // and only the 'z' is dropped.
    EXPECT_FALSE(norv::CopyText(buf, 6, "a\xF0\x9F\x98\x80z")); // a 4-byte character that does not fit whole
    EXPECT_STREQ(buf, "a\xF0\x9F\x98\x80");
    // Beside the 'a' and the terminator 2 bytes are free, too few for the 4-byte character, so all
    // of it is left out.
    EXPECT_FALSE(norv::CopyText(buf, 4, "a\xF0\x9F\x98\x80"));
    EXPECT_STREQ(buf, "a");
    EXPECT_FALSE(norv::CopyText(buf, 0, "x")); // nothing written
    // A null source counts as empty text: the call succeeds and clears what the buffer held.
    EXPECT_TRUE(norv::CopyText(buf, sizeof buf, static_cast<const char*>(nullptr)));
    EXPECT_STREQ(buf, "");

    // "abcd" and its terminator use 5 of the 6 bytes. The 2-byte character does not fit in the one
    // left, so the text stays as it was.
    char fixed[6] = "ab";
    EXPECT_TRUE(norv::AppendText(fixed, "cd"));
    EXPECT_FALSE(norv::AppendText(fixed, "\xC3\xA9"));
    EXPECT_STREQ(fixed, "abcd");

    EXPECT_TRUE(norv::FormatText(buf, sizeof buf, "%s-%d", "x", 42));
    EXPECT_STREQ(buf, "x-42");
    // Six letters, a 2-byte character and the terminator need 9 bytes. With 8, formatting has to
    // drop the whole character and not half of it.
    EXPECT_FALSE(norv::FormatText(buf, sizeof buf, "%s", "abcdef\xC3\xA9"));
    EXPECT_STREQ(buf, "abcdef");
    EXPECT_TRUE(TextTestWholeUtf8(buf));
}

TEST(Text, Tokenizers) {
    // Fields of a stored record: an empty field between two spaces survives.
    const char* record = "7 512  4294967295 2 ";
    size_t pos = 0;
    // The position is captured by reference, so each call goes on where the last one stopped. The
    // space at the end closes the "2" and does not start another empty field.
    auto fields = TextTestTokens([&](char* t) { return ZOA_GetToken1(record, &pos, t, 260); });
    EXPECT_EQ(fields, (std::vector<std::string>{"7", "512", "", "4294967295", "2"}));
    EXPECT_EQ(pos, std::strlen(record));

    const char* line = "3 1 rest of the line";
    pos = 0;
    char token[260];
    ASSERT_EQ(ZOA_GetToken1(line, &pos, token, sizeof token), 1);
    ASSERT_EQ(ZOA_GetToken1(line, &pos, token, sizeof token), 1);
    // After a token the position is already past its separator, so the rest of the line can be
    // used as it stands, spaces included.
    EXPECT_STREQ(line + pos, "rest of the line");

    // These two tokenizers skip runs of separators, at the start as well, so "a;;b;" gives two
    // tokens. ZOA_GetToken1 above would keep the empty one.
    struct Case {
        const char* text;
        const char* separators; // one character: ZOA_GetToken2
        std::vector<std::string> expected;
    } cases[] = {
        {"\\\\server\\share\\dir", "\\", {"server", "share", "dir"}},
        {"\\\\", "\\", {}},
        {"a;;b;", ";", {"a", "b"}},
        {"Mar-2024", "-", {"Mar", "2024"}},
        {"", ";", {}},
        {"a, b;c", ";, ", {"a", "b", "c"}},
        {" ,; ", ";, ", {}},
    };
    for (const Case& c : cases) {
        pos = 0;
        auto tokens = TextTestTokens([&](char* t) {
            return std::strlen(c.separators) == 1 ? ZOA_GetToken2(c.text, &pos, t, 260, c.separators[0])
                                                  : ZOA_GetToken3(c.text, &pos, t, 260, c.separators);
        });
        EXPECT_EQ(tokens, c.expected) << c.text;
    }

    // A token that does not fit is not cut: 0, and the position stays.
    pos = 0;
    // Room for 3 characters and the terminator, against a first token of 6.
    char small[4];
    EXPECT_EQ(ZOA_GetToken1("abcdef x", &pos, small, sizeof small), 0);
    EXPECT_EQ(pos, 0u);
    EXPECT_EQ(ZOA_GetToken2("abcdef", &pos, small, sizeof small, ';'), 0);
    EXPECT_EQ(pos, 0u);
    EXPECT_EQ(ZOA_GetToken1(nullptr, &pos, token, sizeof token), 0);
}

TEST(Text, ShortNames) {
    // The limit covers the whole result with its dots: "/home/u/.../deep/dir/file.txt" is 29
    // characters for a limit of 30. In a cut name the dots take 3 and the end gets the odd
    // character: a limit of 12 leaves 9, split as "no-s" and "e.txt". A limit of 3 has no room for
    // text beside the dots, so the plain start is returned.
    struct Case {
        const char* path;
        size_t maxChars;
        const char* expected;
    } cases[] = {
        {"/home/user/report.html", 80, "/home/user/report.html"},
        // The file name stays; the folders above it come before more of the start.
        {"/home/u/a/b/c/d/e/f/g/h/deep/dir/file.txt", 30, "/home/u/.../deep/dir/file.txt"},
        {"/home/u/a/b/c/d/e/f/g/h/deep/dir/file.txt", 28, "/home/u/a/b/.../dir/file.txt"},
        {"/home/u/a/b/c/d/e/f/g/h/deep/dir/file.txt", 23, "/.../deep/dir/file.txt"},
        {"/home/user/documents/reports/report.html", 25, "/.../reports/report.html"},
        {"/home/user/documents/reports/report.html", 16, "/.../report.html"},
        {"/home/user/documents/reports/report.html", 30, "/home/.../reports/report.html"},
        // A cut inside a folder name, when whole names would waste most of the room.
        {"/ab/documents-and-more/report.html", 30, "/ab/documents-a.../report.html"},
        // A name too long for the room, or a text without '/', keeps its start and its end.
        {"/data/a-very-long-file-name-for-the-test.txt", 20, "/data/a-...-test.txt"},
        {"no-slashes-in-this-name.txt", 12, "no-s...e.txt"},
        {"/abc/def", 3, "/ab"},
        {"/abc/def", 0, ""},
    };
    char text[260];
    for (const Case& c : cases)
        EXPECT_STREQ(ZOA_BuildShortName(c.path, c.maxChars, text, sizeof text), c.expected) << c.path;

    // UTF-8: counted in characters, bounded in bytes, never split.
    std::string path = "/";
    // The finished path has 103 characters but 203 bytes, so the two limits can be tested apart.
    for (int i = 0; i < 100; ++i)
        path += "\xC3\xA9";
    path += "/x";
    char small[60];
    // Eighty characters of this path would need far more than 60 bytes, so the buffer size decides
    // here.
    ZOA_BuildShortName(path.c_str(), 80, small, sizeof small);
    EXPECT_LT(std::strlen(small), sizeof small);
    EXPECT_TRUE(TextTestWholeUtf8(small));
    EXPECT_EQ(std::string(small).substr(std::strlen(small) - 5), ".../x");
    // Now 260 bytes are plenty and the limit of 40 characters decides, so the length has to be
    // exactly 40.
    ZOA_BuildShortName(path.c_str(), 40, text, sizeof text);
    EXPECT_EQ(norv::Utf8Length(text), 40u);
    EXPECT_TRUE(TextTestWholeUtf8(text));
}

TEST(Text, NoCaseFoldsAsciiOnly) {
    EXPECT_EQ(ZOA_StrCompareNoCase("Report.HTML", "report.html"), 0);
    // Without folding, 'a' would sort after 'A' and turn the sign round. Folded, the third letters
    // decide.
    EXPECT_LT(ZOA_StrCompareNoCase("abc", "ABD"), 0);
    EXPECT_GT(ZOA_StrCompareNoCase("abcd", "ABC"), 0);
    EXPECT_NE(ZOA_StrCompareNoCase("\xC3\xA9", "\xC3\x89"), 0); // e-acute and E-acute are different bytes
    // Compared as signed char, 0xC3 would be negative and sort before 'z'.
    EXPECT_GT(ZOA_StrCompareNoCase("\xC3\xA9", "z"), 0);        // bytes above 0x7F sort as unsigned
    EXPECT_LT(ZOA_StrCompareNoCase(nullptr, ""), 0);
    EXPECT_EQ(ZOA_StrCompareNoCase(nullptr, nullptr), 0);

    const char* path = "/Home/User/Docs";
    // The result points into the searched text itself; "/Home/" is 6 characters long.
    EXPECT_EQ(ZOA_StrFindNoCase(path, "user/"), path + 6);
    EXPECT_EQ(ZOA_StrFindNoCase(path, ""), path);
    EXPECT_EQ(ZOA_StrFindNoCase(path, "docs/"), nullptr);

    char text[16];
    EXPECT_EQ(ZOA_StrCopyToUpper("jpg\xC3\xA9", text, sizeof text), 1);
    EXPECT_STREQ(text, "JPG\xC3\xA9");
    // Three bytes hold "zi" and the terminator: the result 0 reports the cut, but the part that
    // fits is kept.
    EXPECT_EQ(ZOA_StrCopyToLower("ZIP", text, 3), 0);
    EXPECT_STREQ(text, "zi");
    char word[] = "Perf";
    EXPECT_STREQ(ZOA_StrToUpper(word), "PERF");
    EXPECT_TRUE(norv::EqualsNoCase("Scan_Mode", "SCAN_MODE"));
}

TEST(Text, SignatureShortNames) {
    // Numbers without a name, here 3 and 0xFFFFFFFF, give "INV" and not a null pointer.
    const std::pair<uint32_t, const char*> names[] = {{0, "SHA256"},  {1, "SHA1"},        {2, "MD5"},
                                                      {5, "BLAKE2S"}, {6, "BLAKE2B"},     {7, "SHA512"},
                                                      {3, "INV"},     {0xFFFFFFFF, "INV"}};
    for (const auto& [type, name] : names)
        EXPECT_STREQ(ZOA_GetSignatureSName(type), name);
}

TEST(Text, OutsideTextIsEscapedForOneLineAndNamesHoldNoControls) {
    // Valid UTF-8 passes unchanged. The bytes C2 9B are valid too but encode a control character,
    // so both are escaped, as are a stray FF and a C3 with nothing after it. The "nul" row gives
    // its length, because a plain literal would end at the zero byte.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain name", "plain name"},
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
        {"a\nb\r", "a\\x0Ab\\x0D"},
        {"\x1b[2J\x07", "\\x1B[2J\\x07"},
        {std::string("nul\0in", 6), "nul\\x00in"},
        {"del\x7f", "del\\x7F"},
        {"c1 \xc2\x9b", "c1 \\xC2\\x9B"},
        {"bad \xff\xc3", "bad \\xFF\\xC3"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(norv::EscapeControlText(in), out);
        // A non-empty name is printable exactly when escaping leaves it unchanged, so one table
        // serves both functions.
        EXPECT_EQ(norv::IsPrintableName(in), in == out) << in;
    }
    // The exception to that rule: empty text has nothing to escape but is still no valid name.
    EXPECT_FALSE(norv::IsPrintableName(""));
}

