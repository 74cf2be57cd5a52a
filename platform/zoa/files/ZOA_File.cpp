/*
 * Wraps one platform file object and passes file operations through to it. Open picks and creates
 * that object from the path; until an Open has made one, calls fail at once, with EBADF where the
 * caller can receive an error and with 0 or null elsewhere. Position helpers are built on the
 * split high/low Seek and GetCurrentPos, and formatted text is built here before it goes to
 * WriteString. Closing keeps the object, which lives until the next Open or the destructor.
 */
#include "zoa/files/ZOA_File.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

inline constexpr uint64_t kFilePosFailed = 0x00000000FFFFFFFFull;
inline constexpr uint32_t kFilePosHighFailed = 0xFFFFFFFFu;

// Returns 0 so that a caller can fail with a single return statement; error may be null.
int FileHasNoObject(uint32_t* error) {
    if (error) *error = EBADF;
    return 0;
}

} // namespace

// Marks the wrapper itself as valid; this says nothing about an open file, since m_file is still
// null here.
ZOA_File::ZOA_File() {
    m_valid = 1;
}

// The pointer given out by GetVirtualFile belongs to this object and must not be used after this
// point, nor after another Open.
ZOA_File::~ZOA_File() {
    ZOA_Destroy(m_file);
}

int ZOA_File::Open(const char* path, uint32_t flags, uint32_t* error) {
    // Stored before anything can fail, so GetOpenFlags reports the flags of the last attempt,
    // successful or not.
    m_openFlags = flags;
    ZOA_Destroy(m_file);
    m_file = ZOA_CreateFileFor(path);
    if (!m_file) {
        if (error) *error = ZOA_ERR_NO_FILE_OBJECT;
        return 0;
    }
    // When this fails, the new object stays in m_file, so later calls are still forwarded to it
    // instead of ending in EBADF.
    return m_file->Open(path, flags, error);
}

int ZOA_File::Read(void* buffer, uint32_t length, uint32_t* done, uint32_t* error) {
    if (!m_file) {
        // The count is cleared so that a caller looking only at it does not take an old value for
        // transferred bytes.
        if (done) *done = 0;
        return FileHasNoObject(error);
    }
    return m_file->Read(buffer, length, done, error);
}

int ZOA_File::Write(const void* buffer, uint32_t length, uint32_t* done, uint32_t* error) {
    if (!m_file) {
        if (done) *done = 0;
        return FileHasNoObject(error);
    }
    return m_file->Write(buffer, length, done, error);
}

int ZOA_File::ReadString(char* buffer, uint32_t size, uint32_t* error) {
    if (!m_file) {
        if (buffer && size) *buffer = '\0';
        return FileHasNoObject(error);
    }
    return m_file->ReadString(buffer, size, error);
}

int ZOA_File::WriteString(const char* text) {
    return m_file ? m_file->WriteString(text) : 0;
}

int ZOA_File::WriteStringEx(const char* format, ...) {
    if (!m_file || !format) return 0;
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so the second pass needs its own copy, which must be ended
    // on each way out.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return 0;
    }
    // One byte extra for the terminator vsnprintf writes: "%d items" with 12 measures 8 and needs
    // 9. The resize below drops it again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.resize(static_cast<size_t>(length));
    return m_file->WriteString(text.c_str());
}

int ZOA_File::Seek(uint32_t high, uint32_t low, uint32_t* error) {
    return m_file ? m_file->Seek(high, low, error) : FileHasNoObject(error);
}

int ZOA_File::GetCurrentPos(uint64_t* position) {
    return m_file ? m_file->GetCurrentPos(position) : 0;
}

int ZOA_File::GetCurrentPos(uint32_t* high, uint32_t* low) {
    return m_file ? m_file->GetCurrentPos(high, low) : 0;
}

int ZOA_File::GetFileSize(uint64_t* size, uint32_t* error) {
    return m_file ? m_file->GetFileSize(size, error) : FileHasNoObject(error);
}

int ZOA_File::SetFileSize(uint64_t size, uint32_t* error) {
    return m_file ? m_file->SetFileSize(size, error) : FileHasNoObject(error);
}

int ZOA_File::GetProperties(uint32_t* first, uint32_t* second, uint64_t* third) {
    return m_file ? m_file->GetProperties(first, second, third) : 0;
}

uint32_t ZOA_File::GetHardLinks() {
    return m_file ? m_file->GetHardLinks() : 0;
}

int ZOA_File::Flush() {
    return m_file ? m_file->Flush() : 0;
}

int ZOA_File::IsEof() {
    return m_file ? m_file->IsEof() : 0;
}

int ZOA_File::ReadAt(void* buffer, uint32_t length, uint64_t offset, uint32_t* done, uint32_t* error) {
    if (!m_file) {
        if (done) *done = 0;
        return FileHasNoObject(error);
    }
    return m_file->ReadAt(buffer, length, offset, done, error);
}

int ZOA_File::GetStat(norv::FileStat* stat, uint32_t* error) {
    return m_file ? m_file->GetStat(stat, error) : FileHasNoObject(error);
}

const norv::FileStat* ZOA_File::GetOpenStat() const {
    return m_file ? m_file->GetOpenStat() : nullptr;
}

int ZOA_File::Close(uint32_t* error) {
    return m_file ? m_file->Close(error) : FileHasNoObject(error);
}

int ZOA_File::SetPos(uint64_t position, uint32_t* error) {
    // Position 0x123456789 is passed on as high 0x1 and low 0x23456789.
    return Seek(static_cast<uint32_t>(position >> 32), static_cast<uint32_t>(position & 0xFFFFFFFFu), error);
}

uint64_t ZOA_File::GetPos() {
    uint32_t high = 0, low = 0;
    if (!GetCurrentPos(&high, &low)) return kFilePosFailed;
    // The cast comes before the shift because shifting a 32-bit value by 32 bits is undefined.
    return (static_cast<uint64_t>(high) << 32) | low;
}

uint32_t ZOA_File::GetPosHigh() {
    uint32_t high = 0, low = 0;
    if (!GetCurrentPos(&high, &low)) return kFilePosHighFailed;
    return high;
}

int ZOA_File::AddHeaderUtf8(uint32_t* error) {
    if (!m_file) return FileHasNoObject(error);
    uint64_t position = 0;
    if (!m_file->GetCurrentPos(&position)) {
        if (error) *error = EBADF;
        return 0;
    }
    // Looks at the position, not the size: a second call straight after a successful one finds
    // position 3 and fails.
    if (position != 0) {
        if (error) *error = EINVAL;
        return 0;
    }
    static const unsigned char kUtf8Mark[3] = {0xEF, 0xBB, 0xBF};
    return m_file->Write(kUtf8Mark, sizeof kUtf8Mark, nullptr, error);
}
