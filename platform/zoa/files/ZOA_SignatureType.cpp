/*
 * Looks up content signature types in one constant table, by id or by name, with both searches
 * walking the rows from the top. Results point into that table, so they stay valid for the whole
 * run and nobody frees them.
 */
#include "zoa/files/ZOA_SignatureType.h"

#include <cstring>

namespace norv {

namespace {
// An id is matched against the rows and is no index: id 5 sits in the fourth row, at index 3.
constexpr SignatureTypeInfo kSignatureTypeTable[] = {
    {ZOA_SIGNATURE_SHA256, "SHA256", 32},   {ZOA_SIGNATURE_SHA1, "SHA1", 20},
    {ZOA_SIGNATURE_MD5, "MD5", 16},         {ZOA_SIGNATURE_BLAKE2S, "BLAKE2S", 32},
    {ZOA_SIGNATURE_BLAKE2B, "BLAKE2B", 64}, {ZOA_SIGNATURE_SHA512, "SHA512", 64},
};
} // namespace

std::span<const SignatureTypeInfo> SignatureTypes() {
    return kSignatureTypeTable;
}

const SignatureTypeInfo* FindSignatureType(uint32_t id) {
    for (const SignatureTypeInfo& info : kSignatureTypeTable)
        if (info.id == id) return &info;
    return nullptr;
}

const SignatureTypeInfo* FindSignatureTypeByName(const char* name) {
    if (!name) return nullptr;
    for (const SignatureTypeInfo& info : kSignatureTypeTable)
        if (std::strcmp(info.name, name) == 0) return &info;
    return nullptr;
}

} // namespace norv

const char* ZOA_GetSignatureSName(uint32_t type) {
    const norv::SignatureTypeInfo* info = norv::FindSignatureType(type);
    return info ? info->name : "INV";
}
