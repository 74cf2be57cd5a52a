// An export into one entry of a new ZIP archive. The entry is named after the target without its
// last extension ("report.html.zip" holds "report.html"). No UTF-8 mark goes into the entry.
#pragma once

#include "zoa/sinks/ZOA_ExportSink.h"

#include <memory>

class ZOA_ZipFile;

namespace norv {

class ZipExportSink final : public ExportSink {
public:
    // Starts the archive and opens its entry. Null (with *error) when that fails; nothing is
    // left then.
    static std::unique_ptr<ZipExportSink> Open(const char* path, uint32_t* error);
    ~ZipExportSink() override;

    bool WriteLine(const char* text) override;
    // Closes the entry and the archive, which is checked and then renamed over the target.
    bool Finish() override;

private:
    ZipExportSink() = default;

    std::unique_ptr<ZOA_ZipFile> m_zip;
    bool m_finished = false;
};

} // namespace norv
