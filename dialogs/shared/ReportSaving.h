// Saving the current duplicate report, shared by the results window and the main window: the
// save-report dialog with its title and compression rules, the report file written by the
// reporter, the report stored in the report database, and the progress dialog every step runs
// under. Each window passes its own texts and log lines.
#pragma once

#include "zoa/text/ZOA_Text.h"

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;
class ZOA_ConfigObj;
class ZOA_DupClassifier;
class ZOA_DupConfigUser;
class ZOA_DupReport;
class ZOA_ProgressObj;
class ZUM_Config;

namespace norv {

enum class ProgressEnd { NotStarted, Canceled, Completed, Failed };

// Runs a started process under the progress dialog (percent and cancel as the dialog takes them).
// A dialog that does not start stops the process. A process still running when the dialog closed
// was cancelled: it is stopped and "Operation Canceled" shown. `status` receives the final status.
ProgressEnd RunUnderProgress(QWidget* parent, ZOA_ProgressObj* process, const std::function<void()>& stop,
                             int percent, int cancel, uint32_t* status = nullptr);

// Where a report is saved from.
struct ReportSaveWindow {
    QWidget* parent = nullptr;
    ZUM_Config* config = nullptr;
    ZOA_DupConfigUser* user = nullptr;
    ZOA_ConfigObj* params = nullptr;
    ZOA_DupReport* report = nullptr;
};

// The save dialog's choice, with the title and compression rules applied.
struct ReportSaveChoice {
    unsigned long format = 0;
    unsigned long mode = 0;
    unsigned long maxSets = 0;
    int compress = 0;
    char file[4096] = {};

    static ReportSaveChoice Of(const char* file, unsigned long format, unsigned long mode,
                               unsigned long maxSets, int compress) {
        ReportSaveChoice choice;
        choice.format = format;
        choice.mode = mode;
        choice.maxSets = maxSets;
        choice.compress = compress;
        CopyText(choice.file, file ? file : "");
        return choice;
    }
};

// Shows the save-report dialog. On acceptance the report takes the chosen title (or "Duplicate Files
// Search Report"), native and database saves drop compression, and a compressed file's name ends in
// ".zip". `needFile`: a dialog that gives no file ends the save. 1 when a choice was made.
int AskReportSave(const ReportSaveWindow& window, bool needFile, ReportSaveChoice* choice);

// The window's view the saved file carries: its filter state and its categories.
struct ReportSaveView {
    int filterActive = 0;
    uint32_t filteredSets = 0;
    uint64_t maxFilteredSpace = 0;
    ZOA_DupClassifier* classifier = nullptr;
    uint32_t catMode = 0;
};

// Writes the report file after asking before replacing an existing one. A failure is reported at
// level 5 as "<logPrefix>: Cannot save report file - <file>". 1 when written.
int SaveReportFile(const ReportSaveWindow& window, const ReportSaveChoice& choice, const ReportSaveView& view,
                   const char* logPrefix);

// Stores the report in the report database: the ODBC settings must be enabled, the connection made
// (its failure shown with `connectError(error)`) and the report not stored yet. A failure is
// reported at level 5 as "<logPrefix>: Cannot save database report". 1 when stored.
int SaveReportToDatabase(const ReportSaveWindow& window,
                         const std::function<QString(const char*)>& connectError, const char* logPrefix);

} // namespace norv
