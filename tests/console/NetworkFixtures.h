// Helpers of the network tests: a private smbd (scripts/smbd.sh) shared by a suite, and an
// in-process client of a test's norvsrv logged in as its administrator.
#pragma once

#include "NorvsrvFixture.h"
#include "protocol/ZOA_NorvaleInterface.h"

#include <filesystem>
#include <memory>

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

struct ClientDestroyer {
    void operator()(ZOA_NorvaleInterface* c) const { c->Destroy(); }
};
using ServerClientPtr = std::unique_ptr<ZOA_NorvaleInterface, ClientDestroyer>;

// The administrator's client of the fixture's server; fails the test when it cannot log in.
inline ServerClientPtr ConnectAdmin(int port, const std::string& cert) {
    ServerClientPtr client(new ZOA_NorvaleInterface());
    client->GetTransport()->SetTrustedCertificate(cert.c_str());
    uint32_t error = 0, status = 0, id = 0, permissions = 0;
    EXPECT_EQ(client->Connect("127.0.0.1", static_cast<uint16_t>(port), 5000, &error), 1);
    EXPECT_EQ(client->Login("admin", kAdminPassword, &status, &id, &permissions), 1);
    EXPECT_EQ(status, 1u);
    return client;
}

// Every regular file under a directory that holds the text.
inline std::vector<std::string> FilesHoldingText(const std::string& dir, const std::string& text) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file() && ReadFile(e.path().string()).find(text) != std::string::npos)
            found.push_back(e.path().string());
    return found;
}

} // namespace norv::test
