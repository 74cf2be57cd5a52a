// One keyboard shortcut: the program command a key runs. In the user configuration's shortcut list
// the item name is the key text and the item id the command id.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

class ZOA_ConfigObj;

// Program command ids (GetCmdName gives their names; 14 has none).
inline constexpr uint32_t ZOA_KEYCMD_ABOUT = 0;
inline constexpr uint32_t ZOA_KEYCMD_START = 1;
inline constexpr uint32_t ZOA_KEYCMD_PAUSE = 2;
inline constexpr uint32_t ZOA_KEYCMD_CONTINUE = 3;
inline constexpr uint32_t ZOA_KEYCMD_STOP = 4;
inline constexpr uint32_t ZOA_KEYCMD_SAVE = 5;
inline constexpr uint32_t ZOA_KEYCMD_LOAD = 6;
inline constexpr uint32_t ZOA_KEYCMD_VIEW = 7;
inline constexpr uint32_t ZOA_KEYCMD_CHARTS = 8;
inline constexpr uint32_t ZOA_KEYCMD_REPORTS = 9;
inline constexpr uint32_t ZOA_KEYCMD_DATABASE = 10;
inline constexpr uint32_t ZOA_KEYCMD_NETWORK = 11;
inline constexpr uint32_t ZOA_KEYCMD_EDIT = 12;
inline constexpr uint32_t ZOA_KEYCMD_COPY = 13;
inline constexpr uint32_t ZOA_KEYCMD_RENAME = 15;
inline constexpr uint32_t ZOA_KEYCMD_DELETE = 16;
inline constexpr uint32_t ZOA_KEYCMD_OPTIONS = 17;
inline constexpr uint32_t ZOA_KEYCMD_CONSOLE = 18;
inline constexpr uint32_t ZOA_KEYCMD_ERRORS = 19;
inline constexpr uint32_t ZOA_KEYCMD_LAYOUT = 20;
inline constexpr uint32_t ZOA_KEYCMD_HELP = 21;
inline constexpr uint32_t ZOA_KEYCMD_EXIT = 22;

class ZOA_KeyCommand : public ZOA_Object {
public:
    ZOA_KeyCommand() { m_valid = 1; }
    ZOA_KeyCommand(uint32_t cmdId, const char* key);
    ZOA_KeyCommand(const ZOA_KeyCommand& other);
    ZOA_KeyCommand& operator=(const ZOA_KeyCommand& other);

    uint32_t GetCmdId() const { return m_cmdId; }
    void SetCmdId(uint32_t id) { m_cmdId = id; }
    // The key as text ("F9", "Ctrl+D", "Del").
    const char* GetKey() const { return m_key; }
    // Copies the text, cut to 259 bytes at a whole character and terminated.
    void SetKey(const char* key);

    // Name of any command id; "INV" for 14 and for ids above 22.
    static const char* GetCmdName(uint32_t id);
    const char* GetName() const { return GetCmdName(m_cmdId); }

    // Fields "CmdId" and "Key"; Deserialize leaves absent ones as they are.
    int Serialize(ZOA_ConfigObj* obj) const;
    int Deserialize(ZOA_ConfigObj* obj);

private:
    uint32_t m_cmdId = 0;
    char m_key[ZOA_MAX_NAME] = {};
};
