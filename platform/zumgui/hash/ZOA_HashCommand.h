// What a signature run is asked: its inputs (item name = path, value = 1 for a single file, 0
// for a directory, whose files are taken without descending) and the signature type.
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_Object.h"
#include "zoa/files/ZOA_SignatureType.h"

class ZUM_ConfigUser;

class ZOA_HashCommand : public ZOA_Object {
public:
    explicit ZOA_HashCommand(ZUM_ConfigUser* user) : m_user(user), m_inputs(0) { m_valid = 1; }

    ZOA_List<uint32_t>* GetInputs() { return &m_inputs; }
    int AddInputFile(const char* path) { return m_inputs.AddItemToTail(1u, path); }
    int AddInputDir(const char* path) { return m_inputs.AddItemToTail(0u, path); }
    uint32_t GetSignatureType() const { return m_signatureType; }
    void SetSignatureType(uint32_t type) { m_signatureType = type; }
    ZUM_ConfigUser* GetUserConfig() const { return m_user; }

private:
    ZUM_ConfigUser* m_user;
    ZOA_List<uint32_t> m_inputs;
    uint32_t m_signatureType = ZOA_SIGNATURE_SHA256;
};
