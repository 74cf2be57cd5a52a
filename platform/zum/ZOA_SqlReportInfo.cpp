/*
 * Copies, fills and describes the record of one report. The texts lie in fixed arrays inside the
 * object, so a copy shares no memory with its source. The text setters go through one bounded copy
 * that leaves each array terminated, which lets operator= copy whole arrays without measuring
 * them.
 */
#include "ZOA_SqlReportInfo.h"

#include <cstring>

namespace {

// N comes from the target array, so each field has its own limit. With N = 4, "abcdef" is stored
// as "abc"; null gives an empty text. At most N - 1 bytes of the source are read, and it must not
// overlap the target.
template <size_t N> void sqlInfoCopyText(char (&target)[N], const char* source) {
    size_t length = source ? strnlen(source, N - 1) : 0;
    if (length) std::memcpy(target, source, length);
    target[length] = '\0';
}

} // namespace

ZOA_SqlReportInfo::ZOA_SqlReportInfo() {
    m_valid = 1;
}

// The base is built fresh; the assignment then brings over m_valid with the other fields.
ZOA_SqlReportInfo::ZOA_SqlReportInfo(const ZOA_SqlReportInfo& other) : ZOA_Object() {
    *this = other;
}

// Fields are listed by hand: a new member must be added here, or copies silently keep their own
// value.
ZOA_SqlReportInfo& ZOA_SqlReportInfo::operator=(const ZOA_SqlReportInfo& other) {
    if (this == &other) return *this;
    m_reportId = other.m_reportId;
    m_reportType = other.m_reportType;
    m_reportStatus = other.m_reportStatus;
    std::memcpy(m_dateText, other.m_dateText, sizeof m_dateText);
    std::memcpy(m_timeText, other.m_timeText, sizeof m_timeText);
    std::memcpy(m_hostName, other.m_hostName, sizeof m_hostName);
    std::memcpy(m_userName, other.m_userName, sizeof m_userName);
    std::memcpy(m_reportTitle, other.m_reportTitle, sizeof m_reportTitle);
    std::memcpy(m_label, other.m_label, sizeof m_label);
    std::memcpy(m_inputSignature, other.m_inputSignature, sizeof m_inputSignature);
    std::memcpy(m_inputDescription, other.m_inputDescription, sizeof m_inputDescription);
    m_totalFiles = other.m_totalFiles;
    m_totalSpace = other.m_totalSpace;
    m_valid = other.m_valid;
    return *this;
}

void ZOA_SqlReportInfo::SetDateText(const char* text) {
    sqlInfoCopyText(m_dateText, text);
}
void ZOA_SqlReportInfo::SetTimeText(const char* text) {
    sqlInfoCopyText(m_timeText, text);
}
void ZOA_SqlReportInfo::SetHostName(const char* text) {
    sqlInfoCopyText(m_hostName, text);
}
void ZOA_SqlReportInfo::SetUserName(const char* text) {
    sqlInfoCopyText(m_userName, text);
}
void ZOA_SqlReportInfo::SetReportTitle(const char* text) {
    sqlInfoCopyText(m_reportTitle, text);
}
void ZOA_SqlReportInfo::SetLabel(const char* text) {
    sqlInfoCopyText(m_label, text);
}
void ZOA_SqlReportInfo::SetInputSignature(const char* text) {
    sqlInfoCopyText(m_inputSignature, text);
}
void ZOA_SqlReportInfo::SetInputDescription(const char* text) {
    sqlInfoCopyText(m_inputDescription, text);
}

// Gives a constant text, never null. Types outside the list, such as 0 or 205, get the default
// text.
const char* ZOA_SqlReportInfo::GetTypeDescription() const {
    switch (m_reportType) {
    case ZOA_SQL_REPORT_DUPLICATES:
        return "Duplicate Files";
    case ZOA_SQL_REPORT_DISK_SPACE:
        return "Disk Space Analysis";
    case ZOA_SQL_REPORT_CLASSIFICATION:
        return "File Classification";
    case ZOA_SQL_REPORT_CHANGE_MONITOR:
        return "Disk Change Monitor";
    case ZOA_SQL_REPORT_FILE_SEARCH:
        return "File Search";
    default:
        return "Invalid Report Type";
    }
}
