// The desktop window's 100 ms timer during a large search: runs the main window offscreen over
// the given directories (a tree of 200,000 files from gen_tree.py, say) and reports how long
// its ticks took and how many rows the live set tree held while the search ran, then how long the
// event loop waits during the check that precedes removal actions. A tick should stay well under
// 50 ms so that the window answers; the live tree holds at most 40 rows.
//
//   bench/gen_tree.py --seed 1 --files 200000 --size-mib 600 --out /tmp/norv-tree-200k
//   build/.../bench/gui_tick_bench /tmp/norv-tree-200k
#include "desktop/ZOA_DupGui.h"
#include "desktop/ZOA_DupMainView.h"
#include "dialogs/shared/DupSetRows.h"
#include "dialogs/shared/GuiFlows.h"
#include "model/ZOA_DupReport.h"
#include "model/ZOA_DupSet.h"
#include "zoa/core/ZOA_System.h"
#include "zumgui/resources/GuiResources.h"
#include "zumgui/text/GuiMessage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR...\n", argv[0]);
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir home;
    setenv("NORVALE_HOME", home.path().toUtf8().constData(), 1);
    if (!ZOA_InitSystem(0xFFFFFFFFu)) return 1;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    ZUM_InitGuiResources();
    norv::SetMessageHook([](norv::MessageKind kind, const QString& title, const QString& text) {
        std::printf("[%s] %s\n", title.toUtf8().constData(), text.toUtf8().constData());
        return kind == norv::MessageKind::Question ? 0x00004000 /* Yes */ : 0x00000400 /* Ok */;
    });
    auto window = std::make_unique<ZOA_DupGui>();
    char program[] = "norvwin";
    char* args[] = {program, nullptr};
    if (!window->ParseCommandLine(1, args) || !window->Init()) return 1;
    window->GetUserConfig()->SetFirstStart(0);
    if (!window->InitGui(&app)) return 1;
    ZOA_DupCommand* profile = nullptr;
    if (!window->GetUserConfig()->GetCommand("Default Profile", &profile)) return 1;
    profile->GetInputs()->Clear();
    for (int i = 1; i < argc; ++i)
        profile->AddInputDir(argv[i]);

    int maxLiveRows = 0;
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] {
        if (window->IsSearchRunning())
            maxLiveRows = std::max(maxLiveRows, window->GetSetTree()->topLevelItemCount());
    });
    sample.start(10);
    QElapsedTimer clock;
    clock.start();
    window->SetStartedWithoutEditor(1);
    if (!window->StartSearch(profile)) return 1;
    while (window->GetSearchesFinished() == 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double searchSeconds = double(clock.elapsed()) / 1000.0;
    const uint64_t searchTicks = window->GetTickCount();
    const uint64_t searchLongest = window->GetLongestTickUs();
    while (window->IsDisplayRunning())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    std::printf("search: %.2f s, %llu ticks, longest tick %.2f ms (up to the end of the search, its "
                "finishing tick left out)\n",
                searchSeconds, static_cast<unsigned long long>(searchTicks), double(searchLongest) / 1000.0);
    std::printf("live tree: at most %d rows while searching\n", maxLiveRows);
    std::printf("ticks over 50 ms, finishing ticks left out: %llu\n",
                static_cast<unsigned long long>(window->GetSlowTickCount()));
    std::printf("after: %d rows shown, %llu ticks in all, longest tick %.2f ms (the feed of the finished "
                "report included)\n",
                window->GetSetTree()->topLevelItemCount(),
                static_cast<unsigned long long>(window->GetTickCount()),
                double(window->GetLongestTickUs()) / 1000.0);
    std::printf(
        "the tick that finished the search (engine joined; the report stored there only above 100,000 "
        "duplicate files): %.2f ms\n",
        double(window->GetLongestFinishTickUs()) / 1000.0);
    const ZOA_DupGui::FinishTimes& finish = window->GetFinishTimes();
    std::printf("  of which: engine stop %.2f ms, report stored %.2f ms, views restarted %.2f ms\n",
                double(finish.engineUs) / 1000.0, double(finish.storeUs) / 1000.0,
                double(finish.restUs) / 1000.0);

    // The check before removal actions with the newest file of every set marked: how long the
    // event loop waited at most meanwhile (a 1 ms timer's longest gap), against the whole check.
    std::vector<ZOA_DupSet*> sets;
    for (ZOA_ListItem<ZOA_DupSet*>* item = window->GetReport()->GetSetList()->GetHead(); item;
         item = item->GetNext())
        sets.push_back(item->GetData());
    norv::ApplySetSelection(sets, norv::SetSelection::Newest);
    window->GetReport()->UpdateSelectedCounters();
    QElapsedTimer gap;
    qint64 longestGap = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, gap.nsecsElapsed());
        gap.restart();
    });
    beat.start(1);
    QApplication::processEvents();
    clock.restart();
    gap.start();
    const int goOn = norv::ConfirmProtectedLocations(window.get(), window->GetReport());
    const double checkMs = double(clock.nsecsElapsed()) / 1e6;
    longestGap = std::max(longestGap, gap.nsecsElapsed());
    beat.stop();
    std::printf("protected-location check of %u marked files (%s): %.2f ms, the event loop waited at most "
                "%.2f ms\n",
                window->GetReport()->GetSelectedFiles(), goOn ? "go on" : "stopped", checkMs,
                double(longestGap) / 1e6);

    // Closing the window during a second search, the stop question answered Yes: how long the
    // close held the GUI thread, and how long until the window had closed.
    window->show();
    if (!window->StartSearch(profile)) return 1;
    clock.restart();
    while (clock.elapsed() < 1000 && window->IsSearchRunning())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (window->IsSearchRunning()) {
        clock.restart();
        window->close();
        const double closeMs = double(clock.nsecsElapsed()) / 1e6;
        while (window->isVisible() && clock.elapsed() < 120000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        std::printf("close during a search: the close call %.2f ms, the window closed after %.2f ms%s\n",
                    closeMs, double(clock.nsecsElapsed()) / 1e6,
                    window->isVisible() ? " (still open: gave up)" : "");
    } else {
        std::printf("close during a search: the second search ended before the close\n");
    }
    window.reset();
    return 0;
}
