// What a server host adds to its factory when it offers files for download or takes uploads: the server asks
// it for each request of a logged-in client. (A host cannot override the server itself: the server's threads
// run from its constructor on.)
#pragma once

#include <cstdint>
#include <string>

namespace norv {

class NorvaleDownloadSource {
public:
    virtual ~NorvaleDownloadSource() = default;
    // 1 with the local path of the file to send; 0 refuses.
    virtual int OpenDownload(uint32_t agentId, const char* remoteName, std::string* path) = 0;
    // Uploads: refused unless the host takes them (see ZOA_VirtualCmdServer::OpenUpload).
    virtual int OpenUpload(uint32_t agentId, const char* remoteName, uint64_t size, int* fd) {
        (void)agentId;
        (void)remoteName;
        (void)size;
        (void)fd;
        return 0;
    }
    virtual int FinishUpload(uint32_t agentId, const char* remoteName, int fd, int complete) {
        (void)agentId;
        (void)remoteName;
        (void)fd;
        (void)complete;
        return 0;
    }
};

} // namespace norv
