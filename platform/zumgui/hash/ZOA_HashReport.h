// The signatures of a signature run, one entry per file in the order the files were taken.
// Written by the run's thread; read once the run has stopped and its thread was joined.
#pragma once

#include "zoa/core/ZOA_Object.h"

#include <cstdint>
#include <string>
#include <vector>

struct ZOA_HashEntry {
    std::string path;
    uint64_t size = 0;
    std::string signature; // lower-case hexadecimal, as sha256sum prints it; empty on failure
    std::string error;     // why the file could not be read
};

class ZOA_HashReport : public ZOA_Object {
public:
    ZOA_HashReport() { m_valid = 1; }

    void Clear() { m_entries.clear(); }
    void Add(ZOA_HashEntry entry) { m_entries.push_back(std::move(entry)); }
    const std::vector<ZOA_HashEntry>& GetEntries() const { return m_entries; }
    uint32_t GetCount() const { return uint32_t(m_entries.size()); }
    uint32_t GetSignatureType() const { return m_signatureType; }
    void SetSignatureType(uint32_t type) { m_signatureType = type; }

private:
    std::vector<ZOA_HashEntry> m_entries;
    uint32_t m_signatureType = 0;
};
