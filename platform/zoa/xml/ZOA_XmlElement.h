// One element of a parsed XML document: its name, its text, its attributes ("properties") and its
// child elements in document order (the list items). The element owns its children and deletes
// them with itself: remove children through ClearElements, never through the list's own Clear or
// delete operations, which leave the elements to the caller.
//
// Properties are one text field per attribute of the embedded configuration object, named by the
// attribute. The parser delivers element and attribute names in upper case; values are kept as
// written (after the usual XML decoding of entities and character references).
#pragma once

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_List.h"

#include <memory>

class ZOA_XmlElement : public ZOA_List<ZOA_XmlElement*> {
public:
    ZOA_XmlElement();
    ~ZOA_XmlElement() override;

    // Null when the element has no name / no text.
    const char* GetName() const { return m_name.get(); }
    const char* GetValue() const { return m_value.get(); }
    ZOA_ConfigObj* GetProperties() { return &m_properties; }
    const ZOA_ConfigObj* GetProperties() const { return &m_properties; }

    // Replace the text; null or "" keeps none. 0 (with "Cannot alloc %ld bytes of memory" at level
    // 5) when the copy cannot be allocated, the old text then being gone.
    int SetName(const char* name);
    int SetValue(const char* value);

    // First direct child with exactly that name; 0 when there is none.
    int GetElement(const char* name, ZOA_XmlElement** out) const;
    // Text of the first attribute of that name, or null.
    const char* GetProperty(const char* name) const;
    int AddProperty(const char* name, const char* value) { return m_properties.AddField(name, value, 0); }

    // Appends a child made with new; the element owns it from then on (also when 0 is returned,
    // in which case the child has been deleted).
    int AddElement(ZOA_XmlElement* child);
    // Deletes every child element; name, text and properties stay.
    void ClearElements();

private:
    static int CopyText(std::unique_ptr<char[]>& target, const char* text);

    std::unique_ptr<char[]> m_name;
    std::unique_ptr<char[]> m_value;
    ZOA_ConfigObj m_properties;
};
