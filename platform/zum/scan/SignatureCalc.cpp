#include "zum/scan/SignatureCalc.h"

#include "zoa/files/BatchReader.h"
#include "zoa/files/ZOA_LocalFile.h"
#include "zoa/threads/ZOA_VirtualEvent.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace norv {

namespace {

// Digests are fetched once: an implicit fetch on every init costs more than hashing a small file.
const EVP_MD* SignatureDigest(uint32_t type) {
    struct Entry {
        uint32_t type;
        const char* fetchName;
        const EVP_MD* (*legacy)();
    };
    static const std::array<const EVP_MD*, 8> digests = [] {
        const Entry entries[] = {
            {ZOA_SIGNATURE_SHA256, "SHA256", EVP_sha256},
            {ZOA_SIGNATURE_SHA1, "SHA1", EVP_sha1},
            {ZOA_SIGNATURE_MD5, "MD5", EVP_md5},
            {ZOA_SIGNATURE_BLAKE2S, "BLAKE2S-256", EVP_blake2s256},
            {ZOA_SIGNATURE_BLAKE2B, "BLAKE2B-512", EVP_blake2b512},
            {ZOA_SIGNATURE_SHA512, "SHA512", EVP_sha512},
        };
        std::array<const EVP_MD*, 8> table{};
        for (const Entry& e : entries) {
            const EVP_MD* md = EVP_MD_fetch(nullptr, e.fetchName, nullptr);
            table[e.type] = md ? md : e.legacy();
        }
        return table;
    }();
    return type < digests.size() ? digests[type] : nullptr;
}

// The read buffer and digest context of the calling thread, made on first use.
struct SigThreadScratch {
    std::unique_ptr<uint8_t, decltype(&std::free)> buffer{nullptr, &std::free};
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context{nullptr, &EVP_MD_CTX_free};

    bool Ready() {
        if (!buffer)
            buffer.reset(static_cast<uint8_t*>(std::aligned_alloc(4096, SignatureCalc::kReadChunk + 4096)));
        if (!context) context.reset(EVP_MD_CTX_new());
        return buffer && context;
    }
};

SigThreadScratch& SigScratch() {
    thread_local SigThreadScratch scratch;
    return scratch;
}

// Adds the part of a block at offset that lies in the partial range to the CRC.
void FeedPartialCrc(uLong* crc, const PartialCrcRange& range, uint64_t offset, const uint8_t* data,
                    size_t length) {
    const uint64_t end = offset + length;
    auto take = [&](uint64_t from, uint64_t to) {
        const uint64_t a = std::max(from, offset);
        const uint64_t b = std::min(to, end);
        if (a < b) *crc = crc32_z(*crc, data + (a - offset), static_cast<size_t>(b - a));
    };
    take(0, range.headEnd);
    take(range.tailStart, range.size);
}

uint32_t FinishPartialCrc(uLong crc) {
    return crc == 0 ? 1u : static_cast<uint32_t>(crc);
}

struct SigFileCloser {
    void operator()(ZOA_VirtualFile* file) const {
        file->Close(nullptr);
        file->Destroy();
    }
};

} // namespace

PartialCrcRange MakePartialCrcRange(uint64_t size, uint32_t partialLength) {
    if (size <= 2 * static_cast<uint64_t>(partialLength)) return {size, size, size};
    return {partialLength, size - partialLength, size};
}

std::string SignatureHex(const uint8_t* bytes, uint32_t length) {
    static const char digits[] = "0123456789abcdef";
    std::string text(static_cast<size_t>(length) * 2, '0');
    for (uint32_t i = 0; i < length; ++i) {
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 0xF];
    }
    return text;
}

// One run of bytes [from, to) handed block by block to a sink.
struct SignatureCalc::Span {
    uint64_t from;
    uint64_t to;
    void (*sink)(void* context, uint64_t offset, const uint8_t* data, size_t length);
    void* context;
    uint32_t reads = 0;
    bool endConfirmed = false; // a read past `to` found the end of the file there
};

// A file whose reads were made ahead, all as asked: its reads in the order CalcCrc makes them (for a
// small file, the one read that CalcSignature makes too), each with its bytes.
struct SignatureCalc::AheadFile {
    std::string path;
    uint64_t size = 0;
    uint32_t partialLength = 0;
    BatchReader::Read reads[BatchReader::kMaxReads];
    uint32_t readCount = 0;
    bool ready = false;
};

static_assert(SignatureCalc::kAheadFiles == BatchReader::kMaxFiles);

SignatureCalc::AheadFile* SignatureCalc::AheadFiles() {
    thread_local std::array<AheadFile, kAheadFiles> files;
    return files.data();
}

void SignatureCalc::ForgetFilesAhead() {
    AheadFile* ahead = AheadFiles();
    for (uint32_t i = 0; i < kAheadFiles; ++i)
        ahead[i].ready = false;
}

// The reads that CalcCrc makes of a file of that size, one per span as long as the span fits one
// read: the whole file, with the probe past its end, or the head and the tail with that probe.
// False for files whose reads are longer than a batch takes (they are read as usual).
static bool PlanCrcReads(uint64_t size, uint32_t partialLength, BatchReader::Read* reads, uint32_t* count) {
    const PartialCrcRange range = MakePartialCrcRange(size, partialLength);
    if (size == 0) return false;
    if (range.headEnd == range.tailStart || size <= SignatureCalc::kWholeCrcRead) {
        if (size + 1 > std::min<uint64_t>(BatchReader::kFileBytes, SignatureCalc::kReadChunk)) return false;
        reads[0] = {0, static_cast<uint32_t>(size + 1), 0};
        *count = 1;
        return true;
    }
    if (partialLength * 2ull + 1 > std::min<uint64_t>(BatchReader::kFileBytes, SignatureCalc::kReadChunk))
        return false;
    reads[0] = {0, partialLength, 0};
    reads[1] = {range.tailStart, partialLength + 1, 0};
    *count = 2;
    return true;
}

void SignatureCalc::ReadFilesAhead(const FileAhead* files, uint32_t count, uint32_t partialLength) {
    AheadFile* ahead = AheadFiles();
    ForgetFilesAhead();
    BatchReader* reader = count ? BatchReader::ForThisThread() : nullptr;
    if (!reader) return;
    BatchReader::File batch[BatchReader::kMaxFiles];
    uint32_t planned = 0;
    for (uint32_t i = 0; i < count && planned < BatchReader::kMaxFiles; ++i) {
        BatchReader::File& f = batch[planned];
        if (!files[i].path || !PlanCrcReads(files[i].size, partialLength, f.reads, &f.readCount)) continue;
        f.path = files[i].path;
        AheadFile& a = ahead[planned];
        a.path = files[i].path;
        a.size = files[i].size;
        ++planned;
    }
    if (planned == 0 || !reader->Run(batch, planned)) return;
    for (uint32_t i = 0; i < planned; ++i) {
        const BatchReader::File& f = batch[i];
        AheadFile& a = ahead[i];
        // Only what reads exactly as the scan saw it is kept: every span whole, and the file's end
        // where its size says. Anything else is read again the usual way, which says what it is.
        bool asAsked = f.openResult == 0;
        for (uint32_t r = 0; r < f.readCount && asAsked; ++r) {
            const bool probe = f.reads[r].offset + f.reads[r].length > a.size;
            const uint32_t expected = f.reads[r].length - (probe ? 1 : 0);
            asAsked = f.reads[r].result >= 0 && static_cast<uint32_t>(f.reads[r].result) == expected;
        }
        if (!asAsked) continue;
        a.partialLength = partialLength;
        a.readCount = f.readCount;
        std::copy(f.reads, f.reads + f.readCount, a.reads);
        a.ready = true;
    }
}

const SignatureCalc::AheadFile* SignatureCalc::TakeAheadFile(const char* path, const FileStat& known,
                                                             uint32_t partialLength) {
    AheadFile* ahead = AheadFiles();
    for (uint32_t i = 0; i < kAheadFiles; ++i) {
        AheadFile& a = ahead[i];
        if (a.ready && a.size == known.size && a.partialLength == partialLength && a.path == path) {
            a.ready = false;
            return &a;
        }
    }
    return nullptr;
}

// Runs calc over the bytes read ahead for the file, if there are any and they serve every read it
// makes: true, with its result.
template <class Calc>
bool SignatureCalc::FromAhead(const char* path, const FileStat& known, SigResult* result, Calc calc) {
    if ((m_ahead = TakeAheadFile(path, known, m_partialLength)) == nullptr) return false;
    *result = calc();
    m_ahead = nullptr;
    const bool served = !m_aheadMissed;
    m_aheadMissed = false;
    return served;
}

// A read of the file read ahead must be one it made: the same place and length.
bool SignatureCalc::ReadAt(ZOA_VirtualFile* file, uint8_t* buffer, uint32_t want, uint64_t offset,
                           const uint8_t** data, uint32_t* done, uint32_t* error) {
    if (!m_ahead) return file->ReadAt(buffer, want, offset, done, error) != 0;
    for (uint32_t r = 0; r < m_ahead->readCount; ++r) {
        const BatchReader::Read& read = m_ahead->reads[r];
        if (read.offset == offset && read.length == want) {
            *data = read.data;
            *done = static_cast<uint32_t>(read.result);
            return true;
        }
    }
    m_aheadMissed = true;
    *error = ZOA_ERR_FILE_IO;
    return false;
}

SignatureCalc::SignatureCalc(ZOA_VirtualEvent* stopEvent, uint32_t partialLength)
    : m_stopEvent(stopEvent), m_partialLength(partialLength) {}

bool SignatureCalc::StopRequested() const {
    return m_stopEvent && m_stopEvent->Wait(0) == ZOA_WAIT_SIGNALED;
}

SigResult SignatureCalc::Fail(uint32_t code) {
    m_errorCode = code;
    m_errorText = "Cannot Read File (" + FileErrorText(code) + ")";
    return SigResult::Failed;
}

SigResult SignatureCalc::Stop() {
    Fail(ECANCELED);
    return SigResult::Stopped;
}

SigResult SignatureCalc::Begin(const FileStat* opened, uint64_t expectedSize) {
    m_errorCode = 0;
    m_errorText.clear();
    m_progressDone = 0;
    m_progressTotal = 0;
    if (!opened) return Fail(EBADF);
    m_stat = *opened;
    if (expectedSize != kAnySize && m_stat.size != expectedSize) return Fail(ZOA_ERR_FILE_SIZE_CHANGED);
    if (!SigScratch().Ready()) return Fail(ENOMEM);
    return SigResult::Done;
}

// Reads the span in blocks, each block in reads of at most kReadChunk bytes (a small buffer per
// thread, the same block steps for the progress callback and the stop). When the span ends at the
// end of the file and its last read has room, one byte more is asked for: getting it means the
// file grew, and getting exactly the span's bytes confirms the end without another system call.
SigResult SignatureCalc::CheckBlock(Span& span, bool ok, uint32_t error, uint64_t want, uint64_t left,
                                    uint32_t done) {
    if (!ok) return Fail(error ? error : ZOA_ERR_FILE_IO);
    ++span.reads;
    if (done > left || done < std::min<uint64_t>(want, left)) return Fail(ZOA_ERR_FILE_CHANGED);
    return SigResult::Done;
}

SigResult SignatureCalc::ReadSpan(ZOA_VirtualFile* file, Span& span) {
    // A long span of a local file: reading the next block while this one is hashed hides the
    // copy out of the page cache (or the disk's wait) behind the hashing. Other back-ends keep
    // one reader per file.
    if (span.to - span.from >= kOverlapSpan && dynamic_cast<ZOA_LocalFile*>(file))
        return ReadSpanAhead(file, span);
    uint8_t* buffer = SigScratch().buffer.get();
    const bool spanEndsFile = span.to == m_stat.size;
    for (uint64_t offset = span.from; offset < span.to || (spanEndsFile && span.reads == 0);) {
        if (StopRequested()) return Stop();
        const uint64_t remaining = span.to - offset;
        const bool lastBlock = spanEndsFile && remaining < kBlockSize;
        const uint64_t blockBytes = lastBlock ? remaining : std::min<uint64_t>(remaining, kBlockSize);
        uint64_t got = 0;
        do {
            const uint64_t left = blockBytes - got;
            const bool probe = lastBlock && left <= kReadChunk;
            const uint32_t want = probe ? static_cast<uint32_t>(left + 1)
                                        : static_cast<uint32_t>(std::min<uint64_t>(left, kReadChunk));
            uint32_t done = 0;
            uint32_t error = 0;
            const uint8_t* data = buffer;
            const bool ok = ReadAt(file, buffer, want, offset + got, &data, &done, &error);
            if (SigResult r = CheckBlock(span, ok, error, want, left, done); r != SigResult::Done) return r;
            span.endConfirmed = probe;
            span.sink(span.context, offset + got, data, done);
            got += done;
        } while (got < blockBytes);
        offset += got;
        m_progressDone += got;
        if (m_progress && !m_progress(m_progressDone, m_progressTotal, m_progressData)) return Stop();
        if (remaining == 0) break;
    }
    return SigResult::Done;
}

// The same blocks, checks, stops and progress as ReadSpan, with the reads on a second thread that
// fills one buffer while the caller hashes the other. Used for spans of at least kOverlapSpan
// bytes, so the span is never empty and a thread per file costs nothing that shows.
SigResult SignatureCalc::ReadSpanAhead(ZOA_VirtualFile* file, Span& span) {
    constexpr uint32_t kSlots = 2;
    constexpr size_t kSlotBytes = kBlockSize + 4096; // a block and the probe past its end
    std::unique_ptr<uint8_t, decltype(&std::free)> memory(
        static_cast<uint8_t*>(std::aligned_alloc(4096, kSlots * kSlotBytes)), &std::free);
    if (!memory) return Fail(ENOMEM);
    struct Block {
        uint64_t want = 0;
        uint64_t left = 0;
        uint32_t done = 0;
        uint32_t error = 0;
        bool ok = false;
        bool probe = false;
    } blocks[kSlots];
    const bool spanEndsFile = span.to == m_stat.size;
    const uint64_t count = (span.to - span.from + kBlockSize - 1) / kBlockSize;
    std::mutex lock;
    std::condition_variable changed;
    uint64_t filled = 0;   // blocks read
    uint64_t consumed = 0; // blocks hashed, their slot free again
    bool quit = false;

    std::thread reader([&] {
        for (uint64_t n = 0; n < count; ++n) {
            {
                std::unique_lock<std::mutex> lk(lock);
                changed.wait(lk, [&] { return quit || n - consumed < kSlots; });
                if (quit) return;
            }
            Block& b = blocks[n % kSlots];
            const uint64_t offset = span.from + n * kBlockSize;
            b.left = std::min<uint64_t>(kBlockSize, span.to - offset);
            b.probe = spanEndsFile && n + 1 == count;
            b.want = b.left + (b.probe ? 1 : 0);
            b.done = 0;
            b.error = 0;
            b.ok = file->ReadAt(memory.get() + (n % kSlots) * kSlotBytes, static_cast<uint32_t>(b.want),
                                offset, &b.done, &b.error) != 0;
            {
                std::lock_guard<std::mutex> lk(lock);
                ++filled;
            }
            changed.notify_all();
            if (!b.ok) return;
        }
    });

    SigResult result = SigResult::Done;
    for (uint64_t n = 0; n < count && result == SigResult::Done; ++n) {
        if (StopRequested()) {
            result = Stop();
            break;
        }
        {
            std::unique_lock<std::mutex> lk(lock);
            changed.wait(lk, [&] { return filled > n; });
        }
        const Block& b = blocks[n % kSlots];
        result = CheckBlock(span, b.ok, b.error, b.want, b.left, b.done);
        if (result != SigResult::Done) break;
        span.endConfirmed = b.probe;
        span.sink(span.context, span.from + n * kBlockSize, memory.get() + (n % kSlots) * kSlotBytes, b.done);
        m_progressDone += b.done;
        if (m_progress && !m_progress(m_progressDone, m_progressTotal, m_progressData)) result = Stop();
        {
            std::lock_guard<std::mutex> lk(lock);
            ++consumed;
        }
        changed.notify_all();
    }
    {
        std::lock_guard<std::mutex> lk(lock);
        quit = true;
    }
    changed.notify_all();
    reader.join();
    return result;
}

SigResult SignatureCalc::CalcCrc(ZOA_VirtualFile* file, uint64_t expectedSize, uint32_t* crc) {
    return CrcFrom(file, file ? file->GetOpenStat() : nullptr, expectedSize, crc);
}

SigResult SignatureCalc::CrcFrom(ZOA_VirtualFile* file, const FileStat* opened, uint64_t expectedSize,
                                 uint32_t* crc) {
    if (SigResult r = Begin(opened, expectedSize); r != SigResult::Done) return r;
    const PartialCrcRange range = MakePartialCrcRange(m_stat.size, m_partialLength);
    m_progressTotal = range.headEnd + (range.size - range.tailStart);
    uLong value = crc32_z(0, nullptr, 0);
    if (range.headEnd < range.tailStart && range.size <= kWholeCrcRead) {
        // A small file is read whole in one call: a second system call costs more than the bytes
        // between its head and its tail.
        struct Whole {
            uLong crc;
            PartialCrcRange range;
        } whole{value, range};
        m_progressTotal = range.size;
        Span all{0, range.size,
                 [](void* context, uint64_t offset, const uint8_t* data, size_t length) {
                     Whole* w = static_cast<Whole*>(context);
                     FeedPartialCrc(&w->crc, w->range, offset, data, length);
                 },
                 &whole};
        if (SigResult r = ReadSpan(file, all); r != SigResult::Done) return r;
        if (crc) *crc = FinishPartialCrc(whole.crc);
        return SigResult::Done;
    }
    auto sink = [](void* context, uint64_t, const uint8_t* data, size_t length) {
        uLong* c = static_cast<uLong*>(context);
        *c = crc32_z(*c, data, length);
    };
    Span head{0, range.headEnd, sink, &value};
    if (SigResult r = ReadSpan(file, head); r != SigResult::Done) return r;
    if (range.tailStart < range.size) {
        Span tail{range.tailStart, range.size, sink, &value};
        if (SigResult r = ReadSpan(file, tail); r != SigResult::Done) return r;
    }
    if (crc) *crc = FinishPartialCrc(value);
    return SigResult::Done;
}

SigResult SignatureCalc::CalcSignature(ZOA_VirtualFile* file, uint64_t expectedSize, uint32_t type,
                                       uint8_t* signature, uint32_t capacity, uint32_t* crc) {
    return SignatureFrom(file, file ? file->GetOpenStat() : nullptr, expectedSize, type, signature, capacity,
                         crc);
}

SigResult SignatureCalc::SignatureFrom(ZOA_VirtualFile* file, const FileStat* opened, uint64_t expectedSize,
                                       uint32_t type, uint8_t* signature, uint32_t capacity, uint32_t* crc) {
    const SignatureTypeInfo* info = FindSignatureType(type);
    const EVP_MD* md = SignatureDigest(type);
    if (!info || !md || !signature || capacity < info->length) return Fail(EINVAL);
    if (SigResult r = Begin(opened, expectedSize); r != SigResult::Done) return r;
    EVP_MD_CTX* context = SigScratch().context.get();
    if (!EVP_DigestInit_ex2(context, md, nullptr)) return Fail(ZOA_ERR_FILE_OPERATION);

    struct Feed {
        EVP_MD_CTX* context;
        PartialCrcRange range;
        uLong crc;
        bool wantCrc;
        bool ok;
    } feed{context, MakePartialCrcRange(m_stat.size, m_partialLength), crc32_z(0, nullptr, 0), crc != nullptr,
           true};
    auto sink = [](void* context, uint64_t offset, const uint8_t* data, size_t length) {
        Feed* f = static_cast<Feed*>(context);
        if (!EVP_DigestUpdate(f->context, data, length)) f->ok = false;
        if (f->wantCrc) FeedPartialCrc(&f->crc, f->range, offset, data, length);
    };
    m_progressTotal = m_stat.size;
    Span all{0, m_stat.size, sink, &feed};
    if (SigResult r = ReadSpan(file, all); r != SigResult::Done) return r;
    if (!feed.ok) return Fail(ZOA_ERR_FILE_OPERATION);

    // Several reads, or one that could not look past the end: compare with the file as opened.
    if (all.reads > 1 || !all.endConfirmed) {
        if (!file) { // read ahead: it has no file to look at
            m_aheadMissed = true;
            return Fail(ZOA_ERR_FILE_IO);
        }
        FileStat now;
        uint32_t error = 0;
        if (!file->GetStat(&now, &error)) return Fail(error ? error : ZOA_ERR_FILE_IO);
        if (now.size != m_stat.size || now.modificationTime != m_stat.modificationTime)
            return Fail(ZOA_ERR_FILE_CHANGED);
    }
    unsigned int length = 0;
    if (!EVP_DigestFinal_ex(context, signature, &length) || length != info->length)
        return Fail(ZOA_ERR_FILE_OPERATION);
    if (crc) *crc = FinishPartialCrc(feed.crc);
    return SigResult::Done;
}

// The open as ZOA_CreateFile makes it; failures leave their code in m_errorCode.
ZOA_VirtualFile* SignatureCalc::OpenFile(const char* path, uint32_t flags, const FileStat* known) {
    uint32_t error = 0;
    ZOA_VirtualFile* file = nullptr;
    if (!known) {
        file = ZOA_CreateFile(path, flags, &error);
    } else if ((file = ZOA_CreateFileFor(path)) != nullptr) {
        auto* local = dynamic_cast<ZOA_LocalFile*>(file);
        if (!(local ? local->Open(path, flags, *known, &error) : file->Open(path, flags, &error))) {
            file->Destroy();
            file = nullptr;
        }
    } else {
        error = ZOA_ERR_NO_FILE_OBJECT;
    }
    if (!file) Fail(error ? error : ZOA_ERR_NO_FILE_OBJECT);
    return file;
}

SigResult SignatureCalc::CrcOf(const char* path, uint64_t expectedSize, const FileStat* known,
                               uint32_t* crc) {
    if (StopRequested()) return Stop();
    SigResult r = SigResult::Failed;
    if (known && FromAhead(path, *known, &r, [&] { return CrcFrom(nullptr, known, expectedSize, crc); }))
        return r;
    std::unique_ptr<ZOA_VirtualFile, SigFileCloser> file(
        OpenFile(path, ZOA_FILE_MODE_IDENTIFY | ZOA_FILE_NOFOLLOW, known));
    if (!file) return SigResult::Failed;
    return CalcCrc(file.get(), expectedSize, crc);
}

SigResult SignatureCalc::SignatureOf(const char* path, uint64_t expectedSize, const FileStat* known,
                                     uint32_t type, uint8_t* signature, uint32_t capacity, uint32_t* crc) {
    const SignatureTypeInfo* info = FindSignatureType(type);
    if (!info || !signature || capacity < info->length) return Fail(EINVAL);
    if (StopRequested()) return Stop();
    SigResult r = SigResult::Failed;
    if (known && expectedSize <= kWholeCrcRead && FromAhead(path, *known, &r, [&] {
            return SignatureFrom(nullptr, known, expectedSize, type, signature, capacity, crc);
        }))
        return r;
    // A read-ahead hint is a system call of its own: worth it only for files of many blocks.
    uint32_t flags = ZOA_FILE_MODE_IDENTIFY | ZOA_FILE_NOFOLLOW;
    if (expectedSize != kAnySize && expectedSize > 4ull * kBlockSize) flags |= ZOA_FILE_SEQUENTIAL;
    std::unique_ptr<ZOA_VirtualFile, SigFileCloser> file(OpenFile(path, flags, known));
    if (!file) return SigResult::Failed;
    return CalcSignature(file.get(), expectedSize, type, signature, capacity, crc);
}

SigResult SignatureCalc::CalcCrc(const char* path, uint64_t expectedSize, uint32_t* crc) {
    return CrcOf(path, expectedSize, nullptr, crc);
}

SigResult SignatureCalc::CalcSignature(const char* path, uint64_t expectedSize, uint32_t type,
                                       uint8_t* signature, uint32_t capacity, uint32_t* crc) {
    return SignatureOf(path, expectedSize, nullptr, type, signature, capacity, crc);
}

SigResult SignatureCalc::CalcCrc(const char* path, const FileStat& known, uint32_t* crc) {
    return CrcOf(path, known.size, &known, crc);
}

SigResult SignatureCalc::CalcSignature(const char* path, const FileStat& known, uint32_t type,
                                       uint8_t* signature, uint32_t capacity, uint32_t* crc) {
    return SignatureOf(path, known.size, &known, type, signature, capacity, crc);
}

} // namespace norv
