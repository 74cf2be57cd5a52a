/*
 * Reads strings, numbers, booleans and enumeration words from the elements of an XML tree, using
 * defaults for what is absent. Value reads get their text from ValueText, which tells a missing
 * child from an empty one; property reads ask the element directly. Both then share the same
 * strict converters, which write the output only after the whole text was accepted. No state is
 * kept between calls.
 */
#include "zum/xml/ZOA_XmlImporter.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/xml/ZOA_XmlElement.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace norv::xmlimport_detail {

// The result points into text, so it is valid only as long as that text is. Null gives an empty
// view.
std::string_view Trimmed(const char* text) {
    std::string_view v = text ? text : "";
    while (!v.empty() && norv::IsAsciiSpace(v.front()))
        v.remove_prefix(1);
    while (!v.empty() && norv::IsAsciiSpace(v.back()))
        v.remove_suffix(1);
    return v;
}

// from_chars must consume the whole trimmed text and the value must fit T: " 42 " gives 42, while
// "12px", "+5" and 4294967296 for a 32-bit type fail. A minus sign is accepted only for signed
// types.
template <class T> bool ParseNumber(const char* text, T* out) {
    std::string_view v = Trimmed(text);
    if (v.empty()) return false;
    T value{};
    auto result = std::from_chars(v.data(), v.data() + v.size(), value, 10);
    if (result.ec != std::errc() || result.ptr != v.data() + v.size()) return false;
    *out = value;
    return true;
}

// The text that a value read looks at: the child's, or the element's own; null when the child
// is missing. A child or element without text reads as "".
const char* ValueText(ZOA_XmlElement* element, const char* name, bool* found) {
    *found = false;
    // A null element counts as a missing child, so value reads answer it with the default.
    if (!element) return nullptr;
    ZOA_XmlElement* source = element;
    if (name && *name && !element->GetElement(name, &source)) return nullptr;
    *found = true;
    return source->GetValue() ? source->GetValue() : "";
}

// Copies all or nothing, terminating null included: a capacity of 8 takes at most 7 bytes of text.
bool CopyWhole(char* out, uint32_t capacity, const char* text) {
    if (!out || capacity == 0 || std::strlen(text) >= capacity) return false;
    std::memcpy(out, text, std::strlen(text) + 1);
    return true;
}

} // namespace norv::xmlimport_detail

// The first matching entry wins. value may be null when a caller only wants to know whether the
// name is known.
int ZOA_XmlImporter::FindEnum(const ZOA_XML_ENUM* table, const char* text, uint32_t* value) {
    if (!table || !text) return 0;
    std::string_view v = norv::xmlimport_detail::Trimmed(text);
    for (const ZOA_XML_ENUM* e = table; e->name; ++e) {
        if (norv::EqualsNoCase(v, e->name)) {
            if (value) *value = e->value;
            return 1;
        }
    }
    return 0;
}

// Where several names share a value the first is returned, so table order decides which spelling
// is given back.
const char* ZOA_XmlImporter::FindEnumName(const ZOA_XML_ENUM* table, uint32_t value) {
    for (const ZOA_XML_ENUM* e = table; e && e->name; ++e)
        if (e->value == value) return e->name;
    return nullptr;
}

// The default passes through the same size check, so one too long for the buffer also gives 0. A
// child that exists but is empty gives "", not the default.
int ZOA_XmlImporter::GetStringValue(ZOA_XmlElement* element, const char* name, char* out, uint32_t capacity,
                                    const char* defaultValue) {
    bool found;
    const char* text = norv::xmlimport_detail::ValueText(element, name, &found);
    return norv::xmlimport_detail::CopyWhole(out, capacity, found ? text : (defaultValue ? defaultValue : ""))
               ? 1
               : 0;
}

// Shared body of the GetNumValue overloads, with T setting the accepted range. Only a missing
// child takes the default; an empty one reaches ParseNumber as "" and gives 0.
template <class T>
static int ReadNumberValue(ZOA_XmlElement* element, const char* name, T* out, T defaultValue) {
    bool found;
    const char* text = norv::xmlimport_detail::ValueText(element, name, &found);
    if (!out) return 0;
    if (!found) {
        *out = defaultValue;
        return 1;
    }
    return norv::xmlimport_detail::ParseNumber(text, out) ? 1 : 0;
}

int ZOA_XmlImporter::GetNumValue(ZOA_XmlElement* element, const char* name, uint32_t* out,
                                 uint32_t defaultValue) {
    return ReadNumberValue(element, name, out, defaultValue);
}

int ZOA_XmlImporter::GetNumValue(ZOA_XmlElement* element, const char* name, int32_t* out,
                                 int32_t defaultValue) {
    return ReadNumberValue(element, name, out, defaultValue);
}

int ZOA_XmlImporter::GetNumValue(ZOA_XmlElement* element, const char* name, uint64_t* out,
                                 uint64_t defaultValue) {
    return ReadNumberValue(element, name, out, defaultValue);
}

int ZOA_XmlImporter::GetBoolValue(ZOA_XmlElement* element, const char* name, int* out, int defaultValue) {
    static const ZOA_XML_ENUM kBooleans[] = {{1, "yes"}, {0, "no"}, {1, "true"}, {0, "false"}, {1, "on"},
                                             {0, "off"}, {1, "1"},  {0, "0"},    {0, nullptr}};
    bool found;
    const char* text = norv::xmlimport_detail::ValueText(element, name, &found);
    if (!out) return 0;
    if (!found) {
        *out = defaultValue;
        return 1;
    }
    // FindEnum writes a uint32_t while the output is an int, so the value goes through a local.
    uint32_t value;
    if (!FindEnum(kBooleans, text, &value)) return 0;
    *out = static_cast<int>(value);
    return 1;
}

int ZOA_XmlImporter::GetEnumValue(ZOA_XmlElement* element, const char* name, const ZOA_XML_ENUM* table,
                                  uint32_t* out, uint32_t defaultValue) {
    bool found;
    const char* text = norv::xmlimport_detail::ValueText(element, name, &found);
    if (!out) return 0;
    if (!found) {
        *out = defaultValue;
        return 1;
    }
    return FindEnum(table, text, out);
}

int ZOA_XmlImporter::GetStringProperty(ZOA_XmlElement* element, const char* name, char* out,
                                       uint32_t capacity, const char* defaultValue) {
    const char* text = element ? element->GetProperty(name) : nullptr;
    // A null default makes the property mandatory, because text then stays null and the result is
    // 0.
    if (!text) text = defaultValue;
    return text && norv::xmlimport_detail::CopyWhole(out, capacity, text) ? 1 : 0;
}

int ZOA_XmlImporter::GetNumProperty(ZOA_XmlElement* element, const char* name, uint32_t* out,
                                    uint32_t defaultValue) {
    const char* text = element ? element->GetProperty(name) : nullptr;
    if (!out) return 0;
    if (!text) {
        *out = defaultValue;
        return 1;
    }
    return norv::xmlimport_detail::ParseNumber(text, out) ? 1 : 0;
}

int ZOA_XmlImporter::GetEnumProperty(ZOA_XmlElement* element, const char* name, const ZOA_XML_ENUM* table,
                                     uint32_t* out, uint32_t defaultValue, int required) {
    const char* text = element ? element->GetProperty(name) : nullptr;
    if (!out) return 0;
    // FindEnum leaves out unchanged when nothing matches, so a required property that fails here
    // keeps the caller's old value.
    if (text && FindEnum(table, text, out)) return 1;
    if (required) return 0;
    *out = defaultValue;
    return 1;
}

// Children are taken whatever their tag name. The existence check covers fields present before the
// call as well as repeats within the element. If AddField fails, the directories added earlier
// remain.
int ZOA_XmlImporter::GetExcludes(ZOA_XmlElement* element, ZOA_ConfigObj* excludes) {
    if (!element || !excludes) return 0;
    for (ZOA_ListItem<ZOA_XmlElement*>& item : *element) {
        const char* dir = item.GetData() ? item.GetData()->GetValue() : nullptr;
        if (!dir || !*dir || excludes->IsFieldExists(dir)) continue;
        if (!excludes->AddField(dir, "", 0)) return 0;
    }
    return 1;
}
