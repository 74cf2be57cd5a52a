// The single-size page pool: buffers are cut one after the other from 32 KB pages; single buffers
// are never given back, the whole pool is emptied by ClearAll or Reset.
//
// Every buffer starts 8-byte aligned: a request takes its length rounded up to a multiple of 8
// from the page (so records of any field type can live in it), while GetAllocatedLength counts the
// lengths asked for. A request of up to 32768 bytes fits one page; longer ones are refused.
// No locking inside: a pool shared by threads is guarded by its owner.
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_MemPool.h"
#include "zoa/core/ZOA_Report.h"

#include <cstddef>

inline constexpr uint32_t ZOA_MEM_PAGE_DATA = 32768;

// One page on the process heap: 32780 bytes, the data first (malloc'ed, so 8-byte aligned).
struct tagZOA_VORM_MEM_PAGE {
    unsigned char data[ZOA_MEM_PAGE_DATA];
    uint32_t pageId; // the page list's id of the page
    uint32_t used;   // data bytes handed out (including alignment)
    uint32_t free;   // data bytes left
};
static_assert(sizeof(tagZOA_VORM_MEM_PAGE) == 32780);
static_assert(alignof(std::max_align_t) >= alignof(uint64_t));

class ZOA_MemPool1 : public ZOA_MemPool {
public:
    ZOA_MemPool1();
    ~ZOA_MemPool1() override;

    // Init and Reset: keep the first page (empty) and free the others, making a page when there is
    // none; 1, or 0 when the page cannot be allocated. ClearAll frees every page; returns 1.
    int Init() override;
    int ClearAll() override;
    int Reset() override;

    unsigned char* AllocBuffer(uint32_t length) override {
        if (length > ZOA_MEM_PAGE_DATA) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_MemPool1: Unsupported buffer length - %ld",
                       static_cast<long>(length));
            return nullptr;
        }
        uint32_t taken = (length + 7u) & ~7u;
        if (!m_current || m_current->free < taken) {
            if (!AddPage()) return nullptr;
        }
        unsigned char* buffer = m_current->data + m_current->used;
        m_allocated += length;
        m_current->used += taken;
        m_current->free -= taken;
        return buffer;
    }
    // Single buffers are not given back: 0.
    int ReleaseBuffer(void*) override { return 0; }
    uint64_t GetAllocatedLength() override { return m_allocated; }
    uint32_t GetPageCount() const { return m_pages.Count(); }

private:
    int AddPage();
    static void FreePage(tagZOA_VORM_MEM_PAGE* page);

    ZOA_List<tagZOA_VORM_MEM_PAGE*> m_pages;
    tagZOA_VORM_MEM_PAGE* m_current = nullptr;
    uint64_t m_allocated = 0;
};
