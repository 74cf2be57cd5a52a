// One stored report as the report database lists it.
//
// The database keeps date and time as texts ("2024/03/05", "09:05:00"); the record holds them as
// date and time records. Configuration-object form: "ReportId", "ReportType", "ReportStatus",
// "Date" (the stored date text), "Time" (the stored time text, ".mmm" appended when there are
// milliseconds), "HostName", "UserName", "ReportTitle", "Label", "InputSignature",
// "InputDescription", "TotalFiles" (32-bit), "TotalSpace" (64-bit). Plain data: copies are whole.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"
#include "zoa/text/ZOA_Time.h"

class ZOA_ConfigObj;

// Report types of the report database.
inline constexpr uint32_t ZOA_SQL_REPORT_DUPLICATES = 201;
inline constexpr uint32_t ZOA_SQL_REPORT_DISK_SPACE = 202;
inline constexpr uint32_t ZOA_SQL_REPORT_CLASSIFICATION = 203;
inline constexpr uint32_t ZOA_SQL_REPORT_CHANGE_MONITOR = 204;
inline constexpr uint32_t ZOA_SQL_REPORT_FILE_SEARCH = 208;

// Report status: 0 while a report is being written, 1 once it is complete.
inline constexpr uint32_t ZOA_SQL_REPORT_OPEN = 0;
inline constexpr uint32_t ZOA_SQL_REPORT_STORED = 1;

class ZOA_SqlReportInfo : public ZOA_Object {
public:
    ZOA_SqlReportInfo();
    ZOA_SqlReportInfo(const ZOA_SqlReportInfo& other);
    ZOA_SqlReportInfo& operator=(const ZOA_SqlReportInfo& other);

    uint32_t GetReportId() const { return m_reportId; }
    void SetReportId(uint32_t id) { m_reportId = id; }
    uint32_t GetReportType() const { return m_reportType; }
    void SetReportType(uint32_t type) { m_reportType = type; }
    uint32_t GetReportStatus() const { return m_reportStatus; }
    void SetReportStatus(uint32_t status) { m_reportStatus = status; }
    // The record itself; Set copies the given record (null leaves the field).
    tagZOA_DATE* GetDate() { return &m_date; }
    const tagZOA_DATE* GetDate() const { return &m_date; }
    void SetDate(const tagZOA_DATE* date);
    tagZOA_TIME* GetTime() { return &m_time; }
    const tagZOA_TIME* GetTime() const { return &m_time; }
    void SetTime(const tagZOA_TIME* time);
    const char* GetHostName() const { return m_hostName; }
    void SetHostName(const char* text);
    const char* GetUserName() const { return m_userName; }
    void SetUserName(const char* text);
    const char* GetReportTitle() const { return m_reportTitle; }
    void SetReportTitle(const char* text);
    const char* GetLabel() const { return m_label; }
    void SetLabel(const char* text);
    const char* GetInputSignature() const { return m_inputSignature; }
    void SetInputSignature(const char* text);
    const char* GetInputDescription() const { return m_inputDescription; }
    void SetInputDescription(const char* text);
    uint32_t GetTotalFiles() const { return m_totalFiles; }
    void SetTotalFiles(uint32_t files) { m_totalFiles = files; }
    uint64_t GetTotalSpace() const { return m_totalSpace; }
    void SetTotalSpace(uint64_t space) { m_totalSpace = space; }

    const char* GetTypeDescription() const;

    // The stored texts of date and time, and back: "2024/03/05" (also "2024-03-05") and
    // "09:05:00" (with an optional ".mmm"). A text that is not a valid date or time gives 0 and
    // leaves the record; the day of the week is computed.
    void FormatDateText(char* text, size_t capacity) const;
    void FormatTimeText(char* text, size_t capacity) const;
    int SetDateText(const char* text);
    int SetTimeText(const char* text);

    int Serialize(ZOA_ConfigObj* obj) const;
    // Absent keys leave their fields; a date or time that does not parse gives 0.
    int Deserialize(ZOA_ConfigObj* obj);

private:
    uint32_t m_reportId = 0;
    uint32_t m_reportType = 0;
    uint32_t m_reportStatus = 0;
    tagZOA_DATE m_date = {};
    tagZOA_TIME m_time = {};
    char m_hostName[ZOA_MAX_NAME] = {};
    char m_userName[ZOA_MAX_NAME] = {};
    char m_reportTitle[ZOA_MAX_NAME] = {};
    char m_label[ZOA_MAX_NAME] = {};
    char m_inputSignature[ZOA_MAX_NAME] = {};
    char m_inputDescription[ZOA_MAX_NAME] = {};
    uint32_t m_totalFiles = 0;
    uint64_t m_totalSpace = 0;
};
