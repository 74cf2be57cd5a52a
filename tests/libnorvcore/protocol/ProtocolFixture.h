// An in-process protocol server on a free loopback port (TLS with a fresh self-signed
// certificate) and a Unix socket, whose connection objects record the operations they are asked
// for. LoginEx2 accepts any login and marks the connection logged in.
#pragma once

#include "protocol/NorvaleUnbacked.h"
#include "protocol/ZOA_NorvaleClient.h"
#include "protocol/ZOA_NorvaleServer.h"
#include "protocol/ZOA_NorvaleVirtualFactory.h"
#include "support/TestSupport.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/net/NetTls.h"
#include "zoa/net/ZOA_NetLink.h"
#include "zoa/net/ZOA_NetServerAgent.h"
#include "zoa/net/ZOA_NetTransport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace norv::test {

// The server side of one client. Operations without an override here end in Unbacked under their
// own name. GetServerCounters and GetDirectory do not call Record, so they never show up in Calls.
class RecordingConnection : public NorvaleUnbacked {
public:
    explicit RecordingConnection(ZOA_NetServerAgent* agent) : m_agent(agent) {}
    // Reports success but sets no result, which is how a test gets a successful GetDebugLog that
    // has no object to send back.
    int Unbacked(const char* operation) override {
        Record(operation);
        return 1;
    }
    int LoginEx2(ZOA_ConfigObj*, ZOA_ConfigObj** results) override {
        Record("LoginEx2");
        // Without this mark the server closes the connection at the next ordinary operation.
        m_agent->SetAuthenticated(1);
        *results = new ZOA_ConfigObj("x");
        (*results)->AddField("LoginStatus", uint32_t(1));
        return 1;
    }
    int GetStatus(uint32_t* status) override {
        Record("GetStatus");
        *status = 7;
        return 1;
    }
    // The low 32 bits of the space value are zero, so a cut to 32 bits anywhere on the way would
    // arrive as 0.
    int GetServerCounters(uint32_t* errors, uint32_t* files, uint64_t* space) override {
        *errors = 1;
        *files = 2;
        *space = 5ULL << 32;
        return 1;
    }
    int GetDirectory(const char* path, const char* filter, uint32_t, uint32_t, uint32_t, uint32_t* status,
                     ZOA_ConfigObj** directory) override {
        lastText = std::string(path) + "|" + filter;
        *status = 1;
        *directory = new ZOA_ConfigObj("d");
        return 1;
    }
    // Succeeds only if the object carries V with the value 42, so a test can have the call refused
    // by clearing the object.
    int SetCommandObj(const char* name, ZOA_ConfigObj* command) override {
        Record("SetCommandObj");
        uint32_t v = 0;
        lastText = name;
        return command->GetField("V", &v) && v == 42;
    }
    // Returns a copy made under the lock, so the caller can walk it while more operations are
    // recorded.
    std::vector<std::string> Calls() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_calls;
    }
    // Holds only the latest value: path and filter joined by "|" from GetDirectory, or the name
    // from SetCommandObj.
    std::string lastText;

private:
    void Record(const char* operation) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.push_back(operation);
    }
    ZOA_NetServerAgent* m_agent;
    std::mutex m_lock;
    std::vector<std::string> m_calls;
};

// Owns the connection objects, keyed by agent id. A disconnected one moves to retired instead of
// being destroyed, so its record can still be read.
class RecordingFactory : public ZOA_NorvaleVirtualFactory {
public:
    int ConnectAgent(ZOA_NetServerAgent* agent) override {
        std::lock_guard<std::mutex> lock(m_lock);
        // Stays 0xFFFFFFFF if the link writes no uid.
        uint32_t uid = 0xFFFFFFFF;
        agent->GetTransport()->GetLink()->GetPeerUid(&uid);
        lastPeerUid = uid;
        m_connections[agent->GetId()] = std::make_unique<RecordingConnection>(agent);
        return 1;
    }
    ZOA_NorvaleVirtual* GetConnectionObject(uint32_t id) override {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_connections.find(id);
        return it == m_connections.end() ? nullptr : it->second.get();
    }
    int DisconnectAgent(uint32_t id) override {
        std::lock_guard<std::mutex> lock(m_lock);
        // The move has to come before the erase, which would otherwise destroy the object along
        // with its record and any pointer GetConnectionObject gave out.
        retired.push_back(std::move(m_connections[id]));
        m_connections.erase(id);
        return 1;
    }
    // TCP clients see this 1 as the server's login mode; the Unix socket announces the 0 set in
    // SetUp.
    uint32_t GetLoginMode() override { return 1; }
    // Every call any connection recorded, live or gone.
    std::vector<std::string> AllCalls() {
        // Lock order is the factory first, then each connection inside Calls. RecordingConnection
        // never calls back into the factory, so the reverse order does not arise. The result is
        // grouped by connection, live ones first, and is not in order of time.
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<std::string> all;
        for (auto& [id, c] : m_connections)
            for (auto& s : c->Calls())
                all.push_back(s);
        for (auto& c : retired)
            for (auto& s : c->Calls())
                all.push_back(s);
        return all;
    }
    // Null unless exactly one connection is live, so a test with a bystander cannot use it.
    RecordingConnection* Only() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_connections.size() == 1 ? m_connections.begin()->second.get() : nullptr;
    }
    uint32_t lastPeerUid = 0xFFFFFFFF;

private:
    std::mutex m_lock;
    std::map<uint32_t, std::unique_ptr<RecordingConnection>> m_connections;
    std::vector<std::unique_ptr<RecordingConnection>> retired;
};

class ProtocolServer : public ::testing::Test {
protected:
    void SetUp() override {
        cert = dir / "server.crt";
        key = dir / "server.key";
        std::string why;
        // The files must exist before the server is built from options that name them. A fatal
        // failure in SetUp makes gtest skip the test body.
        ASSERT_EQ(norv::WriteSelfSignedCertificate(cert.c_str(), key.c_str(), "", &why), 1) << why;
        NetListenOptions options;
        options.certFile = cert;
        options.keyFile = key;
        options.unixPath = dir / "sock";
        options.unixLoginMode = 0;
        uint32_t error = 0;
        server = std::make_unique<ZOA_NorvaleServer>(&factory, options, &error);
        ASSERT_EQ(server->IsValid(), 1) << error;
        port = server->GetBoundPort();
    }
    // Ends the server while the factory and the directory it was given still exist.
    void TearDown() override { server.reset(); }

    // A connected client (not logged in).
    std::unique_ptr<ZOA_NorvaleClient> Connect() {
        auto client = std::make_unique<ZOA_NorvaleClient>();
        // Has to come before Connect, since the certificate is self-signed and the client refuses
        // one it was not told to trust.
        client->GetTransport()->SetTrustedCertificate(cert.c_str());
        uint32_t error = 0;
        // EXPECT, because ASSERT needs a void function; after a failure the caller still gets the
        // unconnected client.
        EXPECT_EQ(client->Connect("127.0.0.1", port, 1000, &error), 1)
            << error << " " << client->GetTransport()->GetLastErrorText();
        return client;
    }
    std::unique_ptr<ZOA_NorvaleClient> LoggedIn() {
        auto client = Connect();
        ZOA_ConfigObj data("LoginData");
        ZOA_ConfigObj* results = nullptr;
        EXPECT_EQ(client->LoginEx2(&data, &results), 1);
        ZOA_Destroy(results);
        return client;
    }

    // Members are destroyed in reverse order, so server must stay below factory, and both below
    // dir.
    TempDir dir;
    std::string cert, key;
    RecordingFactory factory;
    std::unique_ptr<ZOA_NorvaleServer> server;
    uint16_t port = 0;
};

} // namespace norv::test
