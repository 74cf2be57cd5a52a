// Platform file object: every file the scanner, the signature calculators, the action workers and
// the exporters touch goes through this interface, so that another back-end (a network share
// reached without a mount) can stand behind it without changing them.
//
// Results are 1 (success) or 0 (failure); error codes go through uint32_t* out-parameters, which
// may be null. Codes are errno values or the platform codes below.
#pragma once

#include "zoa/core/ZOA_Types.h"

#include <string>

// Open-mode bits of Open. Unknown bits are ignored.
inline constexpr uint32_t ZOA_FILE_READ = 0x0002;
inline constexpr uint32_t ZOA_FILE_WRITE = 0x0004;
inline constexpr uint32_t ZOA_FILE_OPEN_EXISTING = 0x0008; // the default when no creation bit is set
inline constexpr uint32_t ZOA_FILE_CREATE = 0x0010;        // create, or truncate an existing file
inline constexpr uint32_t ZOA_FILE_OPEN_ALWAYS = 0x0020;   // create when missing, keep the content
inline constexpr uint32_t ZOA_FILE_NOFOLLOW = 0x0040;      // fail (ELOOP) when the last name is a link
inline constexpr uint32_t ZOA_FILE_EXCLUSIVE = 0x0080;     // with CREATE: fail (EEXIST) when it exists
inline constexpr uint32_t ZOA_FILE_PRIVATE = 0x0100;       // a created file gets mode 0600
inline constexpr uint32_t ZOA_FILE_SHARE_READ = 0x0200;    // accepted; Linux has no share modes
inline constexpr uint32_t ZOA_FILE_SEQUENTIAL = 0x0400;    // the file will be read front to back
// Reading only: no look at the file once it is open, for callers that already know it (the
// scan's stat). Back-ends that need the look take it all the same.
inline constexpr uint32_t ZOA_FILE_NO_STAT = 0x0800;

// The modes the system passes.
inline constexpr uint32_t ZOA_FILE_MODE_IDENTIFY = ZOA_FILE_READ | ZOA_FILE_OPEN_EXISTING; // 10
inline constexpr uint32_t ZOA_FILE_MODE_COPY_SOURCE =
    ZOA_FILE_MODE_IDENTIFY | ZOA_FILE_SHARE_READ | ZOA_FILE_SEQUENTIAL; // 1546
inline constexpr uint32_t ZOA_FILE_MODE_REPORT =
    ZOA_FILE_WRITE | ZOA_FILE_CREATE | ZOA_FILE_SHARE_READ | ZOA_FILE_SEQUENTIAL;                // 1556
inline constexpr uint32_t ZOA_FILE_MODE_COPY_TARGET = ZOA_FILE_MODE_REPORT | ZOA_FILE_EXCLUSIVE; // 1684

// Platform codes of file content checks (errno values stay below these).

namespace norv {

// What the system knows about an open file. Times are 100-ns ticks since 1601-01-01 UTC.
struct FileStat {
    uint64_t size = 0;
    uint64_t allocated = 0;    // bytes allocated on disk
    uint64_t creationTime = 0; // 0 where the file system keeps none
    uint64_t modificationTime = 0;
    uint64_t accessTime = 0;
    uint64_t changeTime = 0; // inode change
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t fsAttributes = 0; // statx attribute bits (compressed, encrypted, ...)
    uint32_t hardLinks = 0;
    uint32_t mode = 0; // type and permission bits as st_mode
    uint32_t uid = 0;
    uint32_t gid = 0;
};

// Text of an error code: the system's text for errno values, ours for the platform codes.
std::string FileErrorText(uint32_t code);

} // namespace norv

class ZOA_VirtualFile {
public:
    ZOA_VirtualFile() = default;
    virtual ~ZOA_VirtualFile() = default;
    ZOA_VirtualFile(const ZOA_VirtualFile&) = delete;
    ZOA_VirtualFile& operator=(const ZOA_VirtualFile&) = delete;

    virtual void Destroy() { delete this; }

    // Opens path with the mode bits above; an object that is open closes its file first.
    virtual int Open(const char* path, uint32_t flags, uint32_t* error) = 0;
    // Reads up to length bytes at the current position, fewer only at the end of the file
    // (1 with *done 0 there).
    virtual int Read(void* buffer, uint32_t length, uint32_t* done, uint32_t* error) = 0;
    // Writes all length bytes or fails.
    virtual int Write(const void* buffer, uint32_t length, uint32_t* done, uint32_t* error) = 0;
    // Reads one line without its line end ("\n" or "\r\n"); a line longer than size - 1 bytes
    // comes in pieces. 0 with *error 0 at the end of the file.
    virtual int ReadString(char* buffer, uint32_t size, uint32_t* error) = 0;
    // Writes the text and a line end: one call, one line.
    virtual int WriteString(const char* text) = 0;
    // Moves to the 64-bit position high * 2^32 + low.
    virtual int Seek(uint32_t high, uint32_t low, uint32_t* error) = 0;
    virtual int GetCurrentPos(uint64_t* position) = 0;
    virtual int GetCurrentPos(uint32_t* high, uint32_t* low) = 0;
    virtual int GetFileSize(uint64_t* size, uint32_t* error) = 0;
    virtual int SetFileSize(uint64_t size, uint32_t* error) = 0;
    // Identity of the open file: low and high halves of the device number, and the inode.
    // Two opens name the same file when first and third (and second) are equal.
    virtual int GetProperties(uint32_t* first, uint32_t* second, uint64_t* third) = 0;
    virtual uint32_t GetHardLinks() = 0;
    // Makes written data durable (before a rename over a target, for example).
    virtual int Flush() = 0;
    // 1 when the last read reached the end of the file.
    virtual int IsEof() = 0;
    virtual int WriteStringEx(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;

    // Reads at an absolute offset without moving the position; fewer bytes only at the end.
    virtual int ReadAt(void* buffer, uint32_t length, uint64_t offset, uint32_t* done, uint32_t* error) = 0;
    // A fresh look at the open file.
    virtual int GetStat(norv::FileStat* stat, uint32_t* error) = 0;
    // The file as it was when it was opened; null when not open.
    virtual const norv::FileStat* GetOpenStat() const = 0;
    // Closes the file; 0 when the system reports a failure (a late write error, for example).
    virtual int Close(uint32_t* error) = 0;
};

// A local file object that is not open yet, or null.
ZOA_VirtualFile* ZOA_CreateFile();
// A file object of the back-end that serves path (a share reached without a mount, or the local
// file system), not open yet; or null.
ZOA_VirtualFile* ZOA_CreateFileFor(const char* path);
// A file object opened on path, or null with the reason in *error.
ZOA_VirtualFile* ZOA_CreateFile(const char* path, uint32_t flags, uint32_t* error);

namespace norv::testing {
// Makes the next count file-object creations fail as if memory ran out.
void FailNextFileCreations(int count);
} // namespace norv::testing
