// Lookups of the engine's group tree that stay O(1) however large a group grows. The lists of the
// tree keep their order (the order sets are built in); this index sits beside them and is used
// only for lists longer than a few entries, where a linear search would cost O(n) per file.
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
    // Lists up to this long are searched linearly and not indexed.
    static constexpr uint32_t kLinearLimit = 8;

    // The size record of that size; null when none.
    tagZOA_DUP_SIZE* FindSize(uint64_t size) const;
    // Call after the record was made; throws std::bad_alloc when the index cannot grow.
    void AddSize(tagZOA_DUP_SIZE* record);

    // The CRC record of the size group with the crc; null when none.
    tagZOA_DUP_CRC* FindCrc(const tagZOA_DUP_SIZE* size, uint32_t crc) const;
    // Call after a CRC record was appended to the group's list.
    void AddCrc(const tagZOA_DUP_SIZE* size, tagZOA_DUP_CRC* record);

    // The signature record under the CRC record whose length bytes equal signature; null when none.
    tagZOA_DUP_SIGNATURE* FindSignature(const tagZOA_DUP_CRC* crc, const uint8_t* signature,
                                        uint32_t length) const;
    void AddSignature(const tagZOA_DUP_CRC* crc, tagZOA_DUP_SIGNATURE* record, uint32_t length);

    // The file of that identity (device and inode) already in the signature record; null when none.
    tagZOA_DUP_FILE* FindFile(const tagZOA_DUP_SIGNATURE* record, const tagZOA_DUP_FILE* file) const;
    // Call after the file was appended to the record's list.
    void AddFile(const tagZOA_DUP_SIGNATURE* record, tagZOA_DUP_FILE* file);

    void Clear();
    // The bytes the index holds; the standard maps' nodes are estimated.
    size_t GetMemoryBytes() const;

private:
    // Open addressing, one slot per record: the record holds the rest of its key, so a slot costs
    // 8 or 16 bytes where a node of a standard map costs about 56, and a lookup touches one line.
    struct CrcSlot {
        const tagZOA_DUP_SIZE* size;
        tagZOA_DUP_CRC* record;
    };
    // The slot number comes from the low bits: a finalizer spreads every input bit over them.
    static size_t Spread(uint64_t h) {
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        return static_cast<size_t>(h ^ (h >> 33));
    }
    static size_t CrcHash(const tagZOA_DUP_SIZE* size, uint32_t crc) {
        return Spread(reinterpret_cast<uintptr_t>(size) ^ (static_cast<uint64_t>(crc) << 32 | crc));
    }
    static size_t SizeHash(uint64_t size) { return Spread(size); }
    void InsertCrc(const tagZOA_DUP_SIZE* size, tagZOA_DUP_CRC* record);
    void GrowCrcs();
    void GrowSizes();
    struct SigKey {
        const tagZOA_DUP_CRC* crc;
        uint64_t prefix; // the signature's first bytes; a clash falls back to the list
        bool operator==(const SigKey&) const = default;
    };
    struct FileKey {
        const tagZOA_DUP_SIGNATURE* record;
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
            return Mix(reinterpret_cast<uintptr_t>(k.record), Mix(k.device, k.inode));
        }
    };
    static uint64_t Prefix(const uint8_t* signature, uint32_t length) {
        uint64_t prefix = 0;
        std::memcpy(&prefix, signature, length < 8 ? length : 8);
        return prefix;
    }

    std::vector<CrcSlot> m_crcSlots; // empty, or a power of two long
    size_t m_crcUsed = 0;
    std::vector<tagZOA_DUP_SIZE*> m_sizeSlots;
    size_t m_sizeUsed = 0;
    std::unordered_map<SigKey, tagZOA_DUP_SIGNATURE*, KeyHash> m_signatures;
    std::unordered_map<FileKey, tagZOA_DUP_FILE*, KeyHash> m_files;
};

} // namespace norv
