// The report outputs of a run: exported files, the native report file and the report database;
// and the check of a native report file.
#include "ZOA_Norvale.h"

#include "ZOA_DupReport.h"
#include "ZOA_DupReporter.h"
#include "ZOA_FileUtil.h"
#include "ZOA_Format.h"
#include "ZOA_Report.h"
#include "ZOA_SqlManager.h"
#include "ZOA_System.h"
#include "ZOA_Text.h"
#include "ZUM_Format.h"

#include <cstdio>
#include <memory>

namespace {

// A row ties an option name to the arguments of SaveReport. In the rows below mode 0 goes with the
// summaries and mode 5 with the other outputs, and format 4 is the one that SaveReport sends to
// the database instead of a file.
struct NorvaleOutput {
    const char* option;
    uint32_t format;
    uint32_t mode;
};

// Walked in this order, whatever the order on the command line.
const NorvaleOutput kNorvaleOutputs[] = {
    {"save_html_report", 0, 5},  {"save_html_summary", 0, 0}, {"save_text_report", 1, 5},
    {"save_text_summary", 1, 0}, {"save_csv_report", 2, 5},   {"save_csv_summary", 2, 0},
    {"save_xml_report", 5, 5},   {"save_xml_summary", 5, 0},  {"save_pdf_report", 6, 5},
    {"save_pdf_summary", 6, 0},  {"save_excel_report", 9, 5}, {"save_excel_summary", 9, 0},
    {"save_report", 3, 5},       {"save_to_database", 4, 5},
};

} // namespace

// Returns 0 only when a stop signal broke the wait, and 1 when the reporter is no longer running
// or has signalled. A 1 is not yet success: callers still compare GetProcessStatus with
// ZOA_STATUS_COMPLETED. The interval is handed to each wait, so it also sets how often the stop
// signal is looked at.
int ZOA_Norvale::WaitForReporter(ZOA_DupReporter* reporter, uint32_t interval) {
    while (reporter->GetProcessStatus() == ZOA_STATUS_RUNNING &&
           reporter->WaitForExport(interval) != ZOA_WAIT_SIGNALED) {
        // A stop signal ends the export as a failure, which removes its temporary file.
        if (norv::StopSignalled()) {
            reporter->StopAll();
            Interrupted();
            return 0;
        }
    }
    return 1;
}

// Returns 1 when at least one output was written, which FinishSearch takes as a reason not to list
// the sets on the console. A partial failure is kept apart in m_failedWork: with three outputs
// requested and two written, the result is 1 and m_failedWork is set as well.
int ZOA_Norvale::SaveReports() {
    uint32_t requested = 0;
    uint32_t written = 0;
    for (const NorvaleOutput& o : kNorvaleOutputs) {
        char name[ZOA_MAX_PATH] = {};
        if (!m_options.GetField(o.option, name, sizeof name)) continue;
        ++requested;
        // After an interruption the loop goes on only to count the remaining requests, so that the
        // comparison below sees them as not written.
        if (Interrupted()) continue;
        if (SaveReport(o.format, o.mode, name)) ++written;
    }
    if (written < requested) m_failedWork = 1;
    return written ? 1 : 0;
}

int ZOA_Norvale::SaveReport(uint32_t format, uint32_t mode, const char* fileName) {
    switch (format) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 9:
        return ExportReport(format, mode, fileName);
    case 4:
        // The database takes neither mode nor file name, so those values are dropped here.
        return SaveReportToDatabase();
    default:
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_Norvale::SaveReport: invalid report format - %" PRIu32, format);
        return 0;
    }
}

// An option that is absent or empty leaves the report's own value in place. The changes are made
// on the engine's report itself, so they stay for the outputs that follow; a repeated call sets
// the same values again.
void ZOA_Norvale::ApplyReportOverrides() {
    ZOA_DupReport* report = m_engine.GetDupReport();
    char text[ZOA_MAX_NAME] = {};
    if (m_options.GetField("title", text, sizeof text) && *text) report->SetReportTitle(text);
    // The buffer is shared by the three options and is emptied in between, so a title cannot be
    // taken for a label or a host name.
    text[0] = '\0';
    if (m_options.GetField("label", text, sizeof text) && *text) report->SetLabel(text);
    text[0] = '\0';
    if (m_options.GetField("host", text, sizeof text) && *text) report->SetHostName(text);
}

// Builds the final path, starts the export and waits for its end. The result is 1 only for a
// completed export; otherwise SaveReports counts the output as not written.
int ZOA_Norvale::ExportReport(uint32_t format, uint32_t mode, const char* fileName) {
    char path[ZOA_MAX_PATH] = {};
    int manage = 0;
    if (!ZUM_BuildReportFileNameEx(m_config.GetProductType(), format, fileName, path, sizeof path, &manage)) {
        std::printf("Cannot build the report file name - %s\n", fileName);
        return 0;
    }
    ApplyReportOverrides();
    int compress = 0;
    // Compression needs both the option and a format that supports it; for other formats the
    // option has no effect. The suffix is added to the finished name, so a path ending in
    // "report.html" becomes "report.html.zip", and the flag is set only once the suffix is in
    // place.
    if (IsOptionPresent("compress") && ZUM_IsReportCompressible(format)) {
        if (!norv::AppendText(path, ".zip")) return 0;
        compress = 1;
    }
    auto reporter = std::make_unique<ZOA_DupReporter>(&m_config, &m_userConfig, &m_options);
    reporter->SetCompress(compress);
    reporter->SetFilterActive(0);
    reporter->SetManageReports(manage);
    std::printf("\nSaving Duplicate Files Search Report ...\n");
    if (!reporter->StartExport(m_engine.GetDupReport(), format, mode, path)) return 0;
    if (!WaitForReporter(reporter.get(), 200)) return 0;
    if (reporter->GetProcessStatus() == ZOA_STATUS_COMPLETED) {
        std::printf("\nDuplicate Files Search Report Saved To:\n\n%s\n", path);
        return 1;
    }
    std::printf("%s\n", reporter->GetStatusString());
    return 0;
}

int ZOA_Norvale::SaveReportToDatabase() {
    ZOA_DupReport* report = m_engine.GetDupReport();
    // A report without duplicate sets has nothing to store and counts as written, so it does not
    // set m_failedWork.
    if (report->GetSetList()->Count() == 0) return 1;
    // Without a data source the embedded database is used, which needs no set-up; a configured
    // data source is used only when database export is on.
    const char* dataSource = m_userConfig.GetOdbcDataSource();
    if (*dataSource && !m_userConfig.GetEnableOdbc()) {
        std::printf("In order to enable database export, open the 'Options' dialog\n");
        std::printf("and specify a valid ODBC data source, user name and password.\n");
        return 0;
    }
    // Declared before the reporter, which is given a raw pointer to it: locals are destroyed in
    // reverse order, so the connection outlives the reporter on each return.
    auto sql = std::make_unique<ZOA_SqlManager>(&m_config, &m_userConfig, &m_options);
    char error[ZOA_MAX_NAME] = {};
    if (!sql->Connect(dataSource, m_userConfig.GetOdbcUser(), m_userConfig.GetOdbcPassword(), error,
                      sizeof error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Unable to connect to the specified ODBC data source.");
        return 0;
    }
    // The report is stored under the overridden host, so that is the host an equal report has.
    ApplyReportOverrides();
    uint32_t reportId = ZOA_NO_ID;
    // A report counts as already stored when its type, date, time and host name match. That ends
    // in 0, so SaveReports treats the request as not written.
    if (sql->IsReportExists(ZOA_DUP_REPORT_TYPE, report->GetDate(), report->GetTime(), report->GetHostName(),
                            &reportId)) {
        std::printf("This report is already in the database.\n");
        return 0;
    }
    auto reporter = std::make_unique<ZOA_DupReporter>(&m_config, &m_userConfig, &m_options);
    reporter->SetManageReports(1);
    if (!reporter->StartProcess(sql.get(), report, ZOA_NO_ID, ZOA_REPORT_DB_SAVE)) return 0;
    std::printf("\nExporting Report To the Database ...\n");
    if (!WaitForReporter(reporter.get(), 100)) return 0;
    if (reporter->GetProcessStatus() == ZOA_STATUS_COMPLETED) {
        std::printf("\nExport Successfully Completed.\n");
        return 1;
    }
    ZOA_REPORT(ZOA_LEVEL_ERROR, "%s", reporter->GetStatusString());
    return 0;
}

int ZOA_Norvale::ValidateReport() {
    char path[ZOA_MAX_PATH] = {};
    if (!m_options.GetField("validate_report", path, sizeof path) || !*path) {
        std::printf("Please, specify the name of the report file to validate.\n");
        return 0;
    }
    if (!ZOA_IsFileExists(path)) {
        std::printf("The specified report file does not exist.\n");
        return 0;
    }
    if (!ShowMemoryStatus()) return 0;
    std::printf("Loading report file - %s ... ", path);
    // The line has no newline yet, so it is flushed to be visible while a large file loads.
    std::fflush(stdout);
    auto report = std::make_unique<ZOA_DupReport>(&m_config, &m_userConfig, &m_options);
    uint32_t error = 0;
    const int loaded = report->Load(path, nullptr, 1, &error);
    std::printf(loaded ? "Ok.\n\n" : "Error.\n\n");
    // The memory figures are printed before and after the load while the report is still held, so
    // the two lines can be compared.
    if (!ShowMemoryStatus()) return 0;
    if (loaded) report->ShowResults();
    return 1;
}

int ZOA_Norvale::ShowMemoryStatus() {
    uint64_t total = 0;
    uint64_t available = 0;
    uint32_t error = 0;
    if (!ZOA_GetMemoryStatus(&total, &available, &error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_Norvale::ValidateReport: cannot get memory status (ERR=%" PRIu32 ")",
                   error);
        return 0;
    }
    // Each size needs its own buffer, because both texts are used in the same printf call.
    char totalText[ZOA_SHORT_TEXT];
    char freeText[ZOA_SHORT_TEXT];
    std::printf("System Memory: %s Total, %s Free\n\n", ZOA_FormatSize(total, totalText, sizeof totalText),
                ZOA_FormatSize(available, freeText, sizeof freeText));
    return 1;
}
