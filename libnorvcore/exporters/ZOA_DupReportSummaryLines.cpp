/*
 * Runs the life of a text export: Init opens the sink and writes the head, derived writers send
 * their lines through m_lines, and Close writes the tail and finishes the sink. A non-null m_sink
 * means a file is in progress, and m_closed remembers success once the sink is gone. Failures
 * after opening end in Discard.
 */
#include "exporters/ZOA_DupReportSummaryLines.h"

#include "exporters/ZOA_DupExporter.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/sinks/FileExportSink.h"

#include <cinttypes>
#include <cstdarg>

ZOA_DupReportSummaryLines::ZOA_DupReportSummaryLines(ZUM_Config* config, ZOA_DupConfigUser* userConfig,
                                                     ZOA_ConfigObj* params, ZOA_VirtualEvent* stopEvent)
    : ZOA_DupReportSummary(config, userConfig, params, stopEvent) {}

ZOA_DupReportSummaryLines::~ZOA_DupReportSummaryLines() {
    Discard();
}

void ZOA_DupReportSummaryLines::Discard() {
    // The line writer must let go of the sink before m_sink is reset, or it would keep a dangling
    // pointer.
    m_lines.SetSink(nullptr);
    m_lines.Release();
    m_sink.reset(); // takes its temporary file with it
}

int ZOA_DupReportSummaryLines::Init(const char* file, const char* title, uint32_t flags, uint32_t days) {
    SetChartFlags(flags);
    SetHistoryDays(days);
    // Drops a file still in progress from an earlier Init, so the object can be started again.
    Discard();
    m_closed = false;
    m_path = file ? file : "";
    const bool mark = UsesUtf8Mark() && GetAdvancedOption(ZOA_OPTION_UTF8_HEADER);
    uint32_t error = 0;
    bool markFailed = false;
    m_sink = norv::FileExportSink::Open(m_path.c_str(), mark, &error, &markFailed);
    if (!m_sink) {
        if (markFailed)
            ZOA_REPORT(ZOA_LEVEL_ERROR, "%s::Init: cannot add UTF-8 header (ERR:%" PRIu32 ") to - %s",
                       GetClassName(), error, m_path.c_str());
        else
            ZOA_REPORT(ZOA_LEVEL_ERROR, "%s::Init: Cannot create report file - %s", GetClassName(),
                       m_path.c_str());
        return 0;
    }
    m_lines.SetSink(m_sink.get());
    if (AddHeader(title ? title : "")) return 1;
    Discard();
    return 0;
}

int ZOA_DupReportSummaryLines::Close() {
    if (!m_sink) return m_closed ? 1 : 0;
    if (IsStopRequested()) {
        ZOA_REPORT(ZOA_LEVEL_WARNING, "%s::Close: stopped, no summary report file written - %s",
                   GetClassName(), m_path.c_str());
        Discard();
        return 0;
    }
    const int tail = AddTailer();
    // Finish runs only when the tail was written. The error is read before Discard, which destroys
    // the sink that holds it.
    if (!tail || !m_sink->Finish()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s::Close: cannot write report file (ERR:%" PRIu32 ") - %s",
                   GetClassName(), m_sink->GetError(), m_path.c_str());
        Discard();
        return 0;
    }
    Discard();
    m_closed = true;
    return 1;
}

int ZOA_DupReportSummaryLines::WriteStringEx(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int written = m_lines.WriteStringV(format, args);
    va_end(args);
    return written;
}
