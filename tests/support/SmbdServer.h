// A private smbd on loopback (scripts/smbd.sh) for the share tests: share A open to guests, share
// B only to the account it reports. Ended by its process id when the object goes.
#pragma once

#include "support/TestSupport.h"

#include <memory>
#include <string>

namespace norv::test {

struct SmbdServer {
    std::string dir, port, user, password;

    // Starts one; null with the reason when smbd cannot start here.
    static std::unique_ptr<SmbdServer> Start(std::string* why) {
        int status = -1;
        const std::string lines = RunCommand("bash " + ShellQuote(Script()) + " start 2>&1", &status);
        if (status != 0) {
            *why = "smbd cannot start here: " + lines;
            return nullptr;
        }
        auto s = std::make_unique<SmbdServer>();
        s->dir = Value(lines, "NORVALE_TEST_SMB_DIR");
        s->port = Value(lines, "NORVALE_TEST_SMB_PORT");
        s->user = Value(lines, "NORVALE_TEST_SMB_USER");
        s->password = Value(lines, "NORVALE_TEST_SMB_PASSWORD");
        return s;
    }
    ~SmbdServer() { RunCommand("bash " + ShellQuote(Script()) + " stop " + ShellQuote(dir)); }

    // "127.0.0.1:PORT", the host as the console and the server name it.
    std::string Host() const { return "127.0.0.1:" + port; }
    std::string Share(const std::string& name) const { return "smb://" + Host() + "/" + name; }

private:
    static std::string Script() { return DataDir() + "/../../scripts/smbd.sh"; }
    static std::string Value(const std::string& lines, const std::string& name) {
        const std::string key = "export " + name + "='";
        const size_t at = lines.find(key);
        if (at == std::string::npos) return {};
        const size_t from = at + key.size();
        return lines.substr(from, lines.find('\'', from) - from);
    }
};

} // namespace norv::test
