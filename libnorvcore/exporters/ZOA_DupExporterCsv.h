// A duplicate report as delimited text: labelled records whose fields are separated by the user's
// CSV delimiter, in blocks separated by empty lines.
//
// Every field that holds the delimiter, a double quote or a line break is quoted as RFC 4180 says
// (ZOA_CsvText.h), so a standard CSV reader gives back each name exactly; other fields are written
// as they are. A delimiter that cannot separate fields (a quote, CR, LF, NUL) is replaced by ','.
#pragma once

#include "exporters/ZOA_DupLineExporter.h"

class ZOA_DupExporterCsv : public ZOA_DupLineExporter {
public:
    // Takes the delimiter from the low byte of the user configuration's CSV delimiter.
    explicit ZOA_DupExporterCsv(ZOA_DupReporter* owner);

    char GetSeparator() const { return m_separator; }

protected:
    int ExportReport(ZOA_DupReport* report) override;
    const char* GetClassName() const override { return "ZOA_DupExporterCsv"; }
    bool UsesUtf8Mark() const override { return true; }

    int ExportSummary(ZOA_DupReport* report);
    int ExportSetList(ZOA_DupReport* report);

private:
    int ExportCategories();
    // Starts a record in m_record with its first field, then adds fields after a separator.
    void Begin(std::string_view field);
    void Add(std::string_view field);
    void Add(uint64_t number);
    int End();

    char m_separator = ',';
    std::string m_record;
    std::string m_path;
};
