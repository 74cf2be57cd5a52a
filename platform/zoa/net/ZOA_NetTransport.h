// Client side of one protocol connection: what the server announced and the times and settings
// of the connection. Connecting, sending, waiting for replies and file transfers are added with
// the transport itself.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

class ZOA_NetLink;

class ZOA_NetTransport : public ZOA_Object {
public:
    // The link is the connection's byte channel; null until the transport makes its own.
    explicit ZOA_NetTransport(ZOA_NetLink* link = nullptr) : m_link(link) { m_valid = 1; }
    ~ZOA_NetTransport() override = default;

    ZOA_NetLink* GetLink() const { return m_link; }

    uint32_t GetServerLoginMode() const { return m_serverLoginMode; }
    void SetServerLoginMode(uint32_t mode) { m_serverLoginMode = mode; }
    // Absolute times (100-ns ticks since 1601) of the two programs' starts and of the connection.
    uint64_t GetServerStartTime() const { return m_serverStartTime; }
    void SetServerStartTime(uint64_t time) { m_serverStartTime = time; }
    uint64_t GetServerConnectTime() const { return m_serverConnectTime; }
    void SetServerConnectTime(uint64_t time) { m_serverConnectTime = time; }
    uint64_t GetClientStartTime() const { return m_clientStartTime; }
    void SetClientStartTime(uint64_t time) { m_clientStartTime = time; }
    uint64_t GetClientConnectTime() const { return m_clientConnectTime; }
    void SetClientConnectTime(uint64_t time) { m_clientConnectTime = time; }
    uint32_t GetMsgControlFlags() const { return m_msgControlFlags; }
    void SetMsgControlFlags(uint32_t flags) { m_msgControlFlags = flags; }
    uint32_t GetBlockRetryCount() const { return m_blockRetryCount; }
    void SetBlockRetryCount(uint32_t count) { m_blockRetryCount = count; }

private:
    ZOA_NetLink* m_link;
    uint32_t m_serverLoginMode = 0;
    uint64_t m_serverStartTime = 0;
    uint64_t m_serverConnectTime = 0;
    uint64_t m_clientStartTime = 0;
    uint64_t m_clientConnectTime = 0;
    uint32_t m_msgControlFlags = 0;
    uint32_t m_blockRetryCount = 3;
};
