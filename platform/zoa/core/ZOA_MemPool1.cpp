/*
 * Obtains and frees the 32 KB pages that the inline AllocBuffer cuts its buffers from. AddPage
 * lists a new page and makes it current, so the rest of the page before stays unused. ClearAll
 * drops all pages, while Reset keeps the first, so the next buffers need no malloc.
 */
#include "zoa/core/ZOA_MemPool1.h"

#include <cstdlib>

ZOA_MemPool1::ZOA_MemPool1() {
    m_valid = 1;
}

ZOA_MemPool1::~ZOA_MemPool1() {
    ClearAll();
}

void ZOA_MemPool1::FreePage(tagZOA_VORM_MEM_PAGE* page) {
    std::free(page);
}

int ZOA_MemPool1::AddPage() {
    auto* page = static_cast<tagZOA_VORM_MEM_PAGE*>(std::malloc(sizeof(tagZOA_VORM_MEM_PAGE)));
    if (!page) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot alloc %ld bytes of memory",
                   static_cast<long>(sizeof(tagZOA_VORM_MEM_PAGE)));
        return 0;
    }
    page->free = ZOA_MEM_PAGE_DATA;
    page->used = 0;
    uint32_t id = 0;
    // A page that cannot be listed is freed here, since ClearAll and Reset find pages only through
    // the list.
    if (!m_pages.AddItemToTail(page, &id)) {
        FreePage(page);
        return 0;
    }
    page->pageId = id;
    m_current = page;
    return 1;
}

int ZOA_MemPool1::ClearAll() {
    for (ZOA_ListItem<tagZOA_VORM_MEM_PAGE*>& item : m_pages)
        FreePage(item.GetData());
    m_pages.Clear();
    m_current = nullptr;
    m_allocated = 0;
    return 1;
}

int ZOA_MemPool1::Reset() {
    ZOA_ListItem<tagZOA_VORM_MEM_PAGE*>* first = m_pages.GetHead();
    if (!first) {
        m_allocated = 0;
        return AddPage();
    }
    while (m_pages.GetTail() != first) {
        FreePage(m_pages.GetTail()->GetData());
        m_pages.DeleteTailItem();
    }
    m_pages.SetNextItemId(first->GetId() + 1);
    m_current = first->GetData();
    m_current->used = 0;
    m_current->free = ZOA_MEM_PAGE_DATA;
    m_allocated = 0;
    return 1;
}

int ZOA_MemPool1::Init() {
    return Reset();
}
