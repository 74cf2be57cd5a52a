// Listing the network: the shares of a host and the hosts this process knows of, for searches
// over whole servers. Shares go through libsmbclient (norv::SmbClient), so a host is reached on
// its SMB port (its own ":port", else NORVALE_SMB_PORT, else the library's default).
//
// Hosts: those of the shares the process was given (the user configuration's share list, through
// norv::SmbClient::SetCredentials), the names in NORVALE_SMB_HOSTS (separated by ';', ',' or
// blanks), then the hosts that announce SMB through DNS-SD where an Avahi daemon runs
// (norv::BrowseSmbHosts), each once, in that order.
#pragma once

#include "zoa/core/ZOA_Types.h"

#include <string>
#include <vector>

class ZOA_ConfigObj;

namespace norv {

struct HostShare {
    std::string path; // "//host/share", or "smb://host:port/share" for a host given with a port
    std::string name;
    bool available; // this process may enter it (only looked at when asked)
};

// The file shares of host in the server's order. checkAccess: each share is opened once to set
// available; otherwise every share counts as available. 0 or an errno value.
int ListHostShares(const std::string& host, bool checkAccess, std::vector<HostShare>* out);
// The hosts of ZOA_EnumHosts, in its order.
int ListKnownHosts(std::vector<std::string>* out);

} // namespace norv

// Appends one field per host to hosts, named after the host (value: the host). 1, or 0 with an
// errno value in *error.
int ZOA_EnumHosts(ZOA_ConfigObj* hosts, uint32_t* error);
// Appends one child object per file share of host that this process may enter, with the share's path in
// the field "RemoteName" ("//host/share", or "smb://host:port/share" for a host given with a
// port) and its name in "ShareName". flags is not used. 1, or 0 with an errno value in *error.
int ZOA_EnumNetworkDrives(const char* host, uint32_t flags, ZOA_ConfigObj* shares, uint32_t* error);
