/*
 * Hands out small buffers, each behind a header that records its size class, so ReleaseBuffer
 * needs no length. Released buffers form a linked list per class, threaded through their own first
 * bytes, and AllocBuffer looks there before it cuts the current page. ClearAll must reset those
 * lists along with the pages, as they point into them.
 */
#include "zoa/core/ZOA_MemPool2.h"

#include "zoa/core/ZOA_Report.h"

#include <cstdlib>
#include <cstring>

int ZOA_MemPool2::ClearAll() {
    for (unsigned char* page : m_pages)
        std::free(page);
    m_pages.clear();
    // A full page count makes the next AllocBuffer fetch a page before it touches m_pages.back().
    m_pageUsed = PageLength;
    std::memset(m_released, 0, sizeof m_released);
    m_allocated = 0;
    m_allocCount = 0;
    m_reuseCount = 0;
    return 1;
}

unsigned char* ZOA_MemPool2::AllocBuffer(uint32_t length) {
    if (length == 0 || length > MaxLength) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_MemPool2: Unsupported buffer length - %ld",
                   static_cast<long>(length));
        return nullptr;
    }
    // Lengths 1 to 8 give class 0, 9 to 16 class 1, and 2048 gives class 255, the last one.
    const uint32_t sizeClass = (length - 1) / 8;
    unsigned char*& head = m_released[sizeClass];
    if (head) {
        unsigned char* buffer = head;
        // The header in front is still right for this class, so only the list head moves on.
        std::memcpy(&head, buffer, sizeof head);
        m_allocated += length;
        ++m_reuseCount;
        return buffer;
    }
    // A length of 20 is class 2 and takes 8 + 24 = 32 bytes, which keeps the next block 8-byte
    // aligned.
    const uint32_t taken = sizeof(Header) + (sizeClass + 1) * 8;
    if (m_pageUsed + taken > PageLength) {
        auto* page = static_cast<unsigned char*>(std::malloc(PageLength));
        if (!page) return nullptr;
        m_pages.push_back(page);
        m_pageUsed = 0;
    }
    unsigned char* block = m_pages.back() + m_pageUsed;
    m_pageUsed += taken;
    const Header header{sizeClass, Mark};
    std::memcpy(block, &header, sizeof header);
    m_allocated += length;
    ++m_allocCount;
    return block + sizeof(Header);
}

int ZOA_MemPool2::ReleaseBuffer(void* buffer) {
    if (!buffer) return 0;
    auto* data = static_cast<unsigned char*>(buffer);
    Header header{};
    std::memcpy(&header, data - sizeof header, sizeof header);
    if (header.mark != Mark || header.sizeClass >= ClassCount) return 0;
    std::memcpy(data, &m_released[header.sizeClass], sizeof(unsigned char*));
    m_released[header.sizeClass] = data;
    return 1;
}

int ZOA_MemPool2::GetReleasedCounts(uint32_t* lists, uint32_t* blocks) const {
    uint32_t listCount = 0;
    uint32_t blockCount = 0;
    for (unsigned char* head : m_released) {
        if (!head) continue;
        ++listCount;
        for (unsigned char* block = head; block;) {
            ++blockCount;
            std::memcpy(&block, block, sizeof block);
        }
    }
    if (lists) *lists = listCount;
    if (blocks) *blocks = blockCount;
    return 1;
}
