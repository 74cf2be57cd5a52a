// One server or NAS device found by a network enumeration. Owned by the ZOA_NetEnumManager that
// found it; the server dialogs set the selection flag.
#pragma once

#include "zoa/core/ZOA_Types.h"

#include <cstring>

class ZOA_NetEnumServer {
public:
    explicit ZOA_NetEnumServer(const char* name) { SetName(name); }

    int GetSelected() const { return m_selected; }
    void SetSelected(int value) { m_selected = value; }
    // The host as the share back-end reaches it (a name or an address, with ":port" when needed).
    const char* GetName() const { return m_name; }
    void SetName(const char* name) {
        std::strncpy(m_name, name ? name : "", sizeof m_name - 1);
        m_name[sizeof m_name - 1] = '\0';
    }
    // 0 once its shares were listed (or when they were not asked for), else the errno value of the
    // listing.
    uint32_t GetError() const { return m_error; }
    void SetError(uint32_t error) { m_error = error; }
    uint32_t GetShareCount() const { return m_shares; }
    void SetShareCount(uint32_t count) { m_shares = count; }

private:
    int m_selected = 0;
    char m_name[ZOA_MAX_NAME] = {};
    uint32_t m_error = 0;
    uint32_t m_shares = 0;
};
