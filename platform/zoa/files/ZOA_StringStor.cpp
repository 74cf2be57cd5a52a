/*
 * Writes and reads text files line by line through one buffer, whose indexes mean different things
 * in each mode. When writing, AppendLine escapes a line into the buffer, FlushWrite empties it
 * into a temporary file, and Close moves that file over the target. When reading, FillRead appends
 * blocks and GetNextString cuts lines out and decodes them in place. The first failure sticks in
 * m_error and stops further reading and writing until the next successful Create or Open.
 */
#include "zoa/files/ZOA_StringStor.h"

#include "zoa/text/CLocaleScope.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kStorEsc = 0x1B;
constexpr size_t kStorBlock = 1u << 20; // read and write in blocks of this size

uint32_t storErrno() {
    // Falls back to a general code so that a failure is never reported as 0, which means no error.
    return errno > 0 ? static_cast<uint32_t>(errno) : ZOA_ERR_FILE_IO;
}

// A fresh name for the temporary file beside the target, in the target's directory.
std::string storTempName(const std::string& path) {
    uint64_t bits = 0;
    // Without random bytes, the process id and a stack address vary the name. A clash is still
    // harmless, because Create opens with O_EXCL and tries another name.
    if (getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits))
        bits ^= static_cast<uint64_t>(getpid()) << 32 ^ reinterpret_cast<uintptr_t>(&bits);
    char name[40];
    std::snprintf(name, sizeof name, ".stor-%016llx.tmp", static_cast<unsigned long long>(bits));
    size_t slash = path.rfind('/');
    // "/out/report" gives a name under "/out/", and a bare "report" one in the working directory.
    // Sharing the directory lets rename replace the target in one step.
    return slash == std::string::npos ? std::string(name) : path.substr(0, slash + 1) + name;
}

} // namespace

ZOA_StringStor::ZOA_StringStor() {
    m_valid = 1;
}

ZOA_StringStor::~ZOA_StringStor() {
    Abandon();
}

void ZOA_StringStor::Fail(uint32_t code) {
    // Only the first code is kept, since later failures are often just consequences of it.
    if (m_error == 0) m_error = code ? code : ZOA_ERR_FILE_IO;
}

void ZOA_StringStor::Abandon() {
    if (m_fd >= 0) ::close(m_fd);
    // Must run before m_mode is reset, because the mode tells whether a temporary file exists. The
    // target is not touched.
    if (m_mode == Mode::Write) ::unlink(m_tempPath.c_str());
    m_fd = -1;
    m_mode = Mode::Closed;
    m_buffer = {};
    m_begin = m_end = m_scan = 0;
}

int ZOA_StringStor::Create(const char* path, uint32_t* error) {
    uint32_t code = 0;
    struct stat st;
    if (m_mode != Mode::Closed)
        code = EBUSY;
    else if (!path || !*path)
        code = EINVAL;
    else if (::stat(path, &st) == 0 && S_ISDIR(st.st_mode))
        code = EISDIR;
    if (code == 0) {
        m_path = path;
        // Only a name already taken is worth another try; any other error would come back, so the
        // loop ends at once.
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            m_tempPath = storTempName(m_path);
            m_fd = ::open(m_tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd < 0 && errno != EEXIST) break;
        }
        if (m_fd < 0) code = storErrno();
    }
    if (code != 0) {
        if (error) *error = code;
        return 0;
    }
    // Set before the buffer is allocated, so that Abandon also removes the temporary file if
    // memory runs out.
    m_mode = Mode::Write;
    m_error = 0;
    m_end = 0;
    try {
        m_buffer.resize(kStorBlock + 4096);
    } catch (const std::bad_alloc&) {
        Abandon();
        if (error) *error = ENOMEM;
        return 0;
    }
    return 1;
}

int ZOA_StringStor::Open(const char* path, uint32_t* error) {
    uint32_t code = 0;
    struct stat st;
    if (m_mode != Mode::Closed)
        code = EBUSY;
    else if (!path || !*path)
        code = EINVAL;
    else if ((m_fd = ::open(path, O_RDONLY | O_CLOEXEC)) < 0)
        code = storErrno();
    else if (::fstat(m_fd, &st) != 0)
        code = storErrno();
    else if (S_ISDIR(st.st_mode))
        code = EISDIR;
    if (code == 0) {
        try {
            m_buffer.resize(kStorBlock + 1);
        } catch (const std::bad_alloc&) {
            code = ENOMEM;
        }
    }
    if (code != 0) {
        // With EBUSY, m_fd belongs to the file already open and must survive this refused call.
        if (m_fd >= 0 && code != EBUSY) {
            ::close(m_fd);
            m_fd = -1;
        }
        if (error) *error = code;
        return 0;
    }
    m_mode = Mode::Read;
    m_path = path;
    m_error = 0;
    m_begin = m_end = m_scan = 0;
    m_eof = false;
    return 1;
}

int ZOA_StringStor::WriteString(const char* format, ...) {
    if (m_mode != Mode::Write || m_error || !format) return 0;
    // Lives until the function returns, so both formatting passes run under it and produce the
    // same length.
    norv::CLocaleScope cLocale;
    char small[1024];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) {
        Fail(EINVAL);
        return 0;
    }
    // A result of 1023 characters still fits with its terminator; 1024 takes the heap path.
    if (static_cast<size_t>(n) < sizeof small)
        return AppendLine(small, ::strnlen(small, static_cast<size_t>(n)));
    std::string text;
    try {
        text.resize(static_cast<size_t>(n) + 1);
    } catch (const std::bad_alloc&) {
        Fail(ENOMEM);
        return 0;
    }
    // The first pass used up the argument list, so it has to be started again.
    va_start(args, format);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    return AppendLine(text.data(), ::strnlen(text.data(), static_cast<size_t>(n)));
}

int ZOA_StringStor::WriteLine(const char* text) {
    if (m_mode != Mode::Write || m_error || !text) return 0;
    return AppendLine(text, std::strlen(text));
}

int ZOA_StringStor::AppendLine(const char* text, size_t length) {
    size_t specials = 0;
    for (size_t i = 0; i < length; ++i)
        if (text[i] == kStorEsc || text[i] == '\n' || text[i] == '\r') ++specials;
    // A line a reader would refuse is refused here already.
    if (length + specials > MaxLineLength) {
        Fail(ZOA_ERR_FILE_IO);
        return 0;
    }
    // Each special byte takes two places and the line end one: "a", LF, "b" has length 3 and one
    // special, so it needs 5 bytes.
    size_t need = length + specials + 1;
    if (m_buffer.size() - m_end < need) {
        if (!FlushWrite()) return 0;
        // Grows only for a line larger than the whole buffer. The write pointer is taken
        // afterwards, as resizing may move the data.
        if (m_buffer.size() < need) {
            try {
                m_buffer.resize(need);
            } catch (const std::bad_alloc&) {
                Fail(ENOMEM);
                return 0;
            }
        }
    }
    char* out = m_buffer.data() + m_end;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c == kStorEsc || c == '\n' || c == '\r') {
            *out++ = kStorEsc;
            *out++ = c == kStorEsc ? 'e' : c == '\n' ? 'n' : 'r';
        } else {
            *out++ = c;
        }
    }
    *out++ = '\n';
    m_end = static_cast<size_t>(out - m_buffer.data());
    if (m_end >= kStorBlock) return FlushWrite();
    return 1;
}

int ZOA_StringStor::FlushWrite() {
    if (m_error) return 0;
    const char* p = m_buffer.data();
    size_t left = m_end;
    while (left > 0) {
        // write may accept only part of the data, so the loop continues from where it stopped.
        ssize_t n = ::write(m_fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Fail(n < 0 ? storErrno() : ENOSPC);
            return 0;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    m_end = 0;
    return 1;
}

bool ZOA_StringStor::FillRead() {
    // Keeps room for a full block plus one byte. The read below never fills that last byte, which
    // leaves a place for the terminator of a final line without "\n".
    if (m_buffer.size() - m_end < kStorBlock + 1) {
        if (m_begin > 0) {
            // Moves the unread bytes to the front, which overwrites lines handed out earlier. All
            // three indexes shift by the same amount.
            std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
            m_end -= m_begin;
            m_scan -= m_begin;
            m_begin = 0;
        }
        if (m_buffer.size() - m_end < kStorBlock + 1) {
            try {
                m_buffer.resize(m_end + kStorBlock + 1);
            } catch (const std::bad_alloc&) {
                Fail(ENOMEM);
                return false;
            }
        }
    }
    ssize_t n;
    do
        n = ::read(m_fd, m_buffer.data() + m_end, kStorBlock);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        Fail(storErrno());
        return false;
    }
    if (n == 0) m_eof = true;
    m_end += static_cast<size_t>(n);
    return true;
}

int ZOA_StringStor::GetNextString(const char** line) {
    if (m_mode != Mode::Read || m_error) return 0;
    char* data = m_buffer.data();
    size_t length;
    for (;;) {
        data = m_buffer.data();
        const void* nl = std::memchr(data + m_scan, '\n', m_end - m_scan);
        if (nl) {
            length = static_cast<size_t>(static_cast<const char*>(nl) - (data + m_begin));
            break;
        }
        // The bytes up to here hold no "\n", so after a refill the search covers only new data and
        // a long line is not scanned repeatedly.
        m_scan = m_end;
        // One more byte than the longest line for a "\r" before the "\n".
        if (m_end - m_begin > MaxLineLength + 1) {
            Fail(ZOA_ERR_FILE_IO);
            return 0;
        }
        if (m_eof) {
            // At the end of the file, leftover bytes form a last line without "\n"; with none
            // left, 0 is returned and m_error stays 0.
            if (m_begin == m_end) return 0;
            length = m_end - m_begin;
            break;
        }
        if (!FillRead()) return 0;
    }
    char* text = data + m_begin;
    // Steps over the "\n" if there is one: begin 10 and length 5 with "\n" at 15 give 16. An
    // unterminated last line ends exactly at m_end, so nothing is added.
    m_begin += length + (m_begin + length < m_end ? 1 : 0);
    m_scan = m_begin;
    if (length > 0 && text[length - 1] == '\r') --length;
    if (length > MaxLineLength) {
        Fail(ZOA_ERR_FILE_IO);
        return 0;
    }
    // Decode in place: escapes only shrink the text. The byte after the line (its "\n", or the
    // spare byte kept after the data) takes the terminator.
    char* out = text;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        // An ESC as the last byte of the line has no partner and is kept as it is.
        if (c == kStorEsc && i + 1 < length) {
            char code = text[i + 1];
            if (code == 'e' || code == 'n' || code == 'r') {
                c = code == 'e' ? kStorEsc : code == 'n' ? '\n' : '\r';
                ++i;
            }
        }
        *out++ = c;
    }
    *out = '\0';
    if (line) *line = text;
    return 1;
}

int ZOA_StringStor::Close(uint32_t* error) {
    if (m_mode == Mode::Closed) return 1;
    if (m_mode == Mode::Write) {
        FlushWrite();
        // The data must reach the disk before the rename; otherwise a crash could leave the target
        // name on an incomplete file.
        if (!m_error && ::fsync(m_fd) != 0) Fail(storErrno());
        if (::close(m_fd) != 0) Fail(storErrno());
        m_fd = -1;
        // Reached with an error, the rename is skipped, so the old target stays and the temporary
        // file is removed below.
        if (!m_error && ::rename(m_tempPath.c_str(), m_path.c_str()) != 0) Fail(storErrno());
        if (m_error) ::unlink(m_tempPath.c_str());
    } else {
        ::close(m_fd);
        m_fd = -1;
    }
    m_mode = Mode::Closed;
    m_buffer = {};
    m_begin = m_end = m_scan = 0;
    // m_error is left set after closing, so GetLastError still answers; on success *error is not
    // written.
    if (m_error && error) *error = m_error;
    return m_error ? 0 : 1;
}
