// A ZIP archive written once, front to back: a text entry line by line, or whole files.
//
// The archive never appears half-written. Create reserves a hidden temporary name beside the
// target; every entry is committed into that file, and Close checks the finished archive (its
// structure and each entry's CRC, by reading it back) before it renames it to the target. A
// failure or a stop at any point removes the temporary file and leaves nothing at the target.
// Without ZOA_ZIP_REPLACE the target must not exist: Create fails with EEXIST when it does, and
// Close will not rename over a file that appeared meanwhile.
//
// Memory stays bounded by the buffer size whatever the entry size. A text entry is staged, as
// written, in an unnamed temporary file in the target's directory and compressed from there when
// the entry is closed (libzip compresses only while it writes the archive); whole files are read
// from disk in blocks while they are compressed.
//
// Entry names are stored as the last component of the name given ("dir/a.txt" is stored as
// "a.txt"); an empty name, "." and ".." are refused, so no entry can point outside the folder it
// is unpacked into. A backslash in a name becomes '_', since Windows tools split names at it.
// Otherwise a name is stored as its bytes, marked as UTF-8 only when it is valid UTF-8 (beyond
// ASCII); the check in Close compares the stored bytes, whatever their encoding.
//
// The temporary archive is private (0600) while it is written; the finished archive gets the
// mode a new file gets (0666 less the umask) or, after SetFileMode, the mode and owner given.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class ZOA_VirtualEvent;
struct zip;
namespace norv {
struct ZipEntrySource;
struct FileStat;
} // namespace norv

// Called after each block of a whole file has been read, with the bytes of that block.
typedef void (*ZOA_ZipProgressFunc)(uint64_t bytes, void* data);

// ZOA_ZipFile flags.
inline constexpr uint32_t ZOA_ZIP_REPLACE = 0x1; // Close replaces an existing target atomically

class ZOA_ZipFile : public ZOA_Object {
public:
    // level 0 (stored) to 9 (smallest), larger values count as 9; bufferSize is the block size of
    // reads and writes (at least 4096). Valid when the buffer and the ready event were made.
    ZOA_ZipFile(uint32_t level, uint32_t bufferSize, uint32_t flags);
    // An archive that was not closed successfully is discarded.
    ~ZOA_ZipFile() override;

    // Starts a new archive at path. 0 with EEXIST when it exists (without ZOA_ZIP_REPLACE), with
    // ZOA_ERR_ZIP_STATE when an archive is already open, or with the errno of the reservation.
    int Create(const char* path, uint32_t* error);

    // Opens a text entry; lines then go into it with WriteStringInZip until CloseFileInZip.
    int OpenFileInZip(const char* entryName, uint32_t* error);
    // Writes the text and a line end "\n" into the open entry (one call, one line). After a
    // failure every later write fails too, with the first error.
    int WriteStringInZip(const char* text, uint32_t* error);
    // Compresses the open entry into the archive.
    int CloseFileInZip(uint32_t* error);

    // Compresses the regular file at path (not a symbolic link) into an entry, named after
    // entryName or, when that is null, after the file. The file is read in blocks; progress,
    // when given, gets each block's byte count; stop, when given, is tested before each block
    // and ends the work with ZOA_ERR_ZIP_STOPPED. A file whose size changes while it is read
    // fails with ZOA_ERR_FILE_CHANGED. size receives the bytes read from the file.
    // opened (may be null) receives the file as it was opened, so that a caller can tell that it
    // was the file it meant.
    int AddFile(const char* path, const char* entryName, ZOA_VirtualEvent* stop, ZOA_ZipProgressFunc progress,
                void* progressData, uint64_t* size, uint32_t* error, norv::FileStat* opened = nullptr);

    // The permission bits (set-id bits dropped) and owner that the finished archive takes, so that
    // an archive of a file is no more readable than the file: the owner and group are set where
    // the process may; when the group cannot be set the group bits are cleared. Before Close.
    void SetFileMode(uint32_t mode, uint32_t uid, uint32_t gid) {
        m_mode = mode & 0777;
        m_uid = uid;
        m_gid = gid;
        m_modeSet = true;
    }

    // Closes an entry still open, verifies the archive, makes it durable and renames it to the
    // target. An archive without entries is refused (ZOA_ERR_ZIP_EMPTY). On failure nothing is
    // left at the target (an existing target stays as it was).
    int Close(uint32_t* error);

    // Set once Close has put a verified archive at the target; reset by Create.
    ZOA_VirtualEvent* GetReady() const { return m_ready; }
    uint32_t GetTotalItemsInZipFile() const { return m_items; }
    uint32_t GetCompressionLevel() const { return m_level; }
    void SetCompressionLevel(uint32_t level) { m_level = level > 9 ? 9 : level; }
    // The target path given to Create.
    const char* GetZipFileName() const { return m_zipFileName; }

private:
    int Fail(uint32_t code, uint32_t* error);
    // Ends the archive for good: the temporary file goes and every later call fails with code.
    int Abort(uint32_t code, uint32_t* error);
    void Discard();
    int CheckReady(uint32_t* error) const;
    bool IsEntryTaken(const std::string& name) const;
    int Commit(norv::ZipEntrySource& source, const std::string& name, uint32_t* error);
    int FlushEntry();
    int Verify(uint32_t* error);
    // Gives the temporary archive its final mode and owner. 0 or an errno value.
    int ApplyFileMode();

    uint32_t m_level;
    uint32_t m_bufferSize;
    uint32_t m_flags;
    std::unique_ptr<char[]> m_buffer;
    ZOA_VirtualEvent* m_ready = nullptr;
    char m_zipFileName[ZOA_MAX_PATH] = {};

    // The archive being written: its temporary path and, between commits, the open libzip handle.
    std::string m_tempPath;
    zip* m_zip = nullptr;
    bool m_open = false;
    uint32_t m_failure = 0;
    uint32_t m_items = 0;
    // The final mode: that of a new file (taken at Create), or the one set.
    uint32_t m_mode = 0644;
    uint32_t m_uid = 0;
    uint32_t m_gid = 0;
    bool m_modeSet = false;
    // Name and size of each committed entry, for the check in Close.
    std::vector<std::pair<std::string, uint64_t>> m_entries;

    // The text entry being written.
    bool m_entryOpen = false;
    std::string m_entryName;
    int m_entryFd = -1;
    uint32_t m_entryUsed = 0;
    uint64_t m_entrySize = 0;
    uint32_t m_entryError = 0;
};
