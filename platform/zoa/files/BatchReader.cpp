#include "zoa/files/BatchReader.h"

#include "zoa/core/ZOA_Report.h"

#include <liburing.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <vector>

namespace norv {

namespace {

enum Step : uint64_t { kOpen = 0, kFirstRead = 1, kClose = kFirstRead + BatchReader::kMaxReads };
constexpr uint64_t kSteps = kClose + 1;

// Each submission is one chain a file: its open, its reads, its close.
constexpr unsigned kRingEntries = BatchReader::kMaxFiles * kSteps;

} // namespace

struct BatchReader::Ring {
    io_uring ring{};
    uint8_t* bytes[kMaxFiles] = {};
    // A ring that failed with requests in flight is never used again, nor is its memory freed:
    // the kernel may still write there.
    bool broken = false;

    ~Ring() {
        if (broken) return;
        io_uring_queue_exit(&ring);
        for (uint8_t* b : bytes)
            std::free(b);
    }
};

namespace {

// Rings outlive their threads: a worker's ring goes back here when the worker ends and serves the
// next one, so a run does not pay for making rings, nor unmap and map their queues again.
// Never destroyed: a thread may end after the process's static objects are gone.
std::mutex& FreeLock() {
    static auto* lock = new std::mutex;
    return *lock;
}
std::vector<BatchReader*>& FreeRings() {
    static auto* rings = new std::vector<BatchReader*>;
    return *rings;
}
std::atomic<bool> g_unavailable{false}; // the kernel refused io_uring once: it will again

} // namespace

BatchReader::~BatchReader() {
    delete m_ring;
}

BatchReader* BatchReader::ForThisThread() {
    struct Holder {
        BatchReader* reader = nullptr;
        bool tried = false;
        ~Holder() {
            if (!reader) return;
            if (reader->m_ring->broken) { // see Ring::broken
                delete reader;
                return;
            }
            std::lock_guard<std::mutex> hold(FreeLock());
            FreeRings().push_back(reader);
        }
    };
    thread_local Holder holder;
    if (holder.tried) return holder.reader && !holder.reader->m_ring->broken ? holder.reader : nullptr;
    holder.tried = true;
    {
        std::lock_guard<std::mutex> hold(FreeLock());
        if (!FreeRings().empty()) {
            holder.reader = FreeRings().back();
            FreeRings().pop_back();
            return holder.reader;
        }
    }
    if (g_unavailable.load(std::memory_order_relaxed)) return nullptr;
    auto ring = std::make_unique<Ring>();
    if (const int made = io_uring_queue_init(kRingEntries, &ring->ring, 0); made != 0) {
        ring->broken = true; // never made: nothing to end
        if (made == -ENOSYS || made == -EPERM || made == -EACCES || made == -EINVAL)
            g_unavailable.store(true, std::memory_order_relaxed);
        return nullptr;
    }
    // Slots of the files in flight, outside the process's table of descriptors.
    if (io_uring_register_files_sparse(&ring->ring, kMaxFiles) != 0) return nullptr;
    // A read that must wait for the disk goes to the kernel's worker of the thread: one, as one
    // thread reads. The limit holds for every thread that uses the ring. Kernels without it have
    // no such workers to bound.
    unsigned workers[2] = {1, 1};
    io_uring_register_iowq_max_workers(&ring->ring, workers);
    holder.reader = new BatchReader(ring.release());
    return holder.reader;
}

bool BatchReader::Run(File* files, uint32_t count) {
    if (m_ring->broken || count > kMaxFiles) return false;
    io_uring* ring = &m_ring->ring;
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t total = 0;
        for (uint32_t r = 0; r < files[i].readCount; ++r)
            total += files[i].reads[r].length;
        if (files[i].readCount > kMaxReads || total > kFileBytes || !files[i].path) return false;
        if (!m_ring->bytes[i] && !(m_ring->bytes[i] = static_cast<uint8_t*>(std::malloc(kFileBytes))))
            return false;
    }

    uint32_t prepared = 0;
    for (uint32_t i = 0; i < count; ++i) {
        File& f = files[i];
        const uint64_t tag = static_cast<uint64_t>(i) * kSteps;
        io_uring_sqe* sqe = io_uring_get_sqe(ring);
        // The flags of ZOA_LocalFile's read-only open; a slot's descriptor is never inherited.
        io_uring_prep_openat_direct(sqe, AT_FDCWD, f.path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW, 0,
                                    i);
        // A failed open cancels the rest of its chain; a failed or short read does not, so the
        // close always runs once the open did.
        sqe->flags |= IOSQE_IO_LINK;
        io_uring_sqe_set_data64(sqe, tag + kOpen);
        uint8_t* at = m_ring->bytes[i];
        for (uint32_t r = 0; r < f.readCount; ++r) {
            sqe = io_uring_get_sqe(ring);
            f.reads[r].data = at;
            io_uring_prep_read(sqe, static_cast<int>(i), at, f.reads[r].length, f.reads[r].offset);
            sqe->flags |= IOSQE_FIXED_FILE | IOSQE_IO_HARDLINK;
            io_uring_sqe_set_data64(sqe, tag + kFirstRead + r);
            at += f.reads[r].length;
        }
        sqe = io_uring_get_sqe(ring);
        io_uring_prep_close_direct(sqe, i);
        io_uring_sqe_set_data64(sqe, tag + kClose);
        prepared += 2 + f.readCount;
    }

    uint32_t submitted = 0;
    for (uint32_t tries = 0; submitted < prepared;) {
        const int r = io_uring_submit(ring);
        if (r > 0) {
            submitted += static_cast<uint32_t>(r);
        } else if (!((r == -EINTR || r == -EAGAIN || r == -EBUSY) && ++tries < 100)) {
            break;
        }
    }
    for (uint32_t seen = 0; seen < submitted;) {
        io_uring_cqe* cqe = nullptr;
        const int r = io_uring_wait_cqe(ring, &cqe);
        if (r == -EINTR || r == -EAGAIN) continue;
        if (r < 0) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "BatchReader: io_uring wait failed (%s); reads go on without it",
                       std::strerror(-r));
            m_ring->broken = true;
            return false;
        }
        const uint64_t tag = io_uring_cqe_get_data64(cqe);
        const uint32_t i = static_cast<uint32_t>(tag / kSteps);
        const uint64_t step = tag % kSteps;
        if (i < count) {
            if (step == kOpen)
                files[i].openResult = cqe->res;
            else if (step < kClose)
                files[i].reads[step - kFirstRead].result = cqe->res;
        }
        io_uring_cqe_seen(ring, cqe);
        ++seen;
    }
    if (submitted < prepared) {
        // What was not taken stays in the submission queue: the ring cannot serve again.
        ZOA_REPORT(ZOA_LEVEL_ERROR, "BatchReader: io_uring took %u of %u requests; reads go on without it",
                   submitted, prepared);
        m_ring->broken = true;
        return false;
    }
    return true;
}

} // namespace norv
