// Renders every window and dialog of the desktop program to PNG files in the directory given as
// the only argument (scripts/screenshots.sh runs it offscreen), so that anyone can look at them.
#include "desktop/ZOA_DupGui.h"
#include "dialogs/command/ZOA_CommandSelectDlg.h"
#include "dialogs/command/ZOA_DupActionDlg.h"
#include "dialogs/command/ZOA_DupCommandDlg.h"
#include "dialogs/command/ZOA_DupCommandTabA.h"
#include "dialogs/command/ZOA_DupCommandTabR.h"
#include "dialogs/command/ZOA_DupDlg.h"
#include "dialogs/panes/ZOA_MultiView.h"
#include "dialogs/panes/ZOA_MultiViewCommand.h"
#include "dialogs/panes/ZOA_MultiViewSpace.h"
#include "dialogs/reports/ZOA_DupReportsDlg.h"
#include "dialogs/reports/ZOA_DupReportsView.h"
#include "dialogs/results/ZOA_DupResultsDlg.h"
#include "dialogs/sets/ZOA_DupPreviewDlg.h"
#include "dialogs/sets/ZOA_DupSetDlg.h"
#include "dialogs/sets/ZOA_DupSetFileView.h"
#include "dialogs/shared/ZOA_DupSaveReportDlg.h"
#include "dialogs/sidebar/ZOA_DupSideBar.h"
#include "engine/ZOA_DupFinder.h"
#include "model/ZOA_DupAction.h"
#include "model/ZOA_DupActionRecord.h"
#include "model/ZOA_DupFile.h"
#include "model/ZOA_DupReport.h"
#include "model/ZOA_DupSet.h"
#include "reports/ZOA_DupReportManager.h"
#include "zoa/core/ZOA_ProgressObjEx.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zum/classify/ZOA_CatReport.h"
#include "zum/classify/ZOA_ChartList.h"
#include "zum/classify/ZOA_ViewClassifier.h"
#include "zum/logs/ZOA_ProcessLog.h"
#include "zum/records/ZOA_SoundList.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"
#include "zum/search/ZOA_SearchCommand.h"
#include "zum/search/ZOA_SearchReport.h"
#include "zum/sql/ZOA_SqlManager.h"
#include "zum/tables/ZUM_PathHash.h"
#include "zum/tasks/ZUM_ProcManager.h"
#include "zumgui/charts/ZOA_BarsChartDlg.h"
#include "zumgui/charts/ZOA_ChartDlg.h"
#include "zumgui/charts/ZOA_SlidesSelectDlg.h"
#include "zumgui/charts/ZOA_SlidesView.h"
#include "zumgui/hash/ZOA_HashDlg.h"
#include "zumgui/hash/ZOA_HashReport.h"
#include "zumgui/hash/ZOA_HashResultsDlg.h"
#include "zumgui/progress/ZOA_FilterProgressDlg.h"
#include "zumgui/progress/ZOA_ProcessDlg.h"
#include "zumgui/progress/ZOA_ProcessLogDlg.h"
#include "zumgui/progress/ZOA_ProgressDlgEx.h"
#include "zumgui/reports/ZOA_ReportInfoDlg.h"
#include "zumgui/reports/ZOA_SaveReportBatchDlg.h"
#include "zumgui/reports/ZOA_SqlReportsDlg.h"
#include "zumgui/resources/GuiResources.h"
#include "zumgui/search/ZOA_FindDialog.h"
#include "zumgui/search/ZOA_SearchResultsDlg.h"
#include "zumgui/search/ZOA_SearchRules.h"
#include "zumgui/search/ZOA_SearchRulesSetDlg.h"
#include "zumgui/widgets/ZOA_DataLabel.h"
#include "zumgui/widgets/ZOA_DataLabelStats.h"
#include "zumgui/widgets/ZOA_DirEntryDlg.h"
#include "zumgui/widgets/ZOA_EntryDlg.h"
#include "zumgui/widgets/ZOA_FileCompareDlg.h"
#include "zumgui/widgets/ZOA_FileNavigatorDlg.h"
#include "zumgui/widgets/ZOA_FilePropDlg.h"
#include "zumgui/widgets/ZOA_InputDlg.h"
#include "zumgui/widgets/ZOA_InputsWidget.h"
#include "zumgui/widgets/ZOA_StatusIcon.h"
#include "zumgui/widgets/ZOA_StatusLabelEx.h"
#include "zumgui/widgets/ZOA_StatusList.h"
#include "zumgui/window/ZOA_ClsPluginsDlg.h"
#include "zumgui/window/ZOA_EmailOptionsDlg.h"
#include "zumgui/window/ZOA_FirstStartDlg.h"
#include "zumgui/window/ZOA_SoundListDlg.h"
#include "zumgui/window/ZUM_MessageConsole.h"
#include "zumgui/window/ZUM_OptionsDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "zoa/text/ZOA_Time.h"
#include "zum/net/ZOA_NetEnumManager.h"
#include "zum/records/ZOA_NetDiskList.h"
#include "zumgui/network/ZOA_ConnectNetworkDriveDlg.h"
#include "zumgui/network/ZOA_NetDiskListDlg.h"
#include "zumgui/network/ZOA_NetEnumDlg.h"
#include "zumgui/network/ZOA_NetEnumModeDlg.h"
#include "zumgui/network/ZOA_NetEnumSharesDlg.h"
#include "zumgui/network/ZOA_NetServersDlg.h"
#include "zumgui/network/ZOA_NetSharesDlg.h"
#include "zumgui/network/ZOA_NetworkDlg.h"
#include "zumgui/network/ZOA_SharesBrowseDlg.h"
#include "zumgui/network/ZOA_SharesDlg.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Puts the program's windows into chosen states with made-up data and saves a picture of each
// through Shot(). main() sets up the system, the application and one main window, then passes that
// window to the scene functions in turn. The scenes share its user configuration and report, so
// their order matters: SearchDialogs() fills the default profile that ResultWindows() later
// empties and points at a temporary tree, and FindWindows() searches the report ResultWindows()
// leaves behind. This directory must be set before the first picture. Some failures are counted
// for the exit code, while other unmet conditions just leave pictures out.
QString g_dir;
// Counted rather than acted on at once, so that one picture that cannot be written does not cost
// the remaining ones.
int g_failures = 0;

// Shows the widget, handles the pending events so that layout and first painting are done, then
// grabs and saves it. The name becomes the file name, so two pictures with the same name would
// overwrite each other. QPixmap::save() takes the format from the .png ending. After a successful
// picture the widget is hidden again, so a caller that needs it visible has to show it once more.
void Shot(QWidget* widget, const char* name) {
    widget->show();
    QApplication::processEvents();
    const QString file = g_dir + "/" + name + ".png";
    if (!widget->grab().save(file)) {
        std::fprintf(stderr, "screenshots: cannot write %s\n", file.toUtf8().constData());
        ++g_failures;
        return;
    }
    std::printf("%s\n", file.toUtf8().constData());
    widget->hide();
}

// Lets the widget's own timers run for a while before the picture is taken.
void ShotAfter(QWidget* widget, const char* name, int ms) {
    widget->show();
    QEventLoop loop;
    // The timer can fire only while exec() runs the loop, so even a wait of 0 ms cannot call
    // quit() too early.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    Shot(widget, name);
}

// A process manager with fixed rows, as a duplicate-action run shows them half-way.
class SampleWork : public ZUM_ProcManager {
public:
    int StartProcess() override { return 1; }
    int Pause() override { return 1; }
    int Continue() override { return 1; }
    // Plays the end of a run: the status becomes completed and the result rows appear. Clearing
    // first keeps a second call from listing the rows twice. The figures fit together: 1,204 files
    // in 72.4 seconds are about 17 files a second.
    int StopProcess(int) override {
        m_status = ZOA_STATUS_COMPLETED;
        m_results.Clear();
        m_results.AddField("Total Files", "1,204", 1);
        m_results.AddField("Freed Space", "3.41 GB", 1);
        m_results.AddField("Process Time", "00:01:12.400", 1);
        m_results.AddField("Performance", "17 Files/Sec", 1);
        return 1;
    }
    int IsProgressReported() override { return 1; }
    // Agrees with the status rows: 506 of 1204 files are 42 percent.
    uint32_t GetProgress() override { return 42; }
    uint32_t GetProcessStatus() override { return m_status; }
    // Follows m_status, so the text changes from the running figures to the closing message as
    // soon as StopProcess() has been called.
    const char* GetStatusString() override {
        return m_status == ZOA_STATUS_RUNNING ? "Total Files: 1204, Processed: 506, Perf: 17 Files/sec"
                                              : "Operation Successfully Completed";
    }
    int UpdateStatusString() override { return 1; }
    ZOA_ProcessLog* GetProcessLog() override { return nullptr; }
    ZUM_Command* GetCommand() override { return nullptr; }
    ZOA_ConfigObj* GetResults() override { return &m_results; }
    uint32_t GetTotalFiles() override { return 1204; }
    uint64_t GetTotalSpace() override { return 0; }
    // Must equal the length of the label, value and icon tables below, whose rows are numbered 0
    // to 3.
    uint32_t GetStatusCount() override { return 4; }
    // Fills both columns of a row, leaving the value to GetStatusValue() so that the two calls
    // cannot disagree. A row past the end returns 0 and leaves the buffers untouched. The caller's
    // buffers must each hold ZUM_PROC_STATUS_TEXT characters, since that is the limit given to
    // snprintf().
    int GetStatusInfo(uint32_t row, char* label, char* value) override {
        static const char* labels[] = {"Selected Files", "Processed Files", "Freed Space", "Errors"};
        if (row > 3) return 0;
        std::snprintf(label, ZUM_PROC_STATUS_TEXT, "%s", labels[row]);
        return GetStatusValue(row, value);
    }
    int GetStatusValue(uint32_t row, char* value) override {
        static const char* values[] = {"1,204", "506", "1.38 GB", "0"};
        if (row > 3) return 0;
        std::snprintf(value, ZUM_PROC_STATUS_TEXT, "%s", values[row]);
        return 1;
    }
    // Unlike the text methods this one has no way to report a bad row, so it returns a neutral
    // icon name instead of a null pointer.
    const char* GetStatusIcon(uint32_t row) override {
        static const char* icons[] = {"select_16px.png", "file_16px.png", "file_delete_16px.png",
                                      "errors_16px.png"};
        return row < 4 ? icons[row] : "ask_16px.png";
    }
    // Does nothing because the scenes keep this object on the stack; deleting it here would
    // release memory that was never allocated with new.
    void Destroy() override {}

private:
    // Running from the start, so an object that is never started, as in PlatformWidgets(), already
    // reports a process under way.
    uint32_t m_status = ZOA_STATUS_RUNNING;
    ZOA_ConfigObj m_results{"Results"};
};

// A classification frozen at 45 percent: it reports running for as long as it lives, so the
// progress window cannot find it finished while its picture is taken. Destroy() is empty because
// the object lives on the stack.
class SampleClassifier : public ZOA_ViewClassifier {
public:
    uint32_t GetProcessStatus() const override { return ZOA_STATUS_RUNNING; }
    uint32_t GetProgress() const override { return 45; }
    void Destroy() override {}
};

void ProgressWindows(ZOA_DupGui& window) {
    // Declared before the dialog that gets its address, so it is destroyed after that dialog. The
    // other samples in this function follow the same order.
    SampleWork work;
    ZOA_ProcessDlg process(
        &window, Qt::WindowTitleHint | Qt::WindowSystemMenuHint,
        [&window](uint32_t type) { window.PlayNotificationSound(type); }, window.GetConfig(),
        window.GetUserConfig(), window.GetParams(), &work, "Remove Duplicate Files", 282);
    process.StartProcess();
    ShotAfter(&process, "process-running", 400);
    // Pressing the button takes the way a user would. The sample's StopProcess() reports
    // completion with results, not an abort, which is what the second picture is meant to show.
    process.GetStopButton()->click();
    Shot(&process, "process-finished");

    ZOA_ProgressObjEx worker;
    // No worker runs behind this object, so its text, progress and status are set by hand, and
    // before the dialog starts to look at them.
    worker.SetStatusString("Saving Duplicate Files Report ...");
    worker.SetProgress(63);
    worker.SetProcessStatus(ZOA_STATUS_RUNNING);
    ZOA_ProgressDlgEx progress(&window, &worker, 1, 1);
    progress.StartProcess();
    Shot(&progress, "progress-worker");

    SampleClassifier classifier;
    ZOA_FilterProgressDlg filter(&window, &classifier);
    ShotAfter(&filter, "progress-classification", 300);

    ZOA_ProcessLog log;
    log.AddError("/home/user/Pictures/2019/IMG_2231.jpg", "Cannot read file (ERR:13)");
    log.AddError("/home/user/Downloads/setup.iso", "Cannot delete file - Permission denied");
    log.AddError("/media/backup/old", "Directory no longer exists");
    ZOA_ProcessLogDlg errors(&window, &log);
    // The entries are put in the log first, and the view is then filled from it before the
    // picture.
    errors.UpdateLogView();
    Shot(&errors, "process-errors");
}

void PlatformWidgets(ZOA_DupGui& window) {
    // The panel lives on the stack and, as their Qt parent, deletes the widgets created with new
    // below. In the grid, row 0 holds five icons, rows 1 to 4 the status lines across columns 0 to
    // 4, column 5 the two data labels of three rows each, and row 6 the status list across all six
    // columns.
    QWidget panel;
    panel.setWindowTitle("Status Widgets");
    auto* grid = new QGridLayout(&panel);
    const uint32_t codes[] = {1, 3, 4, 5};
    for (int i = 0; i < 4; ++i) {
        auto* icon = new ZOA_StatusIcon(&panel, 18, 2);
        icon->SetStatus(codes[i]);
        grid->addWidget(icon, 0, i);
    }
    auto* busy = new ZOA_StatusIcon(&panel, 18, 2);
    busy->SetActive(1);
    grid->addWidget(busy, 0, 4);
    // Kind 4 appears twice, active and not, so the picture shows the same kind with and without
    // its ring. The loop below relies on there being four rows.
    const struct {
        uint32_t kind;
        int active;
        const char* text;
    } lines[] = {{0, 0, "File Categories"},
                 {4, 1, "Search in Progress ..."},
                 {4, 0, "Search Paused"},
                 {3, 0, "File Filter is Active"}};
    for (int i = 0; i < 4; ++i) {
        auto* label = new ZOA_StatusLabelEx(&panel);
        label->setFixedSize(220, 23);
        label->m_margin = 11;
        label->m_active = lines[i].active;
        label->SetStatusString(lines[i].kind, lines[i].text);
        grid->addWidget(label, 1 + i, 0, 1, 5);
    }
    auto* space = new ZOA_DataLabel(&panel, "Disk Free Space", 2, 1, 0xFFFFFFFFu);
    space->SetValueString(1, "%s", "182.4 GB");
    // The percent sign is passed as a character for %c, so the format needs no escaped one. The
    // figures add up: 465.6 less 283.2 leaves 182.4 GB, the value shown above, which is 39 percent
    // of the total.
    space->GetStatsLabel()->SetStatsString("Total: %s - Used: %s - Free: %.0f%c", "465.6 GB", "283.2 GB",
                                           39.0, '%');
    grid->addWidget(space, 0, 5, 3, 1);
    auto* system = new ZOA_DataLabel(&panel, "System Status", 2, 1, 0xFFFFFFFFu);
    system->SetValueString(4, "CPU  %.1f %c", 87.5, '%');
    system->GetStatsLabel()->SetStatsString("Memory Usage: %.1f %c   Free: %.1f MB", 71.0, '%', 2310.0);
    grid->addWidget(system, 3, 5, 3, 1);
    SampleWork work;
    auto* list = new ZOA_StatusList(&panel, 80, 1, "Status");
    list->FillStatusList(&work);
    grid->addWidget(list, 6, 0, 1, 6);
    panel.resize(640, 420);
    ShotAfter(&panel, "status-widgets", 200);

    ZOA_DirEntryDlg dir(&window, "Move Duplicates To Directory", "/srv/duplicates", 1);
    Shot(&dir, "directory-entry");

    ZOA_FileNavigatorDlg navigator(&window, window.GetConfig(), window.GetUserConfig(), window.GetParams(),
                                   "Select Disks or Directories to Search In", "Search ",
                                   ":/images/norvwin_16px.png");
    navigator.FillDialog("/usr");
    ShotAfter(&navigator, "file-navigator", 500);

    // This set belongs to the user configuration, so a filter added here is still there when
    // ResultWindows() hands the same set to the results window.
    ZOA_SearchRuleSet* custom = window.GetUserConfig()->GetCustomRules();
    ZOA_SearchRuleFactory factory(window.GetUserConfig(), 1);
    ZOA_SearchRuleList pictures(window.GetUserConfig());
    ZOA_SearchRule* rule = nullptr;
    std::string why;
    // The order of the test matters: rule is set only if AddRule() succeeded, and the list joins
    // the set only if the value was accepted. Otherwise the dialog is pictured without this
    // filter.
    if (pictures.AddRule(&factory, ZOA_RULE_KIND_EXTENSION, &rule) && rule->SetValueText("jpg", &why))
        custom->AddRuleList("Pictures", &pictures);
    ZOA_SearchRulesSetDlg rules(&window, window.GetConfig(), window.GetUserConfig(), window.GetParams(),
                                "Custom File Filters", "Custom Filter");
    rules.FillDialog(custom);
    Shot(&rules, "custom-filters");

    ZUM_OptionsDlg options(&window, window.GetConfig(), window.GetUserConfig(), window.GetParams(), 191,
                           0xFFFFFFFFu);
    options.FillDialog();
    // One dialog serves all pages. The file name comes from the tab's text in lower case without
    // hyphens, so a tab called E-Mail would give options-email. The temporary strings last until
    // the end of the full statement, which keeps the pointer valid throughout Shot().
    for (int i = 0; i < options.GetTabs()->count(); ++i) {
        options.GetTabs()->setCurrentIndex(i);
        Shot(&options,
             ("options-" + options.GetTabs()->tabText(i).toLower().remove('-')).toUtf8().constData());
    }

    // One message of each of three levels, reported before the console is opened so that the
    // picture shows how they differ.
    ZOA_REPORT(ZOA_LEVEL_NOTICE, "Search started: Default Profile");
    ZOA_REPORT(ZOA_LEVEL_WARNING, "Cannot read directory - /proc/1/root");
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupGui::DoSaveReport: Cannot start save operation");
    window.ViewMessageConsole();
    ShotAfter(window.GetMessageConsole(), "message-console", 100);
}

void SearchDialogs(ZOA_DupGui& window) {
    ZUM_Config* config = window.GetConfig();
    ZOA_DupConfigUser* user = window.GetUserConfig();
    ZOA_ConfigObj* params = window.GetParams();
    ZOA_DupCommand* profile = nullptr;
    user->GetCommand("Default Profile", &profile);
    // Without the default profile there is nothing to fill the dialogs with, so the whole scene is
    // left out and no failure is counted.
    if (!profile) return;
    // The first argument is 0 for the directories and 1 for the single file. The paths need not
    // exist, since this scene only shows dialogs and starts no search.
    profile->AddInput(0, "/home/user/Pictures");
    profile->AddInput(0, "//nas/photos");
    profile->AddInput(1, "/home/user/Downloads/IMG_0001.jpg");
    // Stays null if the profile takes no action; the larger action dialog below then falls back to
    // the fresh one.
    ZOA_DupAction* action = nullptr;
    if (profile->AddAction(&action)) {
        action->SetActionType(3);
        action->SetActionValue("/srv/duplicates");
    }
    ZOA_DupDlg search(&window, config, user, params, profile, 0);
    search.FillDialog(profile);
    Shot(&search, "search-dialog");

    ZOA_DupCommandDlg options(&window, config, user, params, profile);
    options.FillDialog(profile);
    // The cast is unchecked, so the tab found under this name has to be a ZOA_DupCommandTabR. The
    // rule is added before the loop so that the Rules page is not empty in its picture.
    static_cast<ZOA_DupCommandTabR*>(options.GetTab("Rules"))
        ->GetRuleEditor()
        ->AddRule(ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, "jpg");
    // These names only make the file names. The pages themselves are picked by index, so the list
    // must keep the order and the number of the tree's top-level items.
    const char* pages[] = {"General", "Advanced", "Rules", "Exclude", "Actions"};
    for (int i = 0; i < 5; ++i) {
        QTreeWidget* tree = options.GetTabTree();
        tree->setCurrentItem(tree->topLevelItem(i));
        tree->topLevelItem(i)->setSelected(true);
        options.TabSelected(nullptr, 0);
        Shot(&options, QString("search-options-%1").arg(QString(pages[i]).toLower()).toUtf8().constData());
    }

    // Belongs to no profile, so the small dialog shows an action with its initial values, while
    // the large one gets the action set up above, with the advanced part opened and a size rule in
    // it.
    ZOA_DupAction fresh(user);
    ZOA_DupActionDlg small(&window, config, user, params, &fresh);
    small.FillDialog();
    Shot(&small, "action-dialog");
    ZOA_DupActionDlg large(&window, config, user, params, action ? action : &fresh);
    large.FillDialog();
    large.AdvancedOptions();
    large.GetRuleEditor()->AddRule(ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_GT, "10 MB");
    Shot(&large, "action-dialog-rules");

    ZOA_EmailOptionsDlg email(&window, "Send Report Options", profile->GetSendReportOptions());
    email.FillDialog();
    Shot(&email, "email-options");

    uint32_t id = 0;
    // AddCommand() hands back the new profile's id, which SelectCommand() then uses to mark it in
    // the list. The profile stays in the user configuration for the scenes that follow.
    user->GetCommandList()->AddCommand("Music Library", &id);
    ZOA_CommandSelectDlg select(&window, user);
    select.UpdateDialog();
    select.SelectCommand(id);
    Shot(&select, "command-select");
}

// Builds by hand the linked list of actions that the preview shows, with directories given as ids
// from a local path table. The table, the records and the list are declared before the dialog and
// so outlive it.
void PreviewDialog(ZOA_DupGui& window) {
    ZUM_PathHash paths;
    const uint32_t org = paths.GetPathId("/home/user/Pictures/2023");
    const uint32_t dup = paths.GetPathId("/home/user/Downloads");
    const char* names[] = {"IMG_0001.jpg", "IMG_0002.jpg", "holiday.mp4", "notes.txt", "setup.iso"};
    const uint32_t types[] = {2, 1, 3, 6, 7};
    // Created at its full size because the records point at each other: growing the vector later
    // could move them and leave every next pointer dangling.
    std::vector<tagZOA_DUP_ACTION> records(5);
    for (size_t i = 0; i < records.size(); ++i) {
        records[i] = tagZOA_DUP_ACTION{};
        records[i].actionType = types[i];
        // Alternates, so that the picture has both kinds of row: records 0, 2 and 4 are selected,
        // 1 and 3 are not.
        records[i].selected = i % 2 == 0 ? 1 : 0;
        records[i].orgDirId = org;
        records[i].dupDirId = dup;
        records[i].orgName = names[i];
        records[i].dupName = names[i];
        // Only type 3 carries a value here, a target directory, just as the action of that type in
        // SearchDialogs() does.
        records[i].actionValue = types[i] == 3 ? "/srv/duplicates" : nullptr;
        records[i].fileSize = (i + 1) * 1048576;
        // The last record gets a null next pointer, which ends the list. The sizes above grow from
        // 1 MB to 5 MB.
        records[i].next = i + 1 < records.size() ? &records[i + 1] : nullptr;
    }
    tagZOA_DUP_ACTION_LIST list{&records.front(), &records.back(), uint32_t(records.size())};
    ZOA_DupPreviewDlg preview(&window, window.GetConfig(), window.GetUserConfig(), window.GetParams(), &paths,
                              &list);
    preview.UpdateDialog();
    Shot(&preview, "removal-preview");
}

void StockDialogs(ZOA_DupGui& window) {
    // Pictured by itself here, since main() switches off the automatic first start that would open
    // it.
    ZOA_FirstStartDlg first(&window, window.GetConfig(), window.GetUserConfig());
    first.AddOption("Process System Files");
    first.AddOption("Process Directory Links and Junctions");
    first.AddOption("Show Directory and File Scanning Errors");
    Shot(&first, "first-start");
    ZOA_InputDlg input(&window, "Add Exclude Directory", 1, 1);
    input.FillDialog("/var/cache");
    Shot(&input, "input-dialog");
    ZOA_EntryDlg entry(&window, "New Profile");
    entry.AddEntry("Profile Name:", "Photos", 260);
    Shot(&entry, "entry-dialog");
    ZOA_FilePropDlg props(&window, window.GetConfig(), window.GetUserConfig(), window.GetParams());
    // The running program is a file that is there on any machine, so the properties have something
    // real to show. If Init() fails, only this picture is missing.
    if (props.Init(QCoreApplication::applicationFilePath().toUtf8().constData(), 0))
        Shot(&props, "file-properties");
}

// Runs the event loop until done holds or a minute has passed.
bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    // Each round handles pending events for at most 50 ms and returns early when there are none,
    // so the condition is tested again and again. It has to be cheap and free of side effects.
    while (!done() && clock.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // Asked once more, so a condition that became true in the last round still counts as success
    // after the time is up.
    return done();
}

// A search of a small tree of photos and documents, then the windows that show its sets.
void ResultWindows(ZOA_DupGui& window) {
    // Removed with its contents when this function returns, so whatever needs the files on disk
    // has to happen here. The window's report outlives them.
    QTemporaryDir tree;
    struct Copy {
        const char* path;
        size_t size;
        char fill;
    };
    // Size and fill character make up the whole content, so entries that agree in both are
    // duplicates whatever their names. The eleven files form five groups; the photo has three
    // copies, one of them under another name. Later code picks entries by index, so keep their
    // order.
    const Copy copies[] = {
        {"Pictures/2023/holiday.mp4", 900000, 'v'},  {"Downloads/holiday.mp4", 900000, 'v'},
        {"Pictures/2023/IMG_0001.jpg", 240000, 'a'}, {"Pictures/Backup/IMG_0001.jpg", 240000, 'a'},
        {"Downloads/IMG_0001 (1).jpg", 240000, 'a'}, {"Documents/report.pdf", 120000, 'p'},
        {"Downloads/report.pdf", 120000, 'p'},       {"Documents/notes.txt", 4000, 't'},
        {"Documents/old/notes.txt", 4000, 't'},      {"Music/track01.mp3", 60000, 'm'},
        {"Downloads/track01.mp3", 60000, 'm'},
    };
    for (const Copy& c : copies) {
        const QString path = tree.filePath(c.path);
        // An ofstream does not create missing directories, so the parent path is made first. The
        // stream is a temporary and has written and closed the file by the end of its statement.
        QDir().mkpath(QFileInfo(path).path());
        std::ofstream(path.toStdString()) << std::string(c.size, c.fill);
    }
    // A third copy of the video 40 directories deep, with long names all the way down.
    QString deep = tree.filePath("Archive");
    // Levels 0 to 9 add 50 characters each and levels 10 to 39 add 51, so the path grows by 2030
    // characters. That is long enough to strain any column or tooltip, yet below the usual Linux
    // limit of 4096.
    for (int level = 0; level < 40; ++level)
        deep += QString("/level-%1-photos-and-videos-from-the-family-archive").arg(level);
    QDir().mkpath(deep);
    // Size and fill come from the first entry, so this file joins the set of the two other videos
    // although its name differs.
    std::ofstream((deep + "/holiday-2022-the-whole-family-at-the-lake.mp4").toStdString())
        << std::string(copies[0].size, copies[0].fill);
    ZOA_DupCommand* profile = nullptr;
    if (!window.GetUserConfig()->GetCommand("Default Profile", &profile)) return;
    // Drops the invented inputs that earlier scenes left in the profile, so that only the
    // temporary tree is searched.
    profile->GetInputs()->Clear();
    profile->AddInputDir(tree.path().toUtf8().constData());
    window.SetStartedWithoutEditor(1);
    window.show();
    // A finished search is not enough: the window fills its lists afterwards, so the wait also
    // covers the display work. If the search does not start or takes over a minute, the other
    // pictures of this scene are given up.
    if (!window.StartSearch(profile) ||
        !WaitFor([&] { return window.GetSearchesFinished() > 0 && !window.IsDisplayRunning(); })) {
        std::fprintf(stderr, "screenshots: the search did not end\n");
        ++g_failures;
        return;
    }
    window.SelectNewestDuplicates();
    // The selection changes what is shown, so the display is awaited again, this time together
    // with the classification tree. The result is not checked: after a minute the picture is taken
    // as it is.
    WaitFor([&] { return !window.IsDisplayRunning() && window.GetClsTree()->topLevelItemCount() > 0; });
    Shot(&window, "main-window-results");
    // Ends with layout 0, which is therefore the one the later scenes find in the window.
    for (int layout : {1, 2, 0}) {
        window.InitLayout(layout);
        ShotAfter(&window, QString("main-window-layout-%1").arg(layout).toUtf8().constData(), 100);
    }

    ZOA_DupReport* report = window.GetReport();
    ZOA_DupResultsDlg results(&window, &window, window.GetConfig(), window.GetUserConfig(),
                              window.GetParams(), window.GetUserConfig()->GetCustomRules(), report);
    if (results.UpdateDialog()) {
        // UpdateDialog() returns while the lists are still being filled, so a picture taken at
        // once could show them empty.
        WaitFor([&] { return !results.IsDisplayActive() && results.GetClsView()->topLevelItemCount() > 0; });
        Shot(&results, "results-window");
        WaitFor([&] { return results.GetClsView()->topLevelItemCount() > 0; });
        if (results.GetClsView()->topLevelItemCount() > 0) {
            results.GetClsView()->topLevelItem(0)->setSelected(true);
            // Applies the class just selected as a filter, which starts another display run that
            // has to end before the picture.
            results.ClsSetFilters();
            WaitFor([&] { return !results.IsDisplayActive(); });
            Shot(&results, "results-window-filtered");
        }
    }
    ZOA_DupSaveReportDlg save(&window, window.GetConfig(), window.GetUserConfig(), 1);
    save.InitDialog(report);
    Shot(&save, "save-report");
    save.AdvancedOptions();
    Shot(&save, "save-report-advanced");
    // An empty report has no head entry. The set, hash and comparison pictures are then left out.
    ZOA_DupSet* set = report->GetSetList()->GetHead() ? report->GetSetList()->GetHead()->GetData() : nullptr;
    if (!set) return;
    ZOA_DupSetDlg dialog(&window, window.GetConfig(), window.GetUserConfig(), window.GetParams(), report,
                         set);
    dialog.FillDialog();
    Shot(&dialog, "duplicate-set");

    ZOA_HashDlg types(&window);
    Shot(&types, "hash-type");
    // Filled by hand, so nothing is hashed here. Two rows share a hash, as equal files would, and
    // the third has an error text in place of a hash.
    ZOA_HashReport hashes;
    hashes.Add({tree.filePath(copies[0].path).toStdString(), 900000,
                "0d3f9e1b7c2a4f6e8d0b1a3c5e7f9a2b4c6d8e0f1a3b5c7d9e2f4a6b8c0d1e3f", ""});
    hashes.Add({tree.filePath(copies[1].path).toStdString(), 900000,
                "0d3f9e1b7c2a4f6e8d0b1a3c5e7f9a2b4c6d8e0f1a3b5c7d9e2f4a6b8c0d1e3f", ""});
    hashes.Add({"/home/user/locked.bin", 0, "", "Cannot Read File (Permission denied)"});
    ZOA_HashResultsDlg hashResults(&window, nullptr, nullptr, nullptr, &hashes);
    hashResults.UpdateDialog();
    Shot(&hashResults, "hash-results");
    ZOA_List<uint32_t> files(0);
    // Entries 2 and 3 are copies of the same photo and entry 5 is a different document, so the
    // comparison has both an equal and an unequal file to show.
    files.AddItemToTail(1u, tree.filePath(copies[2].path).toUtf8().constData());
    files.AddItemToTail(1u, tree.filePath(copies[3].path).toUtf8().constData());
    files.AddItemToTail(1u, tree.filePath(copies[5].path).toUtf8().constData());
    ZOA_FileCompareDlg compare(&window);
    if (compare.CompareFiles(&files)) Shot(&compare, "compare-files");
}

} // namespace

// A stored report of a few sets, told apart by its host, command and day.
void StoreReport(ZOA_DupGui& window, ZOA_DupReportManager* manager, const char* host, const char* command,
                 const char* date, uint32_t sets) {
    ZOA_DupReport report(window.GetConfig(), window.GetUserConfig(), window.GetParams());
    report.SetHostName(host);
    report.SetLabel(command);
    report.SetCommandName(command);
    report.SetReportTitle((std::string(command) + " on " + host).c_str());
    report.SetDate(date);
    report.SetTime("21:30:00");
    report.SetInputDescription("/home/user/Pictures; /srv/photos");
    report.GetInputs()->AddItemToTail(0u, "/home/user/Pictures");
    // Ids are valid only within the path table that gave them out, so they must come from this
    // report's own table and not from the window's.
    const uint32_t dirs[] = {report.GetPathHash()->GetPathId("/home/user/Pictures/2023"),
                             report.GetPathHash()->GetPathId("/srv/photos/backup")};
    for (uint32_t i = 0; i < sets; ++i) {
        ZOA_DupSet* set = nullptr;
        if (!report.AddSet(&set)) return;
        // The sizes grow by 1 MB a set. Both files of a set get the same size and name and differ
        // only in their directory, as true duplicates would.
        const uint64_t size = 1048576ull * (i + 1);
        set->SetFileSize(size);
        for (uint32_t k = 0; k < 2; ++k) {
            ZOA_DupFile* file = nullptr;
            if (!set->AddFile(ZOA_NO_ID, &file)) return;
            file->SetName(("IMG_" + std::to_string(1000 + i) + ".jpg").c_str());
            file->SetDirId(dirs[k]);
            file->SetFileSize(size);
        }
        set->SetDiskSpace(2 * size);
        // The report's totals are booked here by hand, set by set: one copy's size counts as
        // duplicate space and both copies count as total. For 12 sets this gives 78 MB of
        // duplicates within 156 MB. Code that changes the number of files in a set must change
        // these calls too.
        report.AddDupSets();
        report.AddDupFiles();
        report.AddDiskSpace(size);
        report.AddTotalFiles();
        report.AddTotalFiles();
        report.AddTotalSpace(2 * size);
    }
    uint32_t id = 0;
    manager->AddReport(nullptr, &report, &id, nullptr);
}

void ReportsAndSideBar(ZOA_DupGui& window) {
    ZOA_DupReportManager manager(window.GetConfig(), window.GetUserConfig(), window.GetParams());
    if (manager.Init()) {
        // The reports differ in host, name, day and size, one of them with a single set, so that
        // sorting and filtering have something to work on.
        StoreReport(window, &manager, "workstation", "Pictures", "2026/12/01", 12);
        StoreReport(window, &manager, "nas-02", "Nightly Backup", "2026/12/02", 40);
        StoreReport(window, &manager, "workstation", "Music Library", "2026/12/09", 1);
        ZOA_DupReportsDlg reports(&window, window.GetConfig(), window.GetUserConfig(), window.GetParams(),
                                  &manager);
        reports.RefreshView();
        reports.GetList()->setCurrentItem(reports.GetList()->topLevelItem(1));
        Shot(&reports, "report-database");
        // Of the stored hosts only nas-02 ends with -02, so the filter keeps one of these three
        // reports and drops the two of workstation.
        reports.GetFieldBox()->setCurrentText("Host Name");
        reports.GetOperatorBox()->setCurrentText("Ends With");
        reports.GetFilterValue()->setText("-02");
        reports.FilterReports();
        Shot(&reports, "report-database-filtered");
    }
    // One side bar of every pane kind, each given a second to show its monitor's figures.
    ZOA_DupSideBar bar(nullptr, &window);
    bar.resize(260, 900);
    // Modes 0 to 5 make six panes. The list of sizes below has one entry for each, so both numbers
    // must change together.
    for (uint32_t mode = 0; mode <= 5; ++mode)
        bar.AddView(mode, nullptr, nullptr);
    bar.setSizes(QList<int>(6, 10000));
    ZOA_DupCommand* profile = nullptr;
    if (window.GetUserConfig()->GetCommand("Default Profile", &profile))
        bar.SelectCommand(profile->GetId(), 1);
    bar.show();
    // The loop keeps running events for a little over two seconds, so the panes can update
    // themselves while visible; simply sleeping would freeze them.
    QEventLoop wait;
    QTimer::singleShot(2200, &wait, &QEventLoop::quit);
    wait.exec();
    Shot(&bar, "side-bar-panes");
}

// The wizard's menu, and a directories pane over the disk mounts with its editing menu.
void WizardAndInputs(ZOA_DupGui& window) {
    QMenu wizard;
    window.FillWizardMenu(&wizard);
    // Shot() uses show() and not exec(), so the menu appears without waiting for a choice.
    Shot(&wizard, "wizard-menu");
    ZOA_DupSideBar bar(nullptr, &window);
    bar.resize(260, 300);
    ZOA_MultiView* pane = nullptr;
    bar.AddView(1, nullptr, &pane);
    ZOA_DupCommand* profile = nullptr;
    if (!pane || !window.GetUserConfig()->GetCommand("Default Profile", &profile)) return;
    bar.SelectCommand(profile->GetId(), 1);
    // The pane hands out its tool through a general type, so the cast checks that it is the
    // directories tool. With any other tool the rest of the scene is left out.
    auto* inputs = dynamic_cast<ZOA_MultiViewCommand*>(pane->GetTool());
    if (!inputs) return;
    window.SetCurrentProfileId(int(profile->GetId()));
    // Takes the drives of the machine this runs on, so this picture differs from one machine to
    // another. The profile has been selected in the bar and made current beforehand.
    inputs->AddAllHardDrives();
    Shot(&bar, "directories-pane");
    // CreateContextMenu() gives the menu to its caller, so the unique_ptr deletes it when the
    // scene ends.
    std::unique_ptr<QMenu> menu(inputs->CreateContextMenu());
    Shot(menu.get(), "directories-pane-menu");
    ZOA_SoundList sounds;
    sounds.Init(window.GetConfig());
    ZOA_SoundListDlg soundsDialog(&window, &sounds);
    soundsDialog.UpdateSoundsView();
    Shot(&soundsDialog, "notification-sounds");
    ZOA_ClsPluginsDlg pluginsDialog(&window, window.GetConfig(), window.GetUserConfig(), window.GetParams());
    pluginsDialog.FillDialog();
    Shot(&pluginsDialog, "classification-plugins");
}

// The find dialog, the files a search over the current results found, and the report's properties.
void FindWindows(ZOA_DupGui& window) {
    ZOA_DupReport* report = window.GetReport();
    // Nothing to search without the sets that ResultWindows() should have left in the window.
    if (!report || report->GetDupSetCount() == 0) return;
    // A command of its own, so the masks and limits entered below do not touch the profile. Its
    // inputs are copied from the command the window's engine last worked with.
    ZOA_SearchCommand command(window.GetUserConfig());
    command.SetName("Search Duplicate Files");
    ZUM_Command::CopyInputs(window.GetEngine()->GetDupCommand()->GetInputs(), command.GetInputs());
    ZOA_FindDialog find(&window, window.GetConfig(), window.GetUserConfig(), window.GetParams(), &command,
                        "Search Files");
    find.FillDialog();
    // Of the tree made by ResultWindows(), the three photos of 240,000 bytes and the three videos
    // of 900,000 meet both the masks and the size limit; the documents and the music do not.
    find.GetNameMasks()->setText("*.jpg; *.mp4");
    find.GetMinSize()->setText("100 KB");
    find.GetShowUserNames()->setChecked(true);
    Shot(&find, "find-files");
    find.GetPages()->setCurrentIndex(1);
    Shot(&find, "find-files-rules");
    find.GetPages()->setCurrentIndex(0);
    // The fields are read back before the search is started, and if the dialog does not accept
    // them there is no search.
    if (!find.GetSearchData()) return;
    ZOA_SearchReport found(window.GetConfig(), window.GetUserConfig(), window.GetParams());
    ZOA_DupFinder finder(window.GetConfig(), window.GetUserConfig(), window.GetParams());
    // Wait() is called only if the search has started, and it blocks without a time limit. The
    // totals, time and speed passed on below are asked for only after it has ended.
    if (finder.StartSearch(report, &command, &found) && finder.Wait(ZOA_INFINITE) == ZOA_WAIT_SIGNALED) {
        found.UpdateResults(&command, 0, finder.GetTotalFiles(), finder.GetTotalSpace(),
                            finder.GetProcessTime(), finder.GetFilesPerSec());
        ZOA_SearchResultsDlg results(&window, &window, window.GetConfig(), window.GetUserConfig(),
                                     window.GetParams(), &found, window.GetUserConfig()->GetCustomRules());
        if (results.UpdateDialog()) Shot(&results, "search-results");
    }
    ZOA_ReportInfoDlg info(&window, "Report Info", 1);
    info.FillDialog(report->GetResults());
    Shot(&info, "report-info");
}

// Fills a category report with (name, files, bytes) rows.
static void FillCategories(ZOA_CatReport* report,
                           const std::vector<std::tuple<const char*, uint32_t, uint64_t>>& rows) {
    report->Init();
    for (const auto& [name, files, bytes] : rows) {
        tagZOA_CLS_CATEGORY* category = nullptr;
        // The category is filled in place through the pointer handed back. If one cannot be had,
        // the remaining rows are left out and the chart is drawn with fewer.
        if (!report->GetCategory(name, &category, 0)) return;
        category->fileCount = files;
        category->space = bytes;
    }
}

// The pie and bars chart windows, the slide selection and two slides.
static void ChartWindows(ZOA_DupGui& window) {
    // Being 64 bits wide matters: 4100 of these are 4,299,161,600 bytes, just more than 32 bits
    // can hold.
    const uint64_t mb = 1048576;
    ZOA_CatReport extensions;
    FillCategories(&extensions, {{"JPG Files", 1840, 2900 * mb},
                                 {"MP4 Files", 96, 4100 * mb},
                                 {"PDF Files", 410, 820 * mb},
                                 {"MP3 Files", 620, 1450 * mb},
                                 {"DOCX Files", 230, 96 * mb},
                                 {"PNG Files", 760, 610 * mb},
                                 {"ZIP Files", 44, 1210 * mb},
                                 {"TXT Files", 380, 12 * mb},
                                 {"ISO Files", 6, 3900 * mb},
                                 {"XLSX Files", 120, 64 * mb},
                                 {"HTML Files", 150, 18 * mb},
                                 {"NOEXT Files", 90, 40 * mb}});
    ZOA_ChartDlg pie(&window, window.GetConfig());
    // Both charts read the same categories; the number after the axis name picks the measure, 0
    // for disk space and 1 for the number of files. The category report is declared before the
    // dialog and so outlives it.
    pie.AddChart("Duplicate Disk Space Per File Extension", nullptr, "2026/12/01", "21:30:00", "workstation",
                 "", extensions.GetCatHash(), "File Extension", 0, "Duplicate Disk Space");
    pie.AddChart("Number of Duplicates Per File Extension", nullptr, "2026/12/01", "21:30:00", "workstation",
                 "", extensions.GetCatHash(), "File Extension", 1, "Number Of Duplicate Files");
    pie.FillDialog();
    Shot(&pie, "chart-pie");

    ZOA_CatReport years;
    std::vector<std::tuple<const char*, uint32_t, uint64_t>> yearRows;
    static const char* const names[] = {"2011", "2012", "2013", "2014", "2015", "2016", "2017", "2018",
                                        "2019", "2020", "2021", "2022", "2023", "2024", "2025", "2026"};
    const uint32_t counts[] = {0, 4, 12, 0, 30, 42, 18, 75, 120, 96, 210, 180, 340, 260, 410, 150};
    // Sixteen rows, as many as both tables have. A year with files gets 3 MB for each plus 517 KB,
    // so 4 files in 2012 make 13,112,320 bytes. Years without files, such as 2011 and 2014, get
    // exactly zero and show how an empty bar looks.
    for (int i = 0; i < 16; ++i)
        yearRows.emplace_back(names[i], counts[i], counts[i] * 3 * mb + (counts[i] ? 517 * 1024 : 0));
    FillCategories(&years, yearRows);
    ZOA_BarsChartDlg bars(&window, window.GetConfig());
    bars.AddChart("Duplicate Disk Space Per Modification Year", nullptr, "2026/12/01", "21:30:00",
                  "workstation", "", years.GetCatHash(), "Modification Year", 0, "Duplicate Disk Space", 1);
    bars.AddChart("Number of Duplicates Per Modification Year", nullptr, "2026/12/01", "21:30:00",
                  "workstation", "", years.GetCatHash(), "Modification Year", 1, "Number Of Duplicate Files",
                  1);
    bars.FillDialog();
    Shot(&bars, "chart-bars");
    bars.GetTabs()->setCurrentIndex(1);
    Shot(&bars, "chart-bars-files");

    ZOA_List<uint32_t> modes;
    for (uint32_t mode : {100u, 101u, 115u, 102u, 104u, 105u, 106u, 107u, 108u, 109u, 117u, 118u, 119u, 103u})
        modes.AddItemToTail(mode);
    ZOA_SlidesSelectDlg select(&window);
    select.FillDialog(&modes, 0);
    Shot(&select, "slides-select");

    ZOA_CatReport hours;
    std::vector<std::tuple<const char*, uint32_t, uint64_t>> hourRows;
    static const char* const hourNames[] = {"00", "01", "02", "03", "04", "05", "06", "07",
                                            "08", "09", "10", "11", "12", "13", "14", "15",
                                            "16", "17", "18", "19", "20", "21", "22", "23"};
    // Hours 8 to 19 get 40 to 140 files, for example 140 at hour 9 and 40 at hour 10. The other
    // hours get 0 to 2, so the chart has high bars, tiny ones and gaps side by side.
    for (uint32_t h = 0; h < 24; ++h) {
        const uint32_t files = h >= 8 && h <= 19 ? 40 + (h % 5) * 25 : h % 3;
        hourRows.emplace_back(hourNames[h], files, files * 2 * mb);
    }
    FillCategories(&hours, hourRows);
    // The order of the AddChart() calls is the order of the slides, and the three pictures below
    // are named after it. The category reports are passed by address and have to outlive the
    // list's use in the slides view.
    ZOA_ChartList charts;
    charts.AddChart(100, "Duplicate Disk Space Per File Extension", "2026/12/01", "21:30:00", "workstation",
                    nullptr, &extensions, "File Extension", 0, "Duplicate Disk Space");
    charts.AddChart(122, "Number of Duplicates Per Modification Hour", "2026/12/01", "21:30:00",
                    "workstation", nullptr, &hours, "Modification Hour", 1, "Number Of Duplicates");
    ZOA_CatReport ages;
    // Long labels and uneven time spans, unlike the short hour names, test how the bars cope with
    // wide captions.
    FillCategories(&ages, {{"Created Today", 12, 40 * mb},
                           {"Created Yesterday", 30, 95 * mb},
                           {"Created 2 - 7 Days Ago", 85, 310 * mb},
                           {"Created 8 - 14 Days Ago", 40, 120 * mb},
                           {"Created 15 - 30 Days Ago", 66, 240 * mb},
                           {"Created 1 - 3 Months Ago", 140, 690 * mb},
                           {"Created 3 - 6 Months Ago", 120, 410 * mb},
                           {"Created 6 - 12 Months Ago", 210, 980 * mb},
                           {"Created 1 - 2 Years Ago", 260, 1300 * mb},
                           {"Created 2 - 3 Years Ago", 150, 720 * mb},
                           {"Created 3 - 5 Years Ago", 90, 520 * mb},
                           {"Created More Than 5 Years Ago", 310, 2100 * mb}});
    charts.AddChart(104, "Duplicate Disk Space Per Creation Time", "2026/12/01", "21:30:00", "workstation",
                    nullptr, &ages, "Creation Time", 0, "Duplicate Disk Space");
    ZOA_SlidesView slides(&window, window.GetConfig(), &charts);
    if (slides.Fill()) {
        Shot(&slides, "slide-pie");
        slides.NextSlide();
        Shot(&slides, "slide-bars");
        slides.NextSlide();
        Shot(&slides, "slide-bars-ages");
    }
}

void BatchExportDialog(ZOA_DupGui& window) {
    ZOA_SaveReportBatchDlg batch(&window, window.GetConfig(), window.GetUserConfig(), "Export Reports",
                                 ZOA_BATCH_DLG_ALL_SETS);
    // The directory need not exist, since the dialog is only pictured and the export is never
    // started.
    batch.GetDirectoryEdit()->setText("/home/user/Reports");
    Shot(&batch, "batch-export");
}

// The list of the report database's duplicate reports, over a throwaway SQLite file.
void SqlReportsDialog(ZOA_DupGui& window) {
    // Declared before the database manager, so the manager is destroyed first and the directory is
    // removed only after that.
    QTemporaryDir dir;
    ZOA_SqlManager sql(window.GetConfig(), window.GetUserConfig(), window.GetParams());
    // Must come before Connect(), so that the connection opens the throwaway file and not a
    // database of the user's.
    sql.SetDefaultDatabaseFile((dir.path() + "/reports.db").toUtf8().constData());
    // Zeroed so that the message below prints as an empty text even if Connect() leaves no reason.
    char error[4096] = {};
    if (!sql.Connect("", "", "", error, sizeof error)) {
        std::fprintf(stderr, "screenshots: no report database: %s\n", error);
        ++g_failures;
        return;
    }
    struct Row {
        const char *date, *time, *host, *title;
        uint32_t files;
    };
    for (const Row& r : {Row{"2026/11/28", "22:00:05", "nas-02", "Nightly Backup", 48211},
                         Row{"2026/12/02", "09:14:40", "workstation", "Photos", 1204},
                         Row{"2026/12/09", "18:31:12", "workstation", "Music Library", 315}}) {
        uint32_t id = 0;
        // The first argument, 201, is also what the dialog is created with below, so the two must
        // stay the same. The space is 4096 bytes a file, 4,931,584 for the 1204 photos, and is
        // widened to 64 bits before multiplying. Only a report that was created has an id to
        // close.
        if (sql.CreateReport(201, r.date, r.time, r.host, "ana", r.title, "", r.files,
                             uint64_t(r.files) * 4096, "/home/ana", "A1", &id))
            sql.CloseReport(id);
    }
    ZOA_SqlReportsDlg reports(&window, window.GetConfig(), window.GetUserConfig(), window.GetParams(), &sql,
                              nullptr, 201);
    reports.FillDialog();
    Shot(&reports, "sql-reports");
}

// The network search's dialogs over a made-up network, and the network drive dialogs.
void NetworkDialogs(ZOA_DupGui& window) {
    ZOA_NetEnumModeDlg mode(&window);
    mode.FillDialog(0, 0);
    Shot(&mode, "network-search-mode");
    ZOA_NetEnumManager manager;
    ZOA_NetEnumDlg enumerating(&window, &manager, 0, 1);
    // No search is started: the dialog only gets a text as if one were running, and the manager is
    // still empty at this point.
    enumerating.GetStatusLabel()->setText("Searching Servers and NAS Storage Devices ...");
    Shot(&enumerating, "network-search-progress");
    // At most three shares a host; a null name ends a shorter list and stops the loop below. For
    // the first host the loop builds //nas.local/Photos, //nas.local/Music and //nas.local/Backup,
    // the last one marked as not available.
    const struct {
        const char* host;
        const char* shares[3];
        int available[3];
    } hosts[] = {{"nas.local", {"Photos", "Music", "Backup"}, {1, 1, 0}},
                 {"192.168.1.20", {"Public", "Projects", nullptr}, {1, 1, 0}}};
    for (const auto& host : hosts) {
        ZOA_NetEnumServer* server = manager.AddServer(host.host);
        for (int i = 0; i < 3 && host.shares[i]; ++i)
            manager.AddShare(server, std::string("//") + host.host + "/" + host.shares[i], host.shares[i],
                             host.available[i]);
    }
    // Has to follow the loop, since it can select only the shares that have been added by then.
    manager.SelectAllShares(1);
    ZOA_SharesDlg shares(&window, window.GetConfig(), window.GetUserConfig(), &manager,
                         ":/images/norvwin_16px.png", "Duplicates ...", "Find Duplicate Files ...");
    shares.FillDialog();
    Shot(&shares, "network-shares");
    ZOA_NetworkDlg network(&window, window.GetConfig(), window.GetUserConfig(), &manager,
                           ":/images/norvwin_16px.png", "Duplicates ...", "Find Duplicate Files ...");
    network.FillDialog();
    Shot(&network, "network-servers");
    ZOA_SharesBrowseDlg browse(&window, window.GetConfig(), window.GetUserConfig(), &manager);
    browse.FillDialog();
    Shot(&browse, "network-shares-add");
    // Holds pointers to the manager's shares and not the shares themselves, so the manager must
    // outlive the list and the dialog using it.
    ZOA_List<ZOA_NetEnumShare*> someShares(0);
    manager.FillShareList(&someShares);
    ZOA_NetSharesDlg pick(&window, &manager, &someShares);
    pick.FillDialog();
    Shot(&pick, "network-shares-of-hosts");
    // The head exists without a check because the loop above has added two servers. Selecting one
    // gives the server dialog a marked and an unmarked row.
    manager.GetServerList()->GetHead()->GetData()->SetSelected(1);
    ZOA_NetServersDlg servers(&window, &manager);
    servers.FillDialog();
    Shot(&servers, "network-servers-pick");
    ZOA_NetEnumSharesDlg hostsDlg(&window, "Enter One or More Host Names or IP Addresses");
    hostsDlg.FillDialog();
    hostsDlg.GetHostsEdit()->setText("nas.local; 192.168.1.20");
    Shot(&hostsDlg, "network-hosts");
    ZOA_ConnectNetworkDriveDlg connect(&window, window.GetConfig(), window.GetUserConfig());
    connect.GetNameEdit()->setText("Photos");
    connect.GetShareEdit()->setText("//nas.local/Photos");
    connect.GetCustomLogin()->setChecked(true);
    connect.GetUserEdit()->setText("anna");
    connect.GetPasswordEdit()->setText("example");
    Shot(&connect, "connect-network-drive");
    ZOA_NetDiskList disks;
    const char* drives[][3] = {{"Photos", "//nas.local/Photos", "anna"}, {"", "//192.168.1.20/Public", ""}};
    uint32_t id = 1;
    for (const auto& d : drives) {
        auto* disk = new ZOA_NetDisk();
        // The id is raised here already, so the tests for 2 further down mean the first drive.
        // That one is shown as connected with the current time, the second, with id 3 by then, as
        // failed and without a connect time.
        disk->SetDiskId(id++);
        disk->SetDriveLetter(d[0]);
        disk->SetShareName(d[1]);
        // A drive uses its own login exactly when its row has a user name; the second row's is
        // empty.
        disk->SetUseCustomLogin(*d[2] ? 1 : 0);
        disk->SetUserName(d[2]);
        disk->SetStatus(id == 2 ? 1 : 0);
        disk->SetStatusString(id == 2 ? "Connected" : "Cannot connect: Permission denied");
        disk->SetLastConnectTime(id == 2 ? ZOA_GetAbsTime() : 0);
        // The list takes over the disk if AddDisk() succeeds. If not, it still belongs to this
        // loop and has to be released here.
        if (!disks.AddDisk(disk)) disk->Destroy();
    }
    ZOA_NetDiskListDlg list(&window, window.GetConfig(), window.GetUserConfig(), &disks);
    list.FillDialog();
    Shot(&list, "network-drives");
}

int main(int argc, char** argv) {
    // Wrong usage gives exit code 2, which a script can tell from 1, the code for a failed start
    // or failed pictures.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    if (!ZOA_InitSystem(0xFFFFFFFFu)) return 1;
    // Has to exist before any widget is created. The main window is declared after it, so it is
    // destroyed first, as Qt requires.
    QApplication app(argc, argv);
    ZUM_InitGuiResources();
    g_dir = QString::fromLocal8Bit(argv[1]);
    // Creates missing parent directories too and accepts one that already exists. If it fails,
    // each picture reports its own error when it cannot be saved.
    QDir().mkpath(g_dir);
    auto window = std::make_unique<ZOA_DupGui>();
    // The program gets an argument list of its own, with just a name and the closing null pointer,
    // so that it does not take the output directory for one of its options. The name is an array
    // because the list needs writable strings.
    char program[] = "norvwin";
    char* args[] = {program, nullptr};
    if (!window->ParseCommandLine(1, args) || !window->Init()) return 1;
    window->GetUserConfig()->SetFirstStart(0); // its modal dialog would wait for a click
    if (!window->InitGui(&app)) return 1;
    Shot(window.get(), "main-window");
    // Shot() has hidden the window again, and the scenes that follow use it as the visible parent
    // of their dialogs.
    window->show();
    SearchDialogs(*window);
    PreviewDialog(*window);
    StockDialogs(*window);
    ReportsAndSideBar(*window);
    WizardAndInputs(*window);
    ProgressWindows(*window);
    PlatformWidgets(*window);
    ResultWindows(*window);
    FindWindows(*window);
    ChartWindows(*window);
    BatchExportDialog(*window);
    SqlReportsDialog(*window);
    NetworkDialogs(*window);
    // Reduced to 0 or 1 because exit codes are commonly cut to eight bits, where a count of 256
    // would look like success.
    return g_failures ? 1 : 0;
}
