// Reading .xlsx workbooks back in tests through openpyxl (tests/support/xlsx_dump.py).
#pragma once

#include "support/TestSupport.h"

#include <map>
#include <string>
#include <vector>

namespace norv::test {

struct XlsxCell {
    std::string type;   // s text, n number, d date, b boolean, f formula
    std::string value;  // dates as "YYYY-MM-DD hh:mm:ss"
    std::string format; // number format
    std::string bottom; // bottom border style ("thin"), empty for none
};

struct XlsxDump {
    bool ok = false;
    std::string output; // the reader's output, for failure messages
    std::map<std::string, std::string> props;
    std::vector<std::string> sheets;
    std::map<std::string, XlsxCell> cells;     // "Sheet!B3"
    std::map<std::string, std::string> widths; // "Sheet!B" -> "40"
    // Per chart: sheet, anchor cell, type, title, categories, values, series name.
    std::vector<std::vector<std::string>> charts;

    // The value of a cell, "<none>" when it was not written.
    std::string Value(const std::string& ref) const {
        auto it = cells.find(ref);
        return it == cells.end() ? "<none>" : it->second.value;
    }
    std::string Type(const std::string& ref) const {
        auto it = cells.find(ref);
        return it == cells.end() ? "<none>" : it->second.type;
    }
};

inline std::vector<std::string> XlsxSplitLine(const std::string& line) {
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            fields.emplace_back();
        } else if (c == '\\' && i + 1 < line.size()) {
            const char n = line[++i];
            fields.back().push_back(n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n);
        } else {
            fields.back().push_back(c);
        }
    }
    return fields;
}

inline XlsxDump ReadXlsx(const std::string& path) {
    XlsxDump dump;
    int status = -1;
    dump.output = RunCommand(
        "/usr/bin/python3 " + DataDir() + "/../support/xlsx_dump.py " + ShellQuote(path) + " 2>&1", &status);
    dump.ok = status == 0;
    if (!dump.ok) return dump;
    size_t start = 0;
    while (start < dump.output.size()) {
        size_t end = dump.output.find('\n', start);
        if (end == std::string::npos) end = dump.output.size();
        std::vector<std::string> f = XlsxSplitLine(dump.output.substr(start, end - start));
        start = end + 1;
        if (f[0] == "prop" && f.size() >= 3)
            dump.props[f[1]] = f[2];
        else if (f[0] == "sheet" && f.size() >= 2)
            dump.sheets.push_back(f[1]);
        else if (f[0] == "width" && f.size() >= 4)
            dump.widths[f[1] + "!" + f[2]] = f[3];
        else if (f[0] == "cell" && f.size() >= 5)
            dump.cells[f[1]] = XlsxCell{f[2], f[3], f[4], f.size() >= 6 ? f[5] : ""};
        else if (f[0] == "chart")
            dump.charts.emplace_back(f.begin() + 1, f.end());
    }
    return dump;
}

} // namespace norv::test
