/*
 * Turns a finished search into a stored report and an e-mail. Finish runs the save and then the
 * send; both build a ZOA_DupReporter of their own, set its export options, start an export and
 * wait for it in finishWaitExport. An export ends in a file, in a string list that becomes a mail
 * body, or in a database connection. Results travel back as 1 or 0. Between calls the object keeps
 * just its three configuration pointers, the certificate path and the path of the last attachment.
 */
#include "engine/DupSearchFinish.h"

#include "exporters/ZOA_DupReporter.h"
#include "model/ZOA_DupCommand.h"
#include "model/ZOA_DupReport.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_StringList.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/files/TempBeside.h"
#include "zoa/files/ZOA_FileUtil.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zoa/mail/ZOA_SmtpClient.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/config/ZUM_Config.h"
#include "zum/config/ZUM_ConfigUser.h"
#include "zum/config/ZUM_Format.h"
#include "zum/sql/ZOA_SqlManager.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr const char* kFinishSettingsHint =
    "Please, open the options dialog and verify e-mail account settings.";

// Runs the reporter's export to its end; 1 when it completed.
int finishWaitExport(ZOA_DupReporter* reporter) {
    reporter->WaitForExport();
    // The wait also ends for an export that did not complete, so the status decides. Callers use
    // the file or the body only after a 1 from here.
    if (reporter->GetProcessStatus() == ZOA_STATUS_COMPLETED) return 1;
    ZOA_REPORT(ZOA_LEVEL_ERROR, "%s - %s", reporter->GetStatusString(), reporter->GetFailureText().c_str());
    return 0;
}

// All four options are set together, so a reporter used for two exports, as in
// SendReportAttachment, carries none over from the first. Mail exports pass 0 for manage, the
// database save passes 1, and a file save passes what ZUM_BuildReportFileName answered.
void finishExportSettings(ZOA_DupReporter* reporter, int manage, uint32_t maxSet) {
    reporter->SetCompress(0);
    reporter->SetFilterActive(0);
    reporter->SetManageReports(manage);
    reporter->SetMaxSet(maxSet);
}

// Each CR or LF becomes one space, so the length stays the same: a CR LF pair leaves two spaces.
// Null gives an empty string.
std::string finishOneLine(const char* text) {
    std::string out = text ? text : "";
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

// Null has no line break; it is tested first because strpbrk must not be given null.
bool finishHasLineBreak(const char* text) {
    return text && std::strpbrk(text, "\r\n") != nullptr;
}

// A message that cannot go to the address: the two lines the user reads (line breaks of a refused
// address shown as spaces).
void finishReportNotSent(const char* address) {
    ZOA_REPORT(ZOA_LEVEL_ERROR, "Unable to send e-mail notification to - %s", finishOneLine(address).c_str());
    ZOA_REPORT(ZOA_LEVEL_ERROR, "%s", kFinishSettingsHint);
}

// The null for the native format is what makes SendReportAttachment refuse it before a path is
// built.
const char* finishAttachmentExt(uint32_t format) {
    // Native reports are stored, never attached or exported under a format extension.
    return format == ZOA_REPORT_FORMAT_NATIVE ? nullptr : ZUM_GetReportFileExt(format);
}

// The private directory of one attachment and the file in it, both gone when this ends.
class FinishAttachmentDir {
public:
    // An empty m_dir means that no directory could be made; the user of this class has to check
    // Dir() before building a path from it.
    FinishAttachmentDir() : m_dir(norv::MakePrivateTempDir("norvale-mail-")) {}
    // The file goes first, since rmdir removes only an empty directory. Neither result is looked
    // at, and a file that was named but never written is tried as well.
    ~FinishAttachmentDir() {
        if (!m_file.empty()) {
            uint32_t error = 0;
            ZOA_DeleteFileEx(m_file.c_str(), 0xFFFFFFFFu, &error);
        }
        if (!m_dir.empty()) ::rmdir(m_dir.c_str());
    }
    // A copy would delete the same file and directory a second time, possibly while the other
    // object still needs them.
    FinishAttachmentDir(const FinishAttachmentDir&) = delete;
    FinishAttachmentDir& operator=(const FinishAttachmentDir&) = delete;

    const std::string& Dir() const { return m_dir; }
    void SetFile(const std::string& path) { m_file = path; }

private:
    std::string m_dir;
    std::string m_file;
};

} // namespace

namespace norv {

// This class tests each pointer before it reads through it. Without config the product is
// ZOA_NO_ID, without userConfig the mail and database calls return 0, and without params a file is
// saved the plain way.
DupSearchFinish::DupSearchFinish(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params)
    : m_config(config), m_userConfig(userConfig), m_params(params) {}

int DupSearchFinish::Finish(ZOA_DupReport* report, ZOA_DupCommand* command) {
    if (!report || !command || report->GetDupFiles() == 0) return 1;
    // The two steps do not depend on each other: when the save fails the mail is still tried, and
    // the result is 0 even if the mail went out.
    int done = 1;
    if (command->GetSaveReport() && !SaveReport(report, command)) done = 0;
    if (command->GetSendReport() && !SendReport(report, command)) done = 0;
    return done;
}

int DupSearchFinish::SaveReport(ZOA_DupReport* report, ZOA_DupCommand* command) {
    // The database form has no file, so the command's report mode and file name play no part in
    // it.
    if (command->GetSaveReportFormat() == ZOA_REPORT_FORMAT_SQL) return SaveToDatabase(report);
    return SaveReport(report, command->GetSaveReportFormat(), command->GetSaveReportMode(),
                      command->GetSaveReportFile());
}

int DupSearchFinish::SaveReport(ZOA_DupReport* report, uint32_t format, uint32_t mode, const char* fileName) {
    ZOA_DupReporter reporter(m_config, m_userConfig, m_params);
    const uint32_t product = m_config ? m_config->GetProductType() : ZOA_NO_ID;
    int manage = 0;
    char path[ZOA_MAX_PATH];
    // This call fills both path and manage, so the export settings can be made only after it.
    if (!ZUM_BuildReportFileName(format, ZUM_GetFamilyNameEx(product), "Duplicate Files", fileName, &manage,
                                 path, sizeof path))
        return 0;
    finishExportSettings(&reporter, manage, ZOA_REPORT_DEFAULT_MAX_SET);
    uint32_t noReplace = 0;
    // Only a field that is present and equal to 1 asks for the create-only way; no params, no such
    // field or another value exports straight to path.
    if (!m_params || !m_params->GetField(kReportNoReplace, &noReplace) || noReplace != 1) {
        if (!reporter.StartExport(report, format, mode, path)) return 0;
        return finishWaitExport(&reporter);
    }
    // The callback writes to the temporary name it is given, never to path, and returns true only
    // after the export has completed.
    const int code = WriteBesideNoReplace(path, [&](const std::string& temp) {
        return reporter.StartExport(report, format, mode, temp.c_str()) && finishWaitExport(&reporter);
    });
    if (code == EEXIST) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "The report file already exists - %s", path);
    } else if (code != 0 && code != EIO) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot save the report file (%s) - %s", std::strerror(code), path);
    }
    return code == 0 ? 1 : 0;
}

int DupSearchFinish::SaveToDatabase(ZOA_DupReport* report) {
    if (!m_userConfig || !m_userConfig->GetEnableOdbc()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "The ODBC database interface is disabled.");
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Open the options dialog and specify an ODBC datasource.");
        return 0;
    }
    ZOA_SqlManager sql(m_config, m_userConfig, m_params);
    char error[ZOA_MAX_PATH] = {};
    // Connect puts its reason into error. With an empty data source name that text is the only
    // message; otherwise the general line comes before it.
    if (!sql.Connect(m_userConfig->GetOdbcDataSource(), m_userConfig->GetOdbcUser(),
                     m_userConfig->GetOdbcPassword(), error, sizeof error)) {
        // The embedded database's own text names its file.
        if (*m_userConfig->GetOdbcDataSource())
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Unable to connect to the specified ODBC data source.");
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s", error);
        return 0;
    }
    uint32_t reportId = ZOA_NO_ID;
    // Looked up before a reporter is made, so a repeated save ends here and writes nothing. The id
    // is not used afterwards.
    if (sql.IsReportExists(ZOA_DUP_REPORT_TYPE, report->GetDate(), report->GetTime(), report->GetHostName(),
                           &reportId))
        return 1;
    ZOA_DupReporter reporter(m_config, m_userConfig, m_params);
    finishExportSettings(&reporter, 1, ZOA_REPORT_DEFAULT_MAX_SET);
    // The reporter works on the open connection. It is declared after sql and therefore destroyed
    // before it, an order that has to stay.
    if (!reporter.StartProcess(&sql, report, ZOA_NO_ID, ZOA_REPORT_DB_SAVE)) return 0;
    return finishWaitExport(&reporter);
}

int DupSearchFinish::SendReport(ZOA_DupReport* report, ZOA_DupCommand* command) {
    if (!m_userConfig || !m_userConfig->GetEnableEmail() || !command->GetSendReport() ||
        !command->GetSendReportAddress()[0])
        return 0;
    std::string subject = command->GetSendReportOptions()->GetSubject();
    if (subject.empty()) {
        // Zero-filled, so the subject starts with an empty host name if the call writes nothing.
        char host[ZOA_MAX_NAME] = {};
        ZOA_GetHostName(host, sizeof host);
        ZOA_StrToUpper(host);
        const uint32_t product = m_config ? m_config->GetProductType() : ZOA_NO_ID;
        subject = std::string(host) + " - " + ZUM_GetFamilyName(product) + " - " + command->GetReportTitle();
    }
    // Both conditions must hold for an inline mail: a summary as CSV, or HTML in another mode,
    // goes out as an attachment.
    if (command->GetSendReportMode() == ZOA_REPORT_MODE_SUMMARY &&
        (command->GetSendReportFormat() == ZOA_REPORT_FORMAT_HTML ||
         command->GetSendReportFormat() == ZOA_REPORT_FORMAT_TEXT))
        return SendReportInline(report, command, subject.c_str(), command->GetSendReportAddress());
    return SendReportAttachment(report, command, subject.c_str(), command->GetSendReportAddress());
}

// Reads m_userConfig without a test, so callers must have checked it. The certificate file is set
// before the connection is opened, as it bears on how the server is verified.
int DupSearchFinish::Connect(ZOA_SmtpClient* client) {
    client->SetCertificateFile(m_caFile.c_str());
    if (client->Connect(m_userConfig->GetEmailServer(), m_userConfig->GetEmailServerPort(),
                        m_userConfig->GetEmailAccount(), m_userConfig->GetEmailPassword(),
                        m_userConfig->GetEmailLogin(), m_userConfig->GetEmailSecureConnect(),
                        m_userConfig->GetEmailConnectMode()))
        return 1;
    ZOA_REPORT(ZOA_LEVEL_ERROR, "Unable to connect to the specified SMTP server.");
    ZOA_REPORT(ZOA_LEVEL_ERROR, "%s", kFinishSettingsHint);
    return 0;
}

int DupSearchFinish::SendReportInline(ZOA_DupReport* report, ZOA_DupCommand* command, const char* subject,
                                      const char* address) {
    if (!m_userConfig) return 0;
    // A line break would start a header of its own: such an address is no address.
    if (finishHasLineBreak(address)) {
        finishReportNotSent(address);
        return 0;
    }
    const uint32_t format = command->GetSendReportFormat();
    ZOA_DupReporter reporter(m_config, m_userConfig, m_params);
    finishExportSettings(&reporter, 0, 100);
    ZOA_StringList body;
    // The export comes before Connect, so a report that cannot be made never opens a mail
    // connection.
    if (!reporter.StartExport(report, format, command->GetSendReportMode(), &body) ||
        !finishWaitExport(&reporter))
        return 0;
    // SendReport brings only HTML and text here; CSV and XML matter to a direct caller.
    const int plainText = format == ZOA_REPORT_FORMAT_TEXT || format == ZOA_REPORT_FORMAT_CSV ||
                          format == ZOA_REPORT_FORMAT_XML;
    ZOA_SmtpClient client;
    if (!Connect(&client)) return 0;
    if (!client.SendMessage(m_userConfig->GetEmailAddress(), address, finishOneLine(subject).c_str(), &body,
                            plainText, nullptr)) {
        finishReportNotSent(address);
        return 0;
    }
    return 1;
}

int DupSearchFinish::SendReportAttachment(ZOA_DupReport* report, ZOA_DupCommand* command, const char* subject,
                                          const char* address) {
    if (!m_userConfig) return 0;
    if (finishHasLineBreak(address)) {
        finishReportNotSent(address);
        return 0;
    }
    // Declared before the reporter and the client, so it is destroyed after them and removes the
    // file once neither can use it. Every return below cleans up this way.
    FinishAttachmentDir temp;
    if (temp.Dir().empty()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupManager::SendReportAttachment: cannot get temp directory");
        return 0;
    }
    ZOA_DATE date{};
    ZOA_TIME time{};
    ZOA_GetCurrentDate(&date);
    ZOA_GetCurrentTime(&time);

    ZOA_DupReporter reporter(m_config, m_userConfig, m_params);
    finishExportSettings(&reporter, 0, 100);
    ZOA_StringList body;
    // The body is an HTML summary whatever format the command asks for; that format applies to the
    // attachment alone.
    if (!reporter.StartExport(report, ZOA_REPORT_FORMAT_HTML, ZOA_REPORT_MODE_SUMMARY, &body) ||
        !finishWaitExport(&reporter))
        return 0;
    // The same reporter runs a second export below, so the first is stopped before its settings
    // change.
    reporter.StopAll();

    const uint32_t format = command->GetSendReportFormat();
    const char* ext = finishAttachmentExt(format);
    if (!ext) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupManager::SendReportAttachment: invalid report format - %" PRIu32,
                   format);
        return 0;
    }
    // Supplies the file prefix when there is no config; built once and shared by later calls.
    static const ZUM_Config defaults;
    char path[ZOA_MAX_PATH];
    // The precisions pad with zeros: hour 9, minute 5 and second 2 give 090502.
    const int length = std::snprintf(
        path, sizeof path,
        "%s/%s_report_%.4" PRIu32 "%.2" PRIu32 "%.2" PRIu32 "_%.2" PRIu32 "%.2" PRIu32 "%.2" PRIu32 ".%s",
        temp.Dir().c_str(), (m_config ? m_config : &defaults)->GetReportFilePrefix(), date.year, date.month,
        date.day, time.hour, time.minute, time.second, ext);
    // snprintf returns the length the whole text needs, so a value equal to the buffer size
    // already means a lost last character. A cut path is refused, not used.
    if (length < 0 || static_cast<size_t>(length) >= sizeof path) return 0;
    m_lastAttachment = path;
    // Handed over before the export starts, so a partly written file is removed too; left behind,
    // it would make rmdir fail.
    temp.SetFile(path);

    finishExportSettings(&reporter, 0, ZOA_REPORT_DEFAULT_MAX_SET);
    if (!reporter.StartExport(report, format, command->GetSendReportMode(), path)) return 0;
    if (!finishWaitExport(&reporter)) return 0;
    ZOA_SmtpClient client;
    if (!Connect(&client)) return 0;
    // The 0 stands where the inline form passes plainText: the body is HTML even when the attached
    // report is not.
    if (!client.SendMessage(m_userConfig->GetEmailAddress(), address, finishOneLine(subject).c_str(), &body,
                            0, path, format, nullptr)) {
        finishReportNotSent(address);
        return 0;
    }
    return 1;
}

} // namespace norv
