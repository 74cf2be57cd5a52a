// One named field of a configuration object: a kind, a name and a value held as bytes.
//
// Every value is kept as text (numbers in their decimal form, doubles with 17 significant digits in
// the C locale), so the typed reads parse that text strictly. A value may hold any bytes, NUL
// included; the buffer always carries one terminator after them. A name is a C string.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

#include <cstdlib>
#include <memory>

// Field kinds. Their numbers are written into stored files: never change them.
inline constexpr uint32_t ZOA_FIELD_TEXT = 1;
inline constexpr uint32_t ZOA_FIELD_INT32 = 2;
inline constexpr uint32_t ZOA_FIELD_UINT32 = 3;
inline constexpr uint32_t ZOA_FIELD_INT64 = 4;
inline constexpr uint32_t ZOA_FIELD_UINT64 = 5;
inline constexpr uint32_t ZOA_FIELD_DOUBLE = 6;
inline constexpr uint32_t ZOA_FIELD_OBJECT = 16;

class ZOA_ConfigObj;
class ZOA_FieldList;

namespace norv {
struct FieldBytesFree {
    void operator()(void* p) const { std::free(p); }
};
using FieldBytes = std::unique_ptr<char, FieldBytesFree>;

// True for the kinds above.
bool IsKnownFieldKind(uint32_t kind);
} // namespace norv

class ZOA_Field : public ZOA_Object {
public:
    // A detached text field; without a name when name is null.
    explicit ZOA_Field(const char* name = nullptr);
    ~ZOA_Field() override;

    // Bytes the field takes in the binary form: 12 + name length + value length.
    virtual uint64_t GetDataSize() const;
    // Fields in the subtree, the field itself included.
    virtual uint32_t GetTotalFieldCount() const;
    // A detached deep copy, or null when memory runs out.
    virtual ZOA_Field* Clone() const;

    // "" when the field has no name.
    const char* GetName() const { return m_name ? m_name.get() : ""; }
    int HasName() const { return m_name != nullptr; }
    // Length of the name + 1; 0 without a name.
    uint32_t GetNameSize() const { return m_nameSize; }
    // Replaces the name by a heap copy (null removes it); 0 when the copy cannot be made.
    int SetName(const char* name);
    // The same from counted bytes, which must hold no NUL.
    int SetName(const char* name, size_t length);

    uint32_t GetKind() const { return m_kind; }
    // Sets the kind of a plain field (never the object kind); the value stays as it is.
    int SetKind(uint32_t kind);
    int IsObject() const { return m_kind == ZOA_FIELD_OBJECT; }
    ZOA_ConfigObj* GetParent() const { return m_parent; }
    ZOA_Field* GetNext() const { return m_next; }
    ZOA_Field* GetPrevious() const { return m_previous; }

    // The value bytes with a terminator after them, or null when the field has no value.
    const char* GetValue() const { return m_value.get(); }
    // Bytes of the value buffer (the terminator included).
    uint32_t GetValueSize() const { return m_valueSize; }
    // Bytes of the value without the terminator.
    uint32_t GetValueLength() const { return m_valueLength; }
    int HasValue() const { return m_value != nullptr; }

    // Value setters: 1, or 0 (value unchanged) on an object or when memory runs out.
    int SetValue(const char* bytes, size_t length, uint32_t kind);
    int SetTextValue(const char* text);
    int SetInt32Value(int32_t value);
    int SetUInt32Value(uint32_t value);
    int SetInt64Value(int64_t value);
    int SetUInt64Value(uint64_t value);
    int SetDoubleValue(double value);
    // Formats the value as decimal text with a buffer two bytes longer than the text; the kind
    // stays as it was. 0 (and no value left) when memory runs out.
    int SetIntValue(int value);
    void ClearValue();

    // Typed reads of the value text: 1, or 0 with the output untouched when the field has no
    // value, the text is not exactly a number of that type, or the number does not fit.
    int GetValue(int32_t* out) const;
    int GetValue(uint32_t* out) const;
    int GetValue(uint16_t* out) const;
    int GetValue(int64_t* out) const;
    int GetValue(uint64_t* out) const;
    int GetValue(double* out) const;
    // Copies the value, cut to capacity - 1 bytes, and a terminator; a field without a value
    // gives "". 0 for an object, a null buffer or capacity 0.
    int GetValue(char* buffer, size_t capacity) const;

private:
    friend class ZOA_ConfigObj;
    friend class ZOA_FieldList;

    // Only ZOA_ConfigObj makes fields of the object kind.
    ZOA_Field(uint32_t kind, const char* name);
    // Copies name, kind and value into a fresh detached field; 0 when memory runs out.
    int CopyFieldTo(ZOA_Field* target) const;
    int StoreValue(const char* bytes, size_t length, size_t bufferSize, uint32_t kind);

    ZOA_ConfigObj* m_parent = nullptr;
    ZOA_Field* m_next = nullptr;
    ZOA_Field* m_previous = nullptr;
    uint32_t m_kind = ZOA_FIELD_TEXT;
    norv::FieldBytes m_name;
    uint32_t m_nameSize = 0;
    norv::FieldBytes m_value;
    uint32_t m_valueSize = 0;
    uint32_t m_valueLength = 0;
};
