// The settings of a transfer to an FTP server: how long to wait for the connection and for each
// reply, and the size of the blocks sent. Nothing in this program talks FTP (updates and reports
// travel over HTTPS and the server protocol); the record keeps the settings the configuration
// carries.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

class ZOA_FtpClient : public ZOA_Object {
public:
    ZOA_FtpClient() { m_valid = 1; }

    uint32_t GetConnectTimeout() const { return m_connectTimeout; }
    void SetConnectTimeout(uint32_t ms) { m_connectTimeout = ms; }
    uint32_t GetReplyTimeout() const { return m_replyTimeout; }
    void SetReplyTimeout(uint32_t ms) { m_replyTimeout = ms; }
    uint32_t GetFtpBlockSize() const { return m_blockSize; }
    void SetFtpBlockSize(uint32_t bytes) { m_blockSize = bytes; }

private:
    uint32_t m_connectTimeout = 30000;
    uint32_t m_replyTimeout = 30000;
    uint32_t m_blockSize = 65536;
};
