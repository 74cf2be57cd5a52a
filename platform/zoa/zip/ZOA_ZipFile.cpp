/*
 * Builds a zip archive in a temporary file beside the target and moves it into place once it has
 * been read back. After Create, entries come from AddFile or from OpenFileInZip, WriteStringInZip
 * and CloseFileInZip, which stage text in an unnamed file. Both ways fill a ZipEntrySource and
 * meet in Commit, where zip_close pulls the bytes through ZipSourceCallback. Fail reports an error
 * and leaves the archive as it is, while Abort discards it and makes later calls repeat the code
 * until the next Create. Close verifies, sets the mode, moves the file and signals m_ready.
 */
#include "zoa/zip/ZOA_ZipFile.h"

#include "zoa/files/TempBeside.h"
#include "zoa/files/ZOA_File.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/text/ZOA_Time.h"
#include "zoa/threads/ZOA_VirtualEvent.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace norv {

// What libzip reads an entry from, and what went wrong while it did.
struct ZipEntrySource {
    // Reads up to length bytes into buffer: the count (0 at the end) or -1 with *code set.
    std::function<int64_t(void* buffer, uint64_t length, uint32_t* code)> read;
    // Goes back to the first byte; false when it cannot.
    std::function<bool()> rewind;
    // The size announced to libzip through ZIP_SOURCE_STAT; ZipSourceRead holds the data to it.
    uint64_t size = 0;
    time_t mtime = 0;
    uint32_t blockSize = 0;
    // Looked at before each block; null when the entry cannot be stopped.
    ZOA_VirtualEvent* stop = nullptr;
    ZOA_ZipProgressFunc progress = nullptr;
    void* progressData = nullptr;

    // Bytes delivered since the last open; Commit records it as the size that Verify expects.
    uint64_t done = 0;
    uint32_t failure = 0; // our own code for the first failure
    zip_error_t error;
};

namespace {

constexpr uint32_t kZipMinBuffer = 4096;
constexpr uint32_t kZipMaxBuffer = 16u << 20;

// Records a failure twice: source->failure keeps our first code, which Commit prefers, and
// source->error is what libzip fetches through ZIP_SOURCE_ERROR. The -1 tells libzip that the
// command failed.
zip_int64_t ZipSourceFail(ZipEntrySource* source, uint32_t code, int zipCode, int systemCode) {
    if (!source->failure) source->failure = code;
    zip_error_set(&source->error, zipCode, systemCode);
    return -1;
}

// Hands over at most blockSize bytes per call, so a stop is noticed and progress reported block by
// block.
zip_int64_t ZipSourceRead(ZipEntrySource* source, void* data, zip_uint64_t length) {
    if (source->failure) return -1;
    if (source->stop && source->stop->Wait(0) == ZOA_WAIT_SIGNALED)
        return ZipSourceFail(source, ZOA_ERR_ZIP_STOPPED, ZIP_ER_CANCELLED, 0);
    uint32_t code = 0;
    const int64_t got = source->read(data, std::min<uint64_t>(length, source->blockSize), &code);
    if (got < 0) return ZipSourceFail(source, code ? code : ZOA_ERR_FILE_IO, ZIP_ER_READ, code);
    // With size 10 and done 8, 2 bytes pass, 3 are too many and 0 means the data ended early; at
    // done 10 only 0 passes. This keeps done at or below size, so the subtraction cannot wrap.
    const uint64_t n = static_cast<uint64_t>(got);
    // The size went into the entry header before the data: a file that grows or shrinks while it
    // is read would give an entry that does not match its header (or a silently cut copy).
    if ((n == 0 && source->done != source->size) || n > source->size - source->done)
        return ZipSourceFail(source, ZOA_ERR_FILE_CHANGED, ZIP_ER_INCONS, 0);
    source->done += n;
    if (n && source->progress) source->progress(n, source->progressData);
    return static_cast<zip_int64_t>(n);
}

// The state is a ZipEntrySource on the stack of CloseFileInZip or AddFile, so it must outlive the
// zip_close or zip_discard that ends its use.
zip_int64_t ZipSourceCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* source = static_cast<ZipEntrySource*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        // libzip reads a source once; should it start over, the bytes must too.
        if (source->done && !source->rewind()) return ZipSourceFail(source, ZOA_ERR_FILE_IO, ZIP_ER_SEEK, 0);
        source->done = 0;
        return 0;
    case ZIP_SOURCE_READ:
        return ZipSourceRead(source, data, length);
    // Nothing to release: the function that made the source owns its file.
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_STAT: {
        if (length < sizeof(zip_stat_t)) return ZipSourceFail(source, ZOA_ERR_ZIP_FAILED, ZIP_ER_INVAL, 0);
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        // The valid bits tell libzip which fields are filled; the others keep the defaults of
        // zip_stat_init.
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        st->size = source->size;
        st->mtime = source->mtime;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_SUPPORTS:
        // No seek command is listed, so libzip has to read the source in sequence. The -1 ends the
        // variable argument list.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// The errno behind a libzip failure when there is one (a full disk, a file size limit), else
// our generic code.
uint32_t ZipLibraryCode(zip_error_t* error) {
    // The type is tested first because the same field holds a zlib code for compression errors,
    // which would be misread as an errno.
    if (error && zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) > 0)
        return static_cast<uint32_t>(zip_error_code_system(error));
    return ZOA_ERR_ZIP_FAILED;
}

// The stored form of an entry name: its last component, without backslashes; "" when none is
// left that could be stored safely.
std::string ZipEntryBaseName(const char* name) {
    // dir/a.txt gives a.txt and a\b gives a_b, while dir/ and .. give an empty name, which the
    // callers refuse.
    if (!name) return {};
    std::string base(name);
    const size_t slash = base.rfind('/');
    if (slash != std::string::npos) base.erase(0, slash + 1);
    std::replace(base.begin(), base.end(), '\\', '_');
    if (base == "." || base == "..") return {};
    return base;
}

// A file in the directory of target with no name: it goes when it is closed.
int ZipOpenStagingFile(const std::string& target, uint32_t* code) {
    // A taken name is tried again with another call of TempPathBeside, at most 16 times; a
    // different error ends the loop at once.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string path = TempPathBeside(target);
        // O_EXCL guarantees a new file, and 0600 keeps it private for the moment in which it has a
        // name.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::unlink(path.c_str());
            return fd;
        }
        if (errno != EEXIST) break;
    }
    *code = errno ? static_cast<uint32_t>(errno) : ZOA_ERR_FILE_IO;
    return -1;
}

// write may store less than asked: if it takes 4 of 10 bytes, the loop goes on at the fifth with 6
// left. A call interrupted by a signal is repeated.
bool ZipWriteAll(int fd, const char* data, size_t length, uint32_t* code) {
    while (length) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *code = n < 0 ? static_cast<uint32_t>(errno) : ZOA_ERR_FILE_IO;
            return false;
        }
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

} // namespace norv

// Values out of range are clamped, not refused: level 12 becomes 9 and a buffer of 100 bytes
// becomes 4096. A missing buffer or event leaves m_valid unset, for which Create returns ENOMEM.
ZOA_ZipFile::ZOA_ZipFile(uint32_t level, uint32_t bufferSize, uint32_t flags)
    : m_level(level > 9 ? 9 : level),
      m_bufferSize(std::clamp(bufferSize, norv::kZipMinBuffer, norv::kZipMaxBuffer)), m_flags(flags) {
    m_buffer.reset(new (std::nothrow) char[m_bufferSize]);
    m_ready = ZOA_CreateEvent(1, 0);
    if (m_buffer && m_ready) m_valid = 1;
}

ZOA_ZipFile::~ZOA_ZipFile() {
    // An archive that was not closed is thrown away here together with its temporary file.
    Discard();
    ZOA_Destroy(m_ready);
}

int ZOA_ZipFile::Fail(uint32_t code, uint32_t* error) {
    if (error) *error = code;
    return 0;
}

int ZOA_ZipFile::Abort(uint32_t code, uint32_t* error) {
    m_failure = code;
    Discard();
    return Fail(code, error);
}

// Can be called at any stage and more than once, because each resource is tested and then reset.
void ZOA_ZipFile::Discard() {
    if (m_entryFd >= 0) ::close(m_entryFd);
    m_entryFd = -1;
    m_entryOpen = false;
    // zip_discard writes nothing, unlike zip_close, but it may still call ZipSourceCallback, so a
    // source added before must be alive here.
    if (m_zip) zip_discard(m_zip);
    m_zip = nullptr;
    if (!m_tempPath.empty()) ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
    m_open = false;
}

int ZOA_ZipFile::CheckReady(uint32_t* error) const {
    // Tested before m_open, which is false after an Abort as well; otherwise the caller would get
    // ZOA_ERR_ZIP_STATE in place of the real cause.
    if (m_failure) {
        if (error) *error = m_failure;
        return 0;
    }
    if (!m_open) {
        if (error) *error = ZOA_ERR_ZIP_STATE;
        return 0;
    }
    return 1;
}

bool ZOA_ZipFile::IsEntryTaken(const std::string& name) const {
    // The comparison is exact, so a.txt and A.TXT are two different names.
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.first == name; });
}

int ZOA_ZipFile::Create(const char* path, uint32_t* error) {
    if (!m_valid) return Fail(ENOMEM, error);
    if (m_open) return Fail(ZOA_ERR_ZIP_STATE, error);
    if (!path || !*path) return Fail(ENOENT, error);
    if (!norv::CopyText(m_zipFileName, path)) return Fail(ENAMETOOLONG, error);
    // A path that ends in a slash or in .. names a directory and leaves no base name.
    if (norv::ZipEntryBaseName(path).empty()) return Fail(EISDIR, error);
    struct stat st;
    // lstat does not follow links, so a symbolic link counts as an existing target even when it
    // points nowhere.
    if (::lstat(path, &st) == 0) {
        if (!(m_flags & ZOA_ZIP_REPLACE)) return Fail(EEXIST, error);
        if (S_ISDIR(st.st_mode)) return Fail(EISDIR, error);
    } else if (errno != ENOENT) {
        // A name too long or a directory that cannot be searched: known now, not after the work.
        return Fail(static_cast<uint32_t>(errno), error);
    }

    // Clears what an earlier archive left, so the object can be used again after Close or a
    // failure.
    m_ready->Reset();
    m_failure = 0;
    m_items = 0;
    m_entries.clear();
    // Reserve the temporary name first, so that libzip's own temporary file and rename at each
    // commit stay inside a name that belongs to us.
    uint32_t code = 0;
    for (int attempt = 0; attempt < 16 && m_tempPath.empty(); ++attempt) {
        std::string temp = norv::TempPathBeside(path);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // Created as any new file would be, to learn the mode the umask gives, then kept
            // private until the archive is whole (libzip keeps the mode of the file it rewrites).
            struct stat made;
            // With a umask of 022 the requested 0666 comes out as 0644, which ApplyFileMode later
            // gives to the finished archive.
            if (!m_modeSet && ::fstat(fd, &made) == 0) m_mode = made.st_mode & 0777;
            ::fchmod(fd, 0600);
            ::close(fd);
            m_tempPath = std::move(temp);
        } else if (errno != EEXIST) {
            code = static_cast<uint32_t>(errno);
            break;
        }
    }
    // The code is still 0 when all 16 names were taken, hence EEXIST.
    if (m_tempPath.empty()) return Fail(code ? code : EEXIST, error);
    int zipError = 0;
    // ZIP_TRUNCATE makes libzip start a new archive and ignore the current content of the reserved
    // file.
    m_zip = zip_open(m_tempPath.c_str(), ZIP_TRUNCATE, &zipError);
    if (!m_zip) return Abort(ZOA_ERR_ZIP_FAILED, error);
    m_open = true;
    if (error) *error = 0;
    return 1;
}

int ZOA_ZipFile::OpenFileInZip(const char* entryName, uint32_t* error) {
    if (!CheckReady(error)) return 0;
    if (m_entryOpen) return Fail(ZOA_ERR_ZIP_STATE, error);
    std::string name = norv::ZipEntryBaseName(entryName);
    // Refused without Abort, so the caller can go on with another name.
    if (name.empty() || IsEntryTaken(name)) return Fail(ZOA_ERR_ZIP_ENTRY_NAME, error);
    uint32_t code = 0;
    // libzip is told an entry's size before it reads the data, so text that arrives in pieces is
    // collected here until it is complete.
    m_entryFd = norv::ZipOpenStagingFile(m_zipFileName, &code);
    if (m_entryFd < 0) return Fail(code, error);
    m_entryName = std::move(name);
    m_entryOpen = true;
    m_entryUsed = 0;
    m_entrySize = 0;
    m_entryError = 0;
    if (error) *error = 0;
    return 1;
}

// The first write error stays in m_entryError: later strings are refused with it, and
// CloseFileInZip aborts the archive. The buffer counts as empty either way.
int ZOA_ZipFile::FlushEntry() {
    if (m_entryUsed && !m_entryError) {
        uint32_t code = 0;
        if (!norv::ZipWriteAll(m_entryFd, m_buffer.get(), m_entryUsed, &code)) m_entryError = code;
    }
    m_entryUsed = 0;
    return m_entryError ? 0 : 1;
}

// Appends text and a newline; null gives the newline alone. With a buffer of 4096 and 4090 bytes
// used, a text of 10 puts in 6, flushes, then adds 4 and the newline, so m_entryUsed ends at 5 and
// m_entrySize grows by 11.
int ZOA_ZipFile::WriteStringInZip(const char* text, uint32_t* error) {
    if (!CheckReady(error)) return 0;
    if (!m_entryOpen) return Fail(ZOA_ERR_ZIP_STATE, error);
    if (m_entryError) return Fail(m_entryError, error);
    const size_t textLength = text ? std::strlen(text) : 0;
    for (int part = 0; part < 2; ++part) {
        const char* data = part == 0 ? text : "\n";
        size_t length = part == 0 ? textLength : 1;
        while (length) {
            // At least 1, since a full buffer is flushed below before the next round.
            const size_t take = std::min<size_t>(length, m_bufferSize - m_entryUsed);
            std::memcpy(m_buffer.get() + m_entryUsed, data, take);
            m_entryUsed += static_cast<uint32_t>(take);
            data += take;
            length -= take;
            if (m_entryUsed == m_bufferSize && !FlushEntry()) return Fail(m_entryError, error);
        }
    }
    m_entrySize += textLength + 1;
    if (error) *error = 0;
    return 1;
}

int ZOA_ZipFile::CloseFileInZip(uint32_t* error) {
    if (!CheckReady(error)) return 0;
    if (!m_entryOpen) return Fail(ZOA_ERR_ZIP_STATE, error);
    // A failed write leaves the staged text incomplete, so it costs the whole archive.
    if (!FlushEntry()) return Abort(m_entryError, error);

    norv::ZipEntrySource source;
    const int fd = m_entryFd;
    source.read = [fd](void* buffer, uint64_t length, uint32_t* code) -> int64_t {
        for (;;) {
            const ssize_t n = ::read(fd, buffer, length);
            if (n >= 0) return n;
            if (errno != EINTR) {
                *code = static_cast<uint32_t>(errno);
                return -1;
            }
        }
    };
    source.rewind = [fd] { return ::lseek(fd, 0, SEEK_SET) == 0; };
    // The writes left the file position at the end. Without going back, the first read would
    // return 0 and be taken for a file that changed.
    if (!source.rewind()) return Abort(static_cast<uint32_t>(errno), error);
    source.size = m_entrySize;
    source.mtime = std::time(nullptr);
    source.blockSize = m_bufferSize;
    const int result = Commit(source, m_entryName, error);
    // When Commit aborts, Discard has already closed the descriptor and set it to -1; the test
    // prevents a second close.
    if (m_entryFd >= 0) ::close(m_entryFd);
    m_entryFd = -1;
    m_entryOpen = false;
    return result;
}

// Adds a file from disk as one entry. A refused name or a failed open leaves the archive usable,
// but once Commit reads the data, a stop, a read error or a changed size aborts the whole archive.
// *size then tells how many bytes were read, and *opened holds the state of the file at its
// opening.
int ZOA_ZipFile::AddFile(const char* path, const char* entryName, ZOA_VirtualEvent* stop,
                         ZOA_ZipProgressFunc progress, void* progressData, uint64_t* size, uint32_t* error,
                         norv::FileStat* opened) {
    if (size) *size = 0;
    if (!CheckReady(error)) return 0;
    if (m_entryOpen) return Fail(ZOA_ERR_ZIP_STATE, error);
    std::string name = norv::ZipEntryBaseName(entryName ? entryName : path);
    if (name.empty() || IsEntryTaken(name)) return Fail(ZOA_ERR_ZIP_ENTRY_NAME, error);
    ZOA_File file;
    uint32_t code = 0;
    if (!path || !file.Open(path, ZOA_FILE_MODE_COPY_SOURCE | ZOA_FILE_NOFOLLOW, &code))
        return Fail(code ? code : ENOENT, error);
    const norv::FileStat* st = file.GetOpenStat();
    if (!st) return Fail(ZOA_ERR_FILE_IO, error);
    if (opened) *opened = *st;

    norv::ZipEntrySource source;
    // The reference holds because file lives until Commit has returned. ZipSourceRead asks for at
    // most blockSize, 16 MiB or less, so the cast loses nothing.
    source.read = [&file](void* buffer, uint64_t length, uint32_t* readCode) -> int64_t {
        uint32_t got = 0;
        if (!file.Read(buffer, static_cast<uint32_t>(length), &got, readCode)) return -1;
        return got;
    };
    source.rewind = [&file] { return file.SetPos(0, nullptr) == 1; };
    source.size = st->size;
    source.mtime = static_cast<time_t>(ZOA_AbsTimeToUnixTime(st->modificationTime));
    source.blockSize = m_bufferSize;
    source.stop = stop;
    source.progress = progress;
    source.progressData = progressData;
    const int result = Commit(source, name, error);
    if (size) *size = source.done;
    return result;
}

// Adds one entry and closes the archive again, so after a success the temporary file is a complete
// zip and the source is no longer needed.
int ZOA_ZipFile::Commit(norv::ZipEntrySource& source, const std::string& name, uint32_t* error) {
    int zipError = 0;
    // The first entry uses the handle from Create. A successful zip_close ends that handle, so a
    // later entry opens the file again, with flags 0 to keep its content.
    if (!m_zip) m_zip = zip_open(m_tempPath.c_str(), 0, &zipError);
    if (!m_zip) return Abort(ZOA_ERR_ZIP_FAILED, error);
    zip_error_init(&source.error);
    zip_source_t* data = zip_source_function(m_zip, norv::ZipSourceCallback, &source);
    if (!data) return Abort(ZOA_ERR_ZIP_FAILED, error);
    const zip_int64_t index = zip_file_add(m_zip, name.c_str(), data, ZIP_FL_ENC_GUESS);
    if (index < 0) {
        // zip_file_add takes over the source only when it succeeds; after a failure it must be
        // freed here.
        zip_source_free(data);
        // A name already in the archive is the caller's mistake, not a broken archive.
        if (zip_error_code_zip(zip_get_error(m_zip)) == ZIP_ER_EXISTS)
            return Fail(ZOA_ERR_ZIP_ENTRY_NAME, error);
        return Abort(ZOA_ERR_ZIP_FAILED, error);
    }
    const zip_uint64_t at = static_cast<zip_uint64_t>(index);
    // Level 0 stores the bytes as they are; 1 to 9 are passed on to deflate.
    if (zip_set_file_compression(m_zip, at, m_level ? ZIP_CM_DEFLATE : ZIP_CM_STORE, m_level) != 0 ||
        zip_file_set_mtime(m_zip, at, source.mtime, 0) != 0)
        return Abort(ZOA_ERR_ZIP_FAILED, error);
    // libzip writes the archive (reading the source) only here.
    if (zip_close(m_zip) != 0) {
        // Our own code goes first, since ZipLibraryCode would turn a stop or a changed file into
        // ZOA_ERR_ZIP_FAILED. It is read before Abort discards the handle that holds the error.
        const uint32_t code = source.failure ? source.failure : norv::ZipLibraryCode(zip_get_error(m_zip));
        zip_error_fini(&source.error);
        return Abort(code, error);
    }
    // zip_close has freed the handle, so Discard must not find it again.
    m_zip = nullptr;
    zip_error_fini(&source.error);
    ++m_items;
    m_entries.emplace_back(name, source.done);
    if (error) *error = 0;
    return 1;
}

// Compares the file on disk with m_entries by count, position, name and size. Positions match
// because each Commit appends to both. m_buffer is borrowed for reading, so staged text must be
// flushed before, as Close does.
int ZOA_ZipFile::Verify(uint32_t* error) {
    int zipError = 0;
    zip_t* archive = zip_open(m_tempPath.c_str(), ZIP_CHECKCONS | ZIP_RDONLY, &zipError);
    if (!archive) return Fail(ZOA_ERR_ZIP_VERIFY, error);
    bool ok = zip_get_num_entries(archive, 0) == static_cast<zip_int64_t>(m_entries.size());
    for (size_t i = 0; ok && i < m_entries.size(); ++i) {
        zip_stat_t st;
        // Raw: a name that is not UTF-8 would otherwise come back converted from CP437.
        ok = zip_stat_index(archive, i, ZIP_FL_ENC_RAW, &st) == 0 && (st.valid & ZIP_STAT_NAME) &&
             (st.valid & ZIP_STAT_SIZE) && m_entries[i].first == st.name && m_entries[i].second == st.size;
        // Reading the entry to its end makes libzip check the CRC as well.
        zip_file_t* entry = ok ? zip_fopen_index(archive, i, 0) : nullptr;
        uint64_t total = 0;
        zip_int64_t n = 0;
        while (entry && (n = zip_fread(entry, m_buffer.get(), m_bufferSize)) > 0)
            total += static_cast<uint64_t>(n);
        // n is 0 at a regular end and negative after a read or CRC error, so both n and the total
        // have to fit.
        ok = ok && entry && n == 0 && total == m_entries[i].second;
        if (entry) zip_fclose(entry);
    }
    zip_discard(archive);
    return ok ? 1 : Fail(ZOA_ERR_ZIP_VERIFY, error);
}

// Returns 0 or an errno. The owner is changed before the mode, because chown may clear mode bits.
// If not even the group can be set, the group bits go, so 0640 becomes 0600 and another group
// gains no access.
int ZOA_ZipFile::ApplyFileMode() {
    uint32_t mode = m_mode;
    if (m_modeSet) {
        struct stat st;
        if (::stat(m_tempPath.c_str(), &st) != 0) return errno;
        if (st.st_uid != m_uid || st.st_gid != m_gid) {
            // Only root gives a file away; anyone may pick one of their own groups.
            if (::chown(m_tempPath.c_str(), m_uid, m_gid) != 0 &&
                ::chown(m_tempPath.c_str(), static_cast<uid_t>(-1), m_gid) != 0)
                mode &= ~070u;
        }
    }
    return ::chmod(m_tempPath.c_str(), mode) == 0 ? 0 : errno;
}

// An entry still open is finished first. Verification and mode come before the move, so a failure
// in them leaves the target path as it was.
int ZOA_ZipFile::Close(uint32_t* error) {
    if (!CheckReady(error)) return 0;
    if (m_entryOpen && !CloseFileInZip(error)) return 0;
    if (m_items == 0) return Abort(ZOA_ERR_ZIP_EMPTY, error);
    uint32_t code = 0;
    if (!Verify(&code)) return Abort(code, error);
    if (const int moded = ApplyFileMode()) return Abort(static_cast<uint32_t>(moded), error);
    if (const int moved = norv::CommitTempBeside(m_tempPath, m_zipFileName, m_flags & ZOA_ZIP_REPLACE))
        return Abort(static_cast<uint32_t>(moved), error);
    // Forgotten after the move, so that a later Discard does not unlink that name.
    m_tempPath.clear();
    m_open = false;
    // Set after the move, so whoever waits on m_ready finds the archive under its final name; a
    // failed Close leaves it unset.
    m_ready->Set();
    if (error) *error = 0;
    return 1;
}
