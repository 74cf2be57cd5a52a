// One protocol connection: what the server announced and the times and settings of the
// connection, and the frames it sends and receives (docs/formats/protocol.md). A client builds it
// without a link and calls Connect; the server side builds it around an accepted link.
//
// Hosts are a DNS name or an address (TCP, always TLS 1.3, the server's certificate checked
// against the pinned file of SetTrustedCertificate, else NORVALE_SERVER_CERT, else the system's
// trust store), or "unix:PATH" / an absolute path (a local Unix socket, no TLS).
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

#include <string>

class ZOA_NetLink;
class ZOA_NetMessage;

class ZOA_NetTransport : public ZOA_Object {
public:
    // The link is the connection's byte channel; null until the transport makes its own.
    // The transport owns the link.
    explicit ZOA_NetTransport(ZOA_NetLink* link = nullptr) : m_link(link) { m_valid = 1; }
    ~ZOA_NetTransport() override;
    ZOA_NetTransport(const ZOA_NetTransport&) = delete;
    ZOA_NetTransport& operator=(const ZOA_NetTransport&) = delete;

    ZOA_NetLink* GetLink() const { return m_link; }

    // Connects (the time-out bounds reaching the server; the TLS handshake and the server's
    // greeting get at least 15 s), checks the server and exchanges the greetings. 1, or 0 with an
    // errno value or platform code in *error and a text in GetLastErrorText.
    int Connect(const char* host, uint16_t port, uint32_t timeout, uint32_t* error);
    // Sends one message; status 0 on success, else why. flags are unused (0).
    int SendMessage(uint32_t flags, ZOA_NetMessage* message, uint32_t* status);
    // Waits for one message: 1 with the message, 0 on time-out (status 15) or a broken link. A
    // time-out ends the connection: a late reply must never answer the next request.
    int WaitForMessage(uint32_t timeout, ZOA_NetMessage* message, uint32_t* status);
    // Copies a file the server offers to a local path (written beside it and renamed when
    // complete; an existing file is replaced only with overwrite). 1 only for a complete copy.
    // UploadFile sends a local file under a name the server gave; 1 only once the server holds
    // it whole. Both give 0 with an errno value in *error otherwise.
    int DownloadFile(const char* remoteName, const char* localPath, int overwrite, uint32_t* error,
                     void* progress);
    int UploadFile(const char* localPath, const char* remoteName, int overwrite, uint32_t* error,
                   void* progress);
    // Closes the connection (later operations fail).
    void Disconnect();
    int IsConnected() const;

    // Pinned server certificate (PEM file) for the next Connect; null or "" goes back to the
    // environment or the system store.
    void SetTrustedCertificate(const char* path) { m_trustedCert = path ? path : ""; }
    // The local address that TCP connections leave from (null or "": the system picks one).
    void SetSourceAddress(const char* address) { m_sourceAddress = address ? address : ""; }
    // Largest frame this side accepts.
    void SetFrameLimit(uint32_t limit) { m_frameLimit = limit; }
    uint32_t GetFrameLimit() const { return m_frameLimit; }
    const char* GetLastErrorText() const { return m_lastError.c_str(); }
    const char* GetServerVersion() const { return m_serverVersion.c_str(); }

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
    uint32_t m_frameLimit = 64 * 1024 * 1024;
    std::string m_trustedCert;
    std::string m_sourceAddress;
    std::string m_lastError;
    std::string m_serverVersion;
};
