// The console's server report commands: show, export, import, archive and delete the reports a
// server stores, and map a network share for the server.
//
// Archiving keeps the user's reports safe: a report is deleted on the server only after its file
// arrived whole (written, synced and renamed into place by the transport, never over a file that
// is already there) and loaded here as a report.
#include "console/NorvaleServerClient.h"
#include "console/ZOA_Norvale.h"
#include "model/ZOA_DupReport.h"
#include "reports/ZOA_DupReportIndex.h"
#include "zoa/core/ZOA_Keyboard.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/files/ZOA_Directory.h"
#include "zoa/files/ZOA_FileUtil.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/net/ZOA_NetTransport.h"
#include "zoa/text/ZOA_Text.h"

#include <openssl/crypto.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// AddReport can return this status even though the call itself succeeded. ServerImportReports
// prints it as Already Exists and goes on, so a duplicate that the earlier IsReportExists lookup
// did not find does not end the run.
constexpr uint32_t kAlreadyStored = 100145;

// The native file name of a report in a directory.
std::string ArchiveFileName(const char* directory, uint32_t reportId) {
    char name[4096] = {};
    // The precision pads the id with zeros to at least six digits and never cuts a longer one: 42
    // gives norvale_report_000042.kvr, 1234567 keeps its seven digits. Export and archive both
    // name their files here, so the same id in the same directory means the same path.
    std::snprintf(name, sizeof name, "%s/norvale_report_%.6" PRIu32 ".kvr", directory, reportId);
    char normal[4096] = {};
    // When the path cannot be normalized, the name as first built is used. Either local buffer is
    // copied into the returned string before it goes out of scope.
    return ZOA_NormalizePath(name, normal, sizeof normal, 0) ? normal : name;
}

// Asks for a secret on the terminal without echo; "" off a terminal.
void PromptSecret(const char* prompt, char* secret, size_t capacity) {
    // Nothing is written to secret here, so the empty result depends on the caller passing a
    // zeroed buffer, as ServerMapNetworkShare does.
    if (!isatty(STDIN_FILENO)) return;
    // The prompt goes to stderr, so it stays visible when the command's normal output is
    // redirected.
    std::fprintf(stderr, "%s", prompt);
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    // Only echo is turned off. Line editing stays on, so Backspace still works and fgets gets the
    // whole line at Enter.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    // strcspn gives the position of the first line end, or of the terminator when there is none,
    // so the write stays inside the text: "abc\n" is cut at index 3.
    if (std::fgets(secret, static_cast<int>(capacity), stdin)) secret[std::strcspn(secret, "\r\n")] = 0;
    // The terminal keeps its settings after the program ends, so without this step the user's
    // shell would go on hiding what is typed.
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    // The user's Enter was not echoed either, so the line break has to be printed here.
    std::fprintf(stderr, "\n");
}

// The status line of a run over many reports, written over itself as it changes.
class StatusLine {
public:
    void Show(const char* text) {
        Erase();
        std::printf("%s", text);
        // The text has no newline, so without the flush a buffered stdout could hold it back until
        // the slow work it announces is over.
        std::fflush(stdout);
        // This counts bytes, which match screen columns as long as the text is plain ASCII, as the
        // text built in ServerReportsRun is.
        m_shown = std::strlen(text);
    }
    // Backspace moves the cursor back without blanking anything, so the old characters stay on
    // screen until later output covers them. Resetting the count makes a second call print
    // nothing.
    void Erase() {
        for (size_t i = 0; i < m_shown; ++i)
            std::fputc('\b', stdout);
        m_shown = 0;
    }

private:
    size_t m_shown = 0;
};

// 1 when Esc was pressed; other keys are read and ignored.
int EscapePressed() {
    // Keys are read only while some are waiting, so this does not hold up the run. An Esc typed
    // after other keys is still found, because those are consumed first.
    while (ZOA_KbHit()) {
        if (ZOA_GetChar() == ZOA_KEY_ESCAPE) return 1;
    }
    return 0;
}

} // namespace

// Shared by export, import and archive. On 1, directory holds a non-empty path that exists; on 0
// the reason has been printed. The purpose is both printed and compared: "import" ends the message
// with "from", other words with "to".
int ZOA_Norvale::ReadReportsDir(char* directory, size_t capacity, const char* purpose) {
    if (!m_options.GetField("reports_dir", directory, capacity) || !directory[0]) {
        std::printf("Please, specify a directory to %s reports %s.\n", purpose,
                    std::strcmp(purpose, "import") == 0 ? "from" : "to");
        return 0;
    }
    if (!ZOA_IsPathExists(directory)) {
        std::printf("The specified reports directory does not exist.\n");
        return 0;
    }
    return 1;
}

// The comparison ignores case: "sql" becomes "SQL" and gives 1. A missing option or any other word
// gives 0 without a message, and 0 is also the mode the show, delete and archive commands pass.
uint32_t ZOA_Norvale::ReadReportsMode() {
    char mode[ZOA_MAX_NAME] = {};
    if (!m_options.GetField("mode", mode, sizeof mode)) return 0;
    ZOA_StrToUpper(mode);
    return std::strcmp(mode, "SQL") == 0 ? 1 : 0;
}

int ZOA_Norvale::ServerShowReports() {
    norv::ServerClientPtr client = ConnectClient();
    if (!client) return 0;
    ZOA_DupReportIndex index(&m_config, &m_userConfig, &m_options);
    if (!client->GetReportIndex(0, &index)) {
        std::printf("Cannot get report index.\n");
        return 0;
    }
    // The index is already filled, so the client is released before the listing is printed.
    client.reset();
    if (index.Count() == 0) {
        std::printf("No duplicate files search reports to show.\n");
        return 1;
    }
    index.Show();
    return 1;
}

int ZOA_Norvale::ServerExportReports() {
    char directory[4096] = {};
    // The directory is checked before connecting, so a wrong option fails without contacting the
    // server.
    if (!ReadReportsDir(directory, sizeof directory, "export")) return 0;
    const uint32_t mode = ReadReportsMode();
    norv::ServerClientPtr client = ConnectClient();
    if (!client) return 0;
    ZOA_DupReportIndex index(&m_config, &m_userConfig, &m_options);
    if (!client->GetReportIndex(mode, &index)) {
        std::printf("Cannot get report index.\n");
        return 0;
    }
    const uint32_t count = index.Count();
    if (count == 0) {
        std::printf("No duplicate files reports to export.\n");
        return 1;
    }
    std::printf("%" PRIu32 " - Duplicate Files Report%s (%s)\n\n", count, count == 1 ? "" : "s",
                mode == 1 ? "SQL" : "DUP");
    ZOA_DupReport report(&m_config, &m_userConfig, &m_options);
    uint32_t number = 1;
    for (const ZOA_ListItem<ZOA_DupReportInfo*>& item : index) {
        const uint32_t reportId = item.GetData()->GetReportId();
        // One report object serves the whole run, so it is emptied before each download to keep
        // the previous report's data out of the next file.
        report.ClearAll();
        std::printf("Exporting Report %" PRIu32 " of %" PRIu32 " ... ", number, count);
        std::fflush(stdout);
        if (!client->GetReport(mode, reportId, &report)) return 0;
        // The name carries the id but not the mode: report 7 becomes norvale_report_000007.kvr for
        // DUP and SQL alike.
        const std::string file = ArchiveFileName(directory, reportId);
        uint32_t error = 0;
        if (!report.Save(file.c_str(), nullptr, &error)) {
            std::printf("Cannot save report file - %s\n", file.c_str());
            return 0;
        }
        std::printf("OK\n");
        ++number;
    }
    return 1;
}

int ZOA_Norvale::ServerImportReports() {
    char directory[4096] = {};
    if (!ReadReportsDir(directory, sizeof directory, "import")) return 0;
    const uint32_t mode = ReadReportsMode();
    ZOA_Directory listing;
    uint32_t error = 0;
    if (!listing.Parse(directory, "*.kvr", ZOA_DIR_PARSE_FILES, &error)) {
        std::printf("Cannot parse reports directory - %s\n", directory);
        return 0;
    }
    // The paths are collected before connecting. That gives the total for the progress line, and a
    // directory without reports needs no connection. Unlike an empty export, which returns 1, an
    // empty import returns 0.
    std::vector<std::string> files;
    for (tagZOA_DIR_ITEM* item = listing.GetFileList()->first; item; item = item->next)
        files.push_back(std::string(directory) + "/" + item->name);
    if (files.empty()) {
        std::printf("No report files in the reports directory - %s\n", directory);
        return 0;
    }
    norv::ServerClientPtr client = ConnectClient();
    if (!client) return 0;
    ZOA_DupReport report(&m_config, &m_userConfig, &m_options);
    const uint32_t count = static_cast<uint32_t>(files.size());
    uint32_t number = 1;
    for (const std::string& file : files) {
        report.ClearAll();
        std::printf("Importing Report %" PRIu32 " of %" PRIu32 " ... ", number, count);
        std::fflush(stdout);
        // The file has to be loaded first, because the lookup below identifies a report by its own
        // date, time, host, label and input signature, not by its file name. A file that fails to
        // load ends the run; reports imported before it stay on the server.
        if (!report.Load(file.c_str(), nullptr, 1, &error)) {
            std::printf("Cannot load report file - %s\n", file.c_str());
            return 0;
        }
        // Set afresh for each file, so an id found for the previous report cannot be taken for
        // this one. The call's return value tells whether the server answered, and the id tells
        // whether it has the report.
        uint32_t reportId = ZOA_NO_ID;
        if (!client->IsReportExists(mode, report.GetDate(), report.GetTime(), report.GetHostName(),
                                    report.GetLabel(), report.GetInputSignature(), &reportId)) {
            std::printf("Cannot communicate with Norvale Server\n");
            return 0;
        }
        if (reportId != ZOA_NO_ID) {
            std::printf("Already Exists\n");
        } else {
            uint32_t status = 0;
            if (!client->AddReport(mode, &report, &status, &reportId)) {
                std::printf("Cannot import report file - %s\n", file.c_str());
                return 0;
            }
            // The call succeeded, so the status decides what is printed. None of the three
            // outcomes ends the loop.
            if (status == 1)
                std::printf("OK\n");
            else if (status == kAlreadyStored)
                std::printf("Already Exists\n");
            else
                std::printf("Invalid Status Code - %" PRIu32 "\n", status);
        }
        ++number;
    }
    return 1;
}

int ZOA_Norvale::ServerDeleteReport() {
    uint32_t id = 0;
    int present = 0;
    if (!ReadNumberOption("id", &id, &present)) return 0;
    // The separate flag tells a missing option from an id of 0, so 0 is passed on like any other
    // number.
    if (!present) {
        std::printf("\nPlease specify the report ID.\n");
        return 0;
    }
    norv::ServerClientPtr client = ConnectClient();
    if (!client) return 0;
    if (!client->DeleteReport(0, id)) return 0;
    std::printf("Duplicate files search report %" PRIu32 " deleted.\n", id);
    return 1;
}

// The four wrappers from here on differ only in their flags: the first says whether to archive
// before deleting, the second whether to take old reports only.
int ZOA_Norvale::ServerArchiveOldReports() {
    return ServerReportsRun(1, 1);
}

int ZOA_Norvale::ServerArchiveAllReports() {
    return ServerReportsRun(1, 0);
}

int ZOA_Norvale::ServerDeleteOldReports() {
    return ServerReportsRun(0, 1);
}

int ZOA_Norvale::ServerDeleteAllReports() {
    return ServerReportsRun(0, 0);
}

int ZOA_Norvale::ServerReportsRun(int archive, int oldOnly) {
    char directory[4096] = {};
    if (archive && !ReadReportsDir(directory, sizeof directory, "archive")) return 0;
    norv::ServerClientPtr client = ConnectClient();
    if (!client) return 0;
    ZOA_DupReportIndex index(&m_config, &m_userConfig, &m_options);
    if (!client->GetReportIndex(0, &index)) {
        std::printf("Cannot get report index.\n");
        return 0;
    }
    // The choice is finished before the first deletion, so it rests on one complete index and not
    // on how far the run has come. With oldOnly set, a report is taken only if the index knows a
    // newer one for it.
    std::vector<uint32_t> ids;
    for (const ZOA_ListItem<ZOA_DupReportInfo*>& item : index) {
        if (!oldOnly || index.IsNewerReportExists(item.GetData()))
            ids.push_back(item.GetData()->GetReportId());
    }
    if (ids.empty()) {
        static const char* const kEmpty[2][2] = {{"No duplicate file search reports to delete.\n",
                                                  "No old duplicate files search reports to delete.\n"},
                                                 {"No duplicate files search reports to archive.\n",
                                                  "No old duplicate files search reports to archive.\n"}};
        // The flags are used directly as array indexes, so both must be exactly 0 or 1. For
        // example, archive 0 with oldOnly 1 picks the "No old ... to delete" text.
        std::printf("%s", kEmpty[archive][oldOnly]);
        return 1;
    }
    StatusLine status;
    const uint32_t total = static_cast<uint32_t>(ids.size());
    uint32_t done = 0;
    int ok = 1;
    for (uint32_t reportId : ids) {
        char text[ZOA_MAX_NAME];
        // done counts finished reports, so the one being worked on is done + 1: with three ids and
        // none finished, the line reads "Report 1 of 3".
        std::snprintf(text, sizeof text, "Please Wait, %s Report %" PRIu32 " of %" PRIu32 " ...",
                      archive ? "Archiving" : "Deleting", done + 1, total);
        status.Show(text);
        // Archiving must come before the deletion below. A failure leaves the loop at once, so
        // this report and the ones after it stay on the server, while earlier ones are already
        // archived and deleted.
        if (archive && !ArchiveOneReport(client.get(), reportId, directory)) {
            ok = 0;
            break;
        }
        if (!client->DeleteReport(0, reportId)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_Norvale::ServerReportsRun: cannot delete report - %" PRIu32,
                       reportId);
            ok = 0;
            break;
        }
        ++done;
        // Esc is looked at only between reports, so a cancel does not leave one downloaded but not
        // yet deleted. Reports handled up to then stay deleted.
        if (EscapePressed()) {
            status.Erase();
            std::printf("Operation Canceled.\n");
            return 0;
        }
    }
    status.Erase();
    // The trailing blanks cover what Erase only stepped back over: the success text and its eight
    // blanks make 40 characters, just the length of "Please Wait, Archiving Report 1 of 3 ...".
    std::printf("%s        \n", ok ? "Operation Successfully Completed" : "Operation Failed");
    return ok;
}

// Asks the server where the report's file is, downloads it and loads the result as proof that it
// is usable. It returns 1 only when all three steps worked, and ServerReportsRun takes that as
// leave to delete the server's report.
int ZOA_Norvale::ArchiveOneReport(ZOA_NorvaleInterface* client, uint32_t reportId, const char* directory) {
    char remote[ZOA_MAX_NAME] = {};
    if (!client->GetReportFileName(reportId, remote)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_Norvale::ArchiveOneReport: cannot get report info for - %" PRIu32,
                   reportId);
        return 0;
    }
    // Never over a file already there: the archive copy must be this report's, whole.
    const std::string file = ArchiveFileName(directory, reportId);
    uint32_t error = 0;
    // After a failed download the local path is left alone, since it may hold an archive file that
    // was there before this run.
    if (!client->GetTransport()->DownloadFile(remote, file.c_str(), 0, &error, nullptr)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_Norvale::ArchiveOneReport: Cannot download report file (ERR:%" PRIu32 ") - %s", error,
                   remote);
        return 0;
    }
    ZOA_DupReport check(&m_config, &m_userConfig, &m_options);
    if (!check.Load(file.c_str(), nullptr, 1, &error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_Norvale::ArchiveOneReport: Cannot load report file - %s",
                   file.c_str());
        // Here the file can be removed, because the download succeeded and so created it. Left in
        // place, it would also block the next attempt, which does not write over an existing file.
        ZOA_DeleteFile(file.c_str(), &error);
        return 0;
    }
    return 1;
}

int ZOA_Norvale::ServerMapNetworkShare() {
    char share[ZOA_MAX_NAME] = {}, letter[ZOA_MAX_NAME] = {}, user[ZOA_MAX_NAME] = {},
         password[ZOA_MAX_NAME] = {};
    if (!m_options.GetField("share_name", share, sizeof share) || !share[0]) {
        std::printf("\nPlease specify a network share to map.\n");
        return 0;
    }
    if (std::strncmp(share, "\\\\", 2) != 0 && std::strncmp(share, "//", 2) != 0 &&
        std::strncmp(share, "smb://", 6) != 0) {
        std::printf("\nThe specified network share is invalid.\n");
        return 0;
    }
    // Both options may be missing. The buffers start zeroed, so a missing one is passed on as an
    // empty string.
    m_options.GetField("drive_letter", letter, sizeof letter);
    m_options.GetField("share_user", user, sizeof user);
    // The destructor clears the password on every return below, including the early ones.
    // OPENSSL_cleanse is used because a plain memset on a buffer about to go out of scope may be
    // optimized away. It clears ZOA_MAX_NAME bytes, so the buffer must have that size.
    struct Wipe {
        char* p;
        ~Wipe() { OPENSSL_cleanse(p, ZOA_MAX_NAME); }
    } wipe{password};
    // The environment or a prompt keeps the share's password off the command line.
    if (!m_options.GetField("share_password", password, sizeof password) || !password[0]) {
        // The sources are tried in order: the option, the environment, then the prompt. The prompt
        // appears only when a user was given; otherwise the password stays empty.
        const char* env = std::getenv("NORVALE_SHARE_PASSWORD");
        if (env && *env)
            norv::CopyText(password, sizeof password, env);
        else if (user[0])
            PromptSecret("Share password: ", password, sizeof password);
    }
    uint32_t status = 0, code = 0;
    {
        norv::ServerClientPtr client = ConnectClient();
        if (!client) return 0;
        // The return value covers only the exchange with the server. Whether the share was mapped
        // is in status, where 1 means success, and code supplies the error text printed below.
        if (!client->ConnectNetworkDrive(letter, share, user, password, &status, &code)) {
            std::printf("\nCannot communicate with the Norvale server.\n");
            return 0;
        }
    }
    if (status != 1) {
        char text[ZOA_MAX_NAME] = {};
        ZOA_GetErrorDescr(code, text, sizeof text);
        std::printf("\nCannot map the specified network share (%s).\n", text);
        return 0;
    }
    if (letter[0]) {
        std::printf("%s - mapped as - %s\n", share, letter);
    } else {
        std::printf("%s - successfully connected\n", share);
    }
    return 1;
}
