/*
 * Keeps an object's fields as a doubly linked list that owns its members, and builds adds,
 * lookups, removals, copies and typed reads on it. The public adds pass through CanAdopt, which
 * keeps a field out of two lists and an object out of itself, and then through Append. Removal
 * goes through Unlink, which detaches without destroying. The links, m_parent and m_childCount
 * must change together, so code outside these helpers should not set links itself. An add that
 * returns 0 leaves the field with the caller, while success hands it to the object. The two vector
 * classes feed the text codec from memory.
 */
#include "zoa/config/ZOA_ConfigObj.h"

#include "zoa/core/ZOA_Report.h"

#include <cstring>
#include <new>

namespace norv {

// The line is copied with its length, so the encoder may reuse its buffer straight away.
int VectorLineSink::PutLine(const char* line, size_t length) {
    m_lines->emplace_back(line, length);
    return 1;
}

// Hands out a pointer into the stored string, valid only while the vector is left unchanged. After
// the last line it returns 0 on each call.
int VectorLineSource::GetLine(const char** line, size_t* length) {
    if (m_position >= m_lines->size()) return 0;
    const std::string& text = (*m_lines)[m_position++];
    *line = text.data();
    *length = text.size();
    return 1;
}

} // namespace norv

ZOA_ConfigObj::ZOA_ConfigObj() : ZOA_Field(ZOA_FIELD_OBJECT, nullptr) {}

ZOA_ConfigObj::ZOA_ConfigObj(const char* name, ZOA_ConfigObj* parent) : ZOA_Field(ZOA_FIELD_OBJECT, name) {
    // Appends directly because a new object cannot yet be in a list or have children. No duplicate
    // check is made, and an object that failed to build is not attached.
    if (m_valid && parent) parent->Append(this, 1);
}

// Deletes the subtree without recursion: each child object hands its own children to the end of
// this list before it goes, so a deep tree never deepens the stack.
ZOA_ConfigObj::~ZOA_ConfigObj() {
    while (m_firstChild) {
        ZOA_Field* child = m_firstChild;
        Unlink(child);
        // With A holding x and y, the list A, b becomes b, x, y before A is destroyed.
        if (child->IsObject()) TakeChildren(static_cast<ZOA_ConfigObj*>(child));
        child->Destroy();
    }
}

// Moves the whole list to the end of this one by relinking its two ends, in order and without
// copying. Neither object's name changes.
void ZOA_ConfigObj::TakeChildren(ZOA_ConfigObj* other) {
    if (!other || other == this || !other->m_firstChild) return;
    // Fields added with setParent 0 have no parent, and they stay that way after the move.
    for (ZOA_Field* f = other->m_firstChild; f; f = f->m_next)
        if (f->m_parent == other) f->m_parent = this;
    if (m_lastChild) {
        m_lastChild->m_next = other->m_firstChild;
        other->m_firstChild->m_previous = m_lastChild;
    } else {
        m_firstChild = other->m_firstChild;
    }
    m_lastChild = other->m_lastChild;
    m_childCount += other->m_childCount;
    // Without this, other would still reach the moved fields and destroy them in its destructor.
    other->m_firstChild = other->m_lastChild = nullptr;
    other->m_childCount = 0;
}

uint64_t ZOA_ConfigObj::GetDataSize() const {
    // The 12 bytes are the kind, name length and child count of the binary form; a childless
    // object named "net" gives 15. The 8-byte header is not included.
    uint64_t size = 12u + (HasName() ? GetNameSize() - 1u : 0u);
    for (const ZOA_Field* f = m_firstChild; f; f = f->m_next)
        size += f->GetDataSize();
    return size;
}

uint32_t ZOA_ConfigObj::GetTotalFieldCount() const {
    // Starts at 1 for the object itself, so one without children returns 1.
    uint32_t count = 1;
    for (const ZOA_Field* f = m_firstChild; f; f = f->m_next)
        count += f->GetTotalFieldCount();
    return count;
}

ZOA_ConfigObj* ZOA_ConfigObj::Clone() const {
    auto copy = std::unique_ptr<ZOA_ConfigObj>(new (std::nothrow) ZOA_ConfigObj());
    // Load copies children only, so the name is set separately, and an unnamed object passes null.
    // The caller owns the result.
    if (!copy || !copy->IsValid() || !copy->SetName(HasName() ? GetName() : nullptr) || !copy->Load(this))
        return nullptr;
    return copy.release();
}

int ZOA_ConfigObj::Load(const ZOA_ConfigObj* source) {
    if (!source) return 0;
    if (source == this) return 1;
    // Clones gather here first. If one fails, this destructor frees the earlier ones and the
    // current children stay. It also lets source be a descendant of this object, since Clear runs
    // only after the copying.
    ZOA_ConfigObj copies;
    for (const ZOA_Field* f = source->m_firstChild; f; f = f->m_next) {
        ZOA_Field* child = f->Clone();
        if (!child) return 0;
        copies.Append(child, 1);
    }
    Clear();
    TakeChildren(&copies);
    return 1;
}

// --- the child list ---

void ZOA_ConfigObj::Append(ZOA_Field* field, int setParent) {
    // Makes no checks: the field must be detached, which callers ensure through CanAdopt or by
    // passing a new one.
    if (setParent) field->m_parent = this;
    field->m_next = nullptr;
    field->m_previous = m_lastChild;
    if (m_lastChild)
        m_lastChild->m_next = field;
    else
        m_firstChild = field;
    m_lastChild = field;
    ++m_childCount;
}

// The child must be in this very list; another list's field would corrupt the ends and the count
// here. Ownership passes to the caller.
void ZOA_ConfigObj::Unlink(ZOA_Field* child) {
    if (child->m_previous)
        child->m_previous->m_next = child->m_next;
    else
        m_firstChild = child->m_next;
    if (child->m_next)
        child->m_next->m_previous = child->m_previous;
    else
        m_lastChild = child->m_previous;
    child->m_next = child->m_previous = nullptr;
    if (child->m_parent == this) child->m_parent = nullptr;
    --m_childCount;
}

// A field may join only when it is in no list, and an object never inside itself.
int ZOA_ConfigObj::CanAdopt(const ZOA_Field* field) const {
    // A lone child added with setParent 0 has neither parent nor neighbours, so only the
    // comparison with m_firstChild reveals that it is already here.
    if (!field || field->m_parent || field->m_next || field->m_previous || field == m_firstChild) return 0;
    // One more child would wrap the count to 0.
    if (m_childCount == UINT32_MAX) return 0;
    if (field == this) return 0;
    // Only an object with children can be one of this object's ancestors.
    if (field->IsObject() && static_cast<const ZOA_ConfigObj*>(field)->m_childCount > 0)
        for (const ZOA_Field* up = m_parent; up; up = up->m_parent)
            if (up == field) return 0;
    return 1;
}

// Returns the first match in list order, so a later field with the same name stays hidden until
// the earlier one is gone. The match is case-sensitive.
ZOA_Field* ZOA_ConfigObj::FindChild(const char* name) const {
    if (!name) return nullptr;
    for (ZOA_Field* f = m_firstChild; f; f = f->m_next)
        if (f->GetName()[0] == name[0] && std::strcmp(f->GetName(), name) == 0) return f;
    return nullptr;
}

// Walks from the head each time, so visiting all children by index takes quadratic time; following
// GetHead and GetNext does not.
ZOA_Field* ZOA_ConfigObj::ChildAt(uint32_t index) const {
    if (index >= m_childCount) return nullptr;
    ZOA_Field* f = m_firstChild;
    for (uint32_t i = 0; i < index && f; ++i)
        f = f->m_next;
    return f;
}

// --- adds ---

int ZOA_ConfigObj::AddField(const char* name, ZOA_Field* field, int check) {
    if (!name || !CanAdopt(field)) return 0;
    if (check && FindChild(name)) {
        ZOA_REPORT(ZOA_LEVEL_DIAGNOSTIC, "Duplicate field name - %s", name);
        return 0;
    }
    // The field is renamed only after the checks, so one refused as unfit or duplicate keeps its
    // old name.
    if (!field->SetName(name)) return 0;
    Append(field, 1);
    return 1;
}

int ZOA_ConfigObj::AddField(ZOA_Field* field) {
    return AddField(field, 0, 1);
}

int ZOA_ConfigObj::AddField(ZOA_Field* field, int check) {
    return AddField(field, check, 1);
}

int ZOA_ConfigObj::AddField(ZOA_Field* field, int check, int setParent) {
    if (!CanAdopt(field)) return 0;
    // Unnamed fields skip the duplicate check, so an object can hold several of them.
    if (check && field->HasName() && FindChild(field->GetName())) {
        ZOA_REPORT(ZOA_LEVEL_DIAGNOSTIC, "Duplicate field name - %s", field->GetName());
        return 0;
    }
    Append(field, setParent);
    return 1;
}

namespace norv::configobj {

// Builds a detached field with a value set by the setter, then hands it to the object.
template <class Setter> int AddNewField(ZOA_ConfigObj* obj, const char* name, int check, Setter set) {
    auto field = std::unique_ptr<ZOA_Field>(new (std::nothrow) ZOA_Field());
    if (!field || !field->IsValid() || !set(field.get())) return 0;
    // Until the add succeeds the field belongs to the smart pointer, so each failure return frees
    // it.
    if (!obj->AddField(name, field.get(), check)) return 0;
    field.release();
    return 1;
}

} // namespace norv::configobj

int ZOA_ConfigObj::AddField(const char* name, const char* text, int check) {
    if (!text) return 0;
    return norv::configobj::AddNewField(this, name, check,
                                        [&](ZOA_Field* f) { return f->SetTextValue(text); });
}

int ZOA_ConfigObj::AddField(const char* name, int32_t value, int check) {
    return norv::configobj::AddNewField(this, name, check,
                                        [&](ZOA_Field* f) { return f->SetInt32Value(value); });
}

int ZOA_ConfigObj::AddField(const char* name, uint32_t value, int check) {
    return norv::configobj::AddNewField(this, name, check,
                                        [&](ZOA_Field* f) { return f->SetUInt32Value(value); });
}

int ZOA_ConfigObj::AddField(const char* name, int64_t value, int check) {
    return norv::configobj::AddNewField(this, name, check,
                                        [&](ZOA_Field* f) { return f->SetInt64Value(value); });
}

int ZOA_ConfigObj::AddField(const char* name, uint64_t value, int check) {
    return norv::configobj::AddNewField(this, name, check,
                                        [&](ZOA_Field* f) { return f->SetUInt64Value(value); });
}

// Where int64_t is long, long long is a separate type, and without this overload such a call would
// be ambiguous between the numeric ones.
int ZOA_ConfigObj::AddField(const char* name, long long value, int check) {
    return AddField(name, static_cast<int64_t>(value), check);
}

int ZOA_ConfigObj::AddField(const char* name, unsigned long long value, int check) {
    return AddField(name, static_cast<uint64_t>(value), check);
}

int ZOA_ConfigObj::AddField(const char* name, double value, int check) {
    return norv::configobj::AddNewField(this, name, check,
                                        [&](ZOA_Field* f) { return f->SetDoubleValue(value); });
}

// The returned pointer is borrowed: the new child belongs to this object.
ZOA_ConfigObj* ZOA_ConfigObj::AddConfigObj(const char* name) {
    ZOA_ConfigObj* child = nullptr;
    return AddConfigObj(name, &child) ? child : nullptr;
}

int ZOA_ConfigObj::AddConfigObj(const char* name, ZOA_ConfigObj** out) {
    if (!name || !out) return 0;
    auto child = std::unique_ptr<ZOA_ConfigObj>(new (std::nothrow) ZOA_ConfigObj(name));
    // Added without a duplicate check: a second call with the same name makes a second object,
    // while lookups by name still find the first.
    if (!child || !child->IsValid() || !AddField(child.get(), 0)) return 0;
    *out = child.release();
    return 1;
}

// --- lookups and removal ---

int ZOA_ConfigObj::GetFieldByName(const char* name, ZOA_Field** out) {
    ZOA_Field* f = FindChild(name);
    // On failure *out is not written, so callers must test the result before using it.
    if (!f || !out) return 0;
    *out = f;
    return 1;
}

int ZOA_ConfigObj::IsFieldExists(const char* name) const {
    return FindChild(name) ? 1 : 0;
}

int ZOA_ConfigObj::GetFieldByIndex(uint32_t index, ZOA_Field** out) {
    ZOA_Field* f = ChildAt(index);
    if (!f || !out) return 0;
    *out = f;
    return 1;
}

int ZOA_ConfigObj::DeleteFieldByIndex(uint32_t index) {
    ZOA_Field* f = ChildAt(index);
    if (!f) return 0;
    // Unlinking comes first so that the list never points to a destroyed field. Later children
    // move down by one: after deleting index 1 of three, the old index 2 is 1.
    Unlink(f);
    f->Destroy();
    return 1;
}

int ZOA_ConfigObj::DeleteField(const char* name) {
    ZOA_Field* f = FindChild(name);
    if (!f) return 0;
    Unlink(f);
    f->Destroy();
    return 1;
}

int ZOA_ConfigObj::RemoveField(const char* name, ZOA_Field** out) {
    ZOA_Field* f = FindChild(name);
    if (!f) return 0;
    // The field is detached but not destroyed, so whoever receives it through out now owns it.
    Unlink(f);
    f->m_parent = nullptr;
    if (out) *out = f;
    return 1;
}

int ZOA_ConfigObj::RemoveField(ZOA_Field* child) {
    if (!child) return 0;
    // Compares pointers, not names, and proves that the child is in this list before Unlink may
    // touch it.
    for (ZOA_Field* f = m_firstChild; f; f = f->m_next) {
        if (f == child) {
            Unlink(f);
            f->m_parent = nullptr;
            return 1;
        }
    }
    return 0;
}

int ZOA_ConfigObj::Clear() {
    while (m_firstChild) {
        ZOA_Field* child = m_firstChild;
        Unlink(child);
        // Flattens nested objects as the destructor does, so clearing a deep tree needs no
        // recursion. The object's own name stays.
        if (child->IsObject()) TakeChildren(static_cast<ZOA_ConfigObj*>(child));
        child->Destroy();
    }
    return 1;
}

// --- typed reads ---

int ZOA_ConfigObj::GetField(const char* name, char* buffer, size_t capacity) const {
    const ZOA_Field* f = FindChild(name);
    // A missing name and a value that GetValue refuses both give 0 here and in the overloads
    // below; IsFieldExists tells them apart.
    return f ? f->GetValue(buffer, capacity) : 0;
}

int ZOA_ConfigObj::GetField(const char* name, int32_t* out) const {
    const ZOA_Field* f = FindChild(name);
    return f ? f->GetValue(out) : 0;
}

int ZOA_ConfigObj::GetField(const char* name, uint32_t* out) const {
    const ZOA_Field* f = FindChild(name);
    return f ? f->GetValue(out) : 0;
}

int ZOA_ConfigObj::GetField(const char* name, uint16_t* out) const {
    const ZOA_Field* f = FindChild(name);
    return f ? f->GetValue(out) : 0;
}

int ZOA_ConfigObj::GetField(const char* name, int64_t* out) const {
    const ZOA_Field* f = FindChild(name);
    return f ? f->GetValue(out) : 0;
}

int ZOA_ConfigObj::GetField(const char* name, uint64_t* out) const {
    const ZOA_Field* f = FindChild(name);
    return f ? f->GetValue(out) : 0;
}

int ZOA_ConfigObj::GetField(const char* name, double* out) const {
    const ZOA_Field* f = FindChild(name);
    return f ? f->GetValue(out) : 0;
}

int ZOA_ConfigObj::GetField(const char* name, ZOA_ConfigObj** out) {
    ZOA_Field* f = FindChild(name);
    // A field that is not an object counts as a failure. The pointer returned is borrowed and dies
    // with the child.
    if (!f || !f->IsObject() || !out) return 0;
    *out = static_cast<ZOA_ConfigObj*>(f);
    return 1;
}
