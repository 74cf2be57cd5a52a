// Renders every window and dialog of the desktop program to PNG files in the directory given as
// the only argument (scripts/screenshots.sh runs it offscreen), so that anyone can look at them.
#include "desktop/ZOA_DupGui.h"
#include "dialogs/ZOA_DupResultsDlg.h"
#include "dialogs/ZOA_DupSetDlg.h"
#include "dialogs/ZOA_DupSetFileView.h"
#include "zumgui/ZOA_FileCompareDlg.h"
#include "zumgui/ZOA_HashDlg.h"
#include "zumgui/ZOA_HashReport.h"
#include "zumgui/ZOA_HashResultsDlg.h"
#include "dialogs/ZOA_CommandSelectDlg.h"
#include "dialogs/ZOA_DupActionDlg.h"
#include "dialogs/ZOA_DupCommandDlg.h"
#include "dialogs/ZOA_DupCommandTabA.h"
#include "dialogs/ZOA_DupCommandTabR.h"
#include "dialogs/ZOA_DupDlg.h"
#include "dialogs/ZOA_DupPreviewDlg.h"
#include "model/ZOA_DupAction.h"
#include "model/ZOA_DupActionRecord.h"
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
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QDir>
#include <QStackedWidget>
#include <QTreeWidget>

#include <cstdio>
#include <fstream>
#include <functional>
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

// Runs the event loop until done holds or a minute has passed.
bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

// A search of a small tree of photos and documents, then the windows that show its sets.
void ResultWindows(ZOA_DupGui& window) {
    QTemporaryDir tree;
    struct Copy {
        const char* path;
        size_t size;
        char fill;
    };
    const Copy copies[] = {
        {"Pictures/2023/holiday.mp4", 900000, 'v'}, {"Downloads/holiday.mp4", 900000, 'v'},
        {"Pictures/2023/IMG_0001.jpg", 240000, 'a'}, {"Pictures/Backup/IMG_0001.jpg", 240000, 'a'},
        {"Downloads/IMG_0001 (1).jpg", 240000, 'a'}, {"Documents/report.pdf", 120000, 'p'},
        {"Downloads/report.pdf", 120000, 'p'},       {"Documents/notes.txt", 4000, 't'},
        {"Documents/old/notes.txt", 4000, 't'},      {"Music/track01.mp3", 60000, 'm'},
        {"Downloads/track01.mp3", 60000, 'm'},
    };
    for (const Copy& c : copies) {
        const QString path = tree.filePath(c.path);
        QDir().mkpath(QFileInfo(path).path());
        std::ofstream(path.toStdString()) << std::string(c.size, c.fill);
    }
    ZOA_DupCommand* profile = nullptr;
    if (!window.GetUserConfig()->GetCommand("Default Profile", &profile)) return;
    profile->GetInputs()->Clear();
    profile->AddInputDir(tree.path().toUtf8().constData());
    window.SetStartedWithoutEditor(1);
    window.show();
    if (!window.StartSearch(profile) ||
        !WaitFor([&] { return window.GetSearchesFinished() > 0 && !window.IsDisplayRunning(); })) {
        std::fprintf(stderr, "screenshots: the search did not end\n");
        ++g_failures;
        return;
    }
    window.SelectNewestDuplicates();
    WaitFor([&] { return !window.IsDisplayRunning(); });
    Shot(&window, "main-window-results");

    ZOA_DupReport* report = window.GetReport();
    ZOA_DupResultsDlg results(&window, &window, window.GetConfig(), window.GetUserConfig(), window.GetParams(),
                              window.GetUserConfig()->GetCustomRules(), report);
    if (results.UpdateDialog()) {
        WaitFor([&] { return !results.IsDisplayActive(); });
        Shot(&results, "results-window");
    }
    ZOA_DupSet* set = report->GetSetList()->GetHead() ? report->GetSetList()->GetHead()->GetData() : nullptr;
    if (!set) return;
    ZOA_DupSetDlg dialog(&window, window.GetConfig(), window.GetUserConfig(), window.GetParams(), report, set);
    dialog.FillDialog();
    Shot(&dialog, "duplicate-set");

    ZOA_HashDlg types(&window);
    Shot(&types, "hash-type");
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
    files.AddItemToTail(1u, tree.filePath(copies[2].path).toUtf8().constData());
    files.AddItemToTail(1u, tree.filePath(copies[3].path).toUtf8().constData());
    files.AddItemToTail(1u, tree.filePath(copies[5].path).toUtf8().constData());
    ZOA_FileCompareDlg compare(&window);
    if (compare.CompareFiles(&files)) Shot(&compare, "compare-files");
}

} // namespace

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
    ResultWindows(*window);
    return g_failures ? 1 : 0;
}
