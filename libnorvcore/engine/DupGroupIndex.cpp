#include "engine/DupGroupIndex.h"

namespace norv {

namespace {

bool dupIndexSameFile(const tagZOA_DUP_FILE* a, const tagZOA_DUP_FILE* b) {
    // 0/0 means the identity is not known: such files are never taken for one another.
    return (a->device != 0 || a->inode != 0) && a->device == b->device && a->inode == b->inode;
}

} // namespace

tagZOA_DUP_CRC* DupGroupIndex::FindCrc(const tagZOA_DUP_SIZE* size, uint32_t crc) const {
    if (size->crcCount > kLinearLimit) {
        auto found = m_crcs.find(CrcKey{size, crc});
        return found == m_crcs.end() ? nullptr : found->second;
    }
    for (const tagZOA_DUP_NODE* node = size->crcHead; node; node = node->next) {
        auto* record = static_cast<tagZOA_DUP_CRC*>(node->value);
        if (record->crc == crc) return record;
    }
    return nullptr;
}

void DupGroupIndex::AddCrc(const tagZOA_DUP_SIZE* size, tagZOA_DUP_CRC* record) {
    if (size->crcCount < kLinearLimit + 1) return;
    if (size->crcCount == kLinearLimit + 1) {
        // The list has just outgrown the linear search: index all of it.
        for (const tagZOA_DUP_NODE* node = size->crcHead; node; node = node->next) {
            auto* r = static_cast<tagZOA_DUP_CRC*>(node->value);
            m_crcs.try_emplace(CrcKey{size, r->crc}, r);
        }
        return;
    }
    m_crcs.try_emplace(CrcKey{size, record->crc}, record);
}

tagZOA_DUP_SIGNATURE* DupGroupIndex::FindSignature(const tagZOA_DUP_CRC* crc, const uint8_t* signature,
                                                   uint32_t length) const {
    if (crc->sigCount > kLinearLimit) {
        auto found = m_signatures.find(SigKey{crc, Prefix(signature, length)});
        if (found == m_signatures.end()) return nullptr;
        if (std::memcmp(found->second->signature, signature, length) == 0) return found->second;
        // Two signatures that share their first bytes: the list decides.
    }
    for (const tagZOA_DUP_NODE* node = crc->sigHead; node; node = node->next) {
        auto* record = static_cast<tagZOA_DUP_SIGNATURE*>(node->value);
        if (std::memcmp(record->signature, signature, length) == 0) return record;
    }
    return nullptr;
}

void DupGroupIndex::AddSignature(const tagZOA_DUP_CRC* crc, tagZOA_DUP_SIGNATURE* record, uint32_t length) {
    if (crc->sigCount < kLinearLimit + 1) return;
    if (crc->sigCount == kLinearLimit + 1) {
        for (const tagZOA_DUP_NODE* node = crc->sigHead; node; node = node->next) {
            auto* r = static_cast<tagZOA_DUP_SIGNATURE*>(node->value);
            m_signatures.try_emplace(SigKey{crc, Prefix(r->signature, length)}, r);
        }
        return;
    }
    m_signatures.try_emplace(SigKey{crc, Prefix(record->signature, length)}, record);
}

tagZOA_DUP_FILE* DupGroupIndex::FindFile(const tagZOA_DUP_SIGNATURE* record,
                                         const tagZOA_DUP_FILE* file) const {
    if (file->device == 0 && file->inode == 0) return nullptr;
    if (record->fileCount > kLinearLimit) {
        auto found = m_files.find(FileKey{record, file->device, file->inode});
        return found == m_files.end() ? nullptr : found->second;
    }
    for (const tagZOA_DUP_NODE* node = record->fileHead; node; node = node->next) {
        auto* held = static_cast<tagZOA_DUP_FILE*>(node->value);
        if (dupIndexSameFile(held, file)) return held;
    }
    return nullptr;
}

void DupGroupIndex::AddFile(const tagZOA_DUP_SIGNATURE* record, tagZOA_DUP_FILE* file) {
    if (record->fileCount < kLinearLimit + 1) return;
    if (record->fileCount == kLinearLimit + 1) {
        for (const tagZOA_DUP_NODE* node = record->fileHead; node; node = node->next) {
            auto* f = static_cast<tagZOA_DUP_FILE*>(node->value);
            if (f->device != 0 || f->inode != 0) m_files.try_emplace(FileKey{record, f->device, f->inode}, f);
        }
        return;
    }
    if (file->device != 0 || file->inode != 0)
        m_files.try_emplace(FileKey{record, file->device, file->inode}, file);
}

void DupGroupIndex::Clear() {
    m_crcs = {};
    m_signatures = {};
    m_files = {};
}

} // namespace norv
