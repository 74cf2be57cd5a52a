/*
 * Keeps the name and value of one field as heap copies and turns numbers into text and back. The
 * number setters format into a stack buffer and go through SetValue to StoreValue, where value,
 * sizes and kind change together once the copy is made; SetIntValue clears the old value and calls
 * StoreValue itself. The typed reads hand the stored text to ParseWhole, which looks at the text
 * and not at the kind. Clone copies name, kind and value but no links.
 */
#include "zoa/config/ZOA_Field.h"

#include "zoa/config/ZOA_ConfigObj.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

namespace norv {

bool IsKnownFieldKind(uint32_t kind) {
    // The plain kinds run without a gap from 1 to 6 and the object kind is 16, so 0 and 7 to 15
    // are unknown.
    return (kind >= ZOA_FIELD_TEXT && kind <= ZOA_FIELD_DOUBLE) || kind == ZOA_FIELD_OBJECT;
}

namespace fieldtext {

// Whole-text parse: no sign for unsigned types, no blanks, no trailing bytes, no overflow.
template <class T> bool ParseWhole(const char* text, uint32_t length, T* out) {
    if (!text || length == 0) return false;
    // Parsing into a local keeps *out untouched on failure. "12x" is refused because parsing ends
    // after 2 of 3 bytes, "70000" for a uint16_t because ec reports the overflow.
    T value{};
    auto [end, ec] = std::from_chars(text, text + length, value);
    if (ec != std::errc() || end != text + length) return false;
    *out = value;
    return true;
}

// Longest texts: 20 digits and a sign for integers; sign, 17 digits, point, exponent for doubles.
constexpr size_t kNumberBuffer = 40;

template <class T> size_t FormatInteger(T value, char (&buffer)[kNumberBuffer]) {
    auto result = std::to_chars(buffer, buffer + kNumberBuffer, value);
    return static_cast<size_t>(result.ptr - buffer);
}

// 17 significant digits always give the same double back, whatever the C locale says.
size_t FormatDouble(double value, char (&buffer)[kNumberBuffer]) {
    // 0.1 becomes 0.10000000000000001, which parses back to the same double.
    auto result = std::to_chars(buffer, buffer + kNumberBuffer, value, std::chars_format::general, 17);
    return static_cast<size_t>(result.ptr - buffer);
}

} // namespace fieldtext
} // namespace norv

ZOA_Field::ZOA_Field(const char* name) : ZOA_Field(ZOA_FIELD_TEXT, name) {}

ZOA_Field::ZOA_Field(uint32_t kind, const char* name) : m_kind(kind) {
    // When the name cannot be copied, the constructor returns before m_valid is set to 1.
    if (name && !SetName(name)) return;
    m_valid = 1;
}

// A field deleted while still in its parent's list leaves it first, so the list never points at it.
ZOA_Field::~ZOA_Field() {
    if (m_parent) m_parent->RemoveField(this);
}

int ZOA_Field::SetName(const char* name) {
    if (!name) {
        m_name.reset();
        m_nameSize = 0;
        return 1;
    }
    return SetName(name, std::strlen(name));
}

int ZOA_Field::SetName(const char* name, size_t length) {
    // The limit lets length + 1 fit the 32-bit m_nameSize. The old name is released only after the
    // copy is made, so name may point into it and a failure leaves it in place.
    if (!name || length >= std::numeric_limits<uint32_t>::max() || std::memchr(name, 0, length)) return 0;
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (!copy) return 0;
    std::memcpy(copy, name, length);
    copy[length] = '\0';
    m_name.reset(copy);
    m_nameSize = static_cast<uint32_t>(length + 1);
    return 1;
}

int ZOA_Field::SetKind(uint32_t kind) {
    if (IsObject() || kind == ZOA_FIELD_OBJECT || !norv::IsKnownFieldKind(kind)) return 0;
    m_kind = kind;
    return 1;
}

uint64_t ZOA_Field::GetDataSize() const {
    // m_nameSize counts the terminator, hence the - 1: name "port" with value "8080" gives 12 + 4
    // + 4 = 20.
    return 12u + (m_name ? m_nameSize - 1u : 0u) + static_cast<uint64_t>(m_valueLength);
}

uint32_t ZOA_Field::GetTotalFieldCount() const {
    return 1;
}

int ZOA_Field::CopyFieldTo(ZOA_Field* target) const {
    if (!target->SetName(m_name.get())) return 0;
    target->m_kind = m_kind;
    // Passing m_valueSize keeps the spare byte of a value set by SetIntValue. A source without a
    // value does not clear the target's, which is why the target has to be fresh.
    if (m_value) return target->StoreValue(m_value.get(), m_valueLength, m_valueSize, m_kind);
    return 1;
}

ZOA_Field* ZOA_Field::Clone() const {
    auto copy = std::unique_ptr<ZOA_Field>(new (std::nothrow) ZOA_Field());
    if (!copy || !copy->IsValid() || !CopyFieldTo(copy.get())) return nullptr;
    return copy.release();
}

int ZOA_Field::StoreValue(const char* bytes, size_t length, size_t bufferSize, uint32_t kind) {
    if (IsObject() || kind == ZOA_FIELD_OBJECT || !norv::IsKnownFieldKind(kind)) return 0;
    if (bufferSize < length + 1 || bufferSize > std::numeric_limits<uint32_t>::max() - 1u) return 0;
    char* copy = static_cast<char*>(std::malloc(bufferSize));
    if (!copy) return 0;
    if (length) std::memcpy(copy, bytes, length);
    std::memset(copy + length, 0, bufferSize - length);
    // The old value goes only now, so bytes may point into it and each refusal above leaves the
    // field unchanged.
    m_value.reset(copy);
    m_valueSize = static_cast<uint32_t>(bufferSize);
    m_valueLength = static_cast<uint32_t>(length);
    m_kind = kind;
    return 1;
}

int ZOA_Field::SetValue(const char* bytes, size_t length, uint32_t kind) {
    // A null pointer with length 0 stores an empty value, which HasValue tells apart from no value
    // at all.
    if (!bytes && length) return 0;
    return StoreValue(bytes, length, length + 1, kind);
}

int ZOA_Field::SetTextValue(const char* text) {
    if (!text) return 0;
    return SetValue(text, std::strlen(text), ZOA_FIELD_TEXT);
}

int ZOA_Field::SetInt32Value(int32_t value) {
    char text[norv::fieldtext::kNumberBuffer];
    return SetValue(text, norv::fieldtext::FormatInteger(value, text), ZOA_FIELD_INT32);
}

int ZOA_Field::SetUInt32Value(uint32_t value) {
    char text[norv::fieldtext::kNumberBuffer];
    return SetValue(text, norv::fieldtext::FormatInteger(value, text), ZOA_FIELD_UINT32);
}

int ZOA_Field::SetInt64Value(int64_t value) {
    char text[norv::fieldtext::kNumberBuffer];
    return SetValue(text, norv::fieldtext::FormatInteger(value, text), ZOA_FIELD_INT64);
}

int ZOA_Field::SetUInt64Value(uint64_t value) {
    char text[norv::fieldtext::kNumberBuffer];
    return SetValue(text, norv::fieldtext::FormatInteger(value, text), ZOA_FIELD_UINT64);
}

int ZOA_Field::SetDoubleValue(double value) {
    char text[norv::fieldtext::kNumberBuffer];
    return SetValue(text, norv::fieldtext::FormatDouble(value, text), ZOA_FIELD_DOUBLE);
}

int ZOA_Field::SetIntValue(int value) {
    if (IsObject()) return 0;
    char text[norv::fieldtext::kNumberBuffer];
    size_t length = norv::fieldtext::FormatInteger(value, text);
    ClearValue();
    // For 42 the text takes 2 bytes and the buffer 4, so GetValueSize gives 4 where SetInt32Value
    // would give 3.
    return StoreValue(text, length, length + 2, m_kind);
}

void ZOA_Field::ClearValue() {
    m_value.reset();
    m_valueSize = 0;
    m_valueLength = 0;
}

int ZOA_Field::GetValue(int32_t* out) const {
    return out && norv::fieldtext::ParseWhole(m_value.get(), m_valueLength, out);
}

int ZOA_Field::GetValue(uint32_t* out) const {
    return out && norv::fieldtext::ParseWhole(m_value.get(), m_valueLength, out);
}

int ZOA_Field::GetValue(uint16_t* out) const {
    return out && norv::fieldtext::ParseWhole(m_value.get(), m_valueLength, out);
}

int ZOA_Field::GetValue(int64_t* out) const {
    return out && norv::fieldtext::ParseWhole(m_value.get(), m_valueLength, out);
}

int ZOA_Field::GetValue(uint64_t* out) const {
    return out && norv::fieldtext::ParseWhole(m_value.get(), m_valueLength, out);
}

int ZOA_Field::GetValue(double* out) const {
    return out && norv::fieldtext::ParseWhole(m_value.get(), m_valueLength, out);
}

int ZOA_Field::GetValue(char* buffer, size_t capacity) const {
    if (!buffer || capacity == 0 || IsObject()) return 0;
    size_t length = m_value ? m_valueLength : 0;
    // A cut is not reported: "8080" with capacity 3 gives "80" and the call still returns 1.
    if (length > capacity - 1) length = capacity - 1;
    if (length) std::memcpy(buffer, m_value.get(), length);
    buffer[length] = '\0';
    return 1;
}
