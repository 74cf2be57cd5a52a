/*
 * Reads a file on a network share through one SmbClient handle, and m_file being null is what
 * marks the object as closed. Open publishes the handle only after its checks pass. Read and
 * ReadString go through ReadAt and then advance m_position, while ReadAt itself leaves position
 * and end flag alone. Failures go through Fail, which stores the code when the caller wants it and
 * returns 0.
 */
#include "zoa/files/ZOA_SmbFile.h"

#include "zoa/files/SmbClient.h"

#include <cerrno>
#include <sys/stat.h>

ZOA_SmbFile::~ZOA_SmbFile() {
    Close(nullptr);
}

int ZOA_SmbFile::Fail(uint32_t code, uint32_t* error) {
    if (error) *error = code;
    return 0;
}

int ZOA_SmbFile::Open(const char* path, uint32_t flags, uint32_t* error) {
    // Whatever was open goes first, so a failed Open leaves the object closed and never on the old
    // file.
    Close(nullptr);
    if (flags & (ZOA_FILE_WRITE | ZOA_FILE_CREATE | ZOA_FILE_OPEN_ALWAYS)) return Fail(EROFS, error);
    norv::SmbOpenFile* file = nullptr;
    if (const int code = norv::SmbClient::OpenRead(path, &file))
        return Fail(static_cast<uint32_t>(code), error);
    // Until m_file is set below, this function owns the handle, so each failure from here on must
    // close it itself.
    if (const int code = norv::SmbClient::StatOpen(file, &m_openStat)) {
        norv::SmbClient::Close(file);
        return Fail(static_cast<uint32_t>(code), error);
    }
    if (S_ISDIR(m_openStat.mode)) {
        norv::SmbClient::Close(file);
        return Fail(EISDIR, error);
    }
    m_file = file;
    m_path = path;
    m_position = 0;
    m_eof = false;
    if (error) *error = 0;
    return 1;
}

int ZOA_SmbFile::ReadAt(void* buffer, uint32_t length, uint64_t offset, uint32_t* done, uint32_t* error) {
    if (done) *done = 0;
    if (!m_file) return Fail(EBADF, error);
    uint32_t got = 0;
    if (const int code = norv::SmbClient::ReadAt(m_file, buffer, length, offset, &got))
        return Fail(static_cast<uint32_t>(code), error);
    if (done) *done = got;
    return 1;
}

int ZOA_SmbFile::Read(void* buffer, uint32_t length, uint32_t* done, uint32_t* error) {
    uint32_t got = 0;
    if (!ReadAt(buffer, length, m_position, &got, error)) {
        if (done) *done = 0;
        return 0;
    }
    m_position += got;
    // A short read marks the end: asking for 100 bytes and getting 40 sets the flag. A read that
    // stops exactly at the last byte leaves it clear until the next read returns nothing.
    m_eof = got < length;
    if (done) *done = got;
    return 1;
}

int ZOA_SmbFile::Write(const void*, uint32_t, uint32_t* done, uint32_t* error) {
    if (done) *done = 0;
    return Fail(EROFS, error);
}

int ZOA_SmbFile::ReadString(char* buffer, uint32_t size, uint32_t* error) {
    if (!buffer || size == 0) return Fail(EINVAL, error);
    *buffer = '\0';
    if (!m_file) return Fail(EBADF, error);
    uint32_t length = 0;
    // One byte stays reserved for the terminator: size 4 takes three characters, and the rest of
    // the line is left for the next call.
    while (length + 1 < size) {
        char c;
        uint32_t got = 0;
        if (!Read(&c, 1, &got, error)) return 0;
        if (got == 0) {
            // The end of the file returns 0 with error code 0, which tells it apart from a failed
            // read.
            if (length == 0) return Fail(0, error);
            break;
        }
        if (c == '\n') break;
        buffer[length++] = c;
    }
    if (length > 0 && buffer[length - 1] == '\r') --length;
    buffer[length] = '\0';
    if (error) *error = 0;
    return 1;
}

int ZOA_SmbFile::Seek(uint32_t high, uint32_t low, uint32_t* error) {
    if (!m_file) return Fail(EBADF, error);
    // High 1 and low 5 give 4294967301. The offset is not compared with the file size here.
    m_position = (static_cast<uint64_t>(high) << 32) | low;
    m_eof = false;
    return 1;
}

int ZOA_SmbFile::GetCurrentPos(uint64_t* position) {
    if (!m_file || !position) return 0;
    *position = m_position;
    return 1;
}

int ZOA_SmbFile::GetCurrentPos(uint32_t* high, uint32_t* low) {
    if (!m_file || !high || !low) return 0;
    *high = static_cast<uint32_t>(m_position >> 32);
    *low = static_cast<uint32_t>(m_position);
    return 1;
}

int ZOA_SmbFile::GetFileSize(uint64_t* size, uint32_t* error) {
    norv::FileStat st;
    // Asks the server again through the open handle, unlike GetOpenStat, which returns what was
    // recorded at Open.
    if (!GetStat(&st, error)) return 0;
    if (size) *size = st.size;
    return 1;
}

int ZOA_SmbFile::SetFileSize(uint64_t, uint32_t* error) {
    return Fail(EROFS, error);
}

int ZOA_SmbFile::GetProperties(uint32_t* first, uint32_t* second, uint64_t* third) {
    if (!m_file) return 0;
    if (first) *first = static_cast<uint32_t>(m_openStat.device);
    if (second) *second = static_cast<uint32_t>(m_openStat.device >> 32);
    if (third) *third = m_openStat.inode;
    return 1;
}

int ZOA_SmbFile::GetStat(norv::FileStat* stat, uint32_t* error) {
    if (!m_file) return Fail(EBADF, error);
    norv::FileStat st;
    if (const int code = norv::SmbClient::StatOpen(m_file, &st))
        return Fail(static_cast<uint32_t>(code), error);
    if (stat) *stat = st;
    return 1;
}

int ZOA_SmbFile::Close(uint32_t* error) {
    if (!m_file) return 1;
    const int code = norv::SmbClient::Close(m_file);
    // The handle is dropped even when closing reports an error, so a second Close returns 1 and
    // does nothing.
    m_file = nullptr;
    m_path.clear();
    if (code) return Fail(static_cast<uint32_t>(code), error);
    return 1;
}
