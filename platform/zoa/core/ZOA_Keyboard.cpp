/*
 * Both calls go through KeyboardReady, which switches the terminal to single-key mode once and
 * then polls with a zero timeout. The settings saved at that switch sit in one shared state, from
 * which the exit and signal handlers restore them.
 */
#include "zoa/core/ZOA_Keyboard.h"

#include <csignal>
#include <cstdlib>
#include <mutex>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct KeyboardState {
    std::once_flag once;
    bool raw = false;
    struct termios saved {};
};

KeyboardState& KeyboardStateOf() {
    static KeyboardState state;
    return state;
}

void RestoreKeyboardTerminal() {
    KeyboardState& s = KeyboardStateOf();
    if (s.raw) tcsetattr(STDIN_FILENO, TCSANOW, &s.saved);
}

// Puts the terminal back, then raises the signal again under its default action, so the process
// still ends by it.
extern "C" void KeyboardSignalRestore(int sig) {
    RestoreKeyboardTerminal();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Single keys without echo; Ctrl-C still raises SIGINT.
void EnterKeyboardRawMode() {
    KeyboardState& s = KeyboardStateOf();
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &s.saved) != 0) return;
    struct termios raw = s.saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    // With both at 0, read returns at once even when no byte waits.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return;
    // Until this is set, RestoreKeyboardTerminal does nothing.
    s.raw = true;
    std::atexit(RestoreKeyboardTerminal);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal that was ignored before, as SIGHUP under nohup, stays ignored.
        if (std::signal(sig, KeyboardSignalRestore) == SIG_IGN) std::signal(sig, SIG_IGN);
    }
}

bool KeyboardReady() {
    if (!isatty(STDIN_FILENO)) return false;
    KeyboardState& s = KeyboardStateOf();
    std::call_once(s.once, EnterKeyboardRawMode);
    if (!s.raw) return false;
    struct pollfd p {
        STDIN_FILENO, POLLIN, 0
    };
    return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

} // namespace

int ZOA_KbHit() {
    return KeyboardReady() ? 1 : 0;
}

int ZOA_GetChar() {
    if (!KeyboardReady()) return -1;
    unsigned char c = 0;
    return read(STDIN_FILENO, &c, 1) == 1 ? c : -1;
}
