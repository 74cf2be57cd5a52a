// One stage of the search pipeline (size, partial CRC, signature) and what went through it: the
// files that came in, the files that went on (out of the signature stage: into a duplicate set)
// and the bytes read for it. The engine's search thread counts; any thread may read.
#pragma once

#include <atomic>
#include <cstdint>

namespace norv {

class DupStage {
public:
    // Relaxed: one writer, and readers only want figures, not an order with other memory.
    void AddIn() { m_filesIn.fetch_add(1, std::memory_order_relaxed); }
    void AddOut(uint64_t files = 1) { m_filesOut.fetch_add(files, std::memory_order_relaxed); }
    void AddBytes(uint64_t bytes) { m_bytesRead.fetch_add(bytes, std::memory_order_relaxed); }
    void Clear() {
        m_filesIn.store(0, std::memory_order_relaxed);
        m_filesOut.store(0, std::memory_order_relaxed);
        m_bytesRead.store(0, std::memory_order_relaxed);
    }

    uint64_t GetFilesIn() const { return m_filesIn.load(std::memory_order_relaxed); }
    uint64_t GetFilesOut() const { return m_filesOut.load(std::memory_order_relaxed); }
    uint64_t GetBytesRead() const { return m_bytesRead.load(std::memory_order_relaxed); }

private:
    std::atomic<uint64_t> m_filesIn{0};
    std::atomic<uint64_t> m_filesOut{0};
    std::atomic<uint64_t> m_bytesRead{0};
};

} // namespace norv
