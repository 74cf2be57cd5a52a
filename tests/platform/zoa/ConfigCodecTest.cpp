// The binary and text-lines codecs: round trips, golden files, locale independence, and damaged
// input of every kind failing cleanly.
#include "ConfigObjTestTree.h"
#include "support/TestSupport.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace configcodec_test {

using norv::test::BuildGoldenConfigTree;
using norv::test::ConfigTreesEqual;

// Copies by range, so zero bytes in the encoding are kept and the golden comparison sees the full
// length.
std::string AsString(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

int DecodeBinary(ZOA_ConfigObj& obj, const std::string& bytes) {
    return obj.Deserialize(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The lines come without line ends; JoinLines adds those for the golden file. A failed encoding is
// recorded as a test failure, and the lines collected so far are still returned.
std::vector<std::string> ToLines(const ZOA_ConfigObj& obj) {
    std::vector<std::string> lines;
    norv::VectorLineSink sink(&lines);
    EXPECT_EQ(obj.Serialize(sink), 1);
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    return text;
}

// Reverses JoinLines. A final line reads the same with or without its line end, an empty line in
// the middle is kept, and empty text gives no lines: "a\n\nb" becomes "a", "" and "b".
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        // After a last line without a line end this is one past the size, which also ends the
        // loop.
        start = end + 1;
    }
    return lines;
}

// Lines left over after the tree go unnoticed here; a test that cares about them must keep the
// source and ask for its position.
int DecodeLines(ZOA_ConfigObj& obj, const std::vector<std::string>& lines) {
    norv::VectorLineSource source(&lines);
    return obj.Deserialize(source);
}

// Compares with the checked-in file; NORV_UPDATE_GOLDEN=1 rewrites it (only for a new format).
void ExpectGolden(const std::string& name, const std::string& bytes) {
    std::string path = norv::test::DataDir() + "/configobj/" + name;
    // Only the presence of the variable counts, so a value of 0 rewrites the file too. Nothing is
    // compared in that run.
    if (std::getenv("NORV_UPDATE_GOLDEN")) {
        norv::test::WriteFile(path, bytes);
        return;
    }
    // A failed assertion leaves this helper only; the calling test goes on.
    ASSERT_TRUE(norv::test::FileExists(path)) << path;
    std::string golden = norv::test::ReadFile(path);
    // Finds the first differing byte for the message. When one string is the beginning of the
    // other, this ends up as the length of the shorter one.
    size_t at = 0;
    while (at < golden.size() && at < bytes.size() && golden[at] == bytes[at])
        ++at;
    EXPECT_TRUE(golden == bytes) << name << " differs from the encoding at byte " << at << " ("
                                 << golden.size() << " vs " << bytes.size() << " bytes)";
}

// A tree nested `depth` objects deep, the root counting as one.
std::unique_ptr<ZOA_ConfigObj> NestedTree(int depth) {
    auto root = std::make_unique<ZOA_ConfigObj>("n");
    ZOA_ConfigObj* level = root.get();
    // Starts at 1 because the root is already the first level; a depth of 1 adds no child object.
    for (int i = 1; i < depth; ++i)
        level = level->AddConfigObj("n");
    // A plain field does not count as a level, so a tree of exactly the greatest depth can still
    // hold it.
    level->AddField("leaf", "x", 0);
    return root;
}

// Hand-made binary input.
struct Bin {
    std::string b;
    // Writes the low byte first whatever the machine's own byte order: 0x01020304 becomes 04 03 02
    // 01.
    Bin& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b += static_cast<char>(v >> (8 * i));
        return *this;
    }
    Bin& Raw(const std::string& s) {
        b += s;
        return *this;
    }
    Bin& Header(uint32_t version = 1) { return Raw("NVCO").U32(version); }
    // The count is written as given and not tied to the children that follow, so a case can state
    // a wrong one.
    Bin& Obj(const std::string& name, uint32_t count) {
        return U32(ZOA_FIELD_OBJECT).U32(name.size()).Raw(name).U32(count);
    }
    // Name and value each follow their length, without a terminator. The field "a" with value "b"
    // takes 4 + 4 + 1 + 4 + 1 = 14 bytes.
    Bin& Text(const std::string& name, const std::string& value) {
        return U32(ZOA_FIELD_TEXT).U32(name.size()).Raw(name).U32(value.size()).Raw(value);
    }
};

// Compiles a decimal-comma locale into a private directory once (LOCPATH), so the test does not
// depend on the machine's generated locales.
class DecimalCommaLocale {
public:
    DecimalCommaLocale() {
        // Static, like the flag below, so the locale is compiled at most once per process and its
        // directory outlives the single objects.
        static norv::test::TempDir dir;
        static bool built = [] {
            int status = -1;
            norv::test::RunCommand(
                "localedef -i de_DE -f ISO-8859-1 " + dir.path() + "/de_DE.ISO-8859-1 2>&1", &status);
            // Success is judged by the file and not by the exit status, since localedef can return
            // nonzero after mere warnings.
            return norv::test::FileExists(dir.path() + "/de_DE.ISO-8859-1/LC_NUMERIC");
        }();
        // The object stays inactive and the environment untouched; the test then skips itself.
        if (!built) return;
        ::setenv("LOCPATH", dir.path().c_str(), 1);
        // Only the number category changes. LOCPATH must be set before this call, because the
        // locale is looked up there.
        m_active = std::setlocale(LC_NUMERIC, "de_DE.ISO-8859-1") != nullptr;
        char probe[16];
        // Formats a number to prove that the comma is really in effect, as an accepted locale name
        // alone would not show it.
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        m_active = m_active && std::string(probe) == "1,5";
    }
    // Runs whether or not the locale became active, so later tests in this process format numbers
    // with a point again.
    ~DecimalCommaLocale() {
        std::setlocale(LC_NUMERIC, "C");
        ::unsetenv("LOCPATH");
    }
    bool Active() const { return m_active; }

private:
    bool m_active = false;
};

TEST(ConfigCodec, BinaryRoundTripKeepsEverything) {
    auto tree = BuildGoldenConfigTree();
    std::vector<uint8_t> bytes;
    ASSERT_EQ(tree->Serialize(bytes), 1);
    // The target starts with another name and a field that the tree lacks; decoding has to replace
    // both, not merge into them.
    ZOA_ConfigObj back("other name");
    back.AddField("stale", "x", 0);
    ASSERT_EQ(back.Deserialize(bytes.data(), bytes.size()), 1);
    EXPECT_TRUE(ConfigTreesEqual(tree.get(), &back));
    // The 8 bytes are the header, four of magic and four of version, which GetDataSize leaves out.
    EXPECT_EQ(bytes.size(), 8 + tree->GetDataSize()) << "GetDataSize is the encoded size of the tree";
    ExpectGolden("golden-tree.bin", AsString(bytes));
}

TEST(ConfigCodec, TextRoundTripKeepsEverything) {
    auto tree = BuildGoldenConfigTree();
    std::vector<std::string> lines = ToLines(*tree);
    // Every line must fit on one line of a text file, so line ends and NUL inside values have to
    // be escaped. The search set is given its length of 3 because it contains a NUL itself.
    for (const std::string& line : lines)
        ASSERT_EQ(line.find_first_of(std::string("\n\r\0", 3)), std::string::npos) << line;
    ZOA_ConfigObj back;
    ASSERT_EQ(DecodeLines(back, lines), 1);
    EXPECT_TRUE(ConfigTreesEqual(tree.get(), &back));
    ExpectGolden("golden-tree.txt", JoinLines(lines));
}

// Files written by this format version must stay readable by every later build.
TEST(ConfigCodec, GoldenFilesDecodeToTheTree) {
    // Here the input is the stored file and not fresh output, so a format change made in encoder
    // and decoder alike is caught, which a round trip would miss.
    auto tree = BuildGoldenConfigTree();
    ZOA_ConfigObj fromBinary, fromText;
    std::string dir = norv::test::DataDir() + "/configobj/";
    ASSERT_EQ(DecodeBinary(fromBinary, norv::test::ReadFile(dir + "golden-tree.bin")), 1);
    ASSERT_EQ(DecodeLines(fromText, SplitLines(norv::test::ReadFile(dir + "golden-tree.txt"))), 1);
    EXPECT_TRUE(ConfigTreesEqual(tree.get(), &fromBinary));
    EXPECT_TRUE(ConfigTreesEqual(tree.get(), &fromText));
}

TEST(ConfigCodec, NumbersIgnoreADecimalCommaLocale) {
    std::vector<uint8_t> plain;
    // Encoded before the locale object exists, as the reference made with a decimal point.
    BuildGoldenConfigTree()->Serialize(plain);
    DecimalCommaLocale locale;
    if (!locale.Active()) GTEST_SKIP() << "no decimal-comma locale could be made (localedef)";
    // Built anew under the comma locale, so that filling the tree is covered as well as encoding
    // it.
    auto tree = BuildGoldenConfigTree();
    std::vector<uint8_t> bytes;
    ASSERT_EQ(tree->Serialize(bytes), 1);
    EXPECT_TRUE(bytes == plain);
    char text[32] = "";
    tree->GetField("double", text, sizeof text);
    EXPECT_STREQ(text, "1.5");
    ZOA_ConfigObj back;
    // Both writing and parsing the text happen while the comma locale is in effect.
    ASSERT_EQ(DecodeLines(back, ToLines(*tree)), 1);
    double d = 0;
    ASSERT_EQ(back.GetField("double", &d), 1);
    EXPECT_EQ(d, 1.5);
    ASSERT_EQ(back.GetField("tiny", &d), 1);
    // The exact comparison needs an exponent in the text; a fixed number of decimals would turn
    // this value into 0.
    EXPECT_EQ(d, -2.5e-300);
}

TEST(ConfigCodec, TextDecoderReadsExactlyOneTree) {
    ZOA_ConfigObj a("a"), b("b");
    a.AddField("x", int32_t(1), 0);
    b.AddConfigObj("inner")->AddField("y", "2", 0);
    std::vector<std::string> lines = ToLines(a);
    // The index just past the first tree, which is where the second tree's header line will stand.
    size_t firstEnd = lines.size();
    std::vector<std::string> more = ToLines(b);
    lines.insert(lines.end(), more.begin(), more.end());
    // Not a valid line of any tree, so a decoder that read one line too far would stumble over it.
    lines.push_back("42");

    norv::VectorLineSource source(&lines);
    ZOA_ConfigObj first, second;
    ASSERT_EQ(first.Deserialize(source), 1);
    EXPECT_EQ(source.Position(), firstEnd);
    ASSERT_EQ(second.Deserialize(source), 1);
    // The source stops in front of "42", which is left for whoever reads next.
    EXPECT_EQ(source.Position(), lines.size() - 1);
    EXPECT_TRUE(ConfigTreesEqual(&a, &first));
    EXPECT_TRUE(ConfigTreesEqual(&b, &second));
}

TEST(ConfigCodec, TextFormIsReadable) {
    ZOA_ConfigObj obj("DupState");
    obj.AddField("FileType", int32_t(201), 0);
    obj.AddField("Version", "4.0", 0);
    // The percent sign and the tab are escaped as %25 and %09. Spaces and the second equals sign
    // stay as they are, since the first equals sign already ends the name.
    obj.AddField("Path", "/home/a b/x=y%z\tq", 0);
    // A field without a value is written with its name only and no equals sign.
    obj.AddField("novalue", new ZOA_Field(), 0);
    obj.AddConfigObj("Inner")->AddField("n", uint64_t(5), 0);
    EXPECT_EQ(ToLines(obj), (std::vector<std::string>{"#configobj 1", "{ DupState", "i FileType=201",
                                                      "s Version=4.0", "s Path=/home/a b/x=y%25z%09q",
                                                      "s novalue", "{ Inner", "Q n=5", "}", "}"}));
}

TEST(ConfigCodec, DepthLimitHoldsOnBothSides) {
    norv::ReportCapture capture;
    // NestedTree counts the root, so this tree is just allowed and the next is one level over the
    // limit.
    auto ok = NestedTree(ZOA_CONFIG_MAX_DEPTH);
    auto deep = NestedTree(ZOA_CONFIG_MAX_DEPTH + 1);
    std::vector<uint8_t> bytes;
    std::vector<std::string> lines;
    norv::VectorLineSink sink(&lines);
    ZOA_ConfigObj back;
    ASSERT_EQ(ok->Serialize(bytes), 1);
    EXPECT_EQ(back.Deserialize(bytes.data(), bytes.size()), 1);
    ASSERT_EQ(ok->Serialize(sink), 1);
    EXPECT_EQ(DecodeLines(back, lines), 1);

    EXPECT_EQ(deep->Serialize(bytes), 0);
    // The vector still held the encoding of the allowed tree, so a failed call must clear it and
    // not leave old or partial bytes.
    EXPECT_TRUE(bytes.empty());
    lines.clear();
    EXPECT_EQ(deep->Serialize(sink), 0);
    EXPECT_TRUE(capture.Contains("nested too deep", ZOA_LEVEL_ERROR));

    // Hand-made input one level deeper than the limit.
    Bin b;
    b.Header();
    for (uint32_t i = 0; i < ZOA_CONFIG_MAX_DEPTH; ++i)
        b.Obj("n", 1);
    // The loop wrote as many objects as the limit allows, each announcing one child; this is the
    // level too many.
    b.Obj("n", 0);
    EXPECT_EQ(DecodeBinary(back, b.b), 0);
    std::vector<std::string> text{"#configobj 1"};
    for (uint32_t i = 0; i <= ZOA_CONFIG_MAX_DEPTH; ++i)
        text.push_back("{ n");
    // Every object is closed again, so the depth is the only fault in the input.
    for (uint32_t i = 0; i <= ZOA_CONFIG_MAX_DEPTH; ++i)
        text.push_back("}");
    EXPECT_EQ(DecodeLines(back, text), 0);
}

TEST(ConfigCodec, BadBinaryInputFailsCleanly) {
    // The smallest useful input, a root with one text field; several cases below differ from it in
    // one place.
    const std::string valid = Bin().Header().Obj("r", 1).Text("a", "b").b;
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Lengths and counts are checked against the bytes present. With "name one byte too long", the
    // name takes "r" and the first zero byte of the count, which leaves three bytes where the
    // count needs four. The huge values would catch a decoder that adds them to its position or
    // allocates before checking.
    const Case cases[] = {
        {"empty", ""},
        {"short header", "NVC"},
        {"bad magic", Bin().Raw("XVCO").U32(1).Obj("r", 0).b},
        {"newer version", Bin().Header(2).Obj("r", 0).b},
        {"version 0", Bin().Header(0).Obj("r", 0).b},
        {"root is a plain field", Bin().Header().Text("r", "v").b},
        {"unknown kind", Bin().Header().U32(7).U32(1).Raw("r").U32(0).b},
        {"unknown kind of a child", Bin().Header().Obj("r", 1).U32(0).U32(1).Raw("a").U32(0).b},
        {"huge name length", Bin().Header().U32(ZOA_FIELD_OBJECT).U32(0xFFFFFFFFu).Raw("r").U32(0).b},
        {"name one byte too long", Bin().Header().U32(ZOA_FIELD_OBJECT).U32(2).Raw("r").U32(0).b},
        {"huge child count", Bin().Header().Obj("r", 0xFFFFFFFFu).Text("a", "b").b},
        {"fewer children than counted", Bin().Header().Obj("r", 2).Text("a", "b").b},
        {"huge value length",
         Bin().Header().Obj("r", 1).U32(ZOA_FIELD_TEXT).U32(1).Raw("a").U32(0xFFFFFFF0u).b},
        {"NUL in a name", Bin().Header().Obj("r", 1).Text(std::string("a\0b", 3), "v").b},
        {"trailing byte", valid + "x"},
    };
    norv::ReportCapture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        capture.Clear();
        // The name and the field must survive each failed decoding, so a decoder may change its
        // target only once the whole input has proved good.
        ZOA_ConfigObj obj("unchanged");
        obj.AddField("keep", "me", 0);
        EXPECT_EQ(DecodeBinary(obj, c.bytes), 0);
        EXPECT_STREQ(obj.GetName(), "unchanged");
        EXPECT_EQ(obj.GetFieldCount(), 1u);
        EXPECT_TRUE(capture.Contains("ZOA_ConfigObj::Deserialize:", ZOA_LEVEL_ERROR));
    }
    ZOA_ConfigObj obj;
    EXPECT_EQ(DecodeBinary(obj, valid), 1) << "the base of the damaged cases is itself valid";
    // A null pointer with size 0 is refused like any other input without a header.
    EXPECT_EQ(obj.Deserialize(nullptr, 0), 0);
}

// Every cut of the golden encoding fails; every flipped byte either fails or decodes to a tree
// whose encoding is exactly the damaged input (the format has one encoding per tree).
TEST(ConfigCodec, CutAndFlippedBinaryInput) {
    std::vector<uint8_t> bytes;
    BuildGoldenConfigTree()->Serialize(bytes);
    norv::ReportCapture capture;
    ZOA_ConfigObj obj;
    // Starts with no bytes at all and stops one short of the full encoding. No shorter part can
    // pass, since the counts and lengths announce what must follow.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        ASSERT_EQ(obj.Deserialize(bytes.data(), cut), 0) << "cut at " << cut;
    std::vector<uint8_t> reencoded;
    for (size_t at = 0; at < bytes.size(); ++at) {
        // Flips the lowest bit, the highest bit and all bits, so lengths and counts are changed by
        // small and by huge amounts.
        for (uint8_t flip : {0x01, 0x80, 0xFF}) {
            std::vector<uint8_t> damaged = bytes;
            damaged[at] ^= flip;
            // Accepted damage is no error in itself: a changed letter in a value gives another
            // valid tree. It must then encode to these very bytes.
            if (obj.Deserialize(damaged.data(), damaged.size())) {
                ASSERT_EQ(obj.Serialize(reencoded), 1);
                ASSERT_TRUE(reencoded == damaged) << "flip at " << at;
            }
        }
    }
}

TEST(ConfigCodec, BadTextInputFailsCleanly) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
    };
    // Control characters are valid only as escapes, and a NUL not even so in a name. The raw NUL
    // line states its length of 6, as the literal would otherwise end at the NUL. In "unclosed
    // child" the single brace closes c and leaves r open.
    const Case cases[] = {
        {"no lines", {}},
        {"other header", {"#other 1", "{ r", "}"}},
        {"newer version", {"#configobj 2", "{ r", "}"}},
        {"bad version", {"#configobj x", "{ r", "}"}},
        {"root is a plain field", {"#configobj 1", "s r=v"}},
        {"stray close", {"#configobj 1", "}"}},
        {"unknown kind", {"#configobj 1", "{ r", "x a=b", "}"}},
        {"no space after the kind", {"#configobj 1", "{ r", "sa=b", "}"}},
        {"kind alone", {"#configobj 1", "{ r", "s", "}"}},
        {"empty line", {"#configobj 1", "{ r", "", "}"}},
        {"bad hex escape", {"#configobj 1", "{ r", "s a=%G1", "}"}},
        {"escape cut short", {"#configobj 1", "{ r", "s a=%4", "}"}},
        {"lone percent", {"#configobj 1", "{ r", "s a=%", "}"}},
        {"raw tab", {"#configobj 1", "{ r", "s a=\tb", "}"}},
        {"raw NUL", {"#configobj 1", "{ r", std::string("s a=\0b", 6), "}"}},
        {"NUL in a name", {"#configobj 1", "{ r", "s a%00b=c", "}"}},
        {"object with a value", {"#configobj 1", "{ r", "{ a=b", "}", "}"}},
        {"unclosed", {"#configobj 1", "{ r", "s a=b"}},
        {"unclosed child", {"#configobj 1", "{ r", "{ c", "}"}},
    };
    norv::ReportCapture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        capture.Clear();
        ZOA_ConfigObj obj("unchanged");
        obj.AddField("keep", "me", 0);
        EXPECT_EQ(DecodeLines(obj, c.lines), 0);
        EXPECT_STREQ(obj.GetName(), "unchanged");
        EXPECT_EQ(obj.GetFieldCount(), 1u);
        EXPECT_TRUE(capture.Contains("ZOA_ConfigObj::Deserialize: line", ZOA_LEVEL_ERROR));
    }
    ZOA_ConfigObj obj;
    // Both escapes stand for byte 0x4A, the letter J.
    EXPECT_EQ(DecodeLines(obj, {"#configobj 1", "{ r", "s a=%4a%4A", "}"}), 1) << "hex digits in either case";
    char text[8];
    obj.GetField("a", text, sizeof text);
    EXPECT_STREQ(text, "JJ");
}

TEST(ConfigCodec, CutAndFlippedTextInput) {
    std::string text = JoinLines(ToLines(*BuildGoldenConfigTree()));
    // The cut loop relies on this ending. It leaves out the cut that removes only the last line
    // end, because SplitLines would give the same lines and decoding would rightly succeed.
    ASSERT_EQ(text.substr(text.size() - 2), "}\n");
    norv::ReportCapture capture;
    ZOA_ConfigObj obj, again;
    for (size_t cut = 0; cut + 1 < text.size(); ++cut)
        ASSERT_EQ(DecodeLines(obj, SplitLines(text.substr(0, cut))), 0) << "cut at " << cut;
    for (size_t at = 0; at < text.size(); ++at) {
        std::string damaged = text;
        // Line ends are hit too: 0x0A becomes 0x0B, which joins two lines around a control
        // character.
        damaged[at] ^= 0x01;
        if (DecodeLines(obj, SplitLines(damaged))) {
            // The text form has several spellings of one tree, such as hex digits in either case,
            // so trees are compared after a second round trip, not the text itself.
            ASSERT_EQ(DecodeLines(again, ToLines(obj)), 1) << "flip at " << at;
            ASSERT_TRUE(ConfigTreesEqual(&obj, &again)) << "flip at " << at;
        }
    }
}

TEST(ConfigCodec, LineSinkFailureFailsTheSerialisation) {
    struct Refusing : norv::ConfigLineSink {
        int left = 2;
        // Accepts two lines, the format header and the root's opening line, and refuses from the
        // third on. The encoder must pass that refusal on as its own failure.
        int PutLine(const char*, size_t) override { return left-- > 0; }
    } sink;
    norv::ReportCapture capture;
    EXPECT_EQ(BuildGoldenConfigTree()->Serialize(sink), 0);
    EXPECT_TRUE(capture.Contains("ZOA_ConfigObj::Serialize:", ZOA_LEVEL_ERROR));
}

} // namespace configcodec_test
