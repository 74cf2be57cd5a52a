// The content signature types: ids, names and lengths. Ids 3 and 4 are not signature types.
#pragma once

#include "zoa/core/ZOA_Types.h"

#include <span>

inline constexpr uint32_t ZOA_SIGNATURE_SHA256 = 0;
inline constexpr uint32_t ZOA_SIGNATURE_SHA1 = 1;
inline constexpr uint32_t ZOA_SIGNATURE_MD5 = 2;
inline constexpr uint32_t ZOA_SIGNATURE_BLAKE2S = 5;
inline constexpr uint32_t ZOA_SIGNATURE_BLAKE2B = 6;
inline constexpr uint32_t ZOA_SIGNATURE_SHA512 = 7;
// The longest signature of any type, in bytes.
inline constexpr uint32_t ZOA_MAX_SIGNATURE_LENGTH = 64;

// Short name of a signature type ("SHA256", ...); "Unknown" for an id outside the table.
const char* ZOA_GetSignatureSName(uint32_t type);

namespace norv {

struct SignatureTypeInfo {
    uint32_t id;
    const char* name; // the name the parameter "signature_type" and the XML profile use
    uint32_t length;  // bytes
};

std::span<const SignatureTypeInfo> SignatureTypes();
// Null when the id is not a signature type.
const SignatureTypeInfo* FindSignatureType(uint32_t id);
// Exact, case-sensitive name; null when unknown or null.
const SignatureTypeInfo* FindSignatureTypeByName(const char* name);

} // namespace norv
