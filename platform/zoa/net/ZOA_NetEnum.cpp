/*
 * Finds SMB hosts and the shares on them, and hands them out as configuration objects. The two
 * functions in norv collect plain vectors and report errno values; the two ZOA_ functions call
 * them, copy the results into the caller's object and turn the outcome into 1, or 0 with *error.
 */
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

// Keeps the first occurrence, so the order of the sources decides the order of the list. The
// comparison is exact: "NAS" and "nas" stay two entries.
void NetAddHost(std::vector<std::string>* hosts, std::string host) {
    if (host.empty()) return;
    for (const std::string& known : *hosts)
        if (known == host) return;
    hosts->push_back(std::move(host));
}

} // namespace

int ListKnownHosts(std::vector<std::string>* found) {
    found->clear();
    for (const std::string& host : SmbClient::KnownHosts())
        NetAddHost(found, host);
    if (const char* listed = std::getenv("NORVALE_SMB_HOSTS")) {
        std::string token;
        // The closing NUL counts as a separator too, so the last name is added before the loop
        // ends. "a, b" yields "a", an empty token and "b"; NetAddHost drops the empty one.
        for (const char* p = listed;; ++p) {
            if (*p == '\0' || *p == ';' || *p == ',' || *p == ' ' || *p == '\t') {
                NetAddHost(found, token);
                token.clear();
                if (*p == '\0') break;
            } else {
                token += *p;
            }
        }
    }
    // A network without a daemon still has the hosts above.
    std::vector<std::string> announced;
    BrowseSmbHosts(&announced, 3000);
    for (std::string& host : announced)
        NetAddHost(found, std::move(host));
    return 0;
}

int ListHostShares(const std::string& host, bool checkAccess, std::vector<HostShare>* out) {
    out->clear();
    if (host.empty()) return EINVAL;
    std::vector<std::string> names;
    if (const int code = SmbClient::ListShares(host, &names)) return code;
    std::string name = host;
    if (SmbClient::IsSharePath(name)) name = SmbClient::ToUrl(name).substr(6);
    while (!name.empty() && name.back() == '/')
        name.pop_back();
    const std::string prefix =
        name.find(':') != std::string::npos ? "smb://" + name + "/" : "//" + name + "/";
    for (const std::string& share : names) {
        HostShare entry{prefix + share, share, true};
        if (checkAccess) {
            FileStat st;
            // A failed probe only marks this share; its code is dropped and the listing goes on.
            entry.available = SmbClient::Stat(entry.path.c_str(), &st) == 0;
        }
        out->push_back(std::move(entry));
    }
    return 0;
}

} // namespace norv

int ZOA_EnumHosts(ZOA_ConfigObj* hosts, uint32_t* error) {
    if (!hosts) {
        if (error) *error = EINVAL;
        return 0;
    }
    std::vector<std::string> found;
    norv::ListKnownHosts(&found);
    for (const std::string& host : found) {
        // A failure here leaves the fields added so far in hosts.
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
    std::vector<norv::HostShare> found;
    // Asks for the access check because the loop below filters on available; without it every
    // share would count as open.
    if (const int code = norv::ListHostShares(host, true, &found)) {
        if (error) *error = static_cast<uint32_t>(code);
        return 0;
    }
    for (const norv::HostShare& share : found) {
        // Only shares this process may enter: a search over a host must not fail on a share that
        // is listed to everyone but open to some.
        if (!share.available) continue;
        ZOA_ConfigObj* child = nullptr;
        if (!shares->AddConfigObj(share.name.c_str(), &child) || !child ||
            !child->AddField("RemoteName", share.path.c_str()) ||
            !child->AddField("ShareName", share.name.c_str())) {
            if (error) *error = ENOMEM;
            return 0;
        }
    }
    if (error) *error = 0;
    return 1;
}
