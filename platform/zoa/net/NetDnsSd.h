// Hosts that announce SMB file service through DNS-SD ("_smb._tcp") on the local network, asked of
// the Avahi daemon. Where no daemon runs the list is empty: browsing is a help, never a need.
//
// Each host is its IPv4 address as the daemon resolved it, with ":port" unless the service uses
// the standard port 445, so that the share back-end reaches it without a name lookup of its own.
// A host announced on several interfaces or under several names is listed once. The whole browse
// ends after timeoutMs milliseconds even when the daemon still has answers to give.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace norv {

// Appends the hosts found to hosts; 0 when no daemon could be asked (hosts unchanged).
int BrowseSmbHosts(std::vector<std::string>* hosts, uint32_t timeoutMs);

} // namespace norv
