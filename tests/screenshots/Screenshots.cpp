// Renders every window and dialog of the desktop program to PNG files in the directory given as
// the only argument (scripts/screenshots.sh runs it offscreen), so that anyone can look at them.
#include "desktop/ZOA_DupGui.h"
#include "dialogs/ZOA_CommandSelectDlg.h"
#include "dialogs/ZOA_DupActionDlg.h"
#include "dialogs/ZOA_DupCommandDlg.h"
#include "dialogs/ZOA_DupCommandTabA.h"
#include "dialogs/ZOA_DupCommandTabR.h"
#include "dialogs/ZOA_DupDlg.h"
#include "dialogs/ZOA_DupPreviewDlg.h"
#include "dialogs/ZOA_DupReportsDlg.h"
#include "dialogs/ZOA_DupReportsView.h"
#include "dialogs/ZOA_DupSideBar.h"
#include "dialogs/ZOA_MultiView.h"
#include "dialogs/ZOA_MultiViewSpace.h"
#include "model/ZOA_DupAction.h"
#include "model/ZOA_DupActionRecord.h"
#include "model/ZOA_DupFile.h"
#include "model/ZOA_DupReport.h"
#include "model/ZOA_DupSet.h"
#include "reports/ZOA_DupReportManager.h"
#include "zoa/core/ZOA_System.h"
#include "zum/tables/ZUM_PathHash.h"
#include "zumgui/GuiResources.h"
#include "zumgui/ZOA_EmailOptionsDlg.h"
#include "zumgui/ZOA_EntryDlg.h"
#include "zumgui/ZOA_FilePropDlg.h"
#include "zumgui/ZOA_FirstStartDlg.h"
#include "zumgui/ZOA_InputDlg.h"
#include "zumgui/ZOA_InputsWidget.h"
#include "zumgui/ZOA_SearchRules.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <string>
#include <vector>

namespace {

QString g_dir;
int g_failures = 0;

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

void SearchDialogs(ZOA_DupGui& window) {
    ZUM_Config* config = window.GetConfig();
    ZOA_DupConfigUser* user = window.GetUserConfig();
    ZOA_ConfigObj* params = window.GetParams();
    ZOA_DupCommand* profile = nullptr;
    user->GetCommand("Default Profile", &profile);
    if (!profile) return;
    profile->AddInput(0, "/home/user/Pictures");
    profile->AddInput(0, "//nas/photos");
    profile->AddInput(1, "/home/user/Downloads/IMG_0001.jpg");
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
    static_cast<ZOA_DupCommandTabR*>(options.GetTab("Rules"))
        ->GetRuleEditor()
        ->AddRule(ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, "jpg");
    const char* pages[] = {"General", "Advanced", "Rules", "Exclude", "Actions"};
    for (int i = 0; i < 5; ++i) {
        QTreeWidget* tree = options.GetTabTree();
        tree->setCurrentItem(tree->topLevelItem(i));
        tree->topLevelItem(i)->setSelected(true);
        options.TabSelected(nullptr, 0);
        Shot(&options, QString("search-options-%1").arg(QString(pages[i]).toLower()).toUtf8().constData());
    }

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
    user->GetCommandList()->AddCommand("Music Library", &id);
    ZOA_CommandSelectDlg select(&window, user);
    select.UpdateDialog();
    select.SelectCommand(id);
    Shot(&select, "command-select");
}

void PreviewDialog(ZOA_DupGui& window) {
    ZUM_PathHash paths;
    const uint32_t org = paths.GetPathId("/home/user/Pictures/2023");
    const uint32_t dup = paths.GetPathId("/home/user/Downloads");
    const char* names[] = {"IMG_0001.jpg", "IMG_0002.jpg", "holiday.mp4", "notes.txt", "setup.iso"};
    const uint32_t types[] = {2, 1, 3, 6, 7};
    std::vector<tagZOA_DUP_ACTION> records(5);
    for (size_t i = 0; i < records.size(); ++i) {
        records[i] = tagZOA_DUP_ACTION{};
        records[i].actionType = types[i];
        records[i].selected = i % 2 == 0 ? 1 : 0;
        records[i].orgDirId = org;
        records[i].dupDirId = dup;
        records[i].orgName = names[i];
        records[i].dupName = names[i];
        records[i].actionValue = types[i] == 3 ? "/srv/duplicates" : nullptr;
        records[i].fileSize = (i + 1) * 1048576;
        records[i].next = i + 1 < records.size() ? &records[i + 1] : nullptr;
    }
    tagZOA_DUP_ACTION_LIST list{&records.front(), &records.back(), uint32_t(records.size())};
    ZOA_DupPreviewDlg preview(&window, window.GetConfig(), window.GetUserConfig(), window.GetParams(), &paths,
                              &list);
    preview.UpdateDialog();
    Shot(&preview, "removal-preview");
}

void StockDialogs(ZOA_DupGui& window) {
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
    if (props.Init(QCoreApplication::applicationFilePath().toUtf8().constData(), 0))
        Shot(&props, "file-properties");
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
    const uint32_t dirs[] = {report.GetPathHash()->GetPathId("/home/user/Pictures/2023"),
                             report.GetPathHash()->GetPathId("/srv/photos/backup")};
    for (uint32_t i = 0; i < sets; ++i) {
        ZOA_DupSet* set = nullptr;
        if (!report.AddSet(&set)) return;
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
        StoreReport(window, &manager, "workstation", "Pictures", "2026/12/01", 12);
        StoreReport(window, &manager, "nas-02", "Nightly Backup", "2026/12/02", 40);
        StoreReport(window, &manager, "workstation", "Music Library", "2026/12/09", 1);
        ZOA_DupReportsDlg reports(&window, window.GetConfig(), window.GetUserConfig(), window.GetParams(),
                                  &manager);
        reports.RefreshView();
        reports.GetList()->setCurrentItem(reports.GetList()->topLevelItem(1));
        Shot(&reports, "report-database");
        reports.GetFieldBox()->setCurrentText("Host Name");
        reports.GetOperatorBox()->setCurrentText("Ends With");
        reports.GetFilterValue()->setText("-02");
        reports.FilterReports();
        Shot(&reports, "report-database-filtered");
    }
    // One side bar of every pane kind, each given a second to show its monitor's figures.
    ZOA_DupSideBar bar(nullptr, &window);
    bar.resize(260, 900);
    for (uint32_t mode = 0; mode <= 5; ++mode)
        bar.AddView(mode, nullptr, nullptr);
    bar.setSizes(QList<int>(6, 10000));
    ZOA_DupCommand* profile = nullptr;
    if (window.GetUserConfig()->GetCommand("Default Profile", &profile))
        bar.SelectCommand(profile->GetId(), 1);
    bar.show();
    QEventLoop wait;
    QTimer::singleShot(2200, &wait, &QEventLoop::quit);
    wait.exec();
    Shot(&bar, "side-bar-panes");
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    if (!ZOA_InitSystem(0xFFFFFFFFu)) return 1;
    QApplication app(argc, argv);
    ZUM_InitGuiResources();
    g_dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_dir);
    auto window = std::make_unique<ZOA_DupGui>();
    char program[] = "norvwin";
    char* args[] = {program, nullptr};
    if (!window->ParseCommandLine(1, args) || !window->Init()) return 1;
    window->GetUserConfig()->SetFirstStart(0); // its modal dialog would wait for a click
    if (!window->InitGui(&app)) return 1;
    Shot(window.get(), "main-window");
    window->show();
    SearchDialogs(*window);
    PreviewDialog(*window);
    StockDialogs(*window);
    ReportsAndSideBar(*window);
    return g_failures ? 1 : 0;
}
