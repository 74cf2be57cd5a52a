/*
 * Turns messages into length-prefixed frames on a ZOA_NetLink and back. A frame is a four-byte
 * little-endian length, a kind byte and a body, the length counting the kind byte. SendFrame and
 * ReceiveFrame do the transfer, while the Encode and Decode functions only convert between a body
 * and its values. Each pair must handle the same fields in the same order, since the body carries
 * no field names or tags.
 */
#include "zoa/net/NetFrame.h"

#include "zoa/net/ZOA_NetMessage.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace norv {
namespace {

// The first piece of a frame body read at once.
constexpr size_t kFrameGrowthStep = 64 * 1024;

// Least significant byte first on any host: 0x01020304 goes out as 04 03 02 01.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A cursor over a body it does not own, so the vector must outlive it and stay unchanged. m_at
// never passes the end, which keeps the subtractions in the length checks from wrapping.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& in) : m_in(in) {}
    bool Get32(uint32_t* v) {
        if (m_in.size() - m_at < 4) return false;
        *v = 0;
        // The byte is widened before the shift; as a plain int, a high byte shifted by 24 could
        // run into the sign bit.
        for (int i = 0; i < 4; ++i)
            *v |= uint32_t(m_in[m_at + i]) << (8 * i);
        m_at += 4;
        return true;
    }
    bool Get64(uint64_t* v) {
        if (m_in.size() - m_at < 8) return false;
        *v = 0;
        for (int i = 0; i < 8; ++i)
            *v |= uint64_t(m_in[m_at + i]) << (8 * i);
        m_at += 8;
        return true;
    }
    // Reads one length byte and then that many bytes. A zero byte inside is refused, because code
    // using c_str() would see a shorter text than the one received.
    bool GetText(std::string* text, size_t maxLength) {
        if (m_at >= m_in.size()) return false;
        size_t length = m_in[m_at++];
        if (length > maxLength || m_in.size() - m_at < length) return false;
        text->assign(reinterpret_cast<const char*>(m_in.data() + m_at), length);
        m_at += length;
        return text->find('\0') == std::string::npos;
    }
    size_t Position() const { return m_at; }
    bool AtEnd() const { return m_at == m_in.size(); }

private:
    const std::vector<uint8_t>& m_in;
    size_t m_at = 0;
};

// Longer text is cut, not refused: 70 characters with a limit of 63 are sent as 63. maxLength must
// stay within 255 to fit the length byte.
void PutText(std::vector<uint8_t>& out, const char* text, size_t maxLength) {
    size_t length = std::min(std::strlen(text), maxLength);
    out.push_back(static_cast<uint8_t>(length));
    out.insert(out.end(), text, text + length);
}

} // namespace

int SendFrame(ZOA_NetLink& link, uint8_t kind, const std::vector<uint8_t>& body,
              ZOA_NetLink::Clock::time_point deadline) {
    // The kind byte counts too, so a body of 0xFFFFFFFF bytes no longer fits the length field. It
    // is refused before anything is written.
    if (body.size() + 1 > 0xFFFFFFFFu) return 0;
    uint8_t header[5];
    // A 12-byte body gives 13, sent as 0D 00 00 00.
    uint32_t length = static_cast<uint32_t>(body.size() + 1);
    for (int i = 0; i < 4; ++i)
        header[i] = static_cast<uint8_t>(length >> (8 * i));
    header[4] = kind;
    return link.WriteFully(header, sizeof header, deadline) &&
           (body.empty() || link.WriteFully(body.data(), body.size(), deadline));
}

// Returns 1 for a whole frame and 15 when none began before the deadline, which leaves the link at
// a frame boundary. After 0 the link may stand in the middle of a frame, so no further frame can
// be read from it.
uint32_t ReceiveFrame(ZOA_NetLink& link, uint32_t limit, ZOA_NetLink::Clock::time_point deadline,
                      const ZOA_NetLink::StopCheck& stop, uint8_t* kind, std::vector<uint8_t>& body,
                      std::string* why) {
    uint32_t ready = link.WaitReadable(deadline, stop);
    if (ready != 1) {
        if (why) *why = ready == 15 ? "no frame in time" : "connection closed";
        return ready == 15 ? 15 : 0;
    }
    // The caller's deadline covers only the wait for a frame to begin. From here one separate time
    // limit covers header, kind and body together, so a frame that starts just before the deadline
    // can still be read.
    auto bodyDeadline = ZOA_NetLink::Clock::now() + std::chrono::milliseconds(kFrameBodyTimeoutMs);
    uint8_t header[4];
    if (!link.ReadFully(header, sizeof header, bodyDeadline, stop)) {
        if (why) *why = "connection closed";
        return 0;
    }
    uint32_t length = uint32_t(header[0]) | uint32_t(header[1]) << 8 | uint32_t(header[2]) << 16 |
                      uint32_t(header[3]) << 24;
    // Zero leaves no room for the kind byte. The limit includes that byte, so the largest body is
    // limit - 1.
    if (length == 0 || length > limit) {
        if (why) *why = "frame length " + std::to_string(length) + " outside 1.." + std::to_string(limit);
        return 0;
    }
    if (!link.ReadFully(kind, 1, bodyDeadline, stop)) {
        if (why) *why = "connection closed";
        return 0;
    }
    // The body grows with the bytes that came: a header alone never makes the receiver hold its
    // announced length, and each step at most doubles what already arrived.
    const size_t size = length - 1;
    body.clear();
    while (body.size() < size) {
        const size_t have = body.size();
        // A body of 300000 bytes is read in steps of 65536, 65536, 131072 and 37856.
        const size_t step = std::min(size - have, std::max<size_t>(kFrameGrowthStep, have));
        body.resize(have + step);
        if (!link.ReadFully(body.data() + have, step, bodyDeadline, stop)) {
            if (why) *why = "connection closed inside a frame";
            body.clear();
            body.shrink_to_fit();
            return 0;
        }
    }
    return 1;
}

int SendFileEnd(ZOA_NetLink& link, uint32_t status, uint64_t size, ZOA_NetLink::Clock::time_point deadline) {
    std::vector<uint8_t> body;
    Put32(body, status);
    Put64(body, size);
    return SendFrame(link, kFrameFileEnd, body, deadline);
}

// Accepts exactly 12 bytes. The outputs may already be written when it returns 0, so they count
// only after a 1.
int DecodeFileEnd(const std::vector<uint8_t>& body, uint32_t* status, uint64_t* size) {
    Reader in(body);
    return in.Get32(status) && in.Get64(size) && in.AtEnd();
}

// The name has no length of its own and runs to the end of the frame, so it has to remain the last
// field.
void EncodeUploadRequest(uint64_t size, const char* remoteName, std::vector<uint8_t>& body) {
    body.clear();
    Put64(body, size);
    body.insert(body.end(), remoteName, remoteName + std::strlen(remoteName));
}

int DecodeUploadRequest(const std::vector<uint8_t>& body, uint64_t* size, std::string* remoteName) {
    Reader in(body);
    if (!in.Get64(size)) return 0;
    remoteName->assign(body.begin() + static_cast<long>(in.Position()), body.end());
    return remoteName->find('\0') == std::string::npos;
}

void EncodeMessage(const ZOA_NetMessage& message, std::vector<uint8_t>& body) {
    body.clear();
    Put32(body, message.GetControlCode());
    Put32(body, message.GetControlFlags());
    PutText(body, message.GetCommandName(), 63);
    std::vector<uint8_t> payload;
    message.GetData()->Serialize(payload);
    body.insert(body.end(), payload.begin(), payload.end());
}

// Everything is parsed into locals first, so a body that is refused leaves message as it was.
int DecodeMessage(const std::vector<uint8_t>& body, ZOA_NetMessage& message) {
    Reader in(body);
    uint32_t code = 0, flags = 0;
    std::string name;
    if (!in.Get32(&code) || !in.Get32(&flags) || !in.GetText(&name, 63)) return 0;
    ZOA_ConfigObj payload("Data");
    if (!payload.Deserialize(body.data() + in.Position(), body.size() - in.Position())) return 0;
    message.Init(name.c_str());
    message.SetControlCode(code);
    message.SetControlFlags(flags);
    message.GetData()->TakeChildren(&payload);
    return 1;
}

void EncodeServerHello(const ServerHello& hello, std::vector<uint8_t>& body) {
    body.clear();
    Put32(body, hello.version);
    Put32(body, hello.loginMode);
    Put64(body, hello.serverStartTime);
    Put64(body, hello.serverConnectTime);
    PutText(body, hello.serverVersion.c_str(), 63);
}

// AtEnd refuses trailing bytes, so a field added to the encoder alone makes this decoder reject
// the hello. On 0 some fields of hello may already be overwritten.
int DecodeServerHello(const std::vector<uint8_t>& body, ServerHello& hello) {
    Reader in(body);
    return in.Get32(&hello.version) && in.Get32(&hello.loginMode) && in.Get64(&hello.serverStartTime) &&
           in.Get64(&hello.serverConnectTime) && in.GetText(&hello.serverVersion, 63) && in.AtEnd();
}

void EncodeClientHello(const ClientHello& hello, std::vector<uint8_t>& body) {
    body.clear();
    Put32(body, hello.version);
    Put64(body, hello.clientStartTime);
    Put64(body, hello.clientConnectTime);
}

int DecodeClientHello(const std::vector<uint8_t>& body, ClientHello& hello) {
    Reader in(body);
    return in.Get32(&hello.version) && in.Get64(&hello.clientStartTime) &&
           in.Get64(&hello.clientConnectTime) && in.AtEnd();
}

// Counts 100 ns steps since 1601 in UTC, the scale of a Windows FILETIME.
uint64_t FileTimeNow() {
    // 11644473600 s lie between 1601-01-01 and 1970-01-01.
    auto since1970 = std::chrono::system_clock::now().time_since_epoch();
    // Nanoseconds divided by 100 give the steps: one second after the start of 1970 is 10000000
    // here and 116444736010000000 in the result.
    auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since1970).count() / 100;
    return static_cast<uint64_t>(ticks) + 116444736000000000ULL;
}

} // namespace norv
