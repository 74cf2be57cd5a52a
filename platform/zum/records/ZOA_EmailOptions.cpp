/*
 * Stores and copies e-mail settings under keys built from a caller's prefix; the same prefix must
 * be given for reading as for writing.
 */
#include "zum/records/ZOA_EmailOptions.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zum/records/RecordForm.h"

#include <string>

ZOA_EmailOptions::ZOA_EmailOptions(uint32_t format, uint32_t supportedFormats, uint32_t supportedFlags)
    : m_format(format), m_supportedFlags(supportedFlags), m_supportedFormats(supportedFormats) {
    m_valid = 1;
}

int ZOA_EmailOptions::Serialize(ZOA_ConfigObj* obj, const char* prefix) const {
    if (!obj) return 0;
    // Prefix "Report" gives "ReportEmailSubject", null gives "EmailSubject", so several option
    // sets can share one object.
    const std::string p = std::string(prefix ? prefix : "") + "Email";
    return obj->AddField((p + "Subject").c_str(), m_subject) &&
                   obj->AddField((p + "Format").c_str(), m_format) &&
                   obj->AddField((p + "Flags").c_str(), m_flags)
               ? 1
               : 0;
}

int ZOA_EmailOptions::Deserialize(ZOA_ConfigObj* obj, const char* prefix) {
    if (!obj) return 0;
    const std::string p = std::string(prefix ? prefix : "") + "Email";
    norv::ReadRecordText(obj, (p + "Subject").c_str(), m_subject, sizeof m_subject);
    obj->GetField((p + "Format").c_str(), &m_format);
    obj->GetField((p + "Flags").c_str(), &m_flags);
    return 1;
}

// Assigns field by field without touching m_valid, so a new member must be added here by hand. The
// self check keeps CopyText from copying a buffer onto itself.
int ZOA_EmailOptions::SetContent(const ZOA_EmailOptions* other) {
    if (!other) return 0;
    if (other == this) return 1;
    norv::CopyText(m_subject, sizeof m_subject, other->m_subject);
    m_format = other->m_format;
    m_flags = other->m_flags;
    m_supportedFlags = other->m_supportedFlags;
    m_supportedFormats = other->m_supportedFormats;
    return 1;
}
