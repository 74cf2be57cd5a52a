/*
 * Keeps an element's name and text as separate heap copies and its children as list items that it
 * deletes itself. ClearElements, which the destructor calls too, frees a whole subtree in a loop,
 * so a deep tree costs heap and not stack. The lookups scan in list order, compare names exactly
 * and stop at the first match.
 */
#include "zoa/xml/ZOA_XmlElement.h"

#include "zoa/core/ZOA_Report.h"

#include <cstring>
#include <new>
#include <vector>

ZOA_XmlElement::ZOA_XmlElement() {
    m_valid = 1;
}

ZOA_XmlElement::~ZOA_XmlElement() {
    ClearElements();
}

int ZOA_XmlElement::CopyText(std::unique_ptr<char[]>& target, const char* text) {
    // The old text is freed before the copy is made, so text must not point into target's own
    // buffer.
    target.reset();
    if (!text || !*text) return 1;
    size_t n = std::strlen(text) + 1;
    target.reset(new (std::nothrow) char[n]);
    if (!target) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot alloc %ld bytes of memory", static_cast<long>(n));
        return 0;
    }
    std::memcpy(target.get(), text, n);
    return 1;
}

int ZOA_XmlElement::SetName(const char* name) {
    return CopyText(m_name, name);
}

int ZOA_XmlElement::SetValue(const char* value) {
    return CopyText(m_value, value);
}

int ZOA_XmlElement::GetElement(const char* name, ZOA_XmlElement** out) const {
    if (!name) return 0;
    for (const ZOA_ListItem<ZOA_XmlElement*>& item : *this) {
        ZOA_XmlElement* child = item.GetData();
        if (child && child->GetName() && std::strcmp(child->GetName(), name) == 0) {
            if (out) *out = child;
            return 1;
        }
    }
    return 0;
}

const char* ZOA_XmlElement::GetProperty(const char* name) const {
    if (!name) return nullptr;
    // An attribute without a value gives "", so null means that no such attribute exists.
    for (const ZOA_Field* f = m_properties.GetHead(); f; f = f->GetNext())
        if (!f->IsObject() && std::strcmp(f->GetName(), name) == 0) return f->GetValue() ? f->GetValue() : "";
    return nullptr;
}

int ZOA_XmlElement::AddElement(ZOA_XmlElement* child) {
    if (!child) return 0;
    if (!AddItemToTail(child)) {
        delete child;
        return 0;
    }
    return 1;
}

void ZOA_XmlElement::ClearElements() {
    // Deep trees are torn down without recursion: children are moved to a work list first.
    std::vector<ZOA_XmlElement*> pending;
    for (ZOA_ListItem<ZOA_XmlElement*>& item : *this)
        if (item.GetData()) pending.push_back(item.GetData());
    Clear();
    while (!pending.empty()) {
        ZOA_XmlElement* e = pending.back();
        pending.pop_back();
        for (ZOA_ListItem<ZOA_XmlElement*>& item : *e)
            if (item.GetData()) pending.push_back(item.GetData());
        // Emptied before the delete, so that the destructor's own ClearElements finds no children
        // and does not recurse.
        e->Clear();
        delete e;
    }
}
