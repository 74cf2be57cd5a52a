// The many-size pool: buffers of up to 2048 bytes cut from 32 KB pages, in 256 size classes of 8
// bytes each; a buffer given back goes to the list of its class and is handed out again before the
// page is cut further. The whole pool is emptied by ClearAll or Reset. No locking inside.
#pragma once

#include "zoa/core/ZOA_MemPool.h"

#include <vector>

class ZOA_MemPool2 : public ZOA_MemPool {
public:
    static constexpr uint32_t ClassCount = 256;
    static constexpr uint32_t MaxLength = ClassCount * 8;
    static constexpr uint32_t PageLength = 32768;

    ZOA_MemPool2() { m_valid = 1; }
    ~ZOA_MemPool2() override { ClearAll(); }
    ZOA_MemPool2(const ZOA_MemPool2&) = delete;
    ZOA_MemPool2& operator=(const ZOA_MemPool2&) = delete;

    int Init() override { return Reset(); }
    int ClearAll() override;
    int Reset() override { return ClearAll(); }
    // A buffer of length bytes (1 to 2048, 8-byte aligned), or null.
    unsigned char* AllocBuffer(uint32_t length) override;
    // Gives a buffer of this pool back to the list of its size class; 0 for null.
    int ReleaseBuffer(void* buffer) override;
    uint64_t GetAllocatedLength() override { return m_allocated; }
    uint32_t GetPageCount() const { return static_cast<uint32_t>(m_pages.size()); }
    uint32_t GetAllocCount() const { return m_allocCount; }
    uint32_t GetReuseCount() const { return m_reuseCount; }
    // The size classes that hold released buffers, and those buffers in all. 1.
    int GetReleasedCounts(uint32_t* lists, uint32_t* blocks) const;

private:
    // Each buffer is preceded by an 8-byte header: its size class and a mark of this pool's
    // buffers. A released buffer's first 8 bytes point to the next one of its list.
    struct Header {
        uint32_t sizeClass;
        uint32_t mark;
    };
    static constexpr uint32_t Mark = 0x4D503221;

    std::vector<unsigned char*> m_pages;
    uint32_t m_pageUsed = PageLength;
    unsigned char* m_released[ClassCount] = {};
    uint64_t m_allocated = 0;
    uint32_t m_allocCount = 0;
    uint32_t m_reuseCount = 0;
};
