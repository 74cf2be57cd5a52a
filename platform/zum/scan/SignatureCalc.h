// Partial CRC and content signatures of one file, read through the platform file object.
//
// The partial CRC is zlib's CRC-32 over the first and the last `l` bytes of the file (the whole
// file when it is not larger than 2 * l), with a computed 0 taken as 1 so that 0 never stands for
// a real CRC. A signature can gather the same CRC while it streams the file, in one read.
#pragma once

#include "zoa/files/ZOA_SignatureType.h"
#include "zoa/files/ZOA_VirtualFile.h"

#include <string>

class ZOA_VirtualEvent;

namespace norv {

// The bytes the partial CRC covers, in this order: [0, headEnd) and [tailStart, size).
struct PartialCrcRange {
    uint64_t headEnd;
    uint64_t tailStart;
    uint64_t size;
};
PartialCrcRange MakePartialCrcRange(uint64_t size, uint32_t partialLength);

enum class SigResult { Failed = 0, Done = 1, Stopped = 2 };

// Called after each block with the bytes done and the bytes to do; returning 0 stops the work.
using SigProgressCallback = int (*)(uint64_t done, uint64_t total, void* userData);

// Lower-case hexadecimal text of signature bytes, as the command-line tools print it.
std::string SignatureHex(const uint8_t* bytes, uint32_t length);

// One calculator serves one thread at a time. Its read buffer and digest context are kept per
// thread, so making a calculator per file costs nothing.
class SignatureCalc {
public:
    static constexpr uint32_t kBlockSize = 1u << 20;
    // The largest single read; the read buffer holds one more byte (the probe past the end).
    static constexpr uint32_t kReadChunk = 128u << 10;
    // Expected size that accepts whatever size the file has.
    static constexpr uint64_t kAnySize = UINT64_MAX;
    static constexpr uint32_t kDefaultPartialLength = 1024;
    // Files up to this size have their partial CRC read in one call, head, middle and tail.
    static constexpr uint64_t kWholeCrcRead = 16384;
    // Local spans this long are read by a second thread one block ahead of the hashing.
    static constexpr uint64_t kOverlapSpan = 16ull << 20;

    // stopEvent (may be null) is tested before every block; partialLength is the engine's "l".
    SignatureCalc(ZOA_VirtualEvent* stopEvent, uint32_t partialLength);

    void SetProgressCallback(SigProgressCallback callback, void* userData) {
        m_progress = callback;
        m_progressData = userData;
    }

    // expectedSize is the size the scan recorded: a file of another size fails with
    // ZOA_ERR_FILE_SIZE_CHANGED, one that changes while it is read with ZOA_ERR_FILE_CHANGED.
    SigResult CalcCrc(const char* path, uint64_t expectedSize, uint32_t* crc);
    // The signature of the given type into signature (capacity >= the type's length); with crc
    // not null, also the partial CRC, from the same read.
    SigResult CalcSignature(const char* path, uint64_t expectedSize, uint32_t type, uint8_t* signature,
                            uint32_t capacity, uint32_t* crc = nullptr);

    // The same with the file as the scan saw it (size, times, identity, change time, hard links,
    // owner) in place of a look at the file after the open: the file's size must be known.size,
    // what the reads find past it or short of it fails with ZOA_ERR_FILE_CHANGED, and
    // GetFileStat() gives known back. A file that another file replaced since then keeps its
    // known identity, so the checks before any action later on fail for it. Back-ends that look
    // at the file on the open anyway work as above.
    SigResult CalcCrc(const char* path, const FileStat& known, uint32_t* crc);
    SigResult CalcSignature(const char* path, const FileStat& known, uint32_t type, uint8_t* signature,
                            uint32_t capacity, uint32_t* crc = nullptr);

    // The same over a file the caller opened for reading; positions are absolute, so the file's
    // own position does not matter and does not move.
    SigResult CalcCrc(ZOA_VirtualFile* file, uint64_t expectedSize, uint32_t* crc);
    SigResult CalcSignature(ZOA_VirtualFile* file, uint64_t expectedSize, uint32_t type, uint8_t* signature,
                            uint32_t capacity, uint32_t* crc = nullptr);

    // Local files whose partial CRC, or whose signature when they are small (up to kWholeCrcRead
    // bytes), the calling thread is about to compute, each by its path and the size the scan saw:
    // their reads are made now, all in one system call (BatchReader), and the next CalcCrc or
    // CalcSignature with that path and known stat takes its bytes from there, once. A file whose
    // reads found anything but what they asked for is left out, to be read as usual (and to fail
    // as usual). A new batch replaces the last one; ForgetFilesAhead drops it.
    struct FileAhead {
        const char* path;
        uint64_t size;
    };
    // Most files of one batch.
    static constexpr uint32_t kAheadFiles = 16;
    static void ReadFilesAhead(const FileAhead* files, uint32_t count, uint32_t partialLength);
    static void ForgetFilesAhead();

    // After a failure or a stop: an errno value or a platform code (ECANCELED when stopped),
    // and "Cannot Read File (<text of the code>)". 0 and "" after success.
    uint32_t GetErrorCode() const { return m_errorCode; }
    const std::string& GetErrorText() const { return m_errorText; }
    // The file as it was opened by the last calculation (size, times, hard links, identity), or
    // the known stat it was given.
    const FileStat& GetFileStat() const { return m_stat; }

private:
    struct Span;
    struct AheadFile;
    SigResult Fail(uint32_t code);
    SigResult Stop();
    SigResult Begin(const FileStat* opened, uint64_t expectedSize);
    // This thread's files read ahead (kAheadFiles of them): the last batch, each taken once.
    static AheadFile* AheadFiles();
    template <class Calc>
    bool FromAhead(const char* path, const FileStat& known, SigResult* result, Calc calc);
    // The file read ahead on this thread under that path and stat, taken once; null when none.
    static const AheadFile* TakeAheadFile(const char* path, const FileStat& known, uint32_t partialLength);
    SigResult CrcFrom(ZOA_VirtualFile* file, const FileStat* opened, uint64_t expectedSize, uint32_t* crc);
    SigResult SignatureFrom(ZOA_VirtualFile* file, const FileStat* opened, uint64_t expectedSize,
                            uint32_t type, uint8_t* signature, uint32_t capacity, uint32_t* crc);
    // One read of a span: from the file, or from the bytes read ahead (data then points there).
    bool ReadAt(ZOA_VirtualFile* file, uint8_t* buffer, uint32_t want, uint64_t offset, const uint8_t** data,
                uint32_t* done, uint32_t* error);
    // Opens path for reading; a local file with known (when not null) takes it for its open stat.
    ZOA_VirtualFile* OpenFile(const char* path, uint32_t flags, const FileStat* known);
    SigResult CrcOf(const char* path, uint64_t expectedSize, const FileStat* known, uint32_t* crc);
    SigResult SignatureOf(const char* path, uint64_t expectedSize, const FileStat* known, uint32_t type,
                          uint8_t* signature, uint32_t capacity, uint32_t* crc);
    SigResult ReadSpan(ZOA_VirtualFile* file, Span& span);
    SigResult ReadSpanAhead(ZOA_VirtualFile* file, Span& span);
    // The checks of one block as it was read; Done when it may be handed to the sink.
    SigResult CheckBlock(Span& span, bool ok, uint32_t error, uint64_t want, uint64_t left, uint32_t done);
    bool StopRequested() const;

    ZOA_VirtualEvent* m_stopEvent;
    uint32_t m_partialLength;
    const AheadFile* m_ahead = nullptr; // the file being read from the bytes read ahead
    bool m_aheadMissed = false;         // a read asked for bytes that were not read ahead
    SigProgressCallback m_progress = nullptr;
    void* m_progressData = nullptr;
    uint32_t m_errorCode = 0;
    std::string m_errorText;
    FileStat m_stat;
    uint64_t m_progressDone = 0;
    uint64_t m_progressTotal = 0;
};

} // namespace norv
