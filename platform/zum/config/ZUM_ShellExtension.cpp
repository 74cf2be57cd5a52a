/*
 * Adds and removes a file manager menu action by writing or deleting one desktop file per product
 * type. Registering works out the target path and the program path, creates the directories,
 * writes a temporary file and renames it into place; unregistering works out the same path and
 * unlinks it. Failures go through Fail, mostly with errno mapped to an error code.
 */
#include "zum/config/ZUM_ShellExtension.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

uint32_t ErrorOf(int code) {
    return code == EACCES || code == EPERM || code == EROFS ? ZUM_ERR_SHELL_PERMISSION : ZUM_ERR_SHELL_FAILED;
}

int Fail(uint32_t* error, uint32_t code) {
    if (error) *error = code;
    return 0;
}

std::string DataHome() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Only an absolute path is taken; an unset, empty or relative value falls through to HOME.
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share";
    return "";
}

// Quoted for an Exec line: inside double quotes ", `, $ and \ are escaped, and % doubled since
// the line is read for field codes.
std::string QuoteExecArgument(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // Two backslashes are written because the text is unescaped twice, first as a desktop file
        // string and then as a quoted argument: a dollar sign becomes two backslashes and the
        // dollar sign.
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += "\\\\";
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\"";
}

std::string ProgramPath(const char* rootDir) {
    char exe[4096];
    // readlink() adds no terminator, so one byte is held back for it.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    exe[n] = '\0';
    std::string running = exe;
    if (rootDir && *rootDir) {
        // Keeps the running program's file name: with rootDir /opt/x and /usr/bin/tool running,
        // the candidate is /opt/x/bin/tool.
        const std::string candidate =
            std::string(rootDir) + "/bin/" + running.substr(running.find_last_of('/') + 1);
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return running;
}

bool MakeDirs(const std::string& path) {
    // Creates the parents from the top: for /a/b/c the loop tries /, /a and /a/b, and the last
    // line adds /a/b/c. Directories that already exist are accepted through EEXIST.
    for (size_t slash = 1; slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

} // namespace

namespace norv {
std::string ShellExtensionPath(uint32_t productType) {
    const std::string base = DataHome();
    if (base.empty()) return "";
    return base + "/file-manager/actions/norvale-" + std::to_string(productType) + ".desktop";
}
} // namespace norv

int ZUM_RegisterShellExtension(uint32_t productType, const char* rootDir, const char* menuText,
                               const char* name, uint32_t* error) {
    const std::string path = norv::ShellExtensionPath(productType);
    const std::string program = ProgramPath(rootDir);
    if (path.empty() || program.empty() || !menuText || !name || !*name)
        return Fail(error, ZUM_ERR_SHELL_FAILED);
    const std::string dir = path.substr(0, path.find_last_of('/'));
    if (!MakeDirs(dir)) return Fail(error, ErrorOf(errno));
    // The %f stays outside the quoted program path so that the file manager still replaces it with
    // the chosen directory.
    const std::string text = std::string("[Desktop Entry]\n"
                                         "Type=Action\n"
                                         "Name=") +
                             menuText + "\nTooltip=" + menuText +
                             "\nIcon=folder-saved-search\nProfiles=" + name + ";\n\n[X-Action-Profile " +
                             name + "]\nMimeTypes=inode/directory;\nExec=" + QuoteExecArgument(program) +
                             " -shell %f\n";
    // The temporary file lies in the same directory so that rename() can replace an earlier action
    // in one step; a reader sees the old text or the new one, not half of it.
    const std::string temp = path + ".new";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return Fail(error, ErrorOf(errno));
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // Closed even after a failed write, and checked because some file systems report a write error
    // only here.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
        // Saved first, since unlink() may change errno.
        const int code = errno;
        ::unlink(temp.c_str());
        return Fail(error, ErrorOf(code));
    }
    return 1;
}

int ZUM_UnregisterShellExtension(uint32_t productType, uint32_t* error) {
    const std::string path = norv::ShellExtensionPath(productType);
    if (path.empty()) return Fail(error, ZUM_ERR_SHELL_FAILED);
    if (::unlink(path.c_str()) == 0) return 1;
    return Fail(error, errno == ENOENT ? ZUM_ERR_SHELL_NOT_REGISTERED : ErrorOf(errno));
}
