#include "zumgui/text/ZOA_ShellExecute.h"

#include <QGuiApplication>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>

extern char** environ;

int ZOA_ShellExecuteEx(const char* path, const char* /*parameters*/, const char* /*directory*/,
                       uint32_t /*mode*/, uint32_t* error) {
    if (error) *error = 0;
    if (!path || !*path) {
        if (error) *error = EINVAL;
        return 0;
    }
    // "--" is not understood by xdg-open; a path that begins with '-' is made relative instead.
    std::string argument = path[0] == '-' ? std::string("./") + path : std::string(path);
    char program[] = "xdg-open";
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        if (error) *error = uint32_t(rc);
        return 0;
    }
    // Reap it in the background so that no zombie stays behind.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return 1;
}

int ZOA_IsGuiThemed() {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    if (!desktop || !*desktop) return 0;
    return QGuiApplication::platformName() == QLatin1String("xcb") ||
                   QGuiApplication::platformName() == QLatin1String("wayland")
               ? 1
               : 0;
}
