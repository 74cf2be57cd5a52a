/*
 * Turns XML bytes into a ZOA_XmlFile tree in two steps: pugixml parses the buffer into its own
 * document, then a work list walks that document and builds ZOA_XmlElement copies with upper-case
 * names. LoadXmlFile reads the file into memory and hands it to LoadXmlBuffer, which wraps Parse
 * and turns a failed allocation into ENOMEM. Fail stores the code and text that the getters
 * return. The tree is emptied before the work starts and again when building breaks off.
 */
#include "zoa/xml/ZOA_XmlParser.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/files/ZOA_VirtualFile.h"
#include "zoa/xml/ZOA_XmlFile.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <vector>

namespace norv::xmlparser_detail {

// Whitespace-only text stays when it is an element's only content (a value of blanks), and
// document type declarations become nodes so that they can be refused rather than skipped.
constexpr unsigned int kParseOptions =
    pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_doctype;

// Changes ASCII letters whatever the locale is; the bytes of longer UTF-8 sequences lie outside
// that range and pass unchanged.
std::string UpperName(const char* name) {
    std::string upper(name ? name : "");
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// Looks at direct children only: for an element holding x, then a child with the text y, then z,
// the result is xz.
std::string ElementText(const pugi::xml_node& node) {
    std::string text;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    return text;
}

// The size test keeps a lone quote, which is front and back at once. Two quotes alone give an
// empty text, and of two enclosing pairs the inner one stays.
void StripEnclosingQuotes(std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
}

std::string Position(const char* data, size_t size, ptrdiff_t offset) {
    size_t end = offset < 0 ? 0 : static_cast<size_t>(offset) > size ? size : static_cast<size_t>(offset);
    unsigned line = 1, column = 1;
    for (size_t i = 0; i < end; ++i) {
        if (data[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// A node whose child elements still have to be copied into target; depth is the level of target, 0
// for the document itself.
struct Pending {
    pugi::xml_node source;
    ZOA_XmlElement* target;
    uint32_t depth;
};

} // namespace norv::xmlparser_detail

ZOA_XmlParser::ZOA_XmlParser(int allowDuplicateElements, int enableBlindDQ)
    : m_allowDuplicateElements(allowDuplicateElements), m_enableBlindDQ(enableBlindDQ) {
    m_valid = 1;
}

int ZOA_XmlParser::Fail(uint32_t code, std::string text, uint32_t* error) {
    m_errorCode = code;
    m_errorText = std::move(text);
    if (error) *error = code;
    return 0;
}

int ZOA_XmlParser::LoadXmlFile(const char* path, ZOA_XmlFile* file, uint32_t* error) {
    if (file) file->ClearAll();
    if (!path || !file) return Fail(EINVAL, "no file or document given", error);

    uint32_t code = 0;
    // unique_ptr does not run its deleter on null, so a failed open needs no guard there.
    std::unique_ptr<ZOA_VirtualFile, void (*)(ZOA_VirtualFile*)> input(
        ZOA_CreateFile(path, ZOA_FILE_MODE_IDENTIFY, &code), [](ZOA_VirtualFile* f) { f->Destroy(); });
    int ok = 0;
    if (!input) {
        char reason[ZOA_MAX_NAME];
        ZOA_GetErrorDescr(code, reason, sizeof reason);
        Fail(code, reason, error);
    } else if (input->GetOpenStat()->size > m_maxSize) {
        Fail(ZOA_ERR_XML_TOO_LARGE,
             "the file has " + std::to_string(input->GetOpenStat()->size) + " bytes, more than the " +
                 std::to_string(m_maxSize) + " accepted",
             error);
    } else {
        // Read one byte past the limit, so that a file that grew since the open is still refused.
        std::vector<char> data;
        uint64_t limit = m_maxSize + 1;
        size_t used = 0;
        bool readFailed = false;
        // The spare byte lets an unchanged file be read without growing the buffer: 100 bytes get
        // a buffer of 101, so after the data there is still room for the read that returns 0.
        data.resize(static_cast<size_t>(std::min<uint64_t>(input->GetOpenStat()->size + 1, limit)));
        for (;;) {
            if (used == data.size()) {
                // A full buffer at the limit means that used is m_maxSize + 1, which the check
                // after the loop refuses.
                if (data.size() >= limit) break;
                data.resize(static_cast<size_t>(std::min<uint64_t>(data.size() * 2 + 4096, limit)));
            }
            uint32_t done = 0;
            // At most 1 MiB per call, so the cast to 32 bits loses nothing.
            uint32_t chunk = static_cast<uint32_t>(std::min<size_t>(data.size() - used, 1u << 20));
            if (!input->Read(data.data() + used, chunk, &done, &code)) {
                readFailed = true;
                break;
            }
            if (done == 0) break;
            used += done;
        }
        if (readFailed) {
            char reason[ZOA_MAX_NAME];
            ZOA_GetErrorDescr(code, reason, sizeof reason);
            Fail(code, reason, error);
        } else if (used > m_maxSize) {
            Fail(ZOA_ERR_XML_TOO_LARGE,
                 "the file is larger than the " + std::to_string(m_maxSize) + " bytes accepted", error);
        } else {
            ok = LoadXmlBuffer(data.data(), used, file, error);
        }
    }
    if (!ok) ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_XmlParser::LoadXmlFile: %s: %s", path, m_errorText.c_str());
    return ok;
}

int ZOA_XmlParser::LoadXmlBuffer(const char* data, size_t size, ZOA_XmlFile* file, uint32_t* error) {
    // Strings, vectors and sets throw when memory runs out, while the nothrow allocations in Parse
    // return null; both end as ENOMEM with an empty document.
    try {
        return Parse(data, size, file, error);
    } catch (const std::bad_alloc&) {
        if (file) file->ClearAll();
        return Fail(ENOMEM, "out of memory", error);
    }
}

int ZOA_XmlParser::Parse(const char* data, size_t size, ZOA_XmlFile* file, uint32_t* error) {
    using namespace norv::xmlparser_detail;
    if (file) file->ClearAll();
    if (!file || (!data && size > 0)) return Fail(EINVAL, "no buffer or document given", error);
    if (size > m_maxSize)
        return Fail(ZOA_ERR_XML_TOO_LARGE,
                    "the document has " + std::to_string(size) + " bytes, more than the " +
                        std::to_string(m_maxSize) + " accepted",
                    error);

    pugi::xml_document doc;
    // load_buffer works on its own copy, so the caller's bytes stay unchanged.
    pugi::xml_parse_result parsed = doc.load_buffer(data, size, kParseOptions, pugi::encoding_auto);
    if (!parsed)
        return Fail(ZOA_ERR_XML_SYNTAX, Position(data, size, parsed.offset) + ": " + parsed.description(),
                    error);

    std::vector<Pending> work;
    // Checked before the first element is built, so the tree is still empty on this refusal.
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_doctype)
            return Fail(ZOA_ERR_XML_DOCTYPE, "document type declarations are not accepted", error);
    }
    work.push_back({doc, file, 0});
    // Taking from the back visits the last sibling's subtree first. Document order still holds,
    // because the inner loop appends the children of one target from first to last.
    while (!work.empty()) {
        Pending item = work.back();
        work.pop_back();
        std::set<std::string> siblingNames;
        for (pugi::xml_node node = item.source.first_child(); node; node = node.next_sibling()) {
            if (node.type() != pugi::node_element) continue;
            // A root element has depth 1, so elements at depth 256 are built and one at 257 is
            // refused.
            if (item.depth + 1 > MaxDepth) {
                file->ClearAll();
                return Fail(ZOA_ERR_XML_TOO_DEEP,
                            "elements are nested deeper than " + std::to_string(MaxDepth), error);
            }
            std::string name = UpperName(node.name());
            // Names are compared after the change to capitals, so Item and ITEM count as repeated.
            // The set belongs to one parent; the same name elsewhere is no duplicate.
            if (!m_allowDuplicateElements && !siblingNames.insert(name).second) {
                file->ClearAll();
                return Fail(ZOA_ERR_XML_DUPLICATE, "the element " + name + " is repeated", error);
            }
            auto* element = new (std::nothrow) ZOA_XmlElement();
            // Attached before it is filled, so that ClearAll frees it too when a later step fails.
            if (!element || !item.target->AddElement(element)) {
                file->ClearAll();
                return Fail(ENOMEM, "out of memory", error);
            }
            std::string text = ElementText(node);
            if (!m_enableBlindDQ) StripEnclosingQuotes(text);
            if (!element->SetName(name.c_str()) || !element->SetValue(text.c_str())) {
                file->ClearAll();
                return Fail(ENOMEM, "out of memory", error);
            }
            std::set<std::string> attributeNames;
            for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
                std::string attributeName = UpperName(a.name());
                // Independent of the duplicate option: GetProperty returns the first match, so a
                // second attribute of that name would be hidden.
                if (!attributeNames.insert(attributeName).second) {
                    file->ClearAll();
                    return Fail(ZOA_ERR_XML_DUPLICATE,
                                "the attribute " + attributeName + " of the element " + name + " is repeated",
                                error);
                }
                if (!element->AddProperty(attributeName.c_str(), a.value())) {
                    file->ClearAll();
                    return Fail(ENOMEM, "out of memory", error);
                }
            }
            work.push_back({node, element, item.depth + 1});
        }
    }
    // Clears what an earlier failed load stored; *error is left untouched on success.
    m_errorCode = 0;
    m_errorText.clear();
    return 1;
}
