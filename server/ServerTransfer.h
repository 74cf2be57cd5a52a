// Files clients upload to norvsrv. A client may upload only under a name this server issued to
// its connection (GetNextReportFileName); the rules, one by one:
//   - a name is random ("upload_" and 32 hex digits, ".kvr"), never holds '/' or "..", and is
//     looked up in the table of issued names, never used as a path before it was found there;
//   - it belongs to the connection it was issued to and is used once: one upload, then one take
//     by ImportReport; a failed upload spends it too;
//   - the file grows under a hidden name in the transfer directory, created with O_EXCL and
//     O_NOFOLLOW, and is synced and renamed into place only when every announced byte arrived;
//   - an upload larger than the cap is refused before a byte is written;
//   - a connection holds at most a few names at once, and when it ends its names and their files
//     go; files left by an earlier run are removed at start.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace norv {

class ServerTransfer {
public:
    ServerTransfer(std::string directory, uint64_t maxSize);
    ~ServerTransfer();
    ServerTransfer(const ServerTransfer&) = delete;
    ServerTransfer& operator=(const ServerTransfer&) = delete;

    // Makes the directory (0700) and clears what an earlier run left there; 0 with why.
    int Open(std::string* why);
    const std::string& Directory() const { return m_directory; }
    uint64_t MaxSize() const { return m_maxSize; }

    // A fresh name for the connection; "" when no random bytes could be had.
    std::string IssueName(uint32_t agentId);
    // Opens the hidden file of an issued, unused name of this connection; 0 refuses.
    int OpenUpload(uint32_t agentId, const std::string& name, uint64_t size, int* fd);
    // Closes the descriptor; a complete upload is synced and renamed into place (1), anything
    // else removed and the name spent (0).
    int FinishUpload(uint32_t agentId, const std::string& name, int fd, int complete);
    // The path of an uploaded file of this connection, and the name spent; the caller removes
    // the file with Discard when done. 0 for any other name.
    int TakeUpload(uint32_t agentId, const std::string& name, std::string* path);
    void Discard(const std::string& path);
    // Drops the names of a connection that ended and removes their files.
    void Forget(uint32_t agentId);

private:
    enum class State { Issued, Uploading, Uploaded };
    struct Entry {
        uint32_t agentId;
        State state;
        uint64_t issued; // order of issue, for dropping a connection's oldest name
    };
    static constexpr uint32_t kNamesPerConnection = 8;

    std::string PathOf(const std::string& name) const { return m_directory + "/" + name; }
    std::string PartialOf(const std::string& name) const { return m_directory + "/." + name + ".part"; }
    // Under the lock: removes the entry and whatever file it has.
    void DropLocked(std::map<std::string, Entry>::iterator it);

    std::string m_directory;
    uint64_t m_maxSize;
    std::mutex m_lock;
    std::map<std::string, Entry> m_entries;
    uint64_t m_nextIssue = 0;
};

} // namespace norv
