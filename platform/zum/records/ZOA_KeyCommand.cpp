/*
 * Ties a command id to a key text and turns ids into names through a fixed table.
 */
#include "zum/records/ZOA_KeyCommand.h"

#include "zum/records/RecordForm.h"

#include <cstring>

ZOA_KeyCommand::ZOA_KeyCommand(uint32_t cmdId, const char* key) : m_cmdId(cmdId) {
    SetKey(key);
    m_valid = 1;
}

ZOA_KeyCommand::ZOA_KeyCommand(const ZOA_KeyCommand& other) : ZOA_Object() {
    *this = other;
}

ZOA_KeyCommand& ZOA_KeyCommand::operator=(const ZOA_KeyCommand& other) {
    if (this == &other) return *this;
    m_valid = other.m_valid;
    m_cmdId = other.m_cmdId;
    // Both buffers have the same size, so the terminator comes along; the self check above matters
    // because memcpy must not get overlapping buffers.
    std::memcpy(m_key, other.m_key, sizeof m_key);
    return *this;
}

void ZOA_KeyCommand::SetKey(const char* key) {
    norv::CopyText(m_key, sizeof m_key, key);
}

const char* ZOA_KeyCommand::GetCmdName(uint32_t id) {
    // The position is the id, so "INV" at index 14 must stay: without it "RENAME" would slide from
    // 15 to 14.
    static const char* const names[] = {"ABOUT",   "START",  "PAUSE",  "CONTINUE", "STOP",     "SAVE",
                                        "LOAD",    "VIEW",   "CHARTS", "REPORTS",  "DATABASE", "NETWORK",
                                        "EDIT",    "COPY",   "INV",    "RENAME",   "DELETE",   "OPTIONS",
                                        "CONSOLE", "ERRORS", "LAYOUT", "HELP",     "EXIT"};
    // The table has 23 entries: id 22 gives "EXIT", 23 falls back to "INV".
    return id < sizeof names / sizeof names[0] ? names[id] : "INV";
}

int ZOA_KeyCommand::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    return obj->AddField("CmdId", m_cmdId) && obj->AddField("Key", m_key) ? 1 : 0;
}

int ZOA_KeyCommand::Deserialize(ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    obj->GetField("CmdId", &m_cmdId);
    norv::ReadRecordText(obj, "Key", m_key, sizeof m_key);
    return 1;
}
