// Shares without a mount: credentials for them, and searches over every share of named servers
// or of the hosts the network enumeration knows.
#include "console/ZOA_Norvale.h"
#include "model/ZOA_DupCommand.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/files/SmbClient.h"
#include "zoa/net/ZOA_NetEnum.h"
#include "zoa/text/ZOA_Text.h"
#include "zum/net/ShareCredentials.h"
#include "zum/records/ZOA_NetShareList.h"
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// One answer line from the terminal, with echo off for a password. false at its end.
bool ShareAskLine(int tty, const char* question, bool secret, std::string* answer) {
    // The question goes out before echo is touched, so a failed write returns with the terminal
    // settings unchanged.
    if (::write(tty, question, std::strlen(question)) < 0) return false;
    termios saved{};
    const bool quiet = secret && ::tcgetattr(tty, &saved) == 0;
    // Echo is turned off only when the current settings could be read, because the same copy is
    // what restores the terminal afterwards.
    if (quiet) {
        termios silent = saved;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(tty, TCSAFLUSH, &silent);
    }
    answer->clear();
    char c;
    bool got = false;
    // Reading byte by byte leaves whatever follows the newline for the next question. An empty
    // line still sets got, so the caller sees true with an empty answer; got stays false only when
    // the input ends or fails before its first byte.
    while (::read(tty, &c, 1) == 1) {
        got = true;
        if (c == '\n') break;
        answer->push_back(c);
    }
    if (quiet) {
        ::tcsetattr(tty, TCSAFLUSH, &saved);
        // The user's Enter was not echoed either, so the line break is written here; without it
        // the next output would continue on the question's line.
        if (::write(tty, "\n", 1) < 0) return false;
    }
    if (!answer->empty() && answer->back() == '\r') answer->pop_back();
    return got;
}

// Asks the user at the terminal for a share's account; nothing when the console has no terminal.
bool SharePrompt(const std::string& server, const std::string& share, std::string* user,
                 std::string* password) {
    // Opening the terminal device directly keeps the dialogue out of standard input and output,
    // which may be redirected.
    const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (tty < 0) return false;
    const std::string question = "User name for //" + server + "/" + share + ": ";
    // An empty user name ends the chain before the password is asked for. An empty password is
    // accepted.
    const bool ok = ShareAskLine(tty, question.c_str(), false, user) && !user->empty() &&
                    ShareAskLine(tty, "Password: ", true, password);
    ::close(tty);
    return ok;
}

} // namespace

// Stored credentials are applied before any share is touched. The prompt is installed only when
// standard input is a terminal, so a piped or scheduled run does not stop to wait for an answer.
void ZOA_Norvale::InitShareAccess() {
    norv::ApplyShareCredentials(m_userConfig.GetNetShares());
    if (::isatty(STDIN_FILENO)) norv::SmbClient::SetPrompt(SharePrompt);
}

// Collects the shares of all hosts in one list, prints them, then replaces the command's inputs
// with them and hands the command to RunSearch. The result is 0 when there are no hosts or shares,
// an input is refused or a search fails.
int ZOA_Norvale::SearchNetwork(ZOA_DupCommand* command) {
    ZOA_ConfigObj shareList("ShareList");
    ZOA_ConfigObj netHosts("NetHosts");
    char servers[ZOA_MAX_PATH] = {};
    if (IsOptionPresent("server")) {
        m_options.GetField("server", servers, sizeof servers);
        if (!*servers) {
            std::printf("Please, specify the server host name or an IP address.\n");
            return 0;
        }
    } else {
        uint32_t error = 0;
        if (!ZOA_EnumHosts(&netHosts, &error)) {
            char text[ZOA_MAX_NAME];
            ZOA_GetErrorDescr(error, text, sizeof text);
            std::printf("Unable (%s) to enumerate hosts on the network.\n", text);
            return 0;
        }
        if (netHosts.GetFieldCount() == 0) {
            std::printf("No servers detected on the network.\n");
            return 0;
        }
        // Host names that do not all fit are left out rather than cut in the middle.
        std::string joined;
        for (uint32_t i = 0; i < netHosts.GetFieldCount(); ++i) {
            ZOA_Field* field = nullptr;
            if (!netHosts.GetFieldByIndex(i, &field) || !field) continue;
            char lower[ZOA_MAX_NAME];
            if (!ZOA_StrCopyToLower(field->GetName(), lower, sizeof lower)) continue;
            // The separator counts only from the second name on: with "alpha" joined, "beta" needs
            // 4 + 1 characters and gives "alpha;beta". The comparison with >= keeps one byte free
            // for the terminator that the memcpy below copies too.
            const size_t extra = std::strlen(lower) + (joined.empty() ? 0 : 1);
            if (joined.size() + extra >= sizeof servers) break;
            if (!joined.empty()) joined += ';';
            joined += lower;
        }
        std::memcpy(servers, joined.c_str(), joined.size() + 1);
    }

    std::printf("Detecting Available Network Shares ...\n\n");
    size_t position = 0;
    char host[ZOA_MAX_NAME] = {};
    char last[ZOA_MAX_NAME] = {};
    while (ZOA_GetToken3(servers, &position, host, sizeof host, "; ,")) {
        if (!*host) continue;
        std::memcpy(last, host, sizeof last);
        uint32_t error = 0;
        // The result is not checked, so a host that fails does not stop the others; the number of
        // shares collected after the loop decides.
        ZOA_EnumNetworkDrives(host, 0, &shareList, &error);
    }
    if (shareList.GetFieldCount() == 0) {
        std::printf("No Accessible Network Shares Detected on - %s\n\n", last);
        return 0;
    }
    std::vector<std::string> remote;
    for (uint32_t i = 0; i < shareList.GetFieldCount(); ++i) {
        ZOA_Field* field = nullptr;
        ZOA_ConfigObj* share = nullptr;
        if (!shareList.GetFieldByIndex(i, &field) || !(share = dynamic_cast<ZOA_ConfigObj*>(field))) continue;
        char name[ZOA_MAX_PATH] = {};
        share->GetField("RemoteName", name, sizeof name);
        remote.emplace_back(name);
    }
    const uint32_t count = shareList.GetFieldCount();
    std::printf("%ld - Accessible Network Share%s Detected:\n\n", static_cast<long>(count),
                count == 1 ? "" : "s");
    for (const std::string& name : remote)
        if (!name.empty()) std::printf("%s\n", name.c_str());
    std::printf("\n");

    // Inputs the command already had are dropped, so only the shares found here are searched, with
    // item ids counted from 0 again.
    command->GetInputs()->Clear();
    command->GetInputs()->SetNextItemId(0);
    // Without the batch option all shares become inputs of a single search. With it each share
    // gets a search of its own, so files on different shares never meet in one run.
    if (!IsOptionPresent("batch")) {
        for (const std::string& name : remote)
            if (!name.empty() && !command->AddInputDir(name.c_str())) return 0;
        std::printf("Processing Network Shares:\n\n");
        for (auto& item : *command->GetInputs())
            std::printf("%s\n", item.GetName());
        std::printf("\n");
        return RunSearch(command);
    }
    for (size_t i = 0; i < remote.size(); ++i) {
        if (remote[i].empty()) continue;
        if (!command->AddInputDir(remote[i].c_str())) return 0;
        std::printf("Processing Network Share: %s\n\n", remote[i].c_str());
        if (!RunSearch(command) || Interrupted()) return 0;
        // The finished share must leave the inputs, or the next search would cover it again.
        command->GetInputs()->Clear();
        command->GetInputs()->SetNextItemId(0);
        if (i + 1 < remote.size()) ZOA_Sleep(1000);
    }
    return 1;
}
