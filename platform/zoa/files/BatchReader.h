// Small reads of many local files for the price of one system call: each file is opened, read at
// one or two places and closed by the kernel, in a chain of an io_uring submission.
//
// A file's chain opens it read-only, without following a last symbolic link, without waiting (a
// pipe or a device that took a file's name answers at once) and without becoming a controlling
// terminal, as ZOA_LocalFile opens a file to read it; it never enters the process's table of
// descriptors. A read that the page cache cannot serve goes to the kernel's worker, at most one at
// a time for a thread, so a batch reads no more at once than its thread would.
//
// Every result is the file's answer as it stands, the caller checks it: this layer only reads.
#pragma once

#include <cstdint>

namespace norv {

class BatchReader {
public:
    // Most files in one batch, and most reads of one file.
    static constexpr uint32_t kMaxFiles = 16;
    static constexpr uint32_t kMaxReads = 2;

    struct Read {
        uint64_t offset = 0;
        uint32_t length = 0;
        int32_t result = 0;            // bytes read, or minus the errno value
        const uint8_t* data = nullptr; // where they are, valid until the next Run
    };
    // Bytes the reads of one file may take together.
    static constexpr uint32_t kFileBytes = 16 * 1024 + 64;

    struct File {
        const char* path = nullptr;
        Read reads[kMaxReads];
        uint32_t readCount = 0;
        int32_t openResult = 0; // 0, or minus the errno value of the open (the reads then did not run)
    };

    // The calling thread's reader, from its first use to the thread's end (then the next thread's);
    // null where the kernel offers no io_uring (too old, turned off, or refused by a security
    // policy): callers then read as usual.
    static BatchReader* ForThisThread();

    // Runs the chains of count files (at most kMaxFiles, their reads at most kFileBytes together)
    // and waits for all of them; false when the batch could not be run, with no result set.
    bool Run(File* files, uint32_t count);

    ~BatchReader();

private:
    struct Ring;
    explicit BatchReader(Ring* ring) : m_ring(ring) {}
    Ring* m_ring;
};

} // namespace norv
