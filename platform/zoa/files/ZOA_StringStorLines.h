// The text-lines codec of configuration objects over a string-store file: each codec line is one
// line of the file, so a tree can sit between other lines of the same file (report sections).
#pragma once

#include "zoa/config/ZOA_ConfigObj.h"

#include <string>

class ZOA_StringStor;

namespace norv {

class StringStorLineSink : public ConfigLineSink {
public:
    explicit StringStorLineSink(ZOA_StringStor* store) : m_store(store) {}
    int PutLine(const char* line, size_t length) override;

private:
    ZOA_StringStor* m_store;
    std::string m_line; // the store writes terminated text
};

// Reads lines until the codec has its tree; the lines after it stay unread in the store.
class StringStorLineSource : public ConfigLineSource {
public:
    explicit StringStorLineSource(ZOA_StringStor* store) : m_store(store) {}
    int GetLine(const char** line, size_t* length) override;

private:
    ZOA_StringStor* m_store;
};

} // namespace norv
