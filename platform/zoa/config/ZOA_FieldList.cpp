/*
 * Runs a doubly linked chain of fields with a head, a tail and a count that change together in
 * LinkBefore and Unlink. Adds test the field with IsFree, inserts also test the anchor with
 * Contains, and then one of the link helpers does the work. Calls by name or position look the
 * field up first and pass the pointer, null when nothing was found, to the call that takes a
 * field. The list does not set a field's m_parent.
 */
#include "zoa/config/ZOA_FieldList.h"

#include <cstring>

ZOA_FieldList::ZOA_FieldList() {
    m_valid = 1;
}

ZOA_FieldList::~ZOA_FieldList() {
    Clear();
}

bool ZOA_FieldList::Contains(const ZOA_Field* field) const {
    // Compares addresses, not names. A field of another list must be caught here, since unlinking
    // it would change this list's head, tail or count.
    for (const ZOA_Field* f = m_head; f; f = f->m_next)
        if (f == field) return true;
    return false;
}

// In no list: no links, no parent, and not the only item of this list.
bool ZOA_FieldList::IsFree(const ZOA_Field* field) const {
    // The count test keeps ++m_count from wrapping to 0.
    return field && !field->m_parent && !field->m_next && !field->m_previous && field != m_head &&
           m_count < UINT32_MAX;
}

void ZOA_FieldList::LinkBefore(ZOA_Field* field, ZOA_Field* anchor) {
    field->m_next = anchor;
    // A null anchor means the end of the list. The anchor's old neighbour is read here, before the
    // anchor's own link is overwritten below.
    field->m_previous = anchor ? anchor->m_previous : m_tail;
    if (field->m_previous)
        field->m_previous->m_next = field;
    else
        m_head = field;
    if (anchor)
        anchor->m_previous = field;
    else
        m_tail = field;
    ++m_count;
}

void ZOA_FieldList::LinkAfter(ZOA_Field* field, ZOA_Field* anchor) {
    // When the anchor is the tail its m_next is null, so the field is appended.
    LinkBefore(field, anchor ? anchor->m_next : m_head);
}

void ZOA_FieldList::Unlink(ZOA_Field* field) {
    if (field->m_previous)
        field->m_previous->m_next = field->m_next;
    else
        m_head = field->m_next;
    if (field->m_next)
        field->m_next->m_previous = field->m_previous;
    else
        m_tail = field->m_previous;
    // Without cleared links IsFree would refuse the field when it is added again.
    field->m_next = field->m_previous = nullptr;
    --m_count;
}

int ZOA_FieldList::AddItemToHead(ZOA_Field* field) {
    if (!IsFree(field)) return 0;
    LinkBefore(field, m_head);
    return 1;
}

int ZOA_FieldList::AddItemToTail(ZOA_Field* field) {
    if (!IsFree(field)) return 0;
    LinkBefore(field, nullptr);
    return 1;
}

int ZOA_FieldList::InsertItemBefore(ZOA_Field* field, ZOA_Field* anchor) {
    if (!IsFree(field) || !anchor || !Contains(anchor)) return 0;
    LinkBefore(field, anchor);
    return 1;
}

int ZOA_FieldList::InsertItemAfter(ZOA_Field* field, ZOA_Field* anchor) {
    if (!IsFree(field) || !anchor || !Contains(anchor)) return 0;
    LinkAfter(field, anchor);
    return 1;
}

int ZOA_FieldList::GetHeadItem(ZOA_Field** out) const {
    if (!m_head || !out) return 0;
    *out = m_head;
    return 1;
}

ZOA_Field* ZOA_FieldList::GetListItem(const char* name) const {
    if (!name) return nullptr;
    // A field without a name compares as "", so looking up "" finds the first such field;
    // IsItemValid refuses "" for itself.
    for (ZOA_Field* f = m_head; f; f = f->m_next)
        if (std::strcmp(f->GetName(), name) == 0) return f;
    return nullptr;
}

int ZOA_FieldList::GetItem(const char* name, ZOA_Field** out) const {
    ZOA_Field* f = GetListItem(name);
    if (!f || !out) return 0;
    *out = f;
    return 1;
}

ZOA_Field* ZOA_FieldList::GetListItemByPos(uint32_t pos) const {
    if (pos >= m_count) return nullptr;
    ZOA_Field* f = m_head;
    for (uint32_t i = 0; i < pos && f; ++i)
        f = f->m_next;
    return f;
}

int ZOA_FieldList::GetItemByPos(uint32_t pos, ZOA_Field** out) const {
    ZOA_Field* f = GetListItemByPos(pos);
    if (!f || !out) return 0;
    *out = f;
    return 1;
}

const char* ZOA_FieldList::GetNameByPos(uint32_t pos) const {
    ZOA_Field* f = GetListItemByPos(pos);
    return f ? f->GetName() : nullptr;
}

int ZOA_FieldList::IsItemValid(const char* name) const {
    return name && *name && GetListItem(name) ? 1 : 0;
}

int ZOA_FieldList::DeleteListItem(ZOA_Field* field) {
    if (!field || !Contains(field)) return 0;
    // Unlinking comes first because the field's destructor leaves only an m_parent object, not
    // this list.
    Unlink(field);
    field->Destroy();
    return 1;
}

int ZOA_FieldList::DeleteHeadItem() {
    return DeleteListItem(m_head);
}

int ZOA_FieldList::DeleteTailItem() {
    return DeleteListItem(m_tail);
}

int ZOA_FieldList::DeleteItem(const char* name) {
    return DeleteListItem(GetListItem(name));
}

int ZOA_FieldList::DeleteItemByPos(uint32_t pos) {
    return DeleteListItem(GetListItemByPos(pos));
}

int ZOA_FieldList::RemoveListItem(ZOA_Field* field) {
    if (!field || !Contains(field)) return 0;
    Unlink(field);
    return 1;
}

int ZOA_FieldList::RemoveItem(const char* name) {
    return RemoveListItem(GetListItem(name));
}

int ZOA_FieldList::MoveItemToHead(const char* name) {
    ZOA_Field* f = GetListItem(name);
    if (!f) return 0;
    if (f != m_head) {
        Unlink(f);
        LinkBefore(f, m_head);
    }
    return 1;
}

int ZOA_FieldList::MoveItemToTail(const char* name) {
    ZOA_Field* f = GetListItem(name);
    if (!f) return 0;
    if (f != m_tail) {
        Unlink(f);
        LinkBefore(f, nullptr);
    }
    return 1;
}

int ZOA_FieldList::MoveItemUp(const char* name) {
    ZOA_Field* f = GetListItem(name);
    if (!f) return 0;
    // The neighbour is taken before Unlink clears the links. In A B C, moving C up relinks it
    // before B and gives A C B; the head stays put and the call still returns 1.
    if (ZOA_Field* before = f->m_previous) {
        Unlink(f);
        LinkBefore(f, before);
    }
    return 1;
}

int ZOA_FieldList::MoveItemDown(const char* name) {
    ZOA_Field* f = GetListItem(name);
    if (!f) return 0;
    if (ZOA_Field* after = f->m_next) {
        // In A B C, moving A down leaves B C, then links A after B: B A C.
        Unlink(f);
        LinkAfter(f, after);
    }
    return 1;
}

int ZOA_FieldList::Clear() {
    // Starts from the head again on each pass, so a destroyed field is not read.
    while (m_head) {
        ZOA_Field* f = m_head;
        Unlink(f);
        f->Destroy();
    }
    return 1;
}
