// What the results window and the main window share to take sets and categories out of the
// program: the clipboard texts, the database tables of sets and categories, the category file
// export and the batch export of one report per category. Each window keeps its own checks
// (selection, a running search) and calls these with what it holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QTreeWidget;
class QWidget;
struct tagZOA_CLS_CATEGORY;
class ZOA_ConfigObj;
class ZOA_DupClassifier;
class ZOA_DupConfigUser;
class ZOA_DupReport;
class ZOA_DupSet;
class ZOA_SearchRuleList;
class ZOA_SearchRuleSet;
class ZUM_Config;
class ZUM_ConfigUser;

namespace norv {

// The categories of the tree's selected rows, in tree order.
std::vector<tagZOA_CLS_CATEGORY*> SelectedCategoryRecords(QTreeWidget* tree);

// "Set #n - Duplicate Files f, File Size s, <spaceLabel> d", a blank line, one line per file
// ("*" for the original, else "-", tab, full path, tab, modification time) and a blank line, for
// each set in order; n counts the sets given from 1.
std::string SetsClipboardText(const ZOA_DupReport* report, const std::vector<ZOA_DupSet*>& sets,
                              const char* spaceLabel);
// One line per category: name, files, bytes and the share of total in percent (4 decimals).
std::string CategoriesClipboardText(const std::vector<tagZOA_CLS_CATEGORY*>& categories, uint64_t total);
// Puts the text on the clipboard and shows done; an empty text warns "No information to copy to the
// clipboard." instead.
void PutOnClipboard(QWidget* parent, const std::string& text, const char* done);

// The owner text of a file's user id in the report's database rows: the user name when the
// report shows users and knows the id, else "---".
std::string OwnerText(const ZOA_DupReport* report, uint32_t userId);

struct DatabaseExport {
    QWidget* parent = nullptr;
    ZUM_Config* config = nullptr;
    ZUM_ConfigUser* user = nullptr;
    ZOA_ConfigObj* params = nullptr;
};

// Asks for a table name and writes one row per file of the sets (or per category) into it, all
// rows in one transaction; the messages are shown here. The number of rows written (0 on any
// failure or when the user gave no name).
uint32_t ExportSetsToDatabase(const DatabaseExport& where, const ZOA_DupReport* report,
                              const std::vector<ZOA_DupSet*>& sets);
uint32_t ExportCategoriesToDatabase(const DatabaseExport& where,
                                    const std::vector<tagZOA_CLS_CATEGORY*>& categories, uint64_t total);

// The category table of the classifier to a file the user chooses: "No file categories to
// export." when nothing was classified; 1 after a successful export.
int ExportCategoryFile(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user,
                       ZOA_DupClassifier* classifier, uint32_t format);

struct BatchExport {
    QWidget* parent = nullptr;
    ZUM_Config* config = nullptr;
    ZOA_DupConfigUser* user = nullptr;
    ZOA_ConfigObj* params = nullptr;
    ZOA_SearchRuleSet* customRules = nullptr;
    ZOA_DupReport* report = nullptr;
    uint32_t mode = 0;              // the classification mode of the names
    std::vector<std::string> names; // the selected categories, in tree order
    const char* className = "";     // begins the log texts
};

// After the settings dialog, one report per category into the chosen directory under a progress
// dialog; files already there are replaced only after the user agreed. The rules are built into
// lists of their own: the window's display filter is not touched. 1 when the reports were written, 0 when
// they were not, -1 when the user gave no settings (nothing was built).
int RunBatchExport(const BatchExport& batch);

} // namespace norv
