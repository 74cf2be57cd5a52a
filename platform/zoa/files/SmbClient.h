// Network shares reached without a mount, through libsmbclient: paths "smb://host[:port]/share/..."
// and "//host/share/...". Each thread has a library context of its own (a context must not be used
// by two threads at once, and one shared context made every stream wait for every other); a file
// keeps the context that opened it.
//
// Hosts that fail: a host that does not answer a call within the deadline (NORVALE_SMB_TIMEOUT,
// in seconds, default 30), or whose connection breaks or is refused, is down until the next
// BeginRun: its connections are shut at once, so that every call waiting on it fails now, and
// every later call to it fails at once with EHOSTDOWN; DownHosts says which and why. After
// CancelRun no call starts (ECANCELED) and the calls in progress are cut off the same way.
//
// A search is a run of its own: its cancel and the hosts it found down are its own, so that a
// server running several searches at once stops one without the others. A call belongs to the
// run its thread is bound to (RunBinding; a thread started by a ZOA_ThreadObj takes the run of
// the thread that started it), a call on an open file to the run that opened it. The connections
// are the process's, not a run's: a host is cut off only while no run that still sees it up has
// a call in progress to it, and for a cancel alone only when no such run has used it at all.
//
// Credentials come from SetCredentials (the user configuration's share list) or from the prompt
// hook, asked once per share after the server refused the guest; never from a path: a path that
// carries a user or a password ("smb://user:pw@host/...") is refused with EINVAL, so that no
// secret reaches a report, a log or a process listing through a path. The port of a host without
// one in its path is NORVALE_SMB_PORT when set, else the library's default (445, then 139).
//
// Results are 0 or an errno value.
#pragma once

#include "zoa/files/ZOA_VirtualFile.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace norv {

struct SmbOpenFile;
struct SmbRunState;

class SmbClient {
public:
    enum EntryType : uint32_t { kOther = 0, kDirectory = 1, kFile = 2, kShare = 3 };
    struct Entry {
        std::string name;
        uint32_t type;
        FileStat stat; // inside a share, where the listing gives the facts
        bool hasStat = false;
    };
    // (server, share, user out, password out) -> false when the user gave nothing.
    using Prompt = std::function<bool(const std::string& server, const std::string& share, std::string* user,
                                      std::string* password)>;

    // "smb://..." (any letter case) or "//host/...".
    static bool IsSharePath(std::string_view path);
    // The library's URL for a share path: "smb://host[:port]/share/path", without a trailing slash
    // (except the bare "smb://host/"); empty for a path that is no share or that carries credentials.
    static std::string ToUrl(std::string_view path);

    // Credentials for one share ("//host/share" or "smb://host[:port]/share"; host and share
    // compared without letter case); an empty share name stands for every share of the host.
    static void SetCredentials(const std::string& share, const std::string& user,
                               const std::string& password);
    static void ClearCredentials();
    // Whether the share opens with this account (an empty user: as a guest), asked of a context of
    // its own: the library keeps a server's connection by server, share and user, so a wrong
    // password after a right one would pass on the shared context. 0 or an errno value.
    static int CheckLogin(const std::string& share, const std::string& user, const std::string& password);
    // The hosts (with ":port" where one was given) of the shares given to SetCredentials, in order.
    static std::vector<std::string> KnownHosts();
    static void SetPrompt(Prompt prompt);

    // The facts of a file or directory (st_dev is a number of the share, st_ino the server's).
    static int Stat(const char* path, FileStat* out);
    // The entries of a directory, a share or a host (its shares), without "." and "..".
    static int List(const char* path, std::vector<Entry>* out);
    // The file shares of a host a user may list ("smb://host[:port]" or a host name); hidden
    // shares (a name ending in '$') and printers are left out.
    static int ListShares(const std::string& host, std::vector<std::string>* shares);

    // Read-only file access for ZOA_SmbFile; Close frees the handle.
    static int OpenRead(const char* path, SmbOpenFile** file);
    static int ReadAt(SmbOpenFile* file, void* buffer, uint32_t length, uint64_t offset, uint32_t* done);
    static int StatOpen(SmbOpenFile* file, FileStat* out);
    static int Close(SmbOpenFile* file);

    // A host that went down in this run, with the reason (an errno value and its text).
    struct DownHost {
        std::string host; // with ":port" where the path gave one
        int code;
        std::string reason;
        uint32_t unreached; // files and directories given to CountUnreached
    };
    using Run = std::shared_ptr<SmbRunState>;
    // A search starts with no host down and no cancel. Within a run a host that went down stays
    // down; outside one, for one deadline.
    static Run BeginRun();
    static void EndRun(const Run& run);
    // No share call of run starts any more; those in progress are cut off.
    static void CancelRun(const Run& run);
    static std::vector<DownHost> DownHosts(const Run& run);
    // The run the calling thread is bound to; null outside one.
    static Run CurrentRun();
    // Binds the calling thread to run (null: to none) for its life, then back to the one before.
    class RunBinding {
    public:
        explicit RunBinding(Run run);
        ~RunBinding();
        RunBinding(const RunBinding&) = delete;
        RunBinding& operator=(const RunBinding&) = delete;

    private:
        Run m_previous;
    };
    // Whether code is what a call gets from a host that is down or from a canceled run: the
    // caller counts the item (CountUnreached) instead of naming it.
    static bool IsHostLoss(uint32_t code);
    // Whether a failure of path with code comes from its host being lost: the code says so, or
    // the host is down for the caller's run (a read torn off with its connection may fail with
    // another code, such as EINVAL).
    static bool IsHostLossAt(const char* path, uint32_t code);
    // One more file or directory of path's host that could not be reached (in the thread's run).
    static void CountUnreached(const char* path);
    // The reason why path's host is down ("No answer within 30 s", "Connection refused"), empty
    // while it is not.
    static std::string DownReason(const char* path);
    // The host of a share path as DownHost names it ("127.0.0.1:1445"); empty for other paths.
    static std::string HostOf(std::string_view path);
    // The URL of a share path's share ("smb://host/share"); empty for other paths.
    static std::string ShareOf(std::string_view path);
    // Whether an account is known for path's share (from SetCredentials or the prompt).
    static bool HasAccount(std::string_view path);
    // The deadline of one call, in milliseconds.
    static uint32_t DeadlineMs();

    // A share's own number for FileStat::device, from its host, port and share name.
    static uint64_t ShareDevice(std::string_view url);
};

} // namespace norv
