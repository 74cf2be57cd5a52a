// One message of the client/server protocol: a control code and flags, a command or reply name
// ("OK" or "ERR" in replies) and a configuration object of named fields.
#pragma once

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Types.h"

class ZOA_NetMessage : public ZOA_Object {
public:
    ZOA_NetMessage();
    explicit ZOA_NetMessage(const char* name);
    ~ZOA_NetMessage() override;

    // Sets the name (cut to 63 bytes) and empties the payload, so that nothing of an earlier
    // exchange survives; control code and flags go back to 0. 1.
    int Init(const char* name);
    // Copies code, flags, name and a deep copy of the payload; 0 (this message unchanged) when
    // memory runs out. Messages are never copied member by member: the payload owns its fields.
    int CopyFrom(const ZOA_NetMessage& other);

    uint32_t GetControlCode() const { return m_controlCode; }
    void SetControlCode(uint32_t code) { m_controlCode = code; }
    uint32_t GetControlFlags() const { return m_controlFlags; }
    void SetControlFlags(uint32_t flags) { m_controlFlags = flags; }
    const char* GetCommandName() const { return m_commandName; }
    // Cut to 63 bytes and terminated.
    void SetCommandName(const char* name);
    ZOA_ConfigObj* GetData() { return &m_data; }
    const ZOA_ConfigObj* GetData() const { return &m_data; }

private:
    uint32_t m_controlCode = 0;
    uint32_t m_controlFlags = 0;
    char m_commandName[ZOA_SHORT_TEXT] = {};
    ZOA_ConfigObj m_data;
};
