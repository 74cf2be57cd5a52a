/*
 * Copies the header of a search report, converts it to and from a configuration object and works
 * out its absolute time. The date and time are held as texts; the absolute time is a separate
 * number in which 0 means not yet known. GetAbsTime fills that number on demand through
 * CalcAbsTime, which reads the texts with the two small parsers at the top. Both parsers share one
 * position that moves forward along the text, so they must be called in field order.
 */
#include "zum/search/ZOA_SearchReportInfo.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/records/RecordForm.h"

#include <cstring>

namespace {

// A decimal number of 1 to maxDigits digits at text[*pos]; false when there is none.
bool searchInfoNumber(const char* text, size_t* pos, int maxDigits, uint32_t* value) {
    // The loop stops at maxDigits even if more digits follow: "123" with a limit of 2 gives 12 and
    // leaves the "3" for the next check to refuse. With the limits used here, at most 4, the value
    // cannot overflow.
    uint32_t v = 0;
    int digits = 0;
    while (digits < maxDigits && text[*pos] >= '0' && text[*pos] <= '9') {
        v = v * 10 + static_cast<uint32_t>(text[*pos] - '0');
        ++*pos;
        ++digits;
    }
    *value = v;
    return digits > 0;
}

// A one-character delimiter that is not a digit, then a number.
bool searchInfoNext(const char* text, size_t* pos, int maxDigits, uint32_t* value) {
    // The terminator is tested before stepping over the character, so the position never passes
    // the end of the text. Refusing a digit makes "20240305" fail: the year takes "2024" and the
    // next character is "0".
    if (text[*pos] == '\0' || (text[*pos] >= '0' && text[*pos] <= '9')) return false;
    ++*pos;
    return searchInfoNumber(text, pos, maxDigits, value);
}

} // namespace

// The members get their in-class defaults first, then the assignment overwrites them, so a new
// field has to be added to the assignment operator or copies will lose it.
ZOA_SearchReportInfo::ZOA_SearchReportInfo(const ZOA_SearchReportInfo& other) : ZOA_Object() {
    *this = other;
}

ZOA_SearchReportInfo& ZOA_SearchReportInfo::operator=(const ZOA_SearchReportInfo& other) {
    if (this == &other) return *this;
    m_absTime = other.m_absTime;
    // Whole buffers are copied, terminator included; both sides have the same size, so nothing is
    // cut.
    std::memcpy(m_date, other.m_date, sizeof m_date);
    std::memcpy(m_time, other.m_time, sizeof m_time);
    std::memcpy(m_hostName, other.m_hostName, sizeof m_hostName);
    std::memcpy(m_userName, other.m_userName, sizeof m_userName);
    std::memcpy(m_reportTitle, other.m_reportTitle, sizeof m_reportTitle);
    std::memcpy(m_commandName, other.m_commandName, sizeof m_commandName);
    std::memcpy(m_label, other.m_label, sizeof m_label);
    std::memcpy(m_inputSignature, other.m_inputSignature, sizeof m_inputSignature);
    std::memcpy(m_inputDescription, other.m_inputDescription, sizeof m_inputDescription);
    m_totalDirs = other.m_totalDirs;
    m_totalFiles = other.m_totalFiles;
    m_totalSpace = other.m_totalSpace;
    m_resultDirs = other.m_resultDirs;
    m_resultFiles = other.m_resultFiles;
    m_resultCount = other.m_resultCount;
    m_resultSpace = other.m_resultSpace;
    m_valid = other.m_valid;
    return *this;
}

uint64_t ZOA_SearchReportInfo::GetAbsTime() {
    // The result is kept once it is not 0, and SetDate and SetTime do not reset it. After changing
    // those texts, call SetAbsTime(0) to have it computed again. Texts that do not parse give 0
    // and are parsed again on the next call.
    if (m_absTime == 0) m_absTime = CalcAbsTime();
    return m_absTime;
}

uint64_t ZOA_SearchReportInfo::CalcAbsTime() const {
    ZOA_DATE date{};
    size_t pos = 0;
    // For "2024/3/05" this reads 2024, steps over "/", reads 3, steps over "/" and reads 5. The
    // final test refuses anything after the day.
    if (!searchInfoNumber(m_date, &pos, 4, &date.year) || !searchInfoNext(m_date, &pos, 2, &date.month) ||
        !searchInfoNext(m_date, &pos, 2, &date.day) || m_date[pos] != '\0')
        return 0;
    ZOA_TIME time{};
    pos = 0;
    if (m_time[0] != '\0') {
        if (!searchInfoNumber(m_time, &pos, 2, &time.hour) || !searchInfoNext(m_time, &pos, 2, &time.minute))
            return 0;
        // Seconds are optional: "7:05" ends after the minute and leaves them 0, while "7:05:"
        // fails because a delimiter must be followed by a number.
        if (m_time[pos] != '\0' && !searchInfoNext(m_time, &pos, 2, &time.second)) return 0;
        if (m_time[pos] != '\0') return 0;
    }
    return ZOA_CalcAbsTime(&date, &time);
}

int ZOA_SearchReportInfo::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    // The chain stops at the first field that fails, leaving the earlier ones in the object. The
    // absolute time is written as it stands, possibly 0; a reader's GetAbsTime can then derive it
    // from the stored texts.
    return obj->AddField("AbsTime", m_absTime) && obj->AddField("Date", m_date) &&
                   obj->AddField("Time", m_time) && obj->AddField("HostName", m_hostName) &&
                   obj->AddField("UserName", m_userName) && obj->AddField("ReportTitle", m_reportTitle) &&
                   obj->AddField("CommandName", m_commandName) && obj->AddField("Label", m_label) &&
                   obj->AddField("InputSignature", m_inputSignature) &&
                   obj->AddField("InputDescription", m_inputDescription) &&
                   obj->AddField("TotalDirs", m_totalDirs) && obj->AddField("TotalFiles", m_totalFiles) &&
                   obj->AddField("TotalSpace", m_totalSpace) && obj->AddField("ResultDirs", m_resultDirs) &&
                   obj->AddField("ResultFiles", m_resultFiles) &&
                   obj->AddField("ResultCount", m_resultCount) && obj->AddField("ResultSpace", m_resultSpace)
               ? 1
               : 0;
}

int ZOA_SearchReportInfo::Deserialize(ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    // Results are ignored so that absent fields are tolerated. Values go straight into the
    // members, so a record that is reused can end up mixing old and new ones.
    obj->GetField("AbsTime", &m_absTime);
    norv::ReadRecordText(obj, "Date", m_date, sizeof m_date);
    norv::ReadRecordText(obj, "Time", m_time, sizeof m_time);
    norv::ReadRecordText(obj, "HostName", m_hostName, sizeof m_hostName);
    norv::ReadRecordText(obj, "UserName", m_userName, sizeof m_userName);
    norv::ReadRecordText(obj, "ReportTitle", m_reportTitle, sizeof m_reportTitle);
    norv::ReadRecordText(obj, "CommandName", m_commandName, sizeof m_commandName);
    norv::ReadRecordText(obj, "Label", m_label, sizeof m_label);
    norv::ReadRecordText(obj, "InputSignature", m_inputSignature, sizeof m_inputSignature);
    norv::ReadRecordText(obj, "InputDescription", m_inputDescription, sizeof m_inputDescription);
    obj->GetField("TotalDirs", &m_totalDirs);
    obj->GetField("TotalFiles", &m_totalFiles);
    obj->GetField("TotalSpace", &m_totalSpace);
    obj->GetField("ResultDirs", &m_resultDirs);
    obj->GetField("ResultFiles", &m_resultFiles);
    obj->GetField("ResultCount", &m_resultCount);
    obj->GetField("ResultSpace", &m_resultSpace);
    return 1;
}
