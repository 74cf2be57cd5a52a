// Frames of the protocol on a link: a 4-byte little-endian length, then that many bytes (a kind
// byte and the kind's body). The length is checked against the receiver's limit before anything
// is allocated. docs/formats/protocol.md describes the layout.
#pragma once

#include "zoa/net/ZOA_NetLink.h"

#include <cstdint>
#include <string>
#include <vector>

class ZOA_NetMessage;

namespace norv {

inline constexpr uint32_t kProtocolVersion = 1;
// What a peer may send before it has logged in, and the default cap afterwards.
inline constexpr uint32_t kFrameLimitBeforeLogin = 64 * 1024;
inline constexpr uint32_t kDefaultFrameLimit = 64 * 1024 * 1024;
// Once a frame has begun, the rest must follow within this time.
inline constexpr uint32_t kFrameBodyTimeoutMs = 30000;

enum FrameKind : uint8_t {
    kFrameHello = 1,
    kFrameMessage = 2,
    kFrameFileRequest = 3,
    kFrameFileChunk = 4,
    kFrameFileEnd = 5,
    kFrameFileUpload = 6
};
// Bytes of file content in one chunk frame.
inline constexpr uint32_t kFileChunkSize = 1024 * 1024;

// What the server announces when a client connects, and the client's answer.
struct ServerHello {
    uint32_t version = kProtocolVersion;
    uint32_t loginMode = 0;
    uint64_t serverStartTime = 0;
    uint64_t serverConnectTime = 0;
    std::string serverVersion;
};
struct ClientHello {
    uint32_t version = kProtocolVersion;
    uint64_t clientStartTime = 0;
    uint64_t clientConnectTime = 0;
};

int SendFrame(ZOA_NetLink& link, uint8_t kind, const std::vector<uint8_t>& body,
              ZOA_NetLink::Clock::time_point deadline);
// 1 with the frame, 15 when no byte came before the deadline (the link stays usable), 0 when the
// link broke or the frame is bad or over the limit (why says which).
uint32_t ReceiveFrame(ZOA_NetLink& link, uint32_t limit, ZOA_NetLink::Clock::time_point deadline,
                      const ZOA_NetLink::StopCheck& stop, uint8_t* kind, std::vector<uint8_t>& body,
                      std::string* why);

void EncodeMessage(const ZOA_NetMessage& message, std::vector<uint8_t>& body);
// 0 (message unchanged in its payload) on any malformed body.
int DecodeMessage(const std::vector<uint8_t>& body, ZOA_NetMessage& message);
void EncodeServerHello(const ServerHello& hello, std::vector<uint8_t>& body);
int DecodeServerHello(const std::vector<uint8_t>& body, ServerHello& hello);
void EncodeClientHello(const ClientHello& hello, std::vector<uint8_t>& body);
int DecodeClientHello(const std::vector<uint8_t>& body, ClientHello& hello);

// The end of a file transfer (and the server's answer to an upload request): a status (0 or an
// errno value) and a byte count.
int SendFileEnd(ZOA_NetLink& link, uint32_t status, uint64_t size, ZOA_NetLink::Clock::time_point deadline);
int DecodeFileEnd(const std::vector<uint8_t>& body, uint32_t* status, uint64_t* size);
// An upload request: the announced size, then the remote name.
void EncodeUploadRequest(uint64_t size, const char* remoteName, std::vector<uint8_t>& body);
int DecodeUploadRequest(const std::vector<uint8_t>& body, uint64_t* size, std::string* remoteName);

// Now as 100-ns ticks since 1601-01-01 (the connection values' unit).
uint64_t FileTimeNow();

} // namespace norv
