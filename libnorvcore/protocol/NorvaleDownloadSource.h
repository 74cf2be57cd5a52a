// What a server host adds to its factory when it offers files for download: the server asks it
// for each request of a logged-in client. (A host cannot override the server itself: the
// server's threads run from its constructor on.)
#pragma once

#include <cstdint>
#include <string>

namespace norv {

class NorvaleDownloadSource {
public:
    virtual ~NorvaleDownloadSource() = default;
    // 1 with the local path of the file to send; 0 refuses.
    virtual int OpenDownload(uint32_t agentId, const char* remoteName, std::string* path) = 0;
};

} // namespace norv
