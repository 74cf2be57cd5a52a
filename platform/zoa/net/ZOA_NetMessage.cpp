/*
 * Stores one protocol message as a code, flags, a bounded name and a payload object, whose
 * validity decides the message's own.
 */
#include "zoa/net/ZOA_NetMessage.h"

#include "zoa/text/ZOA_Text.h"

ZOA_NetMessage::ZOA_NetMessage() : m_data("Data") {
    m_valid = m_data.IsValid();
}

ZOA_NetMessage::ZOA_NetMessage(const char* name) : m_data("Data") {
    SetCommandName(name);
    m_valid = m_data.IsValid();
}

ZOA_NetMessage::~ZOA_NetMessage() = default;

int ZOA_NetMessage::Init(const char* name) {
    m_controlCode = 0;
    m_controlFlags = 0;
    SetCommandName(name);
    m_data.Clear();
    return 1;
}

int ZOA_NetMessage::CopyFrom(const ZOA_NetMessage& other) {
    if (&other == this) return 1;
    // Loaded before the other members are touched, because this is the one step here that can
    // fail.
    if (!m_data.Load(&other.m_data)) return 0;
    m_controlCode = other.m_controlCode;
    m_controlFlags = other.m_controlFlags;
    norv::CopyText(m_commandName, other.m_commandName);
    return 1;
}

void ZOA_NetMessage::SetCommandName(const char* name) {
    norv::CopyText(m_commandName, sizeof m_commandName, name ? name : "");
}
