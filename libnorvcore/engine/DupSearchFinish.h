// What a search command asks for once its run has ended: save the report (a file in any report
// format, or the report database) and e-mail it. The search engine calls Finish at the end of a
// run that was neither canceled nor aborted; the console program calls it the same way for a
// report it holds.
//
//   norv::DupSearchFinish finish(config, userConfig, params);
//   finish.Finish(report, command);        // saves, then sends, as the command says
//
// Nothing is done for a report without duplicate files. The results are 1/0 and each failure is
// reported (level 5) with its message; they never change the run's status.
//
// Saving: format 4 goes into the report database of the user's ODBC settings (a report already
// stored there, same date, time and host, counts as saved); any other format is exported to the
// file the command names (ZUM_BuildReportFileName: empty = the reports directory, the product's
// own name, trimmed by report management); with kReportNoReplace set in the options, a file already
// at that name fails the save and stays as it is.
//
// E-mail (SMTP through ZOA_SmtpClient, TLS when the user's settings ask for a secure connection):
// a summary in HTML or text goes inline as the body; every other form is an attachment named
// "<prefix>_report_YYYYMMDD_hhmmss.<ext>" beside an HTML summary body. The attachment is written
// into a fresh private directory (mode 0700) and removed with it afterwards, sent or not. CR and
// LF in the subject become spaces; an address holding CR or LF is refused.
#pragma once

#include "zoa/core/ZOA_Types.h"

#include <string>

class ZOA_ConfigObj;
class ZOA_DupCommand;
class ZOA_DupReport;
class ZOA_SmtpClient;
class ZUM_Config;
class ZUM_ConfigUser;

namespace norv {

// A field of the run's options object: with it set to 1 a report file is only ever created, never
// written over a file already at its name (a server writes for its clients so).
inline constexpr const char* kReportNoReplace = "SaveReportNoReplace";

class DupSearchFinish {
public:
    // The three pointers are kept, not owned; they outlive the object.
    DupSearchFinish(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params);

    // Save when the command's SaveReport flag is set, then send when its SendReport flag is set;
    // neither for a report without duplicate files. 1 when everything asked for was done.
    int Finish(ZOA_DupReport* report, ZOA_DupCommand* command);

    // The command's save: the database for format 4, else the file form below.
    int SaveReport(ZOA_DupReport* report, ZOA_DupCommand* command);
    int SaveReport(ZOA_DupReport* report, uint32_t format, uint32_t mode, const char* fileName);
    int SaveToDatabase(ZOA_DupReport* report);

    // 0 unless e-mail is enabled, the command's SendReport flag is set and it names an address.
    // Subject: the command's send-report subject, else "HOST - family name - report title".
    int SendReport(ZOA_DupReport* report, ZOA_DupCommand* command);
    int SendReportInline(ZOA_DupReport* report, ZOA_DupCommand* command, const char* subject,
                         const char* address);
    int SendReportAttachment(ZOA_DupReport* report, ZOA_DupCommand* command, const char* subject,
                             const char* address);

    // The path of the last attachment made (kept for the tests that check it is gone).
    const std::string& GetLastAttachment() const { return m_lastAttachment; }
    // Trust the authorities of this PEM file for the SMTP server (a private relay); "" the
    // system's.
    void SetCertificateFile(const char* path) { m_caFile = path ? path : ""; }

private:
    int Connect(ZOA_SmtpClient* client);

    ZUM_Config* m_config;
    ZUM_ConfigUser* m_userConfig;
    ZOA_ConfigObj* m_params;
    std::string m_caFile;
    std::string m_lastAttachment;
};

} // namespace norv
