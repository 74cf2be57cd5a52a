// Lookups of the engine's group tree that stay O(1) however large a group grows. The lists of the
// tree keep their order (the order sets are built in); this index sits beside them. Sizes and CRCs
// are always indexed (the first file of a CRC lives only here); signature and file lists only once
// they are longer than a few entries, where a linear search would cost O(n) per file.
//
// Used by the engine's search thread alone; no locking.
#pragma once

#include "model/ZOA_DupGroups.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace norv {

class DupGroupIndex {
public:
    // Signature and file lists up to this long are searched linearly and not indexed.
    static constexpr uint32_t kLinearLimit = 8;

    // The size record of that size; null when none.
    tagZOA_DUP_SIZE* FindSize(uint64_t size) const;
    // Call after the record was made; throws std::bad_alloc when the index cannot grow.
    void AddSize(tagZOA_DUP_SIZE* record);

    // What a size group holds for one CRC: nothing yet, the one file that has it so far (no record is
    // made for a CRC until a second file has it, as almost every CRC stays alone), or its record.
    struct CrcEntry {
        tagZOA_DUP_FILE* loneFile = nullptr;
        tagZOA_DUP_CRC* record = nullptr;
    };
    CrcEntry FindCrcEntry(const tagZOA_DUP_SIZE* size, uint32_t crc) const;
    // The CRC record of the size group with the crc; null when none, or when one file has it alone.
    tagZOA_DUP_CRC* FindCrc(const tagZOA_DUP_SIZE* size, uint32_t crc) const {
        return FindCrcEntry(size, crc).record;
    }
    // The first file with that CRC in the group. Throws std::bad_alloc when the index cannot grow.
    void AddLoneFile(const tagZOA_DUP_SIZE* size, uint32_t crc, tagZOA_DUP_FILE* file);
    // The record made when a second file came takes the place of the lone file's entry.
    void SetCrcRecord(const tagZOA_DUP_SIZE* size, tagZOA_DUP_CRC* record);

    // The signature record under the CRC record whose length bytes equal signature; null when none.
    tagZOA_DUP_SIGNATURE* FindSignature(const tagZOA_DUP_CRC* crc, const uint8_t* signature,
                                        uint32_t length) const;
    void AddSignature(const tagZOA_DUP_CRC* crc, tagZOA_DUP_SIGNATURE* record, uint32_t length);

    // The file of that identity (device and inode) already in the signature record; null when none.
    tagZOA_DUP_FILE* FindFile(const tagZOA_DUP_SIGNATURE* record, const tagZOA_DUP_FILE* file) const;
    // Call after the file was appended to the record's list.
    void AddFile(const tagZOA_DUP_SIGNATURE* record, tagZOA_DUP_FILE* file);

    // The record of another name of the same file (device and inode as the scan saw them) in the size
    // group; null when none. Only names of files with more than one link are kept, so the index stays
    // small. AddName throws std::bad_alloc when the index cannot grow.
    tagZOA_DUP_FILE* FindOtherName(const tagZOA_DUP_SIZE* size, uint64_t device, uint64_t inode) const;
    void AddName(const tagZOA_DUP_SIZE* size, tagZOA_DUP_FILE* file);

    void Clear();
    // The bytes the index holds; the standard maps' nodes are estimated.
    size_t GetMemoryBytes() const;

private:
    // Open addressing, one slot per CRC of a size group: 16 bytes where a node of a standard map costs
    // about 56, and a lookup touches one line.
    struct CrcSlot {
        uint32_t crc;
        uint32_t group; // the size group's index id, with kLoneFile when ref is a file
        void* ref;      // null for a free slot
    };
    static constexpr uint32_t kLoneFile = 0x80000000u;
    // The slot number comes from the low bits: a finalizer spreads every input bit over them.
    static size_t Spread(uint64_t h) {
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        return static_cast<size_t>(h ^ (h >> 33));
    }
    static size_t CrcHash(uint32_t group, uint32_t crc) {
        return Spread(static_cast<uint64_t>(group & ~kLoneFile) << 32 | crc);
    }
    static size_t SizeHash(uint64_t size) { return Spread(size); }
    // A slot of count from the hash's high bits, for tables of any length.
    static size_t SlotOf(size_t hash, size_t count) {
        return static_cast<size_t>((static_cast<unsigned __int128>(hash) * count) >> 64);
    }
    // A size slot keeps the size beside its record: a probe that passes other sizes reads no record.
    struct SizeSlot {
        uint64_t size;
        tagZOA_DUP_SIZE* record; // null for a free slot
    };
    static void PlaceSize(std::vector<SizeSlot>& slots, const SizeSlot& slot);
    static constexpr size_t kNoSlot = ~size_t{0};
    size_t FindCrcSlot(uint32_t group, uint32_t crc) const;
    void InsertCrc(const CrcSlot& slot);
    static void PlaceCrc(std::vector<CrcSlot>& slots, const CrcSlot& slot);
    void GrowCrcs();
    void GrowSizes();
    struct SigKey {
        const tagZOA_DUP_CRC* crc;
        uint64_t prefix; // the signature's first bytes; a clash falls back to the list
        bool operator==(const SigKey&) const = default;
    };
    // A file's identity within what holds it: a signature record (its files) or a size group (the
    // names of its files with several links).
    struct FileKey {
        const void* owner;
        uint64_t device;
        uint64_t inode;
        bool operator==(const FileKey&) const = default;
    };
    struct KeyHash {
        static size_t Mix(uint64_t a, uint64_t b) {
            uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
            return static_cast<size_t>(h ^ (h >> 29));
        }
        size_t operator()(const SigKey& k) const { return Mix(reinterpret_cast<uintptr_t>(k.crc), k.prefix); }
        size_t operator()(const FileKey& k) const {
            return Mix(reinterpret_cast<uintptr_t>(k.owner), Mix(k.device, k.inode));
        }
    };
    static uint64_t Prefix(const uint8_t* signature, uint32_t length) {
        uint64_t prefix = 0;
        std::memcpy(&prefix, signature, length < 8 ? length : 8);
        return prefix;
    }

    std::vector<CrcSlot> m_crcSlots;
    size_t m_crcUsed = 0;
    std::vector<SizeSlot> m_sizeSlots;
    size_t m_sizeUsed = 0;
    uint32_t m_nextSizeId = 0;
    std::unordered_map<SigKey, tagZOA_DUP_SIGNATURE*, KeyHash> m_signatures;
    std::unordered_map<FileKey, tagZOA_DUP_FILE*, KeyHash> m_files;
    std::unordered_map<FileKey, tagZOA_DUP_FILE*, KeyHash> m_names;
};

} // namespace norv
