// Reads typed values out of a parsed XML tree (names in upper case, as the parser delivers them).
//
// Value reads take an element and a child name: they read that child's text, or the element's own
// text when the name is null or "". A missing child gives the default and 1. A text that does not
// read as the type asks (a number with other characters, a boolean or enumeration word that is not
// known, a text that does not fit the buffer) gives 0 and leaves the output untouched.
//
// Numbers are decimal, with optional blanks around them. Booleans are yes/no, true/false, on/off
// or 1/0 in any case. Enumeration names are compared with ASCII letters folded, blanks around the
// text ignored.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

class ZOA_XmlElement;
class ZOA_ConfigObj;

// One entry of an enumeration table; a table ends with an entry whose name is null.
typedef struct tagZOA_XML_ENUM {
    uint32_t value;
    const char* name;
} ZOA_XML_ENUM;

class ZOA_XmlImporter : public ZOA_Object {
public:
    ZOA_XmlImporter() { m_valid = 1; }

    int GetStringValue(ZOA_XmlElement* element, const char* name, char* out, uint32_t capacity,
                       const char* defaultValue = "");
    int GetNumValue(ZOA_XmlElement* element, const char* name, uint32_t* out, uint32_t defaultValue);
    int GetNumValue(ZOA_XmlElement* element, const char* name, int32_t* out, int32_t defaultValue);
    int GetNumValue(ZOA_XmlElement* element, const char* name, uint64_t* out, uint64_t defaultValue);
    int GetBoolValue(ZOA_XmlElement* element, const char* name, int* out, int defaultValue);
    int GetEnumValue(ZOA_XmlElement* element, const char* name, const ZOA_XML_ENUM* table, uint32_t* out,
                     uint32_t defaultValue);

    // Property reads: a missing property gives the default and 1; without a default (null text)
    // a missing property gives 0.
    int GetStringProperty(ZOA_XmlElement* element, const char* name, char* out, uint32_t capacity,
                          const char* defaultValue = nullptr);
    int GetNumProperty(ZOA_XmlElement* element, const char* name, uint32_t* out, uint32_t defaultValue);
    // required 0: a missing or unknown name gives the default and 1. required 1: a missing or
    // unknown name gives 0 (the default is not used).
    int GetEnumProperty(ZOA_XmlElement* element, const char* name, const ZOA_XML_ENUM* table, uint32_t* out,
                        uint32_t defaultValue, int required);

    // Adds the text of every child element of an exclude element as one field of the exclude
    // object (name = the directory, value ""), skipping directories already there and empty texts.
    int GetExcludes(ZOA_XmlElement* element, ZOA_ConfigObj* excludes);

    // The table entry of a name; 0 when none matches.
    static int FindEnum(const ZOA_XML_ENUM* table, const char* text, uint32_t* value);
    // The name of a value, or null.
    static const char* FindEnumName(const ZOA_XML_ENUM* table, uint32_t value);
};
