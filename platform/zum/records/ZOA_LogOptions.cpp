/*
 * Carries three numbers for a log, copies them, and stores them under prefixed keys that must
 * match between writing and reading.
 */
#include "zum/records/ZOA_LogOptions.h"

#include "zoa/config/ZOA_ConfigObj.h"

#include <string>

ZOA_LogOptions::ZOA_LogOptions(uint32_t mode, uint32_t format, uint32_t history)
    : m_mode(mode), m_format(format), m_history(history) {
    m_valid = 1;
}

ZOA_LogOptions::ZOA_LogOptions(const ZOA_LogOptions& other) : ZOA_Object() {
    *this = other;
}

// A member added to the class must be added here, as the copy constructor relies on this too.
ZOA_LogOptions& ZOA_LogOptions::operator=(const ZOA_LogOptions& other) {
    m_valid = other.m_valid;
    m_mode = other.m_mode;
    m_format = other.m_format;
    m_history = other.m_history;
    return *this;
}

const char* ZOA_LogOptions::GetFileExtension() const {
    switch (m_format) {
    case 0:
        return "html";
    case 2:
        return "csv";
    case 5:
        return "xml";
    case 6:
        return "pdf";
    // Format 1, the default, lands here together with unlisted numbers such as 9.
    default:
        return "txt";
    }
}

int ZOA_LogOptions::Serialize(ZOA_ConfigObj* obj, const char* prefix) const {
    if (!obj) return 0;
    std::string p = prefix ? prefix : "";
    return obj->AddField((p + "Mode").c_str(), m_mode) && obj->AddField((p + "Format").c_str(), m_format) &&
                   obj->AddField((p + "History").c_str(), m_history)
               ? 1
               : 0;
}

int ZOA_LogOptions::Deserialize(ZOA_ConfigObj* obj, const char* prefix) {
    if (!obj) return 0;
    std::string p = prefix ? prefix : "";
    // With prefix "Task" this reads "TaskMode"; an absent key leaves the member alone and the
    // result is still 1.
    obj->GetField((p + "Mode").c_str(), &m_mode);
    obj->GetField((p + "Format").c_str(), &m_format);
    obj->GetField((p + "History").c_str(), &m_history);
    return 1;
}
