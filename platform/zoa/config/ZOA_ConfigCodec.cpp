// The two codecs of ZOA_ConfigObj, format 1 (docs/formats/configobj.md). Both are frozen: a later
// build must keep reading what this one writes.
#include "zoa/config/ZOA_ConfigObj.h"

#include "zoa/core/ZOA_Report.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

namespace norv::cfgcodec {

// --- binary form ---

constexpr uint8_t kBinaryMagic[4] = {'N', 'V', 'C', 'O'};
constexpr uint32_t kBinaryVersion = 1;
constexpr size_t kBinaryHeader = 8;
// Stands in the value length slot of a field without a value, which keeps it distinct from an
// empty value, whose length is 0.
constexpr uint32_t kNoValue = 0xFFFFFFFFu;
// Kind, name length and a child count or value length: the least a node can take.
constexpr size_t kMinNode = 12;

// Shifts fix the byte order as little-endian whatever the host: 1 is written as 01 00 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    out.insert(out.end(), b, b + 4);
}

void PutBytes(std::vector<uint8_t>& out, const char* bytes, size_t length) {
    out.insert(out.end(), reinterpret_cast<const uint8_t*>(bytes),
               reinterpret_cast<const uint8_t*>(bytes) + length);
}

// GetNameSize counts the terminator, which neither format stores: "net" has size 4 and length 3.
size_t NameLength(const ZOA_Field* f) {
    return f->HasName() ? f->GetNameSize() - 1u : 0u;
}

// depth counts the objects from the root down to this node, both included.
bool EncodeBinaryNode(const ZOA_Field* f, uint32_t depth, std::vector<uint8_t>& out, const char** why) {
    PutU32(out, f->GetKind());
    PutU32(out, static_cast<uint32_t>(NameLength(f)));
    PutBytes(out, f->GetName(), NameLength(f));
    if (f->IsObject()) {
        // Only objects are held to the limit, so a plain field may still sit inside an object at
        // the deepest allowed level.
        if (depth > ZOA_CONFIG_MAX_DEPTH) {
            *why = "objects nested too deep";
            return false;
        }
        auto* obj = static_cast<const ZOA_ConfigObj*>(f);
        PutU32(out, obj->GetFieldCount());
        for (const ZOA_Field* c = obj->GetHead(); c; c = c->GetNext())
            if (!EncodeBinaryNode(c, depth + 1, out, why)) return false;
    } else if (f->HasValue()) {
        PutU32(out, f->GetValueLength());
        PutBytes(out, f->GetValue(), f->GetValueLength());
    } else {
        PutU32(out, kNoValue);
    }
    // Tested after each node, with the file header counted in, so an oversized tree stops early.
    // Deserialize applies the same limit, so output accepted here is not refused there for its
    // size.
    if (out.size() > ZOA_CONFIG_MAX_ENCODED) {
        *why = "tree too large";
        return false;
    }
    return true;
}

// Cursor over the input. pos must never pass size, or Left would wrap to a huge number and defeat
// the checks built on it.
struct ByteReader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;

    size_t Left() const { return size - pos; }
    bool U32(uint32_t* v) {
        if (Left() < 4) return false;
        const uint8_t* p = data + pos;
        *v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        pos += 4;
        return true;
    }
    // Does no check of its own: the caller must have compared n with Left first. The pointer leads
    // into the input and is not NUL-terminated.
    const char* Bytes(size_t n) {
        const char* p = reinterpret_cast<const char*>(data + pos);
        pos += n;
        return p;
    }
};

struct DecodeFailure {
    const char* why = nullptr;
    size_t at = 0;

    // Returns nullptr so that a decoder can record the reason and give up in one statement.
    // Deserialize also calls it just to record and ignores the result.
    std::nullptr_t Fail(const char* reason, size_t offset) {
        why = reason;
        at = offset;
        return nullptr;
    }
};

// DecodeBinaryNode casts the node to ZOA_ConfigObj on the strength of its kind alone, so the
// object kind must produce that class here.
std::unique_ptr<ZOA_Field> NewNode(uint32_t kind) {
    if (kind == ZOA_FIELD_OBJECT) return std::unique_ptr<ZOA_Field>(new (std::nothrow) ZOA_ConfigObj());
    return std::unique_ptr<ZOA_Field>(new (std::nothrow) ZOA_Field());
}

// Reads one node and, for an object, its children in the order EncodeBinaryNode wrote them. Every
// null return has a reason in failure, with an offset that points at the offending part: start + 4
// is the name length, start + 8 the name.
std::unique_ptr<ZOA_Field> DecodeBinaryNode(ByteReader& in, uint32_t depth, DecodeFailure& failure) {
    size_t start = in.pos;
    uint32_t kind = 0, nameLength = 0, tail = 0;
    if (!in.U32(&kind) || !in.U32(&nameLength)) return failure.Fail("input ends inside a field", start);
    if (!IsKnownFieldKind(kind)) return failure.Fail("unknown field kind", start);
    if (kind == ZOA_FIELD_OBJECT && depth > ZOA_CONFIG_MAX_DEPTH)
        return failure.Fail("objects nested too deep", start);
    // Written as a subtraction after the first test because nameLength + 4 could wrap. It also
    // reserves the four bytes of the next number, so the U32 call below cannot fail.
    if (nameLength > in.Left() || in.Left() - nameLength < 4)
        return failure.Fail("name longer than the input", start + 4);
    const char* name = in.Bytes(nameLength);
    // Names are handled as C strings elsewhere, so a NUL inside would cut the name short.
    if (std::memchr(name, 0, nameLength)) return failure.Fail("NUL byte in a name", start + 8);
    in.U32(&tail);

    std::unique_ptr<ZOA_Field> node = NewNode(kind);
    if (!node || !node->IsValid() || !node->SetName(name, nameLength))
        return failure.Fail("out of memory", start);

    if (kind == ZOA_FIELD_OBJECT) {
        // Each child takes at least 12 bytes, so 30 bytes left allow two children at most. This
        // refuses an absurd count before the loop starts.
        if (tail > in.Left() / kMinNode)
            return failure.Fail("child count larger than the input allows", in.pos - 4);
        auto* obj = static_cast<ZOA_ConfigObj*>(node.get());
        for (uint32_t i = 0; i < tail; ++i) {
            std::unique_ptr<ZOA_Field> child = DecodeBinaryNode(in, depth + 1, failure);
            // The nested call has already recorded its reason and offset; calling Fail here would
            // overwrite them.
            if (!child) return nullptr;
            // Added without a duplicate check, so repeated names survive a round trip. The child
            // is released only after the add succeeded, so a refused one is still freed here.
            if (!obj->AddField(child.get())) return failure.Fail("too many fields", start);
            child.release();
        }
    } else if (tail != kNoValue) {
        if (tail > in.Left()) return failure.Fail("value longer than the input", in.pos - 4);
        if (!node->SetValue(in.Bytes(tail), tail, kind)) return failure.Fail("out of memory", start);
    } else {
        // A field without a value still keeps its kind.
        node->SetKind(kind);
    }
    return node;
}

// --- text-lines form ---

constexpr std::string_view kTextHeader = "#configobj ";
constexpr uint32_t kTextVersion = 1;

char KindLetter(uint32_t kind) {
    switch (kind) {
    case ZOA_FIELD_INT32:
        return 'i';
    case ZOA_FIELD_UINT32:
        return 'I';
    case ZOA_FIELD_INT64:
        return 'q';
    case ZOA_FIELD_UINT64:
        return 'Q';
    case ZOA_FIELD_DOUBLE:
        return 'd';
    case ZOA_FIELD_OBJECT:
        return '{';
    // Text and any kind not listed above are written as 's' and so read back as text.
    default:
        return 's';
    }
}

uint32_t KindOfLetter(char letter) {
    switch (letter) {
    case 's':
        return ZOA_FIELD_TEXT;
    case 'i':
        return ZOA_FIELD_INT32;
    case 'I':
        return ZOA_FIELD_UINT32;
    case 'q':
        return ZOA_FIELD_INT64;
    case 'Q':
        return ZOA_FIELD_UINT64;
    case 'd':
        return ZOA_FIELD_DOUBLE;
    case '{':
        return ZOA_FIELD_OBJECT;
    // Decode takes 0 to mean an unknown letter. The cases above must mirror KindLetter, or a
    // written field comes back with another kind.
    default:
        return 0;
    }
}

// Control bytes, DEL and '%' are always written as %XX; '=' too inside names, where it would
// end the name.
void AppendEscaped(std::string& line, const char* bytes, size_t length, bool isName) {
    static const char hex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        // The name "a=b%" becomes "a%3Db%25", while the same bytes as a value become "a=b%25".
        // Bytes from 0x80 up pass through unchanged.
        if (c < 0x20 || c == 0x7F || c == '%' || (isName && c == '=')) {
            line += '%';
            line += hex[c >> 4];
            line += hex[c & 0xF];
        } else {
            line += static_cast<char>(c);
        }
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Undoes AppendEscaped; raw control bytes and broken escapes are refused.
bool Unescape(std::string_view text, std::string& out, const char** why) {
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            *why = "raw control byte in a line";
            return false;
        }
        if (c != '%') {
            out += static_cast<char>(c);
            continue;
        }
        // An escape needs two more characters, so "%4" at the end of the text gives -1 here
        // instead of reading past it.
        int hi = text.size() - i >= 3 ? HexDigit(text[i + 1]) : -1;
        int lo = text.size() - i >= 3 ? HexDigit(text[i + 2]) : -1;
        if (hi < 0 || lo < 0) {
            *why = "broken %XX escape";
            return false;
        }
        // For "%3D", hi is 3 and lo is 13, giving 0x3D, which is '='. The loop's own ++i then
        // skips the last of the three characters.
        out += static_cast<char>(hi << 4 | lo);
        i += 2;
    }
    return true;
}

bool EncodeTextNode(const ZOA_Field* f, uint32_t depth, norv::ConfigLineSink& sink, std::string& line,
                    const char** why) {
    // One buffer serves the whole recursion, and each call overwrites what its caller left in it.
    line.clear();
    line += KindLetter(f->GetKind());
    line += ' ';
    AppendEscaped(line, f->GetName(), NameLength(f), true);
    if (!f->IsObject()) {
        if (f->HasValue()) {
            // Written for an empty value too: "s a=" has an empty value, "s a" has none.
            line += '=';
            AppendEscaped(line, f->GetValue(), f->GetValueLength(), false);
        }
        if (!sink.PutLine(line.data(), line.size())) {
            *why = "the line sink refused a line";
            return false;
        }
        return true;
    }
    if (depth > ZOA_CONFIG_MAX_DEPTH) {
        *why = "objects nested too deep";
        return false;
    }
    // The opening line must go out before the loop, both to precede the children and because they
    // reuse the buffer. Lines already sent stay in the sink if a later one fails.
    if (!sink.PutLine(line.data(), line.size())) {
        *why = "the line sink refused a line";
        return false;
    }
    auto* obj = static_cast<const ZOA_ConfigObj*>(f);
    for (const ZOA_Field* c = obj->GetHead(); c; c = c->GetNext())
        if (!EncodeTextNode(c, depth + 1, sink, line, why)) return false;
    if (!sink.PutLine("}", 1)) {
        *why = "the line sink refused a line";
        return false;
    }
    return true;
}

// Reads exactly the lines of one tree from the source.
class TextDecoder {
public:
    explicit TextDecoder(norv::ConfigLineSource& source) : m_source(source) {}

    std::unique_ptr<ZOA_ConfigObj> Decode() {
        std::string_view line;
        if (!Next(line)) return Fail("no header line");
        if (line.substr(0, kTextHeader.size()) != kTextHeader)
            return Fail("not a configuration object (bad header line)");
        uint32_t version = 0;
        std::string_view number = line.substr(kTextHeader.size());
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), version);
        // The number must fill the rest of the line: for "1x" from_chars stops at the x, end falls
        // short, and the header is refused.
        if (ec != std::errc() || end != number.data() + number.size() || version == 0)
            return Fail("bad format version");
        if (version > kTextVersion) return Fail("written by a newer format version");

        std::unique_ptr<ZOA_ConfigObj> root;
        // The path from the root to the innermost open object. These pointers own nothing: root
        // owns all attached nodes, so any failure return frees the partial tree.
        std::vector<ZOA_ConfigObj*> open;
        // Stops as soon as the root's closing line is read, so whatever follows stays unread in
        // the source.
        do {
            if (!Next(line)) return Fail("input ends inside an object");
            if (line == "}") {
                // Can only happen on the line right after the header, since later rounds run only
                // while an object is open.
                if (open.empty()) return Fail("'}' without an open object");
                open.pop_back();
                // In a do-while loop, continue jumps to the condition, so closing the root ends
                // the loop here.
                continue;
            }
            // The shortest field line is a letter and a space, as in "s " for a text field with
            // neither name nor value.
            if (line.size() < 2 || line[1] != ' ') return Fail("malformed line");
            uint32_t kind = KindOfLetter(line[0]);
            if (kind == 0) return Fail("unknown field kind");
            std::string_view rest = line.substr(2);
            // The first '=' ends the name because AppendEscaped hides any inside it. "s a%3Db=c=d"
            // gives the name "a=b" and the value "c=d".
            size_t equals = rest.find('=');
            std::string_view nameText = rest.substr(0, equals);
            if (!Unescape(nameText, m_name, &m_why)) return Fail(m_why);
            if (m_name.find('\0') != std::string::npos) return Fail("NUL byte in a name");
            if (!root && kind != ZOA_FIELD_OBJECT) return Fail("the root is not an object");
            if (kind == ZOA_FIELD_OBJECT) {
                if (equals != std::string_view::npos) return Fail("an object with a value");
                // Same limit as the encoders: a root is tested with open.size() at 0 and written
                // with depth 1.
                if (open.size() >= ZOA_CONFIG_MAX_DEPTH) return Fail("objects nested too deep");
                auto obj = std::unique_ptr<ZOA_ConfigObj>(new (std::nothrow) ZOA_ConfigObj(m_name.c_str()));
                if (!obj || !obj->IsValid()) return Fail("out of memory");
                // Taken now because obj gives up its pointer in the branches below.
                ZOA_ConfigObj* raw = obj.get();
                if (!root)
                    root = std::move(obj);
                else if (open.back()->AddField(obj.get()))
                    obj.release();
                else
                    return Fail("too many fields");
                open.push_back(raw);
                continue;
            }
            auto field = std::unique_ptr<ZOA_Field>(new (std::nothrow) ZOA_Field(m_name.c_str()));
            if (!field || !field->IsValid()) return Fail("out of memory");
            if (equals != std::string_view::npos) {
                if (!Unescape(rest.substr(equals + 1), m_value, &m_why)) return Fail(m_why);
                if (!field->SetValue(m_value.data(), m_value.size(), kind)) return Fail("out of memory");
            } else {
                field->SetKind(kind);
            }
            // open cannot be empty here: the first node had to be an object, and the loop goes on
            // only while one is open.
            if (!open.back()->AddField(field.get())) return Fail("too many fields");
            field.release();
        } while (!open.empty());
        return root;
    }

    const char* Why() const { return m_why; }
    size_t LineNumber() const { return m_lineNumber; }

private:
    // The view refers to the source's own memory, so nothing may keep it past the next call. A
    // null text passes only with length 0 and becomes an empty line.
    bool Next(std::string_view& line) {
        const char* text = nullptr;
        size_t length = 0;
        if (!m_source.GetLine(&text, &length) || (!text && length)) return false;
        ++m_lineNumber;
        line = std::string_view(text ? text : "", length);
        return true;
    }

    std::nullptr_t Fail(const char* why) {
        m_why = why;
        return nullptr;
    }

    norv::ConfigLineSource& m_source;
    std::string m_name, m_value;
    const char* m_why = "";
    size_t m_lineNumber = 0;
};

} // namespace norv::cfgcodec

int ZOA_ConfigObj::Serialize(std::vector<uint8_t>& out) const {
    out.assign(norv::cfgcodec::kBinaryMagic, norv::cfgcodec::kBinaryMagic + 4);
    norv::cfgcodec::PutU32(out, norv::cfgcodec::kBinaryVersion);
    const char* why = nullptr;
    if (!norv::cfgcodec::EncodeBinaryNode(this, 1, out, &why)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ConfigObj::Serialize: cannot encode %s: %s", GetName(), why);
        out.clear();
        return 0;
    }
    return 1;
}

int ZOA_ConfigObj::Deserialize(const uint8_t* data, size_t size) {
    if (!data && size) return 0;
    if (size > ZOA_CONFIG_MAX_ENCODED) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ConfigObj::Deserialize: input of %zu bytes is over the limit", size);
        return 0;
    }
    norv::cfgcodec::ByteReader in{data, size};
    uint32_t version = 0;
    // The size test also turns away a null pointer with size 0 before memcmp could touch it, and
    // guarantees the four version bytes read below.
    if (size < norv::cfgcodec::kBinaryHeader || std::memcmp(data, norv::cfgcodec::kBinaryMagic, 4) != 0) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ConfigObj::Deserialize: not a configuration object (bad magic)");
        return 0;
    }
    in.pos = 4;
    in.U32(&version);
    if (version != norv::cfgcodec::kBinaryVersion) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ConfigObj::Deserialize: unsupported format version %" PRIu32,
                   version);
        return 0;
    }
    norv::cfgcodec::DecodeFailure failure;
    std::unique_ptr<ZOA_Field> root = norv::cfgcodec::DecodeBinaryNode(in, 1, failure);
    // Both tests only record a reason. A null root already has one from DecodeBinaryNode, so
    // failure.why alone decides below.
    if (root && !root->IsObject())
        failure.Fail("the root is not an object", norv::cfgcodec::kBinaryHeader);
    else if (root && in.Left() != 0)
        failure.Fail("bytes after the end of the tree", in.pos);
    if (failure.why) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ConfigObj::Deserialize: %s at byte %zu", failure.why, failure.at);
        return 0;
    }
    auto* obj = static_cast<ZOA_ConfigObj*>(root.get());
    // All checks are done before Clear, so refused input leaves the current children in place. The
    // emptied root is freed on return.
    if (!SetName(obj->GetName())) return 0;
    Clear();
    TakeChildren(obj);
    return 1;
}

int ZOA_ConfigObj::Serialize(norv::ConfigLineSink& sink) const {
    char header[32];
    auto end = std::to_chars(header, header + sizeof header, norv::cfgcodec::kTextVersion).ptr;
    std::string line(norv::cfgcodec::kTextHeader);
    line.append(header, end);
    // The reason reported if the header line itself is refused; EncodeTextNode replaces it with
    // its own.
    const char* why = "the line sink refused a line";
    if (!sink.PutLine(line.data(), line.size()) ||
        !norv::cfgcodec::EncodeTextNode(this, 1, sink, line, &why)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ConfigObj::Serialize: cannot write %s as lines: %s", GetName(), why);
        return 0;
    }
    return 1;
}

int ZOA_ConfigObj::Deserialize(norv::ConfigLineSource& source) {
    norv::cfgcodec::TextDecoder decoder(source);
    std::unique_ptr<ZOA_ConfigObj> root = decoder.Decode();
    if (!root) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ConfigObj::Deserialize: line %zu: %s", decoder.LineNumber(),
                   decoder.Why());
        return 0;
    }
    // As in the binary form, the children are replaced only after the whole tree has been read.
    if (!SetName(root->GetName())) return 0;
    Clear();
    TakeChildren(root.get());
    return 1;
}
