// Reading PDF files back in tests through poppler's command-line tools.
#pragma once

#include "support/TestSupport.h"

#include <dirent.h>
#include <string>
#include <vector>

namespace norv_pdftest {

// The text of every page, in page order (pdftotext -layout keeps a table row on one line).
inline std::vector<std::string> PdfPageTexts(const std::string& pdf) {
    int status = -1;
    std::string text = norv::test::RunCommand(
        "pdftotext -layout -enc UTF-8 " + norv::test::ShellQuote(pdf) + " - 2>&1", &status);
    std::vector<std::string> pages;
    if (status != 0) return pages;
    size_t start = 0;
    for (size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
        pages.push_back(text.substr(start, ff - start));
    return pages;
}

// pdfinfo's value for a key ("Title", "Pages", "Page size"), empty when absent.
inline std::string PdfInfo(const std::string& pdf, const std::string& key) {
    std::string out = norv::test::RunCommand("pdfinfo -enc UTF-8 " + norv::test::ShellQuote(pdf) + " 2>&1");
    size_t at = out.find("\n" + key + ":");
    if (at == std::string::npos && out.rfind(key + ":", 0) == 0)
        at = 0;
    else if (at != std::string::npos)
        ++at;
    if (at == std::string::npos) return std::string();
    size_t begin = out.find_first_not_of(' ', at + key.size() + 1);
    size_t end = out.find('\n', at);
    return begin == std::string::npos || begin >= end ? std::string() : out.substr(begin, end - begin);
}

inline std::vector<std::string> PdfDirEntries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.emplace_back(e->d_name);
        closedir(d);
    }
    return names;
}

inline size_t PdfCount(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++n;
    return n;
}

} // namespace norv_pdftest
