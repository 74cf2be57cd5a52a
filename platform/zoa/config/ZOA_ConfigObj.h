// A configuration object: a named node whose children (plain fields and child objects) keep their
// insertion order. Duplicate names are allowed unless an add asks for the check; lookups by name
// give the first match.
//
// Stored and sent forms (both described in docs/formats/configobj.md, format 1):
//   - binary: Serialize(std::vector<uint8_t>&) / Deserialize(bytes, size), for messages and the
//     keyed store;
//   - text lines: Serialize(norv::ConfigLineSink&) / Deserialize(norv::ConfigLineSource&), for line
//     files such as native reports (Serialize/Deserialize(ZOA_StringStor*) put them in a line file);
//   - keyed store: Save / Load(path, key text, error), the binary form in an envelope with an
//     HMAC-SHA-256 under the key text.
// Decoders distrust their input: every failure leaves the object as it was and reports why.
#pragma once

#include "zoa/config/ZOA_Field.h"

#include <string>
#include <vector>

class ZOA_StringStor;

// Error codes of the keyed store and the cipher are in ZOA_Types.h (ZOA_ERR_CONFIG_*).

// Limits of both codecs: nested objects (the root counts as one) and the binary form's size.
inline constexpr uint32_t ZOA_CONFIG_MAX_DEPTH = 64;
inline constexpr uint64_t ZOA_CONFIG_MAX_ENCODED = uint64_t(1) << 30;

namespace norv {

// Where the text form goes, one line at a time (no line holds LF, CR or NUL).
class ConfigLineSink {
public:
    virtual ~ConfigLineSink() = default;
    // 1 to go on, 0 to stop the serialisation with a failure.
    virtual int PutLine(const char* line, size_t length) = 0;
};

// Where the text form comes from: the next line without its line end; 0 at the end.
class ConfigLineSource {
public:
    virtual ~ConfigLineSource() = default;
    virtual int GetLine(const char** line, size_t* length) = 0;
};

// Lines kept in memory.
class VectorLineSink : public ConfigLineSink {
public:
    explicit VectorLineSink(std::vector<std::string>* lines) : m_lines(lines) {}
    int PutLine(const char* line, size_t length) override;

private:
    std::vector<std::string>* m_lines;
};

class VectorLineSource : public ConfigLineSource {
public:
    explicit VectorLineSource(const std::vector<std::string>* lines, size_t start = 0)
        : m_lines(lines), m_position(start) {}
    int GetLine(const char** line, size_t* length) override;
    // Index of the next line to be read.
    size_t Position() const { return m_position; }

private:
    const std::vector<std::string>* m_lines;
    size_t m_position;
};

} // namespace norv

class ZOA_ConfigObj : public ZOA_Field {
public:
    ZOA_ConfigObj();
    // When parent is not null, the new object is appended to it and belongs to it.
    explicit ZOA_ConfigObj(const char* name, ZOA_ConfigObj* parent = nullptr);
    ~ZOA_ConfigObj() override;

    // name length + 12 + the data size of every child.
    uint64_t GetDataSize() const override;
    uint32_t GetTotalFieldCount() const override;
    // Deep copy of the object with its name and every child; null when memory runs out.
    ZOA_ConfigObj* Clone() const override;

    // Appends a new field; with check set, a name already present is refused ("Duplicate field
    // name - %s" at level 2). 1 on success.
    int AddField(const char* name, const char* text, int check = 0);
    int AddField(const char* name, int32_t value, int check = 0);
    int AddField(const char* name, uint32_t value, int check = 0);
    int AddField(const char* name, int64_t value, int check = 0);
    int AddField(const char* name, uint64_t value, int check = 0);
    int AddField(const char* name, long long value, int check = 0);
    int AddField(const char* name, unsigned long long value, int check = 0);
    int AddField(const char* name, double value, int check = 0);
    // Appends an existing detached field or object under a new name; the object owns it from
    // then on. A field that is already in a list, or an object that would contain itself, is
    // refused (the caller keeps it).
    int AddField(const char* name, ZOA_Field* field, int check);
    int AddField(ZOA_Field* field);
    int AddField(ZOA_Field* field, int check);
    int AddField(ZOA_Field* field, int check, int setParent);

    // A new empty child object appended at the end; null when memory runs out.
    ZOA_ConfigObj* AddConfigObj(const char* name);
    int AddConfigObj(const char* name, ZOA_ConfigObj** out);

    // First child of that name; 0 when the name is null or no child has it.
    virtual int GetFieldByName(const char* name, ZOA_Field** out);
    int IsFieldExists(const char* name) const;
    int GetFieldByIndex(uint32_t index, ZOA_Field** out);
    // Unlinks and deletes the child (with its subtree); 0 when there is none.
    int DeleteFieldByIndex(uint32_t index);
    int DeleteField(const char* name);
    // Unlinks the first child of that name without deleting it: the caller owns it from then on.
    int RemoveField(const char* name, ZOA_Field** out = nullptr);
    int RemoveField(ZOA_Field* child);
    ZOA_Field* GetHead() const { return m_firstChild; }
    ZOA_Field* GetTail() const { return m_lastChild; }
    virtual uint32_t GetFieldCount() const { return m_childCount; }
    // Deletes every child; the name stays. Returns 1.
    int Clear();

    // Typed reads of the first child of that name: 1, or 0 with the output untouched when it is
    // absent, is an object, or its text is not exactly a number that fits.
    int GetField(const char* name, char* buffer, size_t capacity) const;
    int GetField(const char* name, int32_t* out) const;
    int GetField(const char* name, uint32_t* out) const;
    int GetField(const char* name, uint16_t* out) const;
    int GetField(const char* name, int64_t* out) const;
    int GetField(const char* name, uint64_t* out) const;
    int GetField(const char* name, double* out) const;
    // The first child of that name when it is an object (it stays attached); 0 when that child is
    // a plain field.
    int GetField(const char* name, ZOA_ConfigObj** out);

    // Replaces the children with deep copies of the source's children (the name stays).
    // 0, with this object unchanged, when memory runs out.
    virtual int Load(const ZOA_ConfigObj* source);

    // Binary form: the whole tree, name included. Serialize replaces the buffer's content.
    int Serialize(std::vector<uint8_t>& out) const;
    // Replaces name and children with the decoded tree; 0 (object unchanged) on any bad input.
    int Deserialize(const uint8_t* data, size_t size);

    // Text-lines form: the lines of one tree; Deserialize reads exactly those lines.
    int Serialize(norv::ConfigLineSink& sink) const;
    int Deserialize(norv::ConfigLineSource& source);
    // The same lines in a string-store file, written at or read from its current position; a
    // read stops right after the tree, so the file's next section follows.
    int Serialize(ZOA_StringStor* store) const;
    int Deserialize(ZOA_StringStor* store);

    // Keyed store file. Load: 0 with ZOA_ERR_CONFIG_NOT_FOUND for a missing file, with
    // ZOA_ERR_CONFIG_CORRUPT for a damaged one; the object changes only on success.
    // Save: atomic (temporary file, flush, rename), mode 0600, the directory made 0700 if missing.
    int Load(const char* path, const char* keyText, uint32_t* error);
    int Save(const char* path, const char* keyText, uint32_t* error) const;

    // Enciphers the children in place (AES-256-GCM under a key derived from the key text): the
    // object then holds one field "EncryptedData". Decrypt restores them, or fails (object
    // unchanged) when the data was altered or the key differs. flags must be 0.
    int Encrypt(const char* keyText, uint32_t flags, uint32_t* error);
    int Decrypt(const char* keyText, uint32_t flags, uint32_t* error);

    // Moves every child of other to the end of this object's list; other ends up empty.
    void TakeChildren(ZOA_ConfigObj* other);

private:
    ZOA_Field* FindChild(const char* name) const;
    ZOA_Field* ChildAt(uint32_t index) const;
    void Append(ZOA_Field* field, int setParent);
    void Unlink(ZOA_Field* child);
    int CanAdopt(const ZOA_Field* field) const;

    ZOA_Field* m_firstChild = nullptr;
    ZOA_Field* m_lastChild = nullptr;
    uint32_t m_childCount = 0;
};

// The key text of the keyed store: ZOA_SetDck's text when set, else the environment's
// NORVALE_CONFIG_KEY, else a built-in default. The pointer stays valid for the process's life.
const char* ZOA_GetDck();
// Sets the key text (a copy is kept); null or "" goes back to the environment or the default.
void ZOA_SetDck(const char* keyText);
