// What a report takes from the inputs of its search: the host it describes, a readable input
// description and an input signature (equal input sets give equal signatures).
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zoa/files/ZOA_DiskVolumes.h"

#include <string>
#include <utility>
#include <vector>

namespace norv {

// The settings of a finished run that the report header keeps (from the search command).
struct DupReportRun {
    std::string commandName;
    std::string reportTitle;
    // "AUTO-SELECT": taken from the inputs' servers, or the local host when none is remote.
    std::string hostName = "AUTO-SELECT";
    // Path and kind (0 directory, 1 file), in the command's order.
    std::vector<std::pair<std::string, uint32_t>> inputs;
    int showUsers = 0;
    uint32_t signatureType = ZOA_NO_ID;
};

inline constexpr const char* kDupAutoSelectHost = "AUTO-SELECT";

// The server of a network input: "\\host\share", "//host/share" or "smb://host/share", or a path
// on a CIFS or NFS mount of the table (the longest mount point that holds the path). False for
// a local path.
bool GetInputServer(const std::string& path, const std::vector<MountEntry>& mounts, std::string* server);
// The distinct servers of the inputs, in the order first met.
std::vector<std::string> CollectInputServers(const ZOA_List<uint32_t>& inputs,
                                             const std::vector<MountEntry>& mounts);
// The mount table of this process (empty when it cannot be read).
std::vector<MountEntry> ReadOwnMountTable();
// None: the local host name; one: that name; several: "first (+N)" with the number of the others.
std::string BuildHostText(const std::vector<std::string>& servers);

// The command's texts (ZUM_Command::BuildInputDescription and BuildInputSignature): each path
// shortened to maxChars characters, joined by ", "; the hexadecimal SHA-256 of the sorted inputs.
void BuildInputDescription(const ZOA_List<uint32_t>& inputs, size_t maxChars, char* buffer, size_t capacity);
void BuildInputSignature(const ZOA_List<uint32_t>& inputs, char* buffer, size_t capacity);

} // namespace norv
