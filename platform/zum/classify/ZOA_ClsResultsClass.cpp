/*
 * Keeps the totals of one class and a limited list of its files. AddFile raises the counters and
 * may store a record, RemoveFile reverses both, and MergeResults adds totals only. Each record and
 * its path are heap memory owned by the class, so both go through FreeClsResultsFile.
 */
#include "zum/classify/ZOA_ClsResultsClass.h"

#include "zoa/core/HeapText.h"
#include "zoa/core/ZOA_Report.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {
void FreeClsResultsFile(tagZUM_FILE_EX* file) {
    if (!file) return;
    std::free(file->fullPath);
    delete file;
}
} // namespace

ZOA_ClsResultsClass::ZOA_ClsResultsClass() {
    m_valid = 1;
}

ZOA_ClsResultsClass::~ZOA_ClsResultsClass() {
    for (ZOA_ListItem<tagZUM_FILE_EX*>& item : m_files)
        FreeClsResultsFile(item.GetData());
    m_files.Clear();
    std::free(m_name);
}

int ZOA_ClsResultsClass::SetClassName(const char* name) {
    size_t length = 0;
    if (norv::SetHeapText(&m_name, name, &length)) return 1;
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ClsResultsClass::SetClassName: Cannot alloc %lu bytes of memory",
               static_cast<unsigned long>(length));
    return 0;
}

int ZOA_ClsResultsClass::AddFile(const char* fullPath, uint64_t size, uint32_t keepLimit) {
    // With keepLimit 2, a third file adds to the count and size but no record is kept.
    if (fullPath && m_files.Count() < keepLimit) {
        auto* file = new (std::nothrow) tagZUM_FILE_EX{nullptr, size};
        if (file) file->fullPath = strdup(fullPath);
        if (!file || !file->fullPath || !m_files.AddItemToTail(file, file->fullPath)) {
            // Returning before the counters change keeps them in step with the files accepted.
            FreeClsResultsFile(file);
            return 0;
        }
    }
    ++m_fileCount;
    m_totalSize += size;
    return 1;
}

void ZOA_ClsResultsClass::MergeResults(const ZOA_ClsResultsClass& other) {
    m_fileCount += other.m_fileCount;
    m_totalSize += other.m_totalSize;
}

int ZOA_ClsResultsClass::RemoveFile(int filtered, ZOA_ListItem<tagZUM_FILE_EX*>* item) {
    if (m_fileCount == 0) return 0;
    // Read now because the record may be freed below. Without an item, the count drops by one but
    // no bytes do.
    const uint64_t size = item && item->GetData() ? item->GetData()->size : 0;
    --m_fileCount;
    // Subtracts at most what is left: 150 from 100 gives 0 instead of wrapping round.
    m_totalSize -= size < m_totalSize ? size : m_totalSize;
    if (filtered && m_filterFiles != 0) {
        --m_filterFiles;
        m_filterSpace -= size < m_filterSpace ? size : m_filterSpace;
    }
    if (item) {
        // Only an item of this class's own list may be unlinked here.
        for (ZOA_ListItem<tagZUM_FILE_EX*>* i = m_files.GetHead(); i; i = i->GetNext()) {
            if (i == item) {
                FreeClsResultsFile(item->GetData());
                m_files.DeleteListItem(item);
                break;
            }
        }
    }
    return 1;
}
