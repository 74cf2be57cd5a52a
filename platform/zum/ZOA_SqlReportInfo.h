// One stored report as the report database lists it.
#pragma once

#include "ZOA_Object.h"
#include "ZOA_Types.h"

// Report types of the report database.
inline constexpr uint32_t ZOA_SQL_REPORT_DUPLICATES = 201;
inline constexpr uint32_t ZOA_SQL_REPORT_DISK_SPACE = 202;
inline constexpr uint32_t ZOA_SQL_REPORT_CLASSIFICATION = 203;
inline constexpr uint32_t ZOA_SQL_REPORT_CHANGE_MONITOR = 204;
// The numbers have a gap: 205 to 207 are no known types, so test for single values rather than for
// a range.
inline constexpr uint32_t ZOA_SQL_REPORT_FILE_SEARCH = 208;

// Report status: 0 while a report is being written, 1 once it is complete.
inline constexpr uint32_t ZOA_SQL_REPORT_OPEN = 0;
// A backup loads its report list with this status, which leaves reports still being written out of
// it.
inline constexpr uint32_t ZOA_SQL_REPORT_STORED = 1;

// A plain value without locking. The text getters point into the object itself, so their pointers
// end with it and show new text after the next setter or assignment.
class ZOA_SqlReportInfo : public ZOA_Object {
public:
    ZOA_SqlReportInfo();
    ZOA_SqlReportInfo(const ZOA_SqlReportInfo& other);
    // Copies field by field; extend it together with the members below.
    ZOA_SqlReportInfo& operator=(const ZOA_SqlReportInfo& other);

    uint32_t GetReportId() const { return m_reportId; }
    void SetReportId(uint32_t id) { m_reportId = id; }
    uint32_t GetReportType() const { return m_reportType; }
    // Any number is accepted; an unknown one shows only in GetTypeDescription.
    void SetReportType(uint32_t type) { m_reportType = type; }
    uint32_t GetReportStatus() const { return m_reportStatus; }
    void SetReportStatus(uint32_t status) { m_reportStatus = status; }
    // The report's date and time texts as stored with it.
    const char* GetDateText() const { return m_dateText; }
    // The text setters copy, so the caller's buffer may go afterwards. Null stores an empty text
    // and a long text is cut to fit.
    void SetDateText(const char* text);
    const char* GetTimeText() const { return m_timeText; }
    void SetTimeText(const char* text);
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

    // The text is a constant: it outlives the object and must not be freed.
    const char* GetTypeDescription() const;

private:
    uint32_t m_reportId = 0;
    // 0 is none of the report types, so a record that was never filled describes itself as
    // invalid.
    uint32_t m_reportType = 0;
    // 0 equals ZOA_SQL_REPORT_OPEN, so a new record counts as incomplete until its status is set.
    uint32_t m_reportStatus = 0;
    // The sizes include the terminator: this one holds at most ZOA_SHORT_TEXT - 1 bytes.
    char m_dateText[ZOA_SHORT_TEXT] = {};
    char m_timeText[ZOA_SHORT_TEXT] = {};
    char m_hostName[ZOA_MAX_NAME] = {};
    char m_userName[ZOA_MAX_NAME] = {};
    char m_reportTitle[ZOA_MAX_NAME] = {};
    char m_label[ZOA_MAX_NAME] = {};
    char m_inputSignature[ZOA_MAX_NAME] = {};
    char m_inputDescription[ZOA_MAX_NAME] = {};
    uint32_t m_totalFiles = 0;
    // 64 bits wide, unlike the file count, which ends at 4,294,967,295.
    uint64_t m_totalSpace = 0;
};
