/*
 * Derives what a report says about its inputs: the servers they lie on, the host text built from
 * those servers, a description and a signature. The mount table is passed in along with the
 * inputs, so that one reading serves all paths and no function keeps state. A path is tried as a
 * share name first and only then looked up among the mount points. The two command texts are
 * produced by the command class itself, behind checks of the caller's buffer.
 */
#include "model/DupReportInputs.h"

#include "zoa/core/ZOA_System.h"
#include "zoa/text/ZOA_Text.h"
#include "zum/commands/ZUM_Command.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace norv {

namespace {

// The first component of a share path after its prefix: "host" of "host/share".
bool dupInputShareHost(std::string_view rest, char separator, std::string* server) {
    size_t end = rest.find(separator);
    std::string_view host = rest.substr(0, end);
    if (host.empty()) return false;
    server->assign(host);
    return true;
}

// True when the mount point holds the path (equal, or a parent at a component boundary).
bool dupInputUnderMount(std::string_view path, std::string_view mountPoint) {
    // The root needs its own case: the boundary test below would look for a slash at index 1,
    // where "/home" has an h.
    if (mountPoint == "/") return !path.empty() && path[0] == '/';
    // The boundary keeps "/mnt/ab" from counting as part of "/mnt/a"; a path shorter than the
    // mount point fails the comparison before it is indexed.
    return path.substr(0, mountPoint.size()) == mountPoint &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

} // namespace

bool GetInputServer(const std::string& path, const std::vector<MountEntry>& mounts, std::string* server) {
    std::string_view p(path);
    if (p.substr(0, 2) == "\\\\") return dupInputShareHost(p.substr(2), '\\', server);
    if (p.substr(0, 6) == "smb://") return dupInputShareHost(p.substr(6), '/', server);
    if (p.substr(0, 2) == "//" && p.substr(0, 3) != "///") return dupInputShareHost(p.substr(2), '/', server);
    const MountEntry* best = nullptr;
    for (const MountEntry& mount : mounts)
        if (dupInputUnderMount(p, mount.mountPoint) &&
            (!best || mount.mountPoint.size() >= best->mountPoint.size()))
            best = &mount; // a later mount over the same point hides the earlier one
    std::string share;
    // Only the longest holder is asked, so a local file system mounted inside a network share
    // gives false and not the outer server.
    return best && SplitNetworkSource(best->fsType, best->source, server, &share) && !server->empty();
}

std::vector<std::string> CollectInputServers(const ZOA_List<uint32_t>& inputs,
                                             const std::vector<MountEntry>& mounts) {
    std::vector<std::string> servers;
    for (const ZOA_ListItem<uint32_t>& item : inputs) {
        std::string server;
        if (!item.GetName() || !GetInputServer(item.GetName(), mounts, &server)) continue;
        if (std::find(servers.begin(), servers.end(), server) == servers.end()) servers.push_back(server);
    }
    return servers;
}

std::vector<MountEntry> ReadOwnMountTable() {
    std::ifstream in("/proc/self/mountinfo");
    if (!in) return {};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseMountInfo(text);
}

std::string BuildHostText(const std::vector<std::string>& servers) {
    if (servers.empty()) {
        char host[ZOA_MAX_NAME] = {};
        ZOA_GetHostName(host, sizeof host);
        return host;
    }
    if (servers.size() == 1) return servers[0];
    return servers[0] + " (+" + std::to_string(servers.size() - 1) + ")";
}

// One definition of both texts: the command's, which reports read back unchanged whatever their age.
void BuildInputDescription(const ZOA_List<uint32_t>& inputs, size_t maxChars, char* buffer, size_t capacity) {
    if (!buffer || capacity == 0) return;
    buffer[0] = '\0';
    // The command takes a 32-bit size, so a larger capacity is clamped; a plain cast would turn 4
    // GiB into 0.
    ZUM_Command::BuildInputDescription(&inputs, static_cast<uint32_t>(maxChars), buffer,
                                       static_cast<uint32_t>(std::min<size_t>(capacity, UINT32_MAX)));
}

void BuildInputSignature(const ZOA_List<uint32_t>& inputs, char* buffer, size_t capacity) {
    if (!buffer || capacity == 0) return;
    buffer[0] = '\0';
    ZUM_Command::BuildInputSignature(&inputs, buffer, static_cast<uint32_t>(std::min<size_t>(capacity, UINT32_MAX)));
}

} // namespace norv
