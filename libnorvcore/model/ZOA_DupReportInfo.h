// The header record of a stored duplicate report: ids, time, host, user, title, inputs and totals.
// The report index keeps one per stored report; the protocol and the summaries pass lists of them.
// Texts are fixed buffers; setters copy whole texts, cut to fit (never inside a UTF-8 sequence).
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"
#include "zoa/text/ZOA_Text.h"

class ZOA_ConfigObj;

class ZOA_DupReportInfo : public ZOA_Object {
public:
    ZOA_DupReportInfo() { m_valid = 1; }
    ~ZOA_DupReportInfo() override {}

    uint32_t GetReportId() const { return m_reportId; }
    void SetReportId(uint32_t id) { m_reportId = id; }
    uint32_t GetCommandId() const { return m_commandId; }
    void SetCommandId(uint32_t id) { m_commandId = id; }
    uint32_t GetReportStatus() const { return m_reportStatus; }
    void SetReportStatus(uint32_t status) { m_reportStatus = status; }
    uint64_t GetAbsTime() const { return m_absTime; }
    void SetAbsTime(uint64_t time) { m_absTime = time; }
    const char* GetFileName() const { return m_fileName; }
    void SetFileName(const char* text) { norv::CopyText(m_fileName, text ? text : ""); }
    const char* GetDate() const { return m_date; }
    void SetDate(const char* text) { norv::CopyText(m_date, text ? text : ""); }
    const char* GetTime() const { return m_time; }
    void SetTime(const char* text) { norv::CopyText(m_time, text ? text : ""); }
    const char* GetHostName() const { return m_hostName; }
    void SetHostName(const char* text) { norv::CopyText(m_hostName, text ? text : ""); }
    const char* GetUserName() const { return m_userName; }
    void SetUserName(const char* text) { norv::CopyText(m_userName, text ? text : ""); }
    const char* GetReportTitle() const { return m_reportTitle; }
    // Control characters of a title (a client may choose it) become spaces: every report format
    // then writes it as one line of text.
    void SetReportTitle(const char* text);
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
    uint32_t GetDupSets() const { return m_dupSets; }
    void SetDupSets(uint32_t count) { m_dupSets = count; }
    // Duplicate files, the originals not counted.
    uint32_t GetDupFiles() const { return m_dupFiles; }
    void SetDupFiles(uint32_t count) { m_dupFiles = count; }
    // Space the duplicates waste, the originals not counted.
    uint64_t GetDiskSpace() const { return m_diskSpace; }
    void SetDiskSpace(uint64_t bytes) { m_diskSpace = bytes; }

    // The 20 keys "ReportId" ... "UserName". 1.
    int Serialize(ZOA_ConfigObj* object) const;
    // Reads the same keys; a missing key leaves its field. 1 (0 for a null object).
    int Deserialize(const ZOA_ConfigObj* object);
    // Copies another record through the configuration-object form.
    int SetContent(const ZOA_DupReportInfo* other);
    // A new record with the same content (the caller owns it); null when it cannot be made.
    ZOA_DupReportInfo* Clone() const;
    // The prefix, then "N Duplicate(s), <wasted space>", or "NA" without duplicates. 1.
    int BuildStatusString(const char* prefix, char* buffer, uint32_t size) const;
    // 1 when the command ids, host names and input signatures are equal.
    int IsSameDataProcessed(const ZOA_DupReportInfo* other) const;

protected:
    uint32_t m_reportId = 0;
    uint32_t m_commandId = 0;
    uint32_t m_reportStatus = 0;
    uint64_t m_absTime = 0;
    char m_fileName[ZOA_MAX_NAME] = {};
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
    uint32_t m_dupSets = 0;
    uint32_t m_dupFiles = 0;
    uint64_t m_diskSpace = 0;
};
