// A file of text lines, written or read one line at a time (report files, serialised trees).
//
// Line form: each line ends with "\n" (a reader also accepts "\r\n"). A line holds any bytes
// 1..255; the three bytes that would break it are escaped with ESC (0x1B):
//     ESC -> ESC 'e',   LF -> ESC 'n',   CR -> ESC 'r'.
// Nothing else is touched ('%', '\\', UTF-8 and other bytes pass as they are). Files written
// without escapes read back unchanged, as long as they hold no ESC byte. A reader keeps an ESC that
// is not followed by 'e', 'n' or 'r' as it is.
//
// Writing: Create writes to a new temporary file beside the target; Close flushes it to disk and
// renames it over the target, so a failed or abandoned write never damages an existing file.
// Destroying a store without Close drops the temporary file. Write errors (a full disk) make
// WriteString/WriteLine return 0 when they are seen and always make Close fail; nothing is lost
// silently.
//
// Reading: large buffered blocks; a single line longer than MaxLineLength is a format error:
// GetNextString returns 0 and Close reports ZOA_ERR_FILE_IO.
//
// Error codes are the errno of the failing system call, or ZOA_ERR_FILE_IO for a malformed file.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

#include <cstddef>
#include <string>
#include <vector>

class ZOA_StringStor : public ZOA_Object {
public:
    static constexpr size_t MaxLineLength = 16u << 20;

    ZOA_StringStor();
    ~ZOA_StringStor() override;

    // Starts a new file that replaces `path` on Close; 0 with the code in *error on failure
    // (also when the store is already open).
    int Create(const char* path, uint32_t* error);
    // Opens an existing file for reading; 0 with the code in *error on failure.
    int Open(const char* path, uint32_t* error);

    // Writes one line formatted like printf. 1, or 0 when the store is not open for writing or
    // a write failed. The text stops at a NUL byte, should the format produce one.
    int WriteString(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Writes one line as it is (no formatting).
    int WriteLine(const char* text);

    // Gives the next line (valid until the next call or Close): 1, or 0 at the end of the file,
    // on a read error, or when the store is not open for reading.
    int GetNextString(const char** line);

    // Ends the work: a written file is flushed, synced and put in place; 1 on success, else 0 with
    // the code of the first failure of the whole write or read in *error. Closing a closed store
    // returns 1.
    int Close(uint32_t* error);

    // 1 while a file is open (for writing or reading).
    int IsOpen() const { return m_fd >= 0; }
    // The code of the first failure since Create/Open, 0 when none.
    uint32_t GetLastError() const { return m_error; }

private:
    enum class Mode { Closed, Write, Read };

    int AppendLine(const char* text, size_t length);
    int FlushWrite();
    bool FillRead();
    void Fail(uint32_t code);
    void Abandon();

    Mode m_mode = Mode::Closed;
    int m_fd = -1;
    uint32_t m_error = 0;
    std::string m_path;     // the target
    std::string m_tempPath; // the file being written
    std::vector<char> m_buffer;
    size_t m_begin = 0; // read: start of the unread bytes
    size_t m_end = 0;   // read: end of the bytes read; write: bytes waiting
    size_t m_scan = 0;  // read: where the search for the next "\n" goes on
    bool m_eof = false;
};
