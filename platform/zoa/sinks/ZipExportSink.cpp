/*
 * Streams export lines into the single entry of a ZIP archive. Open creates the archive and its
 * entry, WriteLine passes each text on without buffering it here, and Finish closes the archive.
 * m_zip exists from a successful Open until Finish, which is why WriteLine tests m_finished before
 * using it.
 */
#include "zoa/sinks/ZipExportSink.h"

#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/zip/ZOA_ZipFile.h"

#include <cerrno>

namespace norv {

std::unique_ptr<ZipExportSink> ZipExportSink::Open(const char* path, uint32_t* error) {
    uint32_t code = 0;
    char entry[ZOA_MAX_NAME];
    std::unique_ptr<ZipExportSink> sink(new ZipExportSink());
    // The plain file sink replaces an existing target on success; an archive does the same.
    sink->m_zip = std::make_unique<ZOA_ZipFile>(6, 0xC000, ZOA_ZIP_REPLACE);
    // The order matters: each test relies on those before it, and the archive is created only once
    // the entry name is known.
    if (!sink->m_zip->IsValid())
        code = ENOMEM;
    else if (!path || !*path)
        code = ENOENT;
    else if (!ZOA_SplitFileName(path, nullptr, entry, nullptr))
        code = EISDIR;
    else if (sink->m_zip->Create(path, &code) && sink->m_zip->OpenFileInZip(entry, &code))
        code = 0;
    else if (!code)
        code = ZOA_ERR_ZIP_FAILED;
    if (code) sink.reset();
    if (error) *error = code;
    return sink;
}

ZipExportSink::~ZipExportSink() = default;

bool ZipExportSink::WriteLine(const char* text) {
    if (m_error) return false;
    if (m_finished) return false;
    uint32_t code = 0;
    return m_zip->WriteStringInZip(text ? text : "", &code) ? true : SetError(code);
}

bool ZipExportSink::Finish() {
    if (m_finished) return !m_error;
    m_finished = true;
    uint32_t code = 0;
    // After a failed write the archive is not closed as a success, only destroyed.
    if (!m_error && !m_zip->Close(&code)) SetError(code);
    m_zip.reset();
    return !m_error;
}

} // namespace norv
