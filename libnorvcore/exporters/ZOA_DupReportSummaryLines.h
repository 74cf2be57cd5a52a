// The summary writers that write a file of text lines (CSV, text, HTML, XML): Init opens the file
// and writes the head, Close writes the tail and puts the file in place.
//
// The lines go to a temporary file beside the target (FileExportSink); Close renames it over the
// target only when every line was written and no stop was asked for. A writer that fails, is
// stopped or is destroyed without Close leaves no file and an existing target untouched. Lines
// have no length limit.
#pragma once

#include "exporters/ExportLines.h"
#include "exporters/ZOA_DupReportSummary.h"

#include <memory>
#include <string>

namespace norv {
class FileExportSink;
}

class ZOA_DupReportSummaryLines : public ZOA_DupReportSummary {
public:
    ZOA_DupReportSummaryLines(ZUM_Config* config, ZOA_DupConfigUser* userConfig, ZOA_ConfigObj* params,
                              ZOA_VirtualEvent* stopEvent);
    ~ZOA_DupReportSummaryLines() override;

    // Stores the flags and days, opens the file (after the UTF-8 mark when the format takes one and
    // the user's option asks for it) and writes the head. 0 (reported) when the file cannot be
    // made or the head not written.
    int Init(const char* file, const char* title, uint32_t flags, uint32_t days);
    // Writes the tail and puts the file in place. 1; a second call after success gives 1 again.
    // 0 (reported) when nothing was opened, a write failed or a stop was asked for; no file then.
    int Close();

    int Start(const char* file, const char* title, uint32_t flags, uint32_t days) override {
        return Init(file, title, flags, days);
    }
    int Finish(const char*) override { return Close(); }

protected:
    // The head after the file is opened, and the tail before it is closed.
    virtual int AddHeader(const char* title) = 0;
    virtual int AddTailer() { return 1; }
    // Whether the file may start with the UTF-8 mark (CSV and text).
    virtual bool UsesUtf8Mark() const { return false; }

    int WriteString(const char* text) { return m_lines.WriteString(text); }
    int WriteString(const std::string& text) { return m_lines.WriteString(text); }
    int WriteStringEx(const char* format, ...) __attribute__((format(printf, 2, 3)));
    norv::ExportLines* GetLines() { return &m_lines; }

private:
    void Discard();

    std::unique_ptr<norv::FileExportSink> m_sink;
    norv::ExportLines m_lines;
    std::string m_path;
    bool m_closed = false;
};
