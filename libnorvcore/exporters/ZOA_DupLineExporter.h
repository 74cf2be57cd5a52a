// The frame of the exporters that write a report as lines of text (HTML, text, CSV, XML): the
// choice of the sink and the line writers.
//
// Sinks (ZOA_ExportSink.h): a plain file or one ZIP entry, each written under a temporary name
// beside the target and put in place only when every line was written; or a string list (an e-mail
// body), which never touches the file system. A failed write anywhere fails the export and leaves
// the target as it was.
//
// A format implements ExportReport (every block, stopping at the first failed write) and names its
// class for the messages; the text formats also ask for the UTF-8 mark.
#pragma once

#include "exporters/ExportLines.h"
#include "exporters/ZOA_DupExporter.h"

#include <memory>
#include <span>
#include <string>

class ZOA_StringList;
namespace norv {
class ExportSink;
}

class ZOA_DupLineExporter : public ZOA_DupExporter {
public:
    explicit ZOA_DupLineExporter(ZOA_DupReporter* owner);
    ~ZOA_DupLineExporter() override;

    // Writes the report to the file: a ZIP archive of one entry when the owner's compress flag is
    // set, else a plain file. 1 on success; 0 (reported) on failure, with nothing left at a new
    // target and an existing target unchanged.
    int DoExport(ZOA_DupReport* report, const char* path);
    // Appends the report's lines to the list; the compress flag does not apply. 1 on success.
    int DoExport(ZOA_DupReport* report, ZOA_StringList* list);

protected:
    int DoExportPlain(ZOA_DupReport* report, const char* path);
    int DoExportZip(ZOA_DupReport* report, const char* path);

    // Writes every block of the report through the line writers; 0 at the first failure.
    virtual int ExportReport(ZOA_DupReport* report) = 0;
    // The class name that begins the messages ("ZOA_DupExporterCsv").
    virtual const char* GetClassName() const = 0;
    // Whether a plain file starts with the UTF-8 mark (when the user's option asks for it).
    virtual bool UsesUtf8Mark() const { return false; }
    // Reports a plain file that cannot be created (error: the system's code).
    virtual void ReportCannotCreate(const char* path, uint32_t error) const;

    // The head of an HTML report up to the opening <center>: the escaped title, the style rules,
    // and the header bar with the product and the time of the export.
    int WriteHtmlHead(const char* title, std::span<const char* const> styleRules);

    // One line to the sink; 1, or 0 once any write has failed.
    int WriteString(const char* text);
    int WriteString(const std::string& text) { return WriteString(text.c_str()); }
    // printf into a line that grows as needed (never cut), then WriteString. Never pass outside
    // text as the format.
    int WriteStringEx(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    // path: the target named in a failure (null for a string list).
    int WriteThrough(norv::ExportSink* sink, ZOA_DupReport* report, const char* path);

    norv::ExportLines m_lines;
};
