/*
 * Starts the platform library, runs the main window inside a Qt application and turns the window's
 * nonzero result into exit code 0.
 */
#include "desktop/ZOA_DupGui.h"
#include "zoa/core/ZOA_System.h"
#include "zumgui/resources/GuiResources.h"

#include <QApplication>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    if (!ZOA_InitSystem(0xFFFFFFFFu)) {
        std::printf("Unable to initialize ZOA platform library.\n");
        return 1;
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        ZUM_InitGuiResources();
        // On the heap: the window embeds the engine and its report.
        auto window = std::make_unique<ZOA_DupGui>();
        result = window->Run(&app, argc, argv);
        // The window must go while the QApplication still exists, since widgets cannot outlive it.
        window.reset();
    }
    std::fflush(stdout);
    return result ? 0 : 1;
}
