// Reads an XML document into a ZOA_XmlFile tree.
//
// Element and attribute names are delivered in upper case (ASCII letters), so readers look them up
// in capitals whatever case a writer used. Values are kept as written, after the XML decoding of
// the five predefined entities and of character references; an element's text is the text of its
// own text and CDATA nodes joined in order.
//
// Untrusted input is the normal case (profiles are exchanged as files), so the parser:
//   - never loads a DTD or an external entity and expands no entity of its own: a document with a
//     document type declaration is refused (ZOA_ERR_XML_DOCTYPE), and an entity reference other
//     than the five predefined ones stays as literal text;
//   - refuses input larger than GetMaxSize() bytes (ZOA_ERR_XML_TOO_LARGE) before parsing it;
//   - refuses elements nested deeper than MaxDepth (ZOA_ERR_XML_TOO_DEEP);
//   - refuses an element with two attributes of the same name (ZOA_ERR_XML_DUPLICATE).
// A document that is not well-formed gives ZOA_ERR_XML_SYNTAX and a text naming line and column.
//
// Options: AllowDuplicateElements 0 also refuses two sibling elements of the same name;
// EnableBlindDQ 0 removes one pair of double quotes that encloses a whole element text
// ("C:\Program Files" written with its quotes); 1 keeps such quotes as text.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

#include <cstddef>
#include <string>

class ZOA_XmlFile;

class ZOA_XmlParser : public ZOA_Object {
public:
    static constexpr uint64_t DefaultMaxSize = 16u << 20;
    static constexpr uint32_t MaxDepth = 256;

    ZOA_XmlParser(int allowDuplicateElements, int enableBlindDQ);

    int GetAllowDuplicateElements() const { return m_allowDuplicateElements; }
    void SetAllowDuplicateElements(int allow) { m_allowDuplicateElements = allow; }
    int GetEnableBlindDQ() const { return m_enableBlindDQ; }
    void SetEnableBlindDQ(int enable) { m_enableBlindDQ = enable; }
    uint64_t GetMaxSize() const { return m_maxSize; }
    void SetMaxSize(uint64_t bytes) { m_maxSize = bytes; }

    // Parse a file or a buffer into the document, which is emptied first. 1 on success; 0 with the
    // code in *error (errno values for a file that cannot be read, ZOA_ERR_XML_* otherwise), the
    // document left empty and GetErrorText() telling what and where. LoadXmlFile also reports the
    // failure at level 5.
    int LoadXmlFile(const char* path, ZOA_XmlFile* file, uint32_t* error = nullptr);
    int LoadXmlBuffer(const char* data, size_t size, ZOA_XmlFile* file, uint32_t* error = nullptr);

    // Why the last load failed; "" after a success.
    const char* GetErrorText() const { return m_errorText.c_str(); }
    uint32_t GetErrorCode() const { return m_errorCode; }

private:
    int Parse(const char* data, size_t size, ZOA_XmlFile* file, uint32_t* error);
    int Fail(uint32_t code, std::string text, uint32_t* error);

    int m_allowDuplicateElements;
    int m_enableBlindDQ;
    uint64_t m_maxSize = DefaultMaxSize;
    uint32_t m_errorCode = 0;
    std::string m_errorText;
};
