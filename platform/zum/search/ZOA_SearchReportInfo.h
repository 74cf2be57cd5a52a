// The header of a file-search report: when and where the search ran (absolute time, date and time
// texts, host, user), what it was (title, command, label, inputs) and its totals (what it looked
// at and what it found). Texts are fixed buffers; setters copy whole texts, cut to fit (never
// inside a UTF-8 sequence). A plain record: copies are member-wise.
//
// Stored form: "AbsTime", "Date", "Time", "HostName", "UserName", "ReportTitle", "CommandName",
// "Label", "InputSignature", "InputDescription", "TotalDirs", "TotalFiles", "TotalSpace",
// "ResultDirs", "ResultFiles", "ResultCount", "ResultSpace".
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"
#include "zoa/text/ZOA_Text.h"

class ZOA_ConfigObj;

class ZOA_SearchReportInfo : public ZOA_Object {
public:
    ZOA_SearchReportInfo() { m_valid = 1; }
    ZOA_SearchReportInfo(const ZOA_SearchReportInfo& other);
    ZOA_SearchReportInfo& operator=(const ZOA_SearchReportInfo& other);
    ~ZOA_SearchReportInfo() override = default;

    // The absolute time; while it is 0, computed from the date and time texts (CalcAbsTime) and
    // kept.
    uint64_t GetAbsTime();
    void SetAbsTime(uint64_t time) { m_absTime = time; }
    // The local absolute time of the date text (year, month, day in that order, any one-character
    // delimiter: "2024/03/05") and the time text ("hh:mm:ss", "hh:mm" or empty for midnight); 0
    // when they do not read as a valid moment.
    uint64_t CalcAbsTime() const;

    const char* GetDate() const { return m_date; }
    void SetDate(const char* text) { norv::CopyText(m_date, text ? text : ""); }
    const char* GetTime() const { return m_time; }
    void SetTime(const char* text) { norv::CopyText(m_time, text ? text : ""); }
    const char* GetHostName() const { return m_hostName; }
    void SetHostName(const char* text) { norv::CopyText(m_hostName, text ? text : ""); }
    const char* GetUserName() const { return m_userName; }
    void SetUserName(const char* text) { norv::CopyText(m_userName, text ? text : ""); }
    const char* GetReportTitle() const { return m_reportTitle; }
    void SetReportTitle(const char* text) { norv::CopyText(m_reportTitle, text ? text : ""); }
    const char* GetCommandName() const { return m_commandName; }
    void SetCommandName(const char* text) { norv::CopyText(m_commandName, text ? text : ""); }
    const char* GetLabel() const { return m_label; }
    void SetLabel(const char* text) { norv::CopyText(m_label, text ? text : ""); }
    const char* GetInputSignature() const { return m_inputSignature; }
    void SetInputSignature(const char* text) { norv::CopyText(m_inputSignature, text ? text : ""); }
    const char* GetInputDescription() const { return m_inputDescription; }
    void SetInputDescription(const char* text) { norv::CopyText(m_inputDescription, text ? text : ""); }

    uint32_t GetTotalDirs() const { return m_totalDirs; }
    void SetTotalDirs(uint32_t count) { m_totalDirs = count; }
    uint32_t GetTotalFiles() const { return m_totalFiles; }
    void SetTotalFiles(uint32_t count) { m_totalFiles = count; }
    uint64_t GetTotalSpace() const { return m_totalSpace; }
    void SetTotalSpace(uint64_t bytes) { m_totalSpace = bytes; }
    // Directories that hold a result.
    uint32_t GetResultDirs() const { return m_resultDirs; }
    void SetResultDirs(uint32_t count) { m_resultDirs = count; }
    uint32_t GetResultFiles() const { return m_resultFiles; }
    void SetResultFiles(uint32_t count) { m_resultFiles = count; }
    // Results of any kind (files today).
    uint32_t GetResultCount() const { return m_resultCount; }
    void SetResultCount(uint32_t count) { m_resultCount = count; }
    uint64_t GetResultSpace() const { return m_resultSpace; }
    void SetResultSpace(uint64_t bytes) { m_resultSpace = bytes; }

    // Appends the 17 fields; 0 for a null object or when a field cannot be added.
    int Serialize(ZOA_ConfigObj* obj) const;
    // Reads them; an absent field keeps its value. 0 for a null object.
    int Deserialize(ZOA_ConfigObj* obj);

protected:
    uint64_t m_absTime = 0;
    char m_date[ZOA_SHORT_TEXT] = {};
    char m_time[ZOA_SHORT_TEXT] = {};
    char m_hostName[ZOA_MAX_NAME] = {};
    char m_userName[ZOA_MAX_NAME] = {};
    char m_reportTitle[ZOA_MAX_NAME] = {};
    char m_commandName[ZOA_MAX_NAME] = {};
    char m_label[ZOA_MAX_NAME] = {};
    char m_inputSignature[ZOA_MAX_NAME] = {};
    char m_inputDescription[ZOA_MAX_NAME] = {};
    uint32_t m_totalDirs = 0;
    uint32_t m_totalFiles = 0;
    uint64_t m_totalSpace = 0;
    uint32_t m_resultDirs = 0;
    uint32_t m_resultFiles = 0;
    uint32_t m_resultCount = 0;
    uint64_t m_resultSpace = 0;
};
