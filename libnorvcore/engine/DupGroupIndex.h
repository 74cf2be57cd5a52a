// Lookups of the engine's group tree that stay O(1) however large a group grows. The lists of the
// tree keep their order (the order sets are built in); this index sits beside them and is used
// only for lists longer than a few entries, where a linear search would cost O(n) per file.
//
// Used by the engine's search thread alone; no locking.
#pragma once

#include "model/ZOA_DupGroups.h"

#include <cstring>
#include <unordered_map>

namespace norv {

class DupGroupIndex {
public:
    // Lists up to this long are searched linearly and not indexed.
    static constexpr uint32_t kLinearLimit = 8;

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

private:
    struct CrcKey {
        const tagZOA_DUP_SIZE* size;
        uint32_t crc;
        bool operator==(const CrcKey&) const = default;
    };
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
        size_t operator()(const CrcKey& k) const { return Mix(reinterpret_cast<uintptr_t>(k.size), k.crc); }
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

    std::unordered_map<CrcKey, tagZOA_DUP_CRC*, KeyHash> m_crcs;
    std::unordered_map<SigKey, tagZOA_DUP_SIGNATURE*, KeyHash> m_signatures;
    std::unordered_map<FileKey, tagZOA_DUP_FILE*, KeyHash> m_files;
};

} // namespace norv
