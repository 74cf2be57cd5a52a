// What a stored command says of the report of its runs: the title and host it carries, whether it
// is saved (format, mode, file) and sent by e-mail (format, mode, address, options), and the ids
// of its last task and report. Shared by the command classes; each writes these fields in its own
// stored form.
#pragma once

#include "zoa/core/ZOA_Types.h"
#include "zoa/text/ZOA_Text.h"
#include "zum/records/ZOA_EmailOptions.h"

namespace norv {

class ReportOutputFields {
public:
    const char* GetReportTitle() const { return m_reportTitle; }
    void SetReportTitle(const char* text) { CopyText(m_reportTitle, sizeof m_reportTitle, text ? text : ""); }
    const char* GetHostName() const { return m_hostName; }
    void SetHostName(const char* text) { CopyText(m_hostName, sizeof m_hostName, text ? text : ""); }
    int GetSaveReport() const { return m_saveReport; }
    void SetSaveReport(int value) { m_saveReport = value; }
    uint32_t GetSaveReportFormat() const { return m_saveReportFormat; }
    void SetSaveReportFormat(uint32_t value) { m_saveReportFormat = value; }
    uint32_t GetSaveReportMode() const { return m_saveReportMode; }
    void SetSaveReportMode(uint32_t value) { m_saveReportMode = value; }
    const char* GetSaveReportFile() const { return m_saveReportFile; }
    void SetSaveReportFile(const char* text) {
        CopyText(m_saveReportFile, sizeof m_saveReportFile, text ? text : "");
    }
    int GetSendReport() const { return m_sendReport; }
    void SetSendReport(int value) { m_sendReport = value; }
    uint32_t GetSendReportFormat() const { return m_sendReportFormat; }
    void SetSendReportFormat(uint32_t value) { m_sendReportFormat = value; }
    uint32_t GetSendReportMode() const { return m_sendReportMode; }
    void SetSendReportMode(uint32_t value) { m_sendReportMode = value; }
    const char* GetSendReportAddress() const { return m_sendReportAddress; }
    void SetSendReportAddress(const char* text) {
        CopyText(m_sendReportAddress, sizeof m_sendReportAddress, text ? text : "");
    }
    ZOA_EmailOptions* GetSendReportOptions() { return &m_sendReportOptions; }
    uint32_t GetLastTaskId() const { return m_lastTaskId; }
    void SetLastTaskId(uint32_t value) { m_lastTaskId = value; }
    uint32_t GetLastReportId() const { return m_lastReportId; }
    void SetLastReportId(uint32_t value) { m_lastReportId = value; }

protected:
    char m_reportTitle[ZOA_MAX_NAME] = {};
    char m_hostName[ZOA_MAX_NAME] = {};
    int m_saveReport = 0;
    uint32_t m_saveReportFormat = 0;
    uint32_t m_saveReportMode = 0;
    char m_saveReportFile[ZOA_MAX_PATH] = {};
    int m_sendReport = 0;
    uint32_t m_sendReportFormat = 0;
    uint32_t m_sendReportMode = 0;
    char m_sendReportAddress[ZOA_MAX_NAME] = {};
    ZOA_EmailOptions m_sendReportOptions{9, ZOA_EMAIL_REPORT_FORMATS, ZOA_EMAIL_ZIP_ATTACHMENT};
    uint32_t m_lastTaskId = ZOA_NO_ID;
    uint32_t m_lastReportId = ZOA_NO_ID;
};

} // namespace norv
