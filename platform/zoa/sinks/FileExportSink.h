// An export into a plain file, written through a temporary file beside the target.
#pragma once

#include "zoa/sinks/ZOA_ExportSink.h"

#include <memory>
#include <string>

class ZOA_File;

namespace norv {

class FileExportSink final : public ExportSink {
public:
    // Creates the temporary file in the target's directory and, with utf8Mark, writes the UTF-8
    // byte order mark into it. Null (with *error) when that fails; nothing is left then.
    // markFailed, when given, tells whether the file was made but the mark could not be written.
    static std::unique_ptr<FileExportSink> Open(const char* path, bool utf8Mark, uint32_t* error,
                                                bool* markFailed = nullptr);
    ~FileExportSink() override;

    bool WriteLine(const char* text) override;
    // Writes what is buffered, closes the file and renames it over the target.
    bool Finish() override;

private:
    FileExportSink() = default;
    bool FlushBuffer();
    void RemoveTemp();

    std::string m_target;
    std::string m_temp;
    std::unique_ptr<ZOA_File> m_file;
    std::string m_buffer;
    bool m_finished = false;
};

} // namespace norv
