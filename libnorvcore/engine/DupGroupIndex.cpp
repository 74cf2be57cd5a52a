/*
 * Finds the size, CRC, signature and file records of the group tree through hash tables that hold
 * bare pointers; nothing here frees a record. Sizes and CRCs sit in two open-addressing tables,
 * the rest in standard maps. A size must be added before its CRCs, because the index id it gets is
 * half of their key. Signatures and files are added after the tree has appended and counted them,
 * since the counts decide when a list gets indexed. Entries are never removed one by one, only all
 * together by Clear, so a probe may stop at the first free slot.
 */
#include "engine/DupGroupIndex.h"

#include <new>

namespace norv {

namespace {

bool dupIndexSameFile(const tagZOA_DUP_FILE* a, const tagZOA_DUP_FILE* b) {
    // 0/0 means the identity is not known: such files are never taken for one another.
    return (a->device != 0 || a->inode != 0) && a->device == b->device && a->inode == b->inode;
}

// Tables grow before they are 70% full, so a probe sequence stays short.
bool dupIndexNeedsGrowth(size_t used, size_t slots) {
    // With 1024 slots the table grows when it holds 716 entries and the next one comes (7170 >
    // 7168). With no slots the test is true as well, so the first insert makes the table. The free
    // slots this leaves are also what ends the probe loops.
    return (used + 1) * 10 > slots * 7;
}

} // namespace

tagZOA_DUP_SIZE* DupGroupIndex::FindSize(uint64_t size) const {
    if (m_sizeSlots.empty()) return nullptr;
    const size_t mask = m_sizeSlots.size() - 1;
    // The mask works because this table's length stays a power of two: it starts at 1024 and
    // doubles.
    for (size_t i = SizeHash(size) & mask;; i = (i + 1) & mask) {
        const SizeSlot& slot = m_sizeSlots[i];
        // A free slot has a null record, so this one return serves both the hit and the miss.
        if (!slot.record || slot.size == size) return slot.record;
    }
}

// Does not look for an existing entry, so call it only after FindSize gave null. Whatever can
// throw comes before the first change, which leaves the index as it was on failure.
void DupGroupIndex::AddSize(tagZOA_DUP_SIZE* record) {
    // The id goes into CRC slots beside a flag bit.
    if (m_nextSizeId >= kLoneFile) throw std::bad_alloc();
    if (dupIndexNeedsGrowth(m_sizeUsed, m_sizeSlots.size())) GrowSizes();
    PlaceSize(m_sizeSlots, SizeSlot{record->size, record});
    ++m_sizeUsed;
    record->indexId = m_nextSizeId++;
}

// Takes the table as a parameter so that growth can fill the new one before the swap. It needs a
// free slot there, or the loop would not end.
void DupGroupIndex::PlaceSize(std::vector<SizeSlot>& slots, const SizeSlot& slot) {
    const size_t mask = slots.size() - 1;
    size_t i = SizeHash(slot.size) & mask;
    while (slots[i].record)
        i = (i + 1) & mask;
    slots[i] = slot;
}

void DupGroupIndex::GrowSizes() {
    std::vector<SizeSlot> slots(m_sizeSlots.empty() ? 1024 : m_sizeSlots.size() * 2, SizeSlot{0, nullptr});
    // Entries are placed anew because their slot depends on the length: a hash of 1500 gives slot
    // 476 of 1024 but slot 1500 of 2048.
    for (const SizeSlot& slot : m_sizeSlots)
        if (slot.record) PlaceSize(slots, slot);
    m_sizeSlots.swap(slots);
}

size_t DupGroupIndex::FindCrcSlot(uint32_t group, uint32_t crc) const {
    const size_t count = m_crcSlots.size();
    if (count == 0) return kNoSlot;
    // SlotOf scales the hash to the table: a hash of half the 64-bit range gives slot 768 of 1536.
    // The length need not be a power of two, so the wrap is a comparison, not a mask.
    for (size_t i = SlotOf(CrcHash(group, crc), count);; i = i + 1 == count ? 0 : i + 1) {
        const CrcSlot& slot = m_crcSlots[i];
        if (!slot.ref) return kNoSlot;
        // The flag is masked off, so a lone file and a record are both found under the plain index
        // id.
        if (slot.crc == crc && (slot.group & ~kLoneFile) == group) return i;
    }
}

DupGroupIndex::CrcEntry DupGroupIndex::FindCrcEntry(const tagZOA_DUP_SIZE* size, uint32_t crc) const {
    CrcEntry entry;
    if (m_crcSlots.empty()) {
        // After Clear (the sets are built from the lists alone) the list answers; lone files are gone.
        for (const tagZOA_DUP_NODE* node = size->crcHead; node; node = node->next) {
            auto* record = static_cast<tagZOA_DUP_CRC*>(node->value);
            if (record->crc == crc) {
                entry.record = record;
                break;
            }
        }
        return entry;
    }
    if (const size_t i = FindCrcSlot(size->indexId, crc); i != kNoSlot) {
        const CrcSlot& slot = m_crcSlots[i];
        // The flag alone tells what the untyped pointer refers to; a slot written with the wrong
        // flag would be cast to the wrong type.
        if (slot.group & kLoneFile)
            entry.loneFile = static_cast<tagZOA_DUP_FILE*>(slot.ref);
        else
            entry.record = static_cast<tagZOA_DUP_CRC*>(slot.ref);
    }
    return entry;
}

void DupGroupIndex::AddLoneFile(const tagZOA_DUP_SIZE* size, uint32_t crc, tagZOA_DUP_FILE* file) {
    InsertCrc(CrcSlot{crc, size->indexId | kLoneFile, file});
}

void DupGroupIndex::SetCrcRecord(const tagZOA_DUP_SIZE* size, tagZOA_DUP_CRC* record) {
    if (const size_t i = FindCrcSlot(size->indexId, record->crc); i != kNoSlot) {
        // Overwriting in place keeps the used count and allocates nothing. The lone file's pointer
        // is lost here, so the caller must have fetched it with FindCrcEntry before.
        m_crcSlots[i] = CrcSlot{record->crc, size->indexId, record};
        return;
    }
    InsertCrc(CrcSlot{record->crc, size->indexId, record});
}

// The CRCs of one size group are distinct, so a CRC is never inserted twice.
void DupGroupIndex::InsertCrc(const CrcSlot& slot) {
    // Growth comes first: if it throws, table and count are unchanged.
    if (dupIndexNeedsGrowth(m_crcUsed, m_crcSlots.size())) GrowCrcs();
    PlaceCrc(m_crcSlots, slot);
    ++m_crcUsed;
}

void DupGroupIndex::PlaceCrc(std::vector<CrcSlot>& slots, const CrcSlot& slot) {
    const size_t count = slots.size();
    size_t i = SlotOf(CrcHash(slot.group, slot.crc), count);
    while (slots[i].ref)
        i = i + 1 == count ? 0 : i + 1;
    slots[i] = slot;
}

void DupGroupIndex::GrowCrcs() {
    // Half again as many slots: the table, one slot per file of a shared size, is the index's
    // largest part, and doubling would leave it a third empty more often.
    const size_t count = m_crcSlots.empty() ? 1024 : m_crcSlots.size() + m_crcSlots.size() / 2;
    // The lengths run 1024, 1536, 2304 and so on. Slots are copied with their flag, so lone files
    // stay lone.
    std::vector<CrcSlot> slots(count, CrcSlot{0, 0, nullptr});
    for (const CrcSlot& slot : m_crcSlots)
        if (slot.ref) PlaceCrc(slots, slot);
    m_crcSlots.swap(slots);
}

tagZOA_DUP_SIGNATURE* DupGroupIndex::FindSignature(const tagZOA_DUP_CRC* crc, const uint8_t* signature,
                                                   uint32_t length) const {
    if (crc->sigCount > kLinearLimit) {
        auto found = m_signatures.find(SigKey{crc, Prefix(signature, length)});
        // A miss is final, because AddSignature has entered the prefix of every record in a list
        // this long. The length must be the same as there: Prefix fills up short signatures with
        // zeros.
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
    // The ninth signature brings the whole list into the map, itself included; from the tenth on,
    // each call adds just its own. Skipping the call at nine would leave the earlier ones
    // unfindable. When prefixes clash, try_emplace keeps the first.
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
        // Unlike a signature prefix, the key is the complete identity, so the map's answer needs
        // no check against the list.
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
            // Files without an identity would all share one key; they stay in the list only, and
            // FindFile never asks for them.
            if (f->device != 0 || f->inode != 0) m_files.try_emplace(FileKey{record, f->device, f->inode}, f);
        }
        return;
    }
    if (file->device != 0 || file->inode != 0)
        m_files.try_emplace(FileKey{record, file->device, file->inode}, file);
}

tagZOA_DUP_FILE* DupGroupIndex::FindOtherName(const tagZOA_DUP_SIZE* size, uint64_t device,
                                              uint64_t inode) const {
    if (m_names.empty() || (device == 0 && inode == 0)) return nullptr;
    // The size record is part of the key, so the same device and inode seen with another size does
    // not match.
    auto found = m_names.find(FileKey{size, device, inode});
    return found == m_names.end() ? nullptr : found->second;
}

void DupGroupIndex::AddName(const tagZOA_DUP_SIZE* size, tagZOA_DUP_FILE* file) {
    // The first name stays: a third name of the file also leads to it. The link count is not
    // checked here; that is up to the caller.
    if (file->device != 0 || file->inode != 0) m_names.try_emplace(FileKey{size, file->device, file->inode}, file);
}

size_t DupGroupIndex::GetMemoryBytes() const {
    // A node of a standard map: the entry, the next pointer, the cached hash and the allocator's
    // header; and a bucket pointer per element at most.
    constexpr size_t kNodeExtra = 3 * sizeof(void*) + sizeof(void*);
    // Tables count by capacity, free slots included, and maps by element. With 8-byte pointers a
    // signature entry comes to 16 + 8 + 32 = 56 bytes.
    return m_crcSlots.capacity() * sizeof(CrcSlot) + m_sizeSlots.capacity() * sizeof(SizeSlot) +
           m_signatures.size() * (sizeof(SigKey) + sizeof(void*) + kNodeExtra) +
           m_files.size() * (sizeof(FileKey) + sizeof(void*) + kNodeExtra) +
           m_names.size() * (sizeof(FileKey) + sizeof(void*) + kNodeExtra);
}

// Afterwards only CRC lookups fall back to the tree's lists; FindSize finds nothing, nor do
// signature and file lookups in lists longer than kLinearLimit. Ids restart at 0 while old size
// records keep theirs, so old and new records must not be mixed.
void DupGroupIndex::Clear() {
    m_crcSlots = {};
    m_crcUsed = 0;
    m_sizeSlots = {};
    m_sizeUsed = 0;
    m_nextSizeId = 0;
    m_signatures = {};
    m_files = {};
    m_names = {};
}

} // namespace norv
