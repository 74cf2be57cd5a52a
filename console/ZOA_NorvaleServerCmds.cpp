// The console's server commands: the connection with its login, status and debug log, the
// server's configuration and its user accounts.
#include "console/NorvaleServerClient.h"
#include "console/ZOA_Norvale.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/text/Utf8.h"
#include "zum/logs/ZOA_DebugLog.h"
#include "zum/records/ZOA_ZumUserList.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// Asks for the password on the terminal without echo; "" off a terminal.
void PromptPassword(const char* user, const char* host, char* password, size_t capacity) {
    // The buffer is left untouched here, so the caller's zeroed password stays empty and the
    // connection is given up with a message.
    if (!isatty(STDIN_FILENO)) return;
    // The prompt goes to stderr, which keeps it out of a redirected standard output.
    std::fprintf(stderr, "Password for %s@%s: ", user, host);
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    // Only the echo flag is changed, on a copy; the saved settings are put back after the read, or
    // the shell would be left without echo.
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    if (std::fgets(password, static_cast<int>(capacity), stdin)) password[std::strcspn(password, "\r\n")] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    // The user's Enter was not echoed, so the line is ended here.
    std::fprintf(stderr, "\n");
}

// The rights that -user_permissions names: a number, or names joined by commas
// ("status,reports"); "admin" is every right. 0 for a text that names none.
bool PermissionBits(const char* text, uint32_t* bits) {
    static const struct {
        const char* name;
        uint32_t bits;
    } kRights[] = {{"status", 0x01}, {"config", 0x02},  {"commands", 0x04},    {"reports", 0x08},
                   {"users", 0x10},  {"control", 0x20}, {"admin", 0xFFFFFFFFu}};
    *bits = 0;
    char* end = nullptr;
    // strtoul sets errno only on failure, so an old value has to be cleared first.
    errno = 0;
    // Base 0 also accepts hexadecimal: "0x09" gives the same rights as "status,reports", which is
    // 0x01 | 0x08. The whole text must be a number that fits in 32 bits, otherwise it is read as a
    // list of names.
    const unsigned long number = std::strtoul(text, &end, 0);
    if (*text && end && *end == 0 && errno == 0 && number <= 0xFFFFFFFFul) {
        *bits = static_cast<uint32_t>(number);
        return true;
    }
    std::string list = text;
    size_t start = 0;
    while (start <= list.size()) {
        // When no comma is left, find returns npos and min turns it into the end of the text, so
        // the last name is cut like the others. The next start is then one past the size, which
        // ends the loop.
        const size_t comma = std::min(list.find(',', start), list.size());
        const std::string name = list.substr(start, comma - start);
        bool known = false;
        for (const auto& right : kRights)
            if (name == right.name) {
                *bits |= right.bits;
                known = true;
            }
        // One unknown name refuses the whole list. Names must match exactly, so a space after a
        // comma, a capital letter or a trailing comma, which leaves an empty last name, is
        // refused. The bits gathered so far are then not to be used.
        if (!known) return false;
        start = comma + 1;
    }
    return true;
}

// The one line that says why a connection failed: a client meeting the server for the first
// time learns what to fix (start it, pin its certificate, wait for room).
std::string ConnectFailure(uint32_t code, const std::string& text, const char* host) {
    // Whether a certificate is pinned decides the wording below: without one the system's
    // certificates are meant, with one the pinned file is named.
    const char* env = std::getenv("NORVALE_SERVER_CERT");
    const std::string pinned = env ? env : "";
    // ENOENT covers a Unix socket whose path does not exist, which to the user is the same as a
    // refused connection.
    if (code == ECONNREFUSED || code == ENOENT)
        return "The connection was refused: no Norvale Server listens there.";
    if (code == ETIMEDOUT) return "The server did not answer in time.";
    if (code == ZOA_ERR_CONFIG_CRYPTO)
        return pinned.empty() ? "The system's trusted certificates cannot be read."
                              : "The pinned certificate is missing or cannot be read - " + pinned;
    // rfind with position 0 tests whether the text begins with this phrase. A name mismatch is
    // looked for first, because pinning advice would not explain it.
    if (text.rfind("server certificate refused", 0) == 0) {
        if (text.find("mismatch") != std::string::npos)
            return std::string("The server's certificate does not name the host - ") + host;
        return pinned.empty() ? "The server's certificate is not trusted: pin it with NORVALE_SERVER_CERT (" +
                                    text + ")."
                              : "The server's certificate differs from the pinned certificate - " + pinned;
    }
    // A protocol error counts as a closed connection unless the text says "not understood"; that
    // case goes to the general message below, which shows the text itself.
    if (code == ECONNABORTED || code == EPIPE ||
        (code == EPROTO && text.find("not understood") == std::string::npos))
        return "The server closed the connection: it may be full, try again later.";
    return "The connection failed: " + norv::EscapeControlText(text.empty() ? std::strerror(code) : text);
}

} // namespace

// Puts the raw pointer from ConnectServer into an owning one, so the commands below can return at
// any point without releasing the client themselves. A null result means that the connection or
// login failed and ConnectServer has already printed why.
norv::ServerClientPtr ZOA_Norvale::ConnectClient() {
    ZOA_NorvaleInterface* raw = nullptr;
    if (!ConnectServer(&raw)) return nullptr;
    return norv::ServerClientPtr(raw);
}

// Settles host, port, user and password, then connects, logs in and asks for the server's version.
// The output pointer is set only after all steps have succeeded, and the caller then owns the
// client. On an earlier return the local owner destroys it.
int ZOA_Norvale::ConnectServer(ZOA_NorvaleInterface** out) {
    char host[260] = {}, user[260] = {}, password[260] = {};
    if (!m_options.GetField("host", host, sizeof host) || !host[0])
        norv::CopyText(host, sizeof host, "localhost");
    uint32_t port = 0;
    m_options.GetField("port", &port);
    // A port that is zero or too large for 16 bits counts as not given: 70000 falls back to the
    // configured port, and a configured 0 to the product's control port.
    if (port == 0 || port > 0xFFFF) port = m_userConfig.GetConnectControlPort();
    if (port == 0) port = ZUM_GetControlPort(136);
    // The user name comes from the option, then from the stored connection settings, and last from
    // the account running the console.
    if (!m_options.GetField("user", user, sizeof user) || !user[0]) {
        norv::CopyText(user, sizeof user, m_userConfig.GetConnectUserName());
        if (!user[0]) ZOA_GetUserName(user, sizeof user);
    }
    // The destructor clears the password on each return below. OPENSSL_cleanse is used because a
    // plain memset just before the end of a buffer's life may be optimized away. The 260 has to
    // match the size of the buffer, which a bare pointer does not carry.
    struct Wipe {
        char* p;
        ~Wipe() { OPENSSL_cleanse(p, 260); }
    } wipe{password};
    // On the Unix socket the server knows the peer's account: no password is asked or sent.
    const bool unixSocket = std::strncmp(host, "unix:", 5) == 0 || host[0] == '/';
    // The environment or a prompt keeps the password off the command line; the option and the
    // stored connection password are honoured too.
    if (!unixSocket && (!m_options.GetField("password", password, sizeof password) || !password[0])) {
        const char* env = std::getenv("NORVALE_PASSWORD");
        // The order is the option, the environment, the stored password and then the prompt. An
        // empty variable counts as unset, so it does not hide a stored password.
        norv::CopyText(password, sizeof password, env && *env ? env : m_userConfig.GetConnectPassword());
        if (!password[0]) PromptPassword(user, host, password, sizeof password);
        if (!password[0]) {
            std::printf("\nNo password for %s@%s: set NORVALE_PASSWORD, or run on a terminal to be asked.\n",
                        user, host);
            return 0;
        }
    }

    norv::ServerClientPtr client(new ZOA_NorvaleInterface());
    uint32_t error = 0;
    if (!client->IsValid() || !client->Connect(host, static_cast<uint16_t>(port), 1000, &error)) {
        std::printf("\nCannot connect to Norvale Server @ %s:%ld\n", host, static_cast<long>(port));
        std::printf("%s\n", ConnectFailure(error, client->GetTransport()->GetLastErrorText(), host).c_str());
        if (client->GetTransport()->GetLastErrorText()[0])
            ZOA_REPORT(ZOA_LEVEL_DIAGNOSTIC, "ConnectServer: %s", client->GetTransport()->GetLastErrorText());
        return 0;
    }
    uint32_t status = 0, userId = 0, permissions = 0;
    // Two failures are told apart: a 0 from Login means that the exchange itself failed, while a
    // status other than 1 means that the server answered but did not accept the user.
    if (!client->Login(user, password, &status, &userId, &permissions)) {
        std::printf("\nCannot login to Norvale Server - %s@%s\n", user, host);
        return 0;
    }
    if (status != 1) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Norvale Server authentication failed.");
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Please, login with a valid user name and password.");
        return 0;
    }
    char version[260] = {}, serverHost[260] = {};
    if (!client->GetServerInfo(version, serverHost)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot get Norvale Server info");
        return 0;
    }
    // The version text comes from the server, so control characters in it are escaped before it
    // reaches the terminal.
    std::printf("Connected To: Norvale Server v%s\n\n", norv::EscapeControlText(version).c_str());
    *out = client.release();
    return 1;
}

// Prints the fields in the order the server's object holds them. The wide argument changes only
// the width of the name column, 28 characters instead of 20; ServerAbout and ServerStatus differ
// in nothing else.
int ZOA_Norvale::ServerShowStatus(int wide) {
    norv::ServerClientPtr client = ConnectClient();
    if (!client) return 0;
    ZOA_ConfigObj* status = nullptr;
    if (!client->GetStatusObj(&status)) return 0;
    char value[4096];
    for (ZOA_Field* f = status->GetHead(); f; f = f->GetNext()) {
        // Emptied for each field, so a value that cannot be read is not shown as that of the field
        // before.
        value[0] = 0;
        f->GetValue(value, sizeof value);
        // The server's texts (its host name, the logged-in user) are shown, never obeyed.
        const std::string name = norv::EscapeControlText(f->GetName());
        const std::string text = norv::EscapeControlText(value);
        if (wide)
            std::printf("%-28s %s\n", name.c_str(), text.c_str());
        else
            std::printf("%-20s %s\n", name.c_str(), text.c_str());
    }
    // The status object was handed over by the client and is not held by a smart pointer: a return
    // added above this line would have to destroy it too.
    ZOA_Destroy(status);
    return 1;
}

int ZOA_Norvale::ServerAbout() {
    return ServerShowStatus(0);
}

int ZOA_Norvale::ServerStatus() {
    return ServerShowStatus(1);
}

// The entries are fetched into a local log, which is printed only when the whole request
// succeeded.
int ZOA_Norvale::ServerDebugLog() {
    norv::ServerClientPtr client = ConnectClient();
    if (!client) return 0;
    ZOA_DebugLog log(nullptr, 1000);
    uint32_t session = 0;
    if (!client->GetDebugLog(0xFFFFFFFF, 0xFFFFFFFF, &session, &log)) {
        std::printf("Cannot get server debug log.\n");
        return 0;
    }
    std::printf("Server Debug Log:\n\n");
    log.Show();
    return 1;
}

int ZOA_Norvale::ServerClearDebugLog() {
    norv::ServerClientPtr client = ConnectClient();
    if (!client) return 0;
    if (!client->ClearDebugLog()) {
        std::printf("Cannot clear server debug log.\n");
        return 0;
    }
    return 1;
}

// Fetches the server's configuration and stores it in a local file that ServerImportConfig can
// load. The file name is checked first, so a missing one costs no connection.
int ZOA_Norvale::ServerExportConfig() {
    char fileName[4096] = {};
    if (!m_options.GetField("server_export_config", fileName, sizeof fileName) || !fileName[0]) {
        std::printf("\nConfiguration file name is missing.\n");
        return 0;
    }
    ZUM_Config productConfig(136);
    ZOA_DupConfigUser userConfig(&productConfig, &m_options);
    ZOA_ConfigObj file("UserConfig");
    {
        // The block ends the connection as soon as both configurations have arrived, before the
        // file is serialized and written.
        norv::ServerClientPtr client = ConnectClient();
        if (!client) return 0;
        // The product configuration has to come first, because reading the user configuration
        // takes it as an argument.
        if (!client->GetProductConfig(&productConfig)) {
            std::printf("Cannot get product configuration.\n");
            return 0;
        }
        if (!client->GetUserConfig(&productConfig, &userConfig)) {
            std::printf("Cannot get server configuration.\n");
            return 0;
        }
    }
    if (!userConfig.Serialize(&file)) {
        std::printf("Cannot serialize server configuration.\n");
        return 0;
    }
    uint32_t error = 0;
    // The keyed store writes the file 0600.
    if (!file.Save(fileName, ZOA_GetDck(), &error)) {
        std::printf("Cannot save server configuration file - %s\n", fileName);
        return 0;
    }
    std::printf("Norvale configuration exported to - %s\n", fileName);
    return 1;
}

// The file is loaded, checked and deserialized in full before the server is asked to change
// anything. An unreadable or unsuitable file therefore leaves the server's tasks and configuration
// as they were.
int ZOA_Norvale::ServerImportConfig() {
    char fileName[4096] = {};
    if (!m_options.GetField("server_import_config", fileName, sizeof fileName) || !fileName[0]) {
        std::printf("\nConfiguration file name is missing.\n");
        return 0;
    }
    ZUM_Config productConfig(136);
    ZOA_DupConfigUser userConfig(&productConfig, &m_options);
    ZOA_ConfigObj file("UserConfig");
    norv::ServerClientPtr client = ConnectClient();
    if (!client) return 0;
    if (!client->GetProductConfig(&productConfig)) {
        std::printf("Cannot get product configuration.\n");
        return 0;
    }
    uint32_t error = 0;
    if (!file.Load(fileName, ZOA_GetDck(), &error)) {
        std::printf("Cannot load configuration file - %s\n", fileName);
        return 0;
    }
    uint32_t fileType = 0, productType = 0;
    if (!file.GetField("FileType", &fileType) || fileType != 1011) {
        std::printf("The specified configuration file is invalid (file type mismatch).\n");
        return 0;
    }
    // The comparison uses the product configuration just fetched from the server, so a file from
    // another product type is refused. A missing field is treated like a wrong one.
    if (!file.GetField("ProductType", &productType) || productType != productConfig.GetProductType()) {
        std::printf("The specified configuration file is invalid (product type mismatch).\n");
        return 0;
    }
    if (!userConfig.Deserialize(&productConfig, &file, ZOA_DUPCONF_ALL)) {
        std::printf("Cannot deserialize server configuration.\n");
        return 0;
    }
    // From here on the server is changed. Its tasks are stopped before the new configuration is
    // sent, and a failure to stop them ends the import with the old configuration still in place.
    if (!client->StopAllTasks()) {
        std::printf("Cannot stop active commands.\n");
        return 0;
    }
    if (!client->SetUserConfig(&userConfig, ZOA_DUPCONF_ALL)) {
        std::printf("Cannot import server configuration.\n");
        return 0;
    }
    client.reset();
    std::printf("Norvale configuration imported from - %s\n", fileName);
    return 1;
}

int ZOA_Norvale::ServerShowUsers() {
    norv::ServerClientPtr client = ConnectClient();
    if (!client) return 0;
    ZOA_ZumUserList users;
    if (!client->GetUserList(&users)) return 0;
    users.Show();
    return 1;
}

// Name, password and rights are settled locally before the connection is opened, so an incomplete
// command ends without contacting the server.
int ZOA_Norvale::ServerAddUser() {
    char name[260] = {}, password[260] = {};
    if (!m_options.GetField("user_name", name, sizeof name) || !name[0]) {
        std::printf("Please, specify a user name.\n");
        return 0;
    }
    if (!m_options.GetField("user_password", password, sizeof password) || !password[0]) {
        // Unlike the connection password, this one is not asked for on the terminal: it comes from
        // the option or the environment, and without either the command ends below.
        const char* env = std::getenv("NORVALE_USER_PASSWORD");
        norv::CopyText(password, sizeof password, env ? env : "");
    }
    struct Wipe {
        char* p;
        ~Wipe() { OPENSSL_cleanse(p, 260); }
    } wipe{password};
    if (!password[0]) {
        std::printf("Please, specify a user password.\n");
        return 0;
    }
    // Only the rights asked for; without the option the least, the status right alone.
    uint32_t permissions = 0x01;
    char rights[260] = {};
    // A given text replaces the default instead of adding to it, because PermissionBits starts
    // from 0: "reports" gives 0x08 alone, without the status right 0x01.
    if (m_options.GetField("user_permissions", rights, sizeof rights) &&
        !PermissionBits(rights, &permissions)) {
        std::printf("Invalid user permissions - %s\n", rights);
        return 0;
    }
    norv::ServerClientPtr client = ConnectClient();
    if (!client) return 0;
    uint32_t exists = 0, id = 0;
    // The return value says whether the question was answered, and exists holds the answer.
    // Testing both keeps a failed exchange from being reported as a free name.
    if (!client->IsUserExists(name, &exists)) {
        std::printf("Cannot communicate with the Norvale server.\n");
        return 0;
    }
    if (exists == 1) {
        std::printf("The specified user name is already in use.\n");
        return 0;
    }
    if (!client->AddUser(name, password, permissions, &id)) {
        std::printf("Cannot add user - %s\n", name);
        return 0;
    }
    std::printf("User '%s' added.\n", name);
    return 1;
}

int ZOA_Norvale::ServerDeleteUser() {
    char name[260] = {};
    if (!m_options.GetField("user_name", name, sizeof name) || !name[0]) {
        std::printf("Please, specify a user name.\n");
        return 0;
    }
    norv::ServerClientPtr client = ConnectClient();
    if (!client) return 0;
    uint32_t exists = 0;
    if (!client->IsUserExists(name, &exists)) {
        std::printf("Cannot communicate with the Norvale server.\n");
        return 0;
    }
    // The test is the reverse of the one in ServerAddUser: anything but 1 means that there is no
    // such user, and the delete request is not sent.
    if (exists != 1) {
        std::printf("The specified user name is invalid.\n");
        return 0;
    }
    if (!client->DeleteUser(name)) {
        std::printf("Cannot delete user - %s\n", name);
        return 0;
    }
    std::printf("User '%s' deleted.\n", name);
    return 1;
}

// No user name is read: once the login has succeeded, the request to delete the accounts follows
// directly.
int ZOA_Norvale::ServerDeleteAllUsers() {
    norv::ServerClientPtr client = ConnectClient();
    if (!client) return 0;
    if (!client->DeleteAllUsers()) {
        std::printf("Cannot delete users.\n");
        return 0;
    }
    std::printf("All users deleted.\n");
    return 1;
}
