// Builds an XML document line by line and saves it.
//
// AddString takes a printf format that is markup written by the program ("<signature>%s</signature>")
// and the values to put in it. Every text value (%s, %c) is escaped for XML on the way in (see
// ZOA_XmlText.h), so a value can never break the markup; numbers are formatted in the C locale.
// Callers therefore pass values raw, never escaped, and never pass outside text as the format.
//
// Lines are indented by one tab per level. SaveFile writes the declaration line
// <?xml version="1.0" encoding="UTF-8"?> and then the lines, each ended by "\n", to a temporary
// file beside the target that replaces the target only when everything was written.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_StringList.h"
#include "zoa/core/ZOA_Types.h"

#include <cstdarg>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ZUM_Config;
class ZOA_ConfigObj;
class ZOA_EmailOptions;

namespace norv {
// Attributes of an element, in order: name (program text) and value (escaped when written).
using XmlAttributes = std::vector<std::pair<const char*, std::string>>;
} // namespace norv

class ZOA_XmlExporter : public ZOA_Object {
public:
    static constexpr uint32_t MaxLevel = 64;

    explicit ZOA_XmlExporter(ZUM_Config* config);
    ~ZOA_XmlExporter() override = default;

    // Appends one line at the indent level (levels above MaxLevel indent as MaxLevel). 1, or 0
    // when the format holds a conversion this writer does not take (%n, an unknown letter) or
    // memory runs out; nothing is appended then.
    int AddString(uint32_t level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    int AddStringV(uint32_t level, const char* format, va_list args);

    // Elements built from parts, for markup whose attributes vary: <name a='v' ...> (AddOpenTag),
    // <name a='v' ...>text</name> (AddElement), </name> (AddCloseTag). Names are program text;
    // attribute values and the text are escaped. 1 on success.
    int AddOpenTag(uint32_t level, const char* name, const norv::XmlAttributes& attributes);
    int AddElement(uint32_t level, const char* name, const norv::XmlAttributes& attributes,
                   std::string_view text);
    int AddCloseTag(uint32_t level, const char* name);

    // The exclude directories (one field per directory, named by the path) as
    //   <exclude> <directory>path</directory> ... </exclude>
    // at the level; nothing for an empty or null object. 1 on success.
    int AddExcludeDirs(uint32_t level, ZOA_ConfigObj* excludes);

    // E-mail options as <name format='9' flags='64'>subject</name> at the level. 1 on success, 0
    // for a null name or options.
    int AddEmailOptions(uint32_t level, const char* name, ZOA_EmailOptions* options);

    // Writes the document (declaration and lines); 1 on success, 0 with an errno value in *error
    // and a level-5 report otherwise. A failed save leaves an existing file untouched.
    int SaveFile(const char* path, uint32_t* error = nullptr);

    ZOA_StringList* GetStringList() { return &m_lines; }
    // Bytes of the lines as saved after the declaration (each line with its "\n").
    uint64_t GetDataLength() const { return m_length; }
    // The whole document as SaveFile writes it.
    std::string GetText() const;
    void Clear();

    ZUM_Config* GetConfig() const { return m_config; }

private:
    int AddLine(uint32_t level, std::string line);

    ZUM_Config* m_config;
    ZOA_StringList m_lines;
    uint64_t m_length = 0;
};
