/*
 * Holds the description of a classification module, copies it, checks it, answers questions about
 * its mode, and moves it to and from a configuration object. The texts sit in fixed buffers inside
 * the object, so a copy has its own. The mode number ties several methods together: Validate
 * limits it, GetModeName uses it as an index, and IsMasterGroupRequired sorts it into two groups.
 * Deserialize does not check the mode or names it reads, so Validate is a separate call
 * afterwards.
 */
#include "zum/records/ZOA_ClsModuleInfo.h"

#include "zum/records/RecordForm.h"

#include <cstring>

// The base is built fresh and the member initialisers run first, then the assignment operator
// copies the fields, so a new member has to be added to that operator and not here.
ZOA_ClsModuleInfo::ZOA_ClsModuleInfo(const ZOA_ClsModuleInfo& other) : ZOA_Object() {
    *this = other;
}

ZOA_ClsModuleInfo& ZOA_ClsModuleInfo::operator=(const ZOA_ClsModuleInfo& other) {
    if (this == &other) return *this;
    // m_valid belongs to the base class and is copied by hand, because this operator does not call
    // the base one.
    m_valid = other.m_valid;
    m_matchCount = other.m_matchCount;
    std::memcpy(m_moduleName, other.m_moduleName, sizeof m_moduleName);
    std::memcpy(m_moduleVersion, other.m_moduleVersion, sizeof m_moduleVersion);
    std::memcpy(m_moduleDate, other.m_moduleDate, sizeof m_moduleDate);
    std::memcpy(m_moduleTime, other.m_moduleTime, sizeof m_moduleTime);
    std::memcpy(m_moduleStatus, other.m_moduleStatus, sizeof m_moduleStatus);
    std::memcpy(m_moduleAuthor, other.m_moduleAuthor, sizeof m_moduleAuthor);
    std::memcpy(m_iconName, other.m_iconName, sizeof m_iconName);
    std::memcpy(m_fileName, other.m_fileName, sizeof m_fileName);
    m_protected = other.m_protected;
    m_mode = other.m_mode;
    m_moduleId = other.m_moduleId;
    return *this;
}

int ZOA_ClsModuleInfo::Validate() {
    // Modes run from 0 to 11, matching the twelve names in GetModeName; a new mode means changing
    // both this limit and that table.
    return m_moduleName[0] && m_fileName[0] && m_mode <= 11 ? 1 : 0;
}

void ZOA_ClsModuleInfo::SetModuleName(const char* text) {
    norv::CopyText(m_moduleName, sizeof m_moduleName, text);
}
void ZOA_ClsModuleInfo::SetModuleVersion(const char* text) {
    norv::CopyText(m_moduleVersion, sizeof m_moduleVersion, text);
}
void ZOA_ClsModuleInfo::SetModuleDate(const char* text) {
    norv::CopyText(m_moduleDate, sizeof m_moduleDate, text);
}
void ZOA_ClsModuleInfo::SetModuleTime(const char* text) {
    norv::CopyText(m_moduleTime, sizeof m_moduleTime, text);
}
void ZOA_ClsModuleInfo::SetModuleStatus(const char* text) {
    norv::CopyText(m_moduleStatus, sizeof m_moduleStatus, text);
}
void ZOA_ClsModuleInfo::SetModuleAuthor(const char* text) {
    norv::CopyText(m_moduleAuthor, sizeof m_moduleAuthor, text);
}
void ZOA_ClsModuleInfo::SetIconName(const char* text) {
    norv::CopyText(m_iconName, sizeof m_iconName, text);
}
void ZOA_ClsModuleInfo::SetFileName(const char* text) {
    norv::CopyText(m_fileName, sizeof m_fileName, text);
}

const char* ZOA_ClsModuleInfo::GetModeName(uint32_t mode) {
    static const char* const names[] = {"MANUAL",     "AUTO-EXTENSION", "AUTO-USER",    "AUTO-CDATE",
                                        "AUTO-MDATE", "AUTO-ADATE",     "AUTO-CHOUR",   "AUTO-MHOUR",
                                        "AUTO-AHOUR", "AUTO-GROUP",     "AUTO-PROGRAM", "AUTO-DACL"};
    // The bound comes from the table itself: with 12 entries, mode 11 gives "AUTO-DACL" and mode
    // 12 falls back to "MANUAL" instead of reading past the end.
    return mode < sizeof names / sizeof names[0] ? names[mode] : "MANUAL";
}

// In the terms of GetModeName these are AUTO-EXTENSION, AUTO-USER, the three hour modes and
// AUTO-GROUP; the date modes 3 to 5, by contrast, give 0.
int ZOA_ClsModuleInfo::IsMasterGroupRequired() const {
    switch (m_mode) {
    case 1:
    case 2:
    case 6:
    case 7:
    case 8:
    case 9:
        return 1;
    default:
        return 0;
    }
}

int ZOA_ClsModuleInfo::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    return obj->AddField("MatchCount", m_matchCount) && obj->AddField("ModuleName", m_moduleName) &&
                   obj->AddField("ModuleVersion", m_moduleVersion) &&
                   obj->AddField("ModuleDate", m_moduleDate) && obj->AddField("ModuleTime", m_moduleTime) &&
                   obj->AddField("ModuleStatus", m_moduleStatus) &&
                   obj->AddField("ModuleAuthor", m_moduleAuthor) && obj->AddField("IconName", m_iconName) &&
                   obj->AddField("FileName", m_fileName) &&
                   obj->AddField("Protected", int32_t(m_protected)) && obj->AddField("Mode", m_mode) &&
                   obj->AddField("ModuleId", m_moduleId)
               ? 1
               : 0;
}

// Only a null object gives 0; whether the record read is usable is for Validate to say.
int ZOA_ClsModuleInfo::Deserialize(ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    obj->GetField("MatchCount", &m_matchCount);
    norv::ReadRecordText(obj, "ModuleName", m_moduleName, sizeof m_moduleName);
    norv::ReadRecordText(obj, "ModuleVersion", m_moduleVersion, sizeof m_moduleVersion);
    norv::ReadRecordText(obj, "ModuleDate", m_moduleDate, sizeof m_moduleDate);
    norv::ReadRecordText(obj, "ModuleTime", m_moduleTime, sizeof m_moduleTime);
    norv::ReadRecordText(obj, "ModuleStatus", m_moduleStatus, sizeof m_moduleStatus);
    norv::ReadRecordText(obj, "ModuleAuthor", m_moduleAuthor, sizeof m_moduleAuthor);
    norv::ReadRecordText(obj, "IconName", m_iconName, sizeof m_iconName);
    norv::ReadRecordText(obj, "FileName", m_fileName, sizeof m_fileName);
    obj->GetField("Protected", &m_protected);
    obj->GetField("Mode", &m_mode);
    obj->GetField("ModuleId", &m_moduleId);
    return 1;
}
