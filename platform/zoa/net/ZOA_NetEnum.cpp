#include "zoa/net/ZOA_NetEnum.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/files/SmbClient.h"
#include "zoa/net/NetDnsSd.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace norv {

namespace {

void NetAddHost(std::vector<std::string>* hosts, std::string host) {
    if (host.empty()) return;
    for (const std::string& known : *hosts)
        if (known == host) return;
    hosts->push_back(std::move(host));
}

} // namespace

} // namespace norv

int ZOA_EnumHosts(ZOA_ConfigObj* hosts, uint32_t* error) {
    if (!hosts) {
        if (error) *error = EINVAL;
        return 0;
    }
    std::vector<std::string> found;
    for (const std::string& host : norv::SmbClient::KnownHosts())
        norv::NetAddHost(&found, host);
    if (const char* listed = std::getenv("NORVALE_SMB_HOSTS")) {
        std::string token;
        for (const char* p = listed;; ++p) {
            if (*p == '\0' || *p == ';' || *p == ',' || *p == ' ' || *p == '\t') {
                norv::NetAddHost(&found, token);
                token.clear();
                if (*p == '\0') break;
            } else {
                token += *p;
            }
        }
    }
    // A network without a daemon still has the hosts above.
    std::vector<std::string> announced;
    norv::BrowseSmbHosts(&announced, 3000);
    for (std::string& host : announced)
        norv::NetAddHost(&found, std::move(host));
    for (const std::string& host : found) {
        if (!hosts->AddField(host.c_str(), host.c_str())) {
            if (error) *error = ENOMEM;
            return 0;
        }
    }
    if (error) *error = 0;
    return 1;
}

int ZOA_EnumNetworkDrives(const char* host, uint32_t, ZOA_ConfigObj* shares, uint32_t* error) {
    if (!host || !*host || !shares) {
        if (error) *error = EINVAL;
        return 0;
    }
    std::vector<std::string> names;
    if (const int code = norv::SmbClient::ListShares(host, &names)) {
        if (error) *error = static_cast<uint32_t>(code);
        return 0;
    }
    std::string name = host;
    if (norv::SmbClient::IsSharePath(name)) name = norv::SmbClient::ToUrl(name).substr(6);
    while (!name.empty() && name.back() == '/')
        name.pop_back();
    const std::string prefix =
        name.find(':') != std::string::npos ? "smb://" + name + "/" : "//" + name + "/";
    for (const std::string& share : names) {
        // Only shares this process may enter: a search over a host must not fail on a share that
        // is listed to everyone but open to some.
        norv::FileStat st;
        if (norv::SmbClient::Stat((prefix + share).c_str(), &st) != 0) continue;
        ZOA_ConfigObj* child = nullptr;
        if (!shares->AddConfigObj(share.c_str(), &child) || !child ||
            !child->AddField("RemoteName", (prefix + share).c_str()) ||
            !child->AddField("ShareName", share.c_str())) {
            if (error) *error = ENOMEM;
            return 0;
        }
    }
    if (error) *error = 0;
    return 1;
}
