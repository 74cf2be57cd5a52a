/*
 * Gathers export lines in memory and writes them in blocks to a temporary file beside the target.
 * Open vets the path and creates that file, WriteLine fills m_buffer, and Finish flushes, closes
 * and renames. m_temp is non-empty only while a temporary file may still need removing, so the
 * destructor can clean up wherever an export stops. Once m_error is set, nothing more is written
 * and the target is not replaced.
 */
#include "zoa/sinks/FileExportSink.h"

#include "zoa/files/TempBeside.h"
#include "zoa/files/ZOA_File.h"
#include "zoa/files/ZOA_PathUtil.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace norv {

namespace {

// Lines are gathered up to this size before a write, so a report is not a system call a line.
constexpr size_t kFileSinkBlock = 64 * 1024;

// Gives 0 or an errno value. A failing stat is no problem here, since the target need not exist
// yet.
uint32_t FileSinkPathProblem(const char* path) {
    if (!path || !*path) return ENOENT;
    if (std::strlen(path) >= ZOA_MAX_PATH) return ENAMETOOLONG;
    const char* name = ZOA_GetFileName(path);
    if (!*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return EISDIR;
    struct stat st;
    if (::stat(path, &st) == 0 && S_ISDIR(st.st_mode)) return EISDIR;
    return 0;
}

} // namespace

std::unique_ptr<FileExportSink> FileExportSink::Open(const char* path, bool utf8Mark, uint32_t* error,
                                                     bool* markFailed) {
    if (markFailed) *markFailed = false;
    uint32_t code = FileSinkPathProblem(path);
    std::unique_ptr<FileExportSink> sink;
    if (!code) {
        sink.reset(new FileExportSink());
        sink->m_target = path;
        sink->m_file = std::make_unique<ZOA_File>();
        code = EEXIST;
        // Only a name collision is retried, with a fresh name; starting from EEXIST lets the first
        // attempt run.
        for (int attempt = 0; attempt < 16 && code == EEXIST; ++attempt) {
            std::string temp = TempPathBeside(path);
            if (sink->m_file->Open(temp.c_str(), ZOA_FILE_MODE_REPORT | ZOA_FILE_EXCLUSIVE, &code))
                sink->m_temp = std::move(temp);
        }
        if (!sink->m_temp.empty() && utf8Mark && !sink->m_file->AddHeaderUtf8(&code)) {
            if (markFailed) *markFailed = true;
            // Destroying the sink also closes and unlinks the temporary file.
            sink.reset();
        }
        if (sink && sink->m_temp.empty()) sink.reset();
    }
    if (error) *error = sink ? 0 : code;
    if (sink) sink->m_buffer.reserve(kFileSinkBlock);
    return sink;
}

FileExportSink::~FileExportSink() {
    RemoveTemp();
}

void FileExportSink::RemoveTemp() {
    if (m_file) m_file->Close(nullptr);
    if (!m_temp.empty()) ::unlink(m_temp.c_str());
    m_temp.clear();
}

bool FileExportSink::FlushBuffer() {
    if (m_buffer.empty() || m_error) return !m_error;
    uint32_t code = 0;
    // ZOA_File writes at most 4 GiB at once; the buffer never comes near that but for one line.
    size_t at = 0;
    while (at < m_buffer.size()) {
        // Parts of at most 1 GiB keep the size within uint32_t: 2.5 GiB goes out as 1, 1 and 0.5
        // GiB.
        const uint32_t part = static_cast<uint32_t>(std::min<size_t>(m_buffer.size() - at, 1u << 30));
        if (!m_file->Write(m_buffer.data() + at, part, nullptr, &code)) return SetError(code);
        at += part;
    }
    m_buffer.clear();
    return true;
}

bool FileExportSink::WriteLine(const char* text) {
    if (m_error) return false;
    if (m_finished) return false;
    if (text) m_buffer.append(text);
    m_buffer.push_back('\n');
    return m_buffer.size() < kFileSinkBlock || FlushBuffer();
}

bool FileExportSink::Finish() {
    if (m_finished) return !m_error;
    m_finished = true;
    uint32_t code = 0;
    // Close can report a late write error, so it must succeed before the rename. After a failed
    // flush it is skipped here and RemoveTemp closes the file.
    if (FlushBuffer() && !m_file->Close(&code)) SetError(code);
    if (!m_error) {
        if (const int moved = CommitTempBeside(m_temp, m_target, true))
            SetError(static_cast<uint32_t>(moved));
        else
            m_temp.clear();
    }
    RemoveTemp();
    m_buffer = {};
    return !m_error;
}

} // namespace norv
