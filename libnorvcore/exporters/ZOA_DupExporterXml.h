// A duplicate report as an XML 1.0 document in UTF-8: a "report" root with a "summary" element, an
// optional "categories" element and a "sets" element whose "set" elements hold, in the full mode,
// one "file" element per file.
//
// Every text from the report passes through the XML escape (ZOA_XmlText.h), so the document is
// well-formed whatever the names hold and a parser gives back each valid UTF-8 name exactly; bytes
// that are not UTF-8 (and controls XML cannot carry) read back as U+FFFD. Numbers are written in
// the C locale's form. No UTF-8 mark.
#pragma once

#include "exporters/ZOA_DupLineExporter.h"

class ZOA_DupExporterXml : public ZOA_DupLineExporter {
public:
    explicit ZOA_DupExporterXml(ZOA_DupReporter* owner);

    // "YYYY/MM/DD hh:mm:ss" of an absolute time in local time; zeros when it cannot be split. 1.
    static int FormatDateTime(uint64_t absTime, char* buffer, size_t size);

protected:
    int ExportReport(ZOA_DupReport* report) override;
    const char* GetClassName() const override { return "ZOA_DupExporterXml"; }

    int ExportSummary(ZOA_DupReport* report);
    int ExportSetList(ZOA_DupReport* report);

private:
    int ExportCategories();
    int ExportFullSet(ZOA_DupReport* report, const ZOA_DupSet* set, bool signatures, const char* signatureName);

    std::string m_path;
    std::string m_text;
    std::string m_text2;
};
