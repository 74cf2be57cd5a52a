// Helpers of the network tests: the private smbd (support/SmbdServer.h) and an
// in-process client of a test's norvsrv logged in as its administrator.
#pragma once

#include "NorvsrvFixture.h"
#include "protocol/ZOA_NorvaleInterface.h"
#include "support/SmbdServer.h"

#include <filesystem>
#include <memory>

namespace norv::test {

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
