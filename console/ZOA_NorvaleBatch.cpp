// Batch search over servers: the console lists the shares of the named servers, has the server run
// a stored search command over them as one batch (a task per share), follows the tasks until the
// batch ends, and saves each finished task's report when asked. The batch command made for a run
// is deleted when the run ends, also when following it failed.
//
// Every share of a host is handed to the server, whether or not this console may enter it: the
// server searches with its own accounts, and a share it cannot enter fails its task with the reason.
// A run fails (exit 1) when a named host cannot be reached or a task fails.
#include "console/ZOA_Norvale.h"
#include "exporters/ZOA_DupReporter.h"
#include "model/ZOA_DupReport.h"
#include "model/ZOA_DupReportInfo.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Keyboard.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/files/SmbClient.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/net/ZOA_NetEnum.h"
#include "zoa/text/ZOA_Format.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/records/ZOA_BatchCommand.h"
#include "zum/records/ZOA_BatchTask.h"
#include "zum/records/ZOA_BatchTaskList.h"
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Ties a command-line option to an export format number and a file extension. The option's value
// is the directory the reports go to; the extension only ends the file name, while the number goes
// to the exporter, so the two have to agree.
struct BatchReportFormat {
    const char* option;
    uint32_t format;
    const char* extension;
};

// Looked up in this order: the first one present wins.
const BatchReportFormat kBatchReportFormats[] = {
    {"save_html_reports", 0, "html"}, {"save_pdf_reports", 6, "pdf"}, {"save_text_reports", 1, "text"},
    {"save_csv_reports", 2, "csv"},   {"save_xml_reports", 5, "xml"},
};

// A path that does not exist, or that stat cannot read, counts as no directory. stat follows
// symbolic links, so a link to a directory is accepted.
bool BatchIsDirectory(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Returns the suffix, not the word: 1 gives "", while 0 and 2 both give the text in many, as in "0
// Tasks".
const char* BatchPlural(uint32_t count, const char* many) {
    return count == 1 ? "" : many;
}

// Completion with errors counts as success here, so such a task still gets its report saved. Any
// other status is a failure, including canceled and still running, so ask only about a task that
// has ended.
bool BatchTaskFailed(uint32_t status) {
    return status != ZOA_STATUS_COMPLETED && status != ZOA_STATUS_COMPLETED_ERRORS;
}

} // namespace

// Checks the options first, then collects shares into a local batch object, and only then looks up
// the stored command and registers the batch on the server. Every return before AddBatchCommand
// therefore has nothing to clean up there. The caller sets *canceled to 0 beforehand, because
// early returns leave it untouched.
int ZOA_Norvale::BatchSearch(ZOA_NorvaleInterface* client, int* canceled) {
    char command[ZOA_MAX_NAME] = {};
    if (!m_options.GetField("command", command, sizeof command) || !*command) {
        std::printf("Please, specify a duplicate files search command name.\n");
        return 0;
    }
    char servers[ZOA_MAX_PATH] = {};
    if (!m_options.GetField("server", servers, sizeof servers) || !*servers) {
        std::printf("Please, specify one or more servers to search duplicate files in.\n");
        return 0;
    }
    // Stays null when no save option is given; FollowBatch then receives ZOA_NO_ID and no report
    // is written.
    const BatchReportFormat* format = nullptr;
    char reportDir[ZOA_MAX_PATH] = {};
    for (const BatchReportFormat& f : kBatchReportFormats) {
        // A present option with a bad directory ends the run instead of falling through to the
        // next format. With both save_html_reports and save_pdf_reports given, the HTML entry
        // comes first, so reportDir holds its directory and the PDF option is not read.
        if (!IsOptionPresent(f.option)) continue;
        m_options.GetField(f.option, reportDir, sizeof reportDir);
        if (!*reportDir || !BatchIsDirectory(reportDir)) {
            std::printf("Please, specify an existing directory to save report files in.\n");
            return 0;
        }
        format = &f;
        break;
    }

    std::printf("Searching Network Shares ...\n\n");
    ZOA_BatchCommand batch;
    size_t position = 0;
    char host[ZOA_MAX_NAME] = {};
    uint32_t unreached = 0;
    while (ZOA_GetToken3(servers, &position, host, sizeof host, "; ,")) {
        // Separators in a row, as in "alpha; beta", may yield an empty token, which must not be
        // looked up as a host.
        if (!*host) continue;
        std::vector<norv::HostShare> shares;
        // A nonzero code is an error number. The host is counted and skipped so that the remaining
        // hosts are still searched; the count makes the run fail at the end.
        if (const int code = norv::ListHostShares(host, false, &shares)) {
            char reason[ZOA_MAX_NAME] = {};
            ZOA_GetErrorDescr(static_cast<uint32_t>(code), reason, sizeof reason);
            // A host found down by an earlier call is refused at once: say why it went down.
            const std::string why =
                code == EHOSTDOWN ? norv::SmbClient::DownReason(("smb://" + std::string(host)).c_str()) : "";
            std::printf("Cannot reach host - %s (%s)\n", host, why.empty() ? reason : why.c_str());
            ++unreached;
            continue;
        }
        // A host that answers but has no shares is not counted as unreached, so on its own it does
        // not fail a run that found shares elsewhere.
        if (shares.empty()) {
            std::printf("No network shares detected on - %s\n", host);
            continue;
        }
        const uint32_t count = static_cast<uint32_t>(shares.size());
        std::printf("%lu - network share%s detected on - %s\n", static_cast<unsigned long>(count),
                    BatchPlural(count, "s"), host);
        ZOA_BatchHost* batchHost = nullptr;
        if (!batch.AddHost(host, &batchHost)) {
            std::printf("Cannot add host '%s' to batch command.\n", host);
            return 0;
        }
        for (const norv::HostShare& share : shares)
            batchHost->AddShare(share.path.c_str());
    }
    std::printf("\n");
    // Also reached when every named host failed or the server list held only separators: there is
    // nothing to start a task on.
    if (batch.GetShareCount() == 0) {
        std::printf("No accessible network shares detected.\n");
        return 0;
    }

    uint32_t exists = 0, commandId = ZOA_NO_ID;
    // Two different failures: the call itself failing means the answer is unknown, while a
    // successful call with exists other than 1 means the name is wrong. The call also supplies the
    // id that AddCommand needs.
    if (!client->IsCommandExists(command, &exists, &commandId)) {
        std::printf("Cannot check if duplicate files search command exists.\n");
        return 0;
    }
    if (exists != 1) {
        std::printf("Invalid duplicate files search command name - %s\n", command);
        return 0;
    }
    if (!batch.AddCommand(commandId, command)) {
        std::printf("Cannot add duplicate files search command to the batch command.\n");
        return 0;
    }

    char now[ZOA_MAX_NAME] = {};
    ZOA_GetDateTimeStringEx(now, sizeof now, "-", "");
    const std::string name = std::string("Batch Duplicate Files Search (") + now + ")";
    if (!client->AddBatchCommand(name.c_str(), &batch)) {
        std::printf("Cannot add batch duplicate files search command.");
        return 0;
    }
    // From here on the batch command exists on the server: every way out deletes it.
    const int result = FollowBatch(client, name.c_str(), format ? format->format : ZOA_NO_ID,
                                   format ? format->extension : "", reportDir, canceled);
    // A batch command that could not be deleted fails the run even when the search itself
    // succeeded.
    if (!client->DeleteBatchCommand(name.c_str())) {
        std::printf("Cannot delete batch duplicate files search command - %s\n", name.c_str());
        return 0;
    }
    // Applies only when following the batch succeeded; otherwise the failure has already been
    // printed. Example: three hosts named, one unreachable, all tasks of the other two completed:
    // the result is still 0.
    if (result && unreached) {
        std::printf("Not every host was searched: %lu host%s could not be reached.\n",
                    static_cast<unsigned long>(unreached), BatchPlural(unreached, "s"));
        return 0;
    }
    return result;
}

// Keeps two lists: pending holds the tasks not yet reported, current the server's latest state of
// them. A task leaves pending once it is reported, so it is printed and counted once. Returning 0
// from the middle of the loop is allowed, since BatchSearch deletes the batch command afterwards.
int ZOA_Norvale::FollowBatch(ZOA_NorvaleInterface* client, const char* name, uint32_t format,
                             const char* extension, const char* reportDir, int* canceled) {
    ZOA_BatchTaskList pending;
    if (!client->StartBatchCommand(name, &pending)) {
        std::printf("Cannot start batch duplicate files search command.");
        return 0;
    }
    std::printf("%s - batch duplicate files search command started (%lu Task%s)\n", name,
                static_cast<unsigned long>(pending.Count()), BatchPlural(pending.Count(), "s"));
    std::printf("\nPlease Wait, Search In Progress ...\n\n");

    uint32_t session = 0, status = 0, tasksStatus = 0, submitted = 0, completed = 0, errors = 0;
    // Reads the batch status and tasksStatus in one call, so the loop judges both from the same
    // moment.
    auto readStatus = [&] {
        if (client->GetBatchCommandStatus(name, &session, &status, &tasksStatus, &submitted, &completed,
                                          &errors))
            return true;
        std::printf("Cannot get batch duplicate files search command status.\n");
        return false;
    };
    if (!readStatus()) return 0;
    uint32_t lastTasksStatus = 0, failed = 0;
    // Taken before the loop because pending shrinks as tasks are reported; the closing message
    // needs the starting total, as in "2 of 5 Tasks".
    const uint32_t tasks = pending.Count();
    int cancel = 0;
    ZOA_BatchTaskList current;
    for (;;) {
        // The task list is fetched again only when tasksStatus differs from the last value
        // handled, which spares a download on each quiet poll.
        if (tasksStatus != lastTasksStatus) {
            lastTasksStatus = tasksStatus;
            if (!client->GetBatchCommandTasks(name, &current)) {
                std::printf("Cannot get batch duplicate files search command tasks\n");
                return 0;
            }
            for (auto* item = pending.GetHead(); item;) {
                // The successor is read first because DeleteTask may remove the item the loop
                // stands on.
                auto* next = item->GetNext();
                const uint32_t id = item->GetData()->GetBatchTaskId();
                ZOA_BatchTask* task = nullptr;
                if (!current.GetTask(id, &task)) {
                    std::printf("Invalid batch task id - %lu\n", static_cast<unsigned long>(id));
                    pending.DeleteTask(id);
                } else if (task->IsCompleted()) {
                    // A failed task still returns 1 here and is counted on the next line; 0 means
                    // its report could not be fetched or saved, and that ends the following at
                    // once.
                    if (!ReportBatchTask(client, task, format, extension, reportDir)) return 0;
                    if (BatchTaskFailed(task->GetProcessStatus())) ++failed;
                    pending.DeleteTask(id);
                }
                item = next;
            }
        }
        // Tested after the task pass, so tasks that ended together with the batch are reported
        // before the loop is left.
        if (status != ZOA_STATUS_RUNNING) break;
        ZOA_Sleep(200);
        // 27 is the Esc key. The key is read only when one is waiting, so that polling does not
        // block on input.
        if ((ZOA_KbHit() && ZOA_GetChar() == 27) || Interrupted()) {
            cancel = 1;
            break;
        }
        if (!readStatus()) return 0;
    }
    *canceled = cancel;
    if (failed) {
        std::printf("\nBatch Duplicate Files Search Failed: %lu of %lu Task%s Failed\n\n",
                    static_cast<unsigned long>(failed), static_cast<unsigned long>(tasks),
                    BatchPlural(tasks, "s"));
        return 0;
    }
    std::printf("\nBatch Duplicate Files Search Completed\n\n");
    return 1;
}

// Returns 1 once the task's outcome has been told, whether good or bad, and 0 when the console
// could not get the report information, download the report or write the file. Whether the task
// failed is for the caller to judge from its status.
int ZOA_Norvale::ReportBatchTask(ZOA_NorvaleInterface* client, ZOA_BatchTask* task, uint32_t format,
                                 const char* extension, const char* reportDir) {
    const unsigned long id = task->GetBatchTaskId();
    const uint32_t status = task->GetProcessStatus();
    if (BatchTaskFailed(status)) {
        std::string reason = task->GetStatusText();
        // Without a status text the reason is built from the first share's name, or the host name
        // if the task has no share, followed by the status number.
        if (reason.empty()) {
            auto* share = task->GetShareList()->GetHead();
            reason = std::string(share ? share->GetName() : task->GetHostName()) + ": ended with status " +
                     std::to_string(status);
        }
        std::printf("%lu - Duplicate Files Search Task %s: %s\n", id,
                    status == ZOA_STATUS_CANCELED ? "Canceled" : "Failed", reason.c_str());
        if (format != ZOA_NO_ID) std::printf("%lu - No Report Saved: The Task Did Not Complete\n", id);
        return 1;
    }
    if (task->GetReportId() == ZOA_NO_ID) {
        std::printf("%lu - Duplicate Files Search Task Completed Without Results\n", id);
        return 1;
    }
    // The duplicate count and size come from this short record, so the full report is downloaded
    // only when a file is to be written.
    ZOA_DupReportInfo info;
    if (!client->GetReportInfoObj(task->GetReportId(), &info)) {
        std::printf("Cannot get report info for batch task - %lu\n", id);
        return 0;
    }
    char size[ZOA_SHORT_TEXT];
    if (status == ZOA_STATUS_COMPLETED_ERRORS)
        std::printf("%lu - Duplicate Files Search Task Completed With Errors: %lu Duplicates, %s (%s)\n", id,
                    static_cast<unsigned long>(info.GetDupFiles()),
                    ZOA_FormatSize(info.GetDiskSpace(), size, sizeof size), task->GetStatusText());
    else
        std::printf("%lu - Duplicate Files Search Task Completed: %lu Duplicates, %s\n", id,
                    static_cast<unsigned long>(info.GetDupFiles()),
                    ZOA_FormatSize(info.GetDiskSpace(), size, sizeof size));
    if (format == ZOA_NO_ID) return 1;
    // Must outlive the export: the reporter is handed its address, and the function waits below
    // until the export is no longer running.
    ZOA_DupReport report(&m_config, &m_userConfig, &m_options);
    if (!client->GetReport(0, task->GetReportId(), &report)) {
        std::printf("Cannot download duplicate files search report - %lu\n", id);
        return 0;
    }
    // Task id and time both go into the file name, so tasks of one batch do not overwrite each
    // other's reports: task 7 as PDF gives "Norvale Report 7 (time).pdf".
    char now[ZOA_MAX_NAME] = {};
    ZOA_GetDateTimeStringEx(now, sizeof now, "-", "");
    // Twice the path limit leaves room for the directory plus the file name; the normalized path
    // must then fit ZOA_MAX_PATH.
    char source[ZOA_MAX_PATH * 2];
    std::snprintf(source, sizeof source, "%s/Norvale Report %lu (%s).%s", reportDir, id, now, extension);
    char path[ZOA_MAX_PATH] = {};
    if (!ZOA_NormalizePath(source, path, sizeof path, 0)) return 0;
    auto reporter = std::make_unique<ZOA_DupReporter>(&m_config, &m_userConfig, &m_options);
    reporter->SetCompress(0);
    reporter->SetFilterActive(0);
    if (!reporter->StartExport(&report, format, 5, path)) return 0;
    while (reporter->GetProcessStatus() == ZOA_STATUS_RUNNING)
        ZOA_Sleep(200);
    if (reporter->GetProcessStatus() != ZOA_STATUS_COMPLETED) {
        std::printf("%s\n", reporter->GetStatusString());
        return 0;
    }
    return 1;
}

int ZOA_Norvale::ServerBatchSearch() {
    norv::ServerClientPtr client = ConnectClient();
    if (!client) return 0;
    int canceled = 0;
    return BatchSearch(client.get(), &canceled);
}

// Repeats the batch search over a single connection, stopping at the first failed run. A cancel
// also ends the repeats but returns 1. With "i" as 3 the headings read 0000, 0001 and 0002; with 0
// it connects and runs nothing.
int ZOA_Norvale::ServerBatchSearchTest() {
    uint32_t runs = 1;
    int present = 0;
    if (!ReadNumberOption("i", &runs, &present)) return 0;
    if (!present) runs = 1;
    norv::ServerClientPtr client = ConnectClient();
    if (!client) return 0;
    for (uint32_t run = 0; run < runs; ++run) {
        std::printf("%.4lu ------------- Batch Search Test -------------\n\n",
                    static_cast<unsigned long>(run));
        int canceled = 0;
        if (!BatchSearch(client.get(), &canceled)) return 0;
        if (canceled) break;
        // Pauses between runs, but not after the last one.
        if (run + 1 < runs) ZOA_Sleep(1000);
    }
    return 1;
}
