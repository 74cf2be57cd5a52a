/*
 * Holds one catalogue entry of a stored report and converts its date and time between structures
 * and texts. Serialize writes them through the Format methods, and Deserialize reads them back
 * through SetDateText and SetTimeText, so the two directions must agree on the text form. The text
 * setters parse into a local structure and assign it only after the checks have passed, so a
 * refused text leaves the earlier value in place. SetDate and SetTime take a structure as it is,
 * without those checks.
 */
#include "zum/sql/ZOA_SqlReportInfo.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/text/ZOA_Text.h"

#include <cstdio>
#include <cstring>

namespace {

// Reads exactly `digits` decimal digits at text[*pos].
bool sqlInfoReadNumber(const char* text, size_t* pos, int digits, uint32_t* value) {
    uint32_t v = 0;
    // A terminator is not a digit, so a short text fails here without being read past its end. On
    // failure the value is left untouched, but the position may have moved, so callers give up
    // rather than try another form.
    for (int i = 0; i < digits; ++i) {
        char c = text[*pos];
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint32_t>(c - '0');
        ++*pos;
    }
    *value = v;
    return true;
}

} // namespace

ZOA_SqlReportInfo::ZOA_SqlReportInfo() {
    m_valid = 1;
}

// Defaults are set first and the assignment then replaces them; a member missing from the
// assignment operator would silently keep its default in copies.
ZOA_SqlReportInfo::ZOA_SqlReportInfo(const ZOA_SqlReportInfo& other) : ZOA_Object() {
    *this = other;
}

ZOA_SqlReportInfo& ZOA_SqlReportInfo::operator=(const ZOA_SqlReportInfo& other) {
    if (this == &other) return *this;
    m_reportId = other.m_reportId;
    m_reportType = other.m_reportType;
    m_reportStatus = other.m_reportStatus;
    m_date = other.m_date;
    m_time = other.m_time;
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

void ZOA_SqlReportInfo::SetDate(const tagZOA_DATE* date) {
    if (date) m_date = *date;
}
void ZOA_SqlReportInfo::SetTime(const tagZOA_TIME* time) {
    if (time) m_time = *time;
}
void ZOA_SqlReportInfo::SetHostName(const char* text) {
    norv::CopyText(m_hostName, sizeof m_hostName, text);
}
void ZOA_SqlReportInfo::SetUserName(const char* text) {
    norv::CopyText(m_userName, sizeof m_userName, text);
}
void ZOA_SqlReportInfo::SetReportTitle(const char* text) {
    norv::CopyText(m_reportTitle, sizeof m_reportTitle, text);
}
void ZOA_SqlReportInfo::SetLabel(const char* text) {
    norv::CopyText(m_label, sizeof m_label, text);
}
void ZOA_SqlReportInfo::SetInputSignature(const char* text) {
    norv::CopyText(m_inputSignature, sizeof m_inputSignature, text);
}
void ZOA_SqlReportInfo::SetInputDescription(const char* text) {
    norv::CopyText(m_inputDescription, sizeof m_inputDescription, text);
}

const char* ZOA_SqlReportInfo::GetTypeDescription() const {
    // The texts are literals, so the caller must not free them. A type outside the listed ones
    // gets the default text rather than null.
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

void ZOA_SqlReportInfo::FormatDateText(char* text, size_t capacity) const {
    if (!text || capacity == 0) return;
    // Year 0 stands for no date and becomes an empty text, which SetDateText turns back into a
    // zeroed date.
    if (m_date.year == 0)
        text[0] = '\0';
    else
        ZOA_FormatDateString(&m_date, ZOA_DATE_FORMAT_STORED, "/", text, capacity);
}

void ZOA_SqlReportInfo::FormatTimeText(char* text, size_t capacity) const {
    if (!text || capacity == 0) return;
    ZOA_FormatTimeString(&m_time, text, capacity);
    // The fraction appears only when there is one: 7 milliseconds add ".007". The zero padding
    // matters because SetTimeText insists on three digits, and the remainder keeps the number
    // within them. The longest fraction takes 5 bytes with its terminator.
    if (m_time.milliseconds) {
        char fraction[8];
        std::snprintf(fraction, sizeof fraction, ".%03" PRIu32, m_time.milliseconds % 1000);
        norv::AppendText(text, capacity, fraction);
    }
}

int ZOA_SqlReportInfo::SetDateText(const char* text) {
    if (!text) return 0;
    // An empty date is accepted and clears the stored one. SetTimeText has no such case: an empty
    // time fails at its first digit.
    if (!*text) {
        m_date = {};
        return 1;
    }
    tagZOA_DATE date = {};
    size_t pos = 0;
    char separator = 0;
    if (!sqlInfoReadNumber(text, &pos, 4, &date.year)) return 0;
    // If the text ends after the year, the separator is the terminator, and the test below fails
    // before anything beyond it is read.
    separator = text[pos++];
    // Both separators must be the same: "2024-03-05" passes, "2024-03/05" does not. Month and day
    // need two digits each, so "2024/3/5" is refused.
    if ((separator != '/' && separator != '-') || !sqlInfoReadNumber(text, &pos, 2, &date.month) ||
        text[pos++] != separator || !sqlInfoReadNumber(text, &pos, 2, &date.day) || text[pos] != '\0')
        return 0;
    // The conversion also serves as the calendar check, with 0 taken as an impossible date. The
    // first day of 1601 is itself at 0, so it is let through by name.
    uint64_t midnight = ZOA_CalcAbsTimeUtc(&date, nullptr);
    if (midnight == 0 && !(date.year == 1601 && date.month == 1 && date.day == 1)) return 0;
    // The remainder is 0 to 6, so the stored weekday runs from 1 to 7; a day number of 9 gives 9 %
    // 7 + 1 = 3.
    date.dayOfWeek = ZOA_GetDayNumber(midnight) % 7 + 1; // 1601-01-01 was a Monday
    m_date = date;
    return 1;
}

int ZOA_SqlReportInfo::SetTimeText(const char* text) {
    if (!text) return 0;
    tagZOA_TIME time = {};
    size_t pos = 0;
    // "09:05:07.250" gives 9, 5 and 7 here and 250 below. The order of the tests matters: each
    // colon is checked before the digits after it, so a text that ends early stops the chain at
    // its terminator.
    if (!sqlInfoReadNumber(text, &pos, 2, &time.hour) || text[pos++] != ':' ||
        !sqlInfoReadNumber(text, &pos, 2, &time.minute) || text[pos++] != ':' ||
        !sqlInfoReadNumber(text, &pos, 2, &time.second))
        return 0;
    // Exactly three digits must follow the point: ".25" fails here, and ".2500" fails at the end
    // test below.
    if (text[pos] == '.') {
        ++pos;
        if (!sqlInfoReadNumber(text, &pos, 3, &time.milliseconds)) return 0;
    }
    // The numbers are unsigned, so upper limits are enough. "24:00:00" and a leap second such as
    // "23:59:60" are refused.
    if (text[pos] != '\0' || time.hour > 23 || time.minute > 59 || time.second > 59) return 0;
    m_time = time;
    return 1;
}

int ZOA_SqlReportInfo::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    // The weekday is not stored, since SetDateText derives it again when the date is read.
    char date[ZOA_SHORT_TEXT], time[ZOA_SHORT_TEXT];
    FormatDateText(date, sizeof date);
    FormatTimeText(time, sizeof time);
    return obj->AddField("ReportId", m_reportId) && obj->AddField("ReportType", m_reportType) &&
                   obj->AddField("ReportStatus", m_reportStatus) && obj->AddField("Date", date) &&
                   obj->AddField("Time", time) && obj->AddField("HostName", m_hostName) &&
                   obj->AddField("UserName", m_userName) && obj->AddField("ReportTitle", m_reportTitle) &&
                   obj->AddField("Label", m_label) && obj->AddField("InputSignature", m_inputSignature) &&
                   obj->AddField("InputDescription", m_inputDescription) &&
                   obj->AddField("TotalFiles", m_totalFiles) && obj->AddField("TotalSpace", m_totalSpace)
               ? 1
               : 0;
}

int ZOA_SqlReportInfo::Deserialize(ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    obj->GetField("ReportId", &m_reportId);
    obj->GetField("ReportType", &m_reportType);
    obj->GetField("ReportStatus", &m_reportStatus);
    char text[ZOA_SHORT_TEXT];
    // An absent field skips its setter and keeps the current value, whereas a malformed one ends
    // the read. The id, type and status may have been replaced by then, so after a 0 the record
    // can be part old and part new.
    if (obj->GetField("Date", text, sizeof text) && !SetDateText(text)) return 0;
    if (obj->GetField("Time", text, sizeof text) && !SetTimeText(text)) return 0;
    obj->GetField("HostName", m_hostName, sizeof m_hostName);
    obj->GetField("UserName", m_userName, sizeof m_userName);
    obj->GetField("ReportTitle", m_reportTitle, sizeof m_reportTitle);
    obj->GetField("Label", m_label, sizeof m_label);
    obj->GetField("InputSignature", m_inputSignature, sizeof m_inputSignature);
    obj->GetField("InputDescription", m_inputDescription, sizeof m_inputDescription);
    obj->GetField("TotalFiles", &m_totalFiles);
    obj->GetField("TotalSpace", &m_totalSpace);
    return 1;
}
