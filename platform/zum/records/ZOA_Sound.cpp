/*
 * Fills and copies one sound record and moves it to and from a configuration object. The
 * constructor sends its texts through the setters, so CopyText gets each buffer size in one place.
 * Serialize and Deserialize use the same four field names, which must stay in step for a stored
 * sound to be read back.
 */
#include "zum/records/ZOA_Sound.h"

#include "zum/records/RecordForm.h"

#include <cstring>

ZOA_Sound::ZOA_Sound(uint32_t type, int enabled, const char* fileName, const char* description)
    : m_type(type), m_enabled(enabled) {
    SetFileName(fileName);
    SetDescription(description);
    m_valid = 1;
}

// The members get their zero defaults first; the assignment then overwrites them, m_valid
// included.
ZOA_Sound::ZOA_Sound(const ZOA_Sound& other) : ZOA_Object() {
    *this = other;
}

ZOA_Sound& ZOA_Sound::operator=(const ZOA_Sound& other) {
    if (this == &other) return *this;
    m_valid = other.m_valid;
    m_type = other.m_type;
    m_enabled = other.m_enabled;
    std::memcpy(m_fileName, other.m_fileName, sizeof m_fileName);
    std::memcpy(m_description, other.m_description, sizeof m_description);
    return *this;
}

void ZOA_Sound::SetFileName(const char* text) {
    norv::CopyText(m_fileName, sizeof m_fileName, text);
}
void ZOA_Sound::SetDescription(const char* text) {
    norv::CopyText(m_description, sizeof m_description, text);
}

int ZOA_Sound::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    return obj->AddField("Type", m_type) && obj->AddField("Enabled", int32_t(m_enabled)) &&
                   obj->AddField("FileName", m_fileName) && obj->AddField("Description", m_description)
               ? 1
               : 0;
}

int ZOA_Sound::Deserialize(ZOA_ConfigObj* obj) {
    // The results of the reads below are ignored, so only a null obj gives 0.
    if (!obj) return 0;
    obj->GetField("Type", &m_type);
    obj->GetField("Enabled", &m_enabled);
    norv::ReadRecordText(obj, "FileName", m_fileName, sizeof m_fileName);
    norv::ReadRecordText(obj, "Description", m_description, sizeof m_description);
    return 1;
}
