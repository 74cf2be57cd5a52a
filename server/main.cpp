// norvsrv: the Norvale server host. It keeps its own home, authenticates every login itself and
// serves the protocol over TLS on TCP and, when asked, on a Unix socket.
#include "protocol/ZOA_NorvaleServer.h"
#include "server/AccountStore.h"
#include "server/ServerFactory.h"
#include "server/ServerState.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/files/TempBeside.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zoa/net/NetTls.h"
#include "zum/config/ZUM_Config.h"

#include <openssl/crypto.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

const char* const kUsage =
    "Usage: norvsrv [options]\n"
    "  --home DIR           the server's home (config, data, state); default NORVALE_HOME or XDG\n"
    "  --listen ADDR:PORT   TCP address and port (default 127.0.0.1:9136; port 0 picks one)\n"
    "  --unix PATH          also serve a Unix socket (login by the peer's account)\n"
    "  --cert FILE --key FILE  TLS certificate and key (default: made once under the home)\n"
    "  --login-mode 2       let clients prove the password without sending it (keeps passwords)\n"
    "  --port-file FILE     write the TCP port there once serving\n"
    "  --foreground         stay in the foreground (default: detach)\n"
    "  --add-user NAME      add an account (password from standard input) and exit\n"
    "  --permissions N      permission bits of --add-user (default all: an administrator)\n"
    "  --max-upload BYTES   largest file a client may upload (default 1 GiB)\n"
    "  --command-reports DIR  where stored commands write report files (default: the reports\n"
    "                       directory); clients name only plain files in it\n"
    "  --idle-timeout SECONDS  end a logged-in session idle this long (default 1800; 0 never)\n"
    "  --log-max-size BYTES state/norvsrv.log moves to norvsrv.log.1 past this size (default 10 MiB;\n"
    "                       0 never)\n";

struct Options {
    std::string home, listen = "127.0.0.1", unixPath, cert, key, portFile, addUser, commandReports;
    uint16_t port = 0;
    bool portGiven = false, foreground = false;
    uint32_t loginMode = 1, permissions = norv::kPermAdmin;
    uint64_t maxUpload = uint64_t(1) << 30;
    uint32_t idleTimeoutSeconds = 30 * 60;
    uint64_t logMaxSize = uint64_t(10) << 20;
};

bool ParseNumber(const std::string& text, uint64_t max, uint64_t* out) {
    char* end = nullptr;
    errno = 0;
    unsigned long long n = std::strtoull(text.c_str(), &end, 10);
    if (text.empty() || text[0] == '-' || *end || errno || n > max) return false;
    *out = n;
    return true;
}

int Fail(const std::string& text) {
    std::fprintf(stderr, "norvsrv: %s\n", text.c_str());
    return 1;
}

bool ParseOptions(int argc, char** argv, Options* o, std::string* why) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) {
                *why = a + " needs a value";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--home") {
            if (!value(&o->home)) return false;
        } else if (a == "--listen") {
            if (!value(&v)) return false;
            size_t colon = v.rfind(':');
            if (colon == std::string::npos) {
                *why = "--listen wants ADDR:PORT";
                return false;
            }
            o->listen = v.substr(0, colon);
            if (o->listen.size() > 2 && o->listen.front() == '[')
                o->listen = o->listen.substr(1, o->listen.size() - 2);
            char* end = nullptr;
            unsigned long port = std::strtoul(v.c_str() + colon + 1, &end, 10);
            if (*end || port > 65535) {
                *why = "bad port in --listen";
                return false;
            }
            o->port = static_cast<uint16_t>(port);
            o->portGiven = true;
        } else if (a == "--unix") {
            if (!value(&o->unixPath)) return false;
        } else if (a == "--cert") {
            if (!value(&o->cert)) return false;
        } else if (a == "--key") {
            if (!value(&o->key)) return false;
        } else if (a == "--port-file") {
            if (!value(&o->portFile)) return false;
        } else if (a == "--add-user") {
            if (!value(&o->addUser)) return false;
        } else if (a == "--permissions") {
            if (!value(&v)) return false;
            o->permissions = static_cast<uint32_t>(std::strtoul(v.c_str(), nullptr, 0));
        } else if (a == "--login-mode") {
            if (!value(&v)) return false;
            if (v != "1" && v != "2") {
                *why = "--login-mode is 1 or 2";
                return false;
            }
            o->loginMode = v == "2" ? 2 : 1;
        } else if (a == "--max-upload") {
            if (!value(&v)) return false;
            char* end = nullptr;
            o->maxUpload = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || *end) {
                *why = "--max-upload wants a number of bytes";
                return false;
            }
        } else if (a == "--command-reports") {
            if (!value(&o->commandReports)) return false;
        } else if (a == "--idle-timeout") {
            uint64_t n = 0;
            if (!value(&v)) return false;
            if (!ParseNumber(v, 0xFFFFFFFFu / 1000, &n)) {
                *why = "--idle-timeout wants a number of seconds";
                return false;
            }
            o->idleTimeoutSeconds = static_cast<uint32_t>(n);
        } else if (a == "--log-max-size") {
            if (!value(&v)) return false;
            if (!ParseNumber(v, UINT64_MAX, &o->logMaxSize)) {
                *why = "--log-max-size wants a number of bytes";
                return false;
            }
        } else if (a == "--foreground") {
            o->foreground = true;
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else {
            *why = "unknown option " + a;
            return false;
        }
    }
    return true;
}

// One line from standard input, without echo on a terminal.
std::string ReadPassword() {
    bool tty = isatty(STDIN_FILENO);
    termios saved{};
    if (tty) {
        std::fprintf(stderr, "Password: ");
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fprintf(stderr, "\n");
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// Clients under other accounts pin the certificate, so a copy of it (never the key) goes to
// <root>/public, which they can read; the root itself only lets them pass (search, no listing),
// and every other folder under it stays private. Returns the copy's path, "" on failure.
std::string PublishCertificate(const std::string& root, const std::string& certFile, std::string* why) {
    std::ifstream in(certFile, std::ios::binary);
    const std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in || pem.empty()) {
        *why = "cannot read " + certFile;
        return "";
    }
    struct stat st {};
    const std::string dir = root + "/public";
    if (stat(root.c_str(), &st) != 0 || (chmod(root.c_str(), (st.st_mode & 07777) | 0111) != 0) ||
        (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) || chmod(dir.c_str(), 0755) != 0) {
        *why = "cannot make " + dir + ": " + std::strerror(errno);
        return "";
    }
    const std::string target = dir + "/server.crt";
    const std::string temp = norv::TempPathBeside(target);
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    bool written = fd >= 0 && fchmod(fd, 0644) == 0 &&
                   write(fd, pem.data(), pem.size()) == static_cast<ssize_t>(pem.size());
    if (fd >= 0 && close(fd) != 0) written = false;
    if (!written || norv::CommitTempBeside(temp, target, true) != 0) {
        unlink(temp.c_str());
        *why = "cannot write " + target;
        return "";
    }
    return target;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    std::string why;
    if (!ParseOptions(argc, argv, &o, &why)) return Fail(why + "\n" + kUsage);
    if (!o.home.empty()) {
        if (o.home[0] != '/') {
            char cwd[4096];
            if (!getcwd(cwd, sizeof cwd)) return Fail("cannot resolve --home");
            o.home = std::string(cwd) + "/" + o.home;
        }
        norv::MakeDirectories(o.home, 0700);
        setenv("NORVALE_HOME", o.home.c_str(), 1);
    }
    if (!ZOA_InitSystem(0xFFFFFFFF)) return Fail("cannot initialise the platform");
    umask(077);
    char dir[4096];
    norv::ServerSettings settings;
    settings.home = o.home;
    settings.tcpLoginMode = o.loginMode;
    settings.maxUpload = o.maxUpload;
    settings.commandReportsDir = o.commandReports;
    if (!ZOA_GetUserAppConfDir(dir, sizeof dir)) return Fail("no configuration directory");
    settings.configDir = dir;
    if (!ZOA_GetUserAppDataDir(dir, sizeof dir)) return Fail("no data directory");
    settings.dataDir = dir;
    if (!ZOA_GetLogDir(dir, sizeof dir)) return Fail("no state directory");
    settings.stateDir = dir;
    ZOA_SetReportLogFile((settings.stateDir + "/norvsrv.log").c_str());
    ZOA_SetReportLogLimit(o.logMaxSize);

    norv::ServerState state(settings);
    if (!state.Open(&why)) return Fail(why);

    if (!o.addUser.empty()) {
        std::string password = ReadPassword();
        uint32_t id = 0;
        int ok = state.Accounts().Add(o.addUser, password, o.permissions, &id, &why);
        OPENSSL_cleanse(password.data(), password.size());
        if (!ok) return Fail("cannot add user " + o.addUser + ": " + why);
        std::printf("User '%s' added (id %u).\n", o.addUser.c_str(), id);
        return 0;
    }

    norv::NetListenOptions listen;
    listen.address = o.listen;
    listen.port = o.portGiven ? o.port : ZUM_GetControlPort(ZUM_PRODUCT_SERVER);
    listen.unixPath = o.unixPath;
    listen.unixLoginMode = 0;
    listen.idleTimeoutMs = o.idleTimeoutSeconds * 1000;
    listen.certFile = o.cert;
    listen.keyFile = o.key;
    if (listen.certFile.empty() != listen.keyFile.empty()) return Fail("--cert and --key go together");
    if (listen.certFile.empty() && !listen.address.empty()) {
        // A certificate of its own, made once; clients pin it (NORVALE_SERVER_CERT).
        std::string tls = settings.configDir + "/tls";
        norv::MakeDirectories(tls, 0700);
        listen.certFile = tls + "/server.crt";
        listen.keyFile = tls + "/server.key";
        char host[260] = {};
        ZOA_GetHostName(host, sizeof host);
        if ((!Exists(listen.certFile) || !Exists(listen.keyFile)) &&
            !norv::WriteSelfSignedCertificate(listen.certFile.c_str(), listen.keyFile.c_str(), host, &why))
            return Fail("cannot make a certificate: " + why);
        const char* root = o.home.empty() ? std::getenv("NORVALE_HOME") : o.home.c_str();
        if (root && *root && PublishCertificate(root, listen.certFile, &why).empty())
            return Fail("cannot publish the certificate: " + why);
    }

    if (!o.foreground && daemon(0, 0) != 0) return Fail("cannot detach");
    // Signals wait for the main thread: every thread made from here on inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    state.RemoveSaveDebris();
    state.StartServices();
    norv::ServerFactory factory(&state);
    uint32_t error = 0;
    auto server = std::make_unique<ZOA_NorvaleServer>(&factory, listen, &error);
    if (!server->IsValid()) {
        char text[260];
        ZOA_GetErrorDescr(error, text, sizeof text);
        return Fail(std::string("cannot serve: ") + text);
    }
    if (!o.portFile.empty()) {
        std::string temp = o.portFile + ".tmp";
        FILE* f = std::fopen(temp.c_str(), "w");
        if (!f || std::fprintf(f, "%u\n", server->GetBoundPort()) < 0 || std::fclose(f) != 0 ||
            std::rename(temp.c_str(), o.portFile.c_str()) != 0)
            return Fail("cannot write the port file");
    }
    state.Debug(3, "norvsrv serving %s:%u%s%s (certificate %s)", listen.address.c_str(),
                server->GetBoundPort(), listen.unixPath.empty() ? "" : " and ", listen.unixPath.c_str(),
                listen.certFile.c_str());
    int signal = 0;
    sigwait(&stopSignals, &signal);
    state.Debug(3, "norvsrv stopping (signal %d)", signal);
    server.reset();
    state.StopAllCommands();
    return 0;
}
