// Where an export's lines go: a plain file, one entry of a ZIP archive, or a list of lines in
// memory (an e-mail body). An exporter writes line by line and calls Finish once at the end.
//
// The file forms write a temporary file beside the target and put it in place only in Finish,
// replacing a target that exists. Until then the target is untouched, so a failed export (a full
// disk, a stop, an error in the exporter) leaves an existing target as it was and creates none.
// A sink that is destroyed without a successful Finish removes its temporary file.
#pragma once

#include <cstdint>

namespace norv {

class ExportSink {
public:
    ExportSink() = default;
    virtual ~ExportSink() = default;
    ExportSink(const ExportSink&) = delete;
    ExportSink& operator=(const ExportSink&) = delete;

    // Writes the text as one line (the sink adds the line end). After a failure every later line
    // is refused too: false, with the first error kept in GetError.
    virtual bool WriteLine(const char* text) = 0;
    // Ends the export; true when every line reached the target. Further calls give the same.
    virtual bool Finish() = 0;

    // The first failure's code (an errno value or a platform code), 0 while all went well.
    uint32_t GetError() const { return m_error; }

protected:
    // Keeps the first failure; always false.
    bool SetError(uint32_t code) {
        if (!m_error) m_error = code ? code : 1;
        return false;
    }

    uint32_t m_error = 0;
};

} // namespace norv
