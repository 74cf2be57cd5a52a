/*
 * Holds what the main window does without its pages: it collects reported lines, reads the command
 * line into m_params, starts the update check and keeps the window's geometry. SetupGeometry reads
 * the fields that SaveGeometry wrote into GetGuiState; without such an object the window keeps its
 * size and is centred.
 */
#include "zumgui/window/ZUM_MainWindow.h"

#include "zoa/core/ZOA_Report.h"
#include "zum/config/ZUM_ConfigUser.h"
#include "zum/tasks/ZUM_UpdateManager.h"

#include <QApplication>
#include <QScreen>

#include <cstring>

namespace {

// The options that take a value; the desktop program knows no others.
bool IsValueOption(const char* name) {
    return std::strcmp(name, "execute") == 0 || std::strcmp(name, "shell") == 0 ||
           std::strcmp(name, "update") == 0;
}

// The fallback serves for a null object as well as for a missing field.
int ReadInt(ZOA_ConfigObj* obj, const char* name, int fallback) {
    int32_t value = 0;
    return obj && obj->GetField(name, &value) ? value : fallback;
}

} // namespace

ZUM_MainWindow::ZUM_MainWindow(ZUM_ConfigUser* user) : QMainWindow(nullptr), m_user(user) {
    norv::SetReportListener(
        [](void* context, const norv::ReportLine& line) {
            static_cast<norv::ReportedMessages*>(context)->Add(line);
        },
        &m_messages);
}

ZUM_MainWindow::~ZUM_MainWindow() {
    // First of all, because m_messages, the listener's context, is destroyed after this body.
    norv::ClearReportListener(&m_messages);
    if (m_updateManager) m_updateManager->StopAll();
    delete m_updateManager;
}

int ZUM_MainWindow::DoCheckUpdates() {
    // A check that was already started is not started twice.
    if (m_updateManager) return 1;
    m_updateManager = new ZUM_UpdateManager(m_config.GetProductType());
    return m_updateManager->Check(&m_update);
}

int ZUM_MainWindow::ParseCommandLine(int argc, char** argv) {
    m_params.Clear();
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Skips one dash or two: "-shell" and "--shell" both give "shell". A lone "-" gives an
        // empty name and is refused.
        const char* name = arg[0] == '-' ? arg + 1 + (arg[1] == '-') : nullptr;
        if (!name || !IsValueOption(name)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "norvwin: unknown command line argument - %s", arg);
            return 0;
        }
        if (i + 1 >= argc) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "norvwin: -%s needs a value", name);
            return 0;
        }
        m_params.DeleteField(name); // the last one given counts
        if (!m_params.AddField(name, argv[++i])) return 0;
    }
    return 1;
}

int ZUM_MainWindow::UpdateWindowTitle() {
    setWindowTitle(QString::fromUtf8(m_config.GetProductName()));
    return 1;
}

int ZUM_MainWindow::SetupGeometry(QApplication*, int* maximized) {
    ZOA_ConfigObj* state = GetGuiState();
    if (maximized) *maximized = ReadInt(state, "Maximized", 0);
    const int w = ReadInt(state, "Width", 0), h = ReadInt(state, "Height", 0);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    if (w > 0 && h > 0) resize(std::min(w, area.width()), std::min(h, area.height()));
    // The centred place, used as the default: a 1000x600 window on a 1920x1080 area at 0,0 goes to
    // 460,240.
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(area.center());
    const int x = ReadInt(state, "X", frame.x()), y = ReadInt(state, "Y", frame.y());
    // A place saved on a screen that is gone falls back to the centre.
    move(area.intersects(QRect(QPoint(x, y), size())) ? QPoint(x, y) : frame.topLeft());
    return 1;
}

int ZUM_MainWindow::SaveGeometry() {
    ZOA_ConfigObj* state = GetGuiState();
    if (!state) return 1;
    // While maximized, the size to return to is stored instead of the full-screen one.
    const QRect normal = isMaximized() ? normalGeometry() : geometry();
    state->Clear();
    state->AddField("Maximized", int32_t(isMaximized() ? 1 : 0));
    state->AddField("X", int32_t(normal.x()));
    state->AddField("Y", int32_t(normal.y()));
    state->AddField("Width", int32_t(normal.width()));
    state->AddField("Height", int32_t(normal.height()));
    return 1;
}

int ZUM_MainWindow::PlayNotificationSound(uint32_t) {
    return 1;
}
