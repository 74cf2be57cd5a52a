/*
 * Runs an export from the choice of the sink to its completion. Each route sets the set limit,
 * opens its sink and hands it to WriteThrough, which connects the sink to m_lines, calls the
 * format's ExportReport and finishes the sink. The format's WriteString and WriteStringEx calls
 * reach the sink through m_lines, so they belong inside ExportReport.
 */
#include "exporters/ZOA_DupLineExporter.h"

#include "exporters/ZOA_DupReporter.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/sinks/FileExportSink.h"
#include "zoa/sinks/StringListExportSink.h"
#include "zoa/sinks/ZipExportSink.h"
#include "zoa/text/ZOA_HtmlText.h"
#include "zoa/text/ZOA_Time.h"

#include <cinttypes>
#include <cstdarg>

ZOA_DupLineExporter::ZOA_DupLineExporter(ZOA_DupReporter* owner) : ZOA_DupExporter(owner) {}

ZOA_DupLineExporter::~ZOA_DupLineExporter() = default;

int ZOA_DupLineExporter::DoExport(ZOA_DupReport* report, const char* path) {
    return GetOwner()->GetCompress() ? DoExportZip(report, path) : DoExportPlain(report, path);
}

int ZOA_DupLineExporter::DoExport(ZOA_DupReport* report, ZOA_StringList* list) {
    if (!report || !list) return 0;
    InitSetLimit(report);
    norv::StringListExportSink sink(list);
    // A list has no target path, so a sink error is passed to Failed with null.
    return WriteThrough(&sink, report, nullptr);
}

int ZOA_DupLineExporter::DoExportPlain(ZOA_DupReport* report, const char* path) {
    if (!report) return 0;
    InitSetLimit(report);
    // The mark needs both a format that uses it and the user's option.
    const bool mark = UsesUtf8Mark() && GetAdvancedOption(ZOA_OPTION_UTF8_HEADER);
    uint32_t error = 0;
    bool markFailed = false;
    std::unique_ptr<norv::FileExportSink> sink = norv::FileExportSink::Open(path, mark, &error, &markFailed);
    if (!sink) {
        if (markFailed)
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "%s::DoExportPlain: cannot add UTF-8 header (ERR:%" PRIu32 ") to - %s", GetClassName(),
                       error, path ? path : "");
        else
            ReportCannotCreate(path ? path : "", error);
        return Failed(path, error);
    }
    return WriteThrough(sink.get(), report, path);
}

// This default message leaves the error code out; a format that wants it in the text overrides the
// method.
void ZOA_DupLineExporter::ReportCannotCreate(const char* path, uint32_t error) const {
    (void)error;
    ZOA_REPORT(ZOA_LEVEL_ERROR, "%s::DoExportPlain: Cannot create report file - %s", GetClassName(), path);
}

int ZOA_DupLineExporter::DoExportZip(ZOA_DupReport* report, const char* path) {
    if (!report) return 0;
    InitSetLimit(report);
    uint32_t error = 0;
    std::unique_ptr<norv::ZipExportSink> sink = norv::ZipExportSink::Open(path, &error);
    if (!sink) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s::DoExportZip: Cannot create ZIP file (ERR:%" PRIu32 ") - %s",
                   GetClassName(), error, path ? path : "");
        return Failed(path, error);
    }
    return WriteThrough(sink.get(), report, path);
}

// Detaches m_lines on success and failure alike, because the caller owns the sink and destroys it
// soon after. The sink's error is read while the sink is still alive; an export that failed
// without a sink error returns 0 with no call to Failed.
int ZOA_DupLineExporter::WriteThrough(norv::ExportSink* sink, ZOA_DupReport* report, const char* path) {
    m_lines.SetSink(sink);
    const int written = ExportReport(report);
    // Finish puts a file in place only when every line reached it.
    const bool finished = written && sink->Finish();
    if (!finished && sink->GetError()) Failed(path, sink->GetError());
    m_lines.SetSink(nullptr);
    m_lines.Release();
    return finished ? 1 : 0;
}

int ZOA_DupLineExporter::WriteHtmlHead(const char* title, std::span<const char* const> styleRules) {
    return m_lines.WriteHtmlHead(title, styleRules, GetProductUrl(), GetProductName());
}

int ZOA_DupLineExporter::WriteString(const char* text) {
    return m_lines.WriteString(text);
}

int ZOA_DupLineExporter::WriteStringEx(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int written = m_lines.WriteStringV(format, args);
    va_end(args);
    return written;
}
