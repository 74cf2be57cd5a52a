// One share found by a network enumeration. Owned by the ZOA_NetEnumManager that found it; a share
// list filled from it holds pointers only. The path is the share's UNC path ("//host/share", or
// "smb://host:port/share"), used as a directory input as it stands.
#pragma once

#include <string>

class ZOA_NetEnumServer;

class ZOA_NetEnumShare {
public:
    ZOA_NetEnumShare(ZOA_NetEnumServer* server, std::string path, std::string name, int available)
        : m_server(server), m_path(std::move(path)), m_name(std::move(name)), m_available(available) {}

    int GetSelected() const { return m_selected; }
    void SetSelected(int value) { m_selected = value; }
    // 1 when the enumeration found that this process may enter the share (or did not check).
    int GetAvailable() const { return m_available; }
    void SetAvailable(int value) { m_available = value; }
    const char* GetPath() const { return m_path.c_str(); }
    const char* GetName() const { return m_name.c_str(); }
    ZOA_NetEnumServer* GetServer() const { return m_server; }

private:
    ZOA_NetEnumServer* m_server;
    std::string m_path;
    std::string m_name;
    int m_available;
    int m_selected = 0;
};
