/*
 * Answers questions about the machine and the process from Linux calls and /proc, and makes the
 * few process-wide settings the platform needs. Callers get 1 or 0 and pass in their own buffers.
 * The host name, user name and variable expansion leave an empty string there on failure, so a
 * caller that ignores the result still reads terminated text. The functions don't depend on each
 * other, and the only state kept between calls is the once flag of ZOA_InitSystem. The helpers in
 * system_detail do the signal set-up, the parsing of meminfo and the lookup of the platform's own
 * error texts.
 */
#include "zoa/core/ZOA_System.h"

#include "zoa/core/ZOA_Types.h"
#include "zoa/text/ZOA_Text.h"

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <pwd.h>
#include <sched.h>
#include <string>
#include <sys/sysinfo.h>
#include <thread>
#include <linux/capability.h>
#include <string_view>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace norv::system_detail {

// Reached only through the once flag in ZOA_InitSystem. The ignored SIGPIPE holds for all threads
// and is inherited by programs started from this process, unless they set it back. tzset runs up
// front because localtime_r is not required to load the time zone itself.
void setUpProcess() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    tzset();
}

// Reads "Name:   123 kB" from /proc/meminfo, in bytes.
bool readMeminfo(const char* name, uint64_t* bytes) {
    // The "e" opens the file close-on-exec, so a program started by another thread meanwhile does
    // not inherit the descriptor.
    FILE* f = std::fopen("/proc/meminfo", "re");
    if (!f) return false;
    char line[256];
    size_t nameLength = std::strlen(name);
    bool found = false;
    while (std::fgets(line, sizeof line, f)) {
        // The colon must follow the name directly, so "Mem" would not match "MemTotal:". Indexing
        // at nameLength stays inside the string because a matching prefix is at least that long. A
        // line "MemTotal: 16384 kB" gives 16384 * 1024 = 16777216 bytes.
        if (std::strncmp(line, name, nameLength) == 0 && line[nameLength] == ':') {
            unsigned long long kb = 0;
            found = std::sscanf(line + nameLength + 1, "%llu", &kb) == 1;
            *bytes = static_cast<uint64_t>(kb) * 1024;
            break;
        }
    }
    std::fclose(f);
    return found;
}

// Null means that the code is not one of the platform's, which sends ZOA_GetErrorDescr on to the
// errno texts. A new ZOA_ERR_ code needs a case here: from 100000 up there is no other source of
// text, and it would read "Unknown error (<code>)".
const char* platformErrorText(uint32_t code) {
    switch (code) {
    case ZOA_ERR_FILE_OPERATION:
        return "A file operation failed";
    case ZOA_ERR_NO_FILE_OBJECT:
        return "No file object is available for the file";
    case ZOA_ERR_FILE_IO:
        return "The file could not be written or read";
    case ZOA_ERR_CANCELED:
        return "Operation canceled";
    case ZOA_ERR_CONFIG_NOT_FOUND:
        return "The configuration file does not exist";
    case ZOA_ERR_CONFIG_CORRUPT:
        return "The configuration file is damaged or was saved under another key";
    case ZOA_ERR_CONFIG_VERSION:
        return "The configuration file was written by a newer version";
    case ZOA_ERR_CONFIG_ARGUMENT:
        return "No configuration path or key was given";
    case ZOA_ERR_CONFIG_TOO_LARGE:
        return "The configuration is too large or too deep to store";
    case ZOA_ERR_CONFIG_CRYPTO:
        return "The cryptographic library failed";
    case ZOA_ERR_FILE_CHANGED:
        return "File changed while it was being read";
    case ZOA_ERR_FILE_SIZE_CHANGED:
        return "File size changed since the scan";
    case ZOA_ERR_NOT_REGULAR_FILE:
        return "Not a regular file";
    case ZOA_ERR_UNKNOWN_OWNER:
        return "The file owner has no user account";
    case ZOA_ERR_XML_SYNTAX:
        return "The XML document is not well-formed";
    case ZOA_ERR_XML_TOO_LARGE:
        return "The XML document is too large";
    case ZOA_ERR_XML_DOCTYPE:
        return "XML document type declarations are not accepted";
    case ZOA_ERR_XML_TOO_DEEP:
        return "XML elements are nested too deep";
    case ZOA_ERR_XML_DUPLICATE:
        return "An XML attribute or element is repeated";
    case ZOA_ERR_RULE_STOPPED:
        return "The rule evaluation was stopped";
    case ZOA_ERR_RULE_INVALID:
        return "The search rule cannot be evaluated as it is set";
    case ZOA_ERR_RULE_LIMIT:
        return "A regular expression reached its match limits";
    case ZOA_ERR_ZIP_FAILED:
        return "The ZIP archive could not be written";
    case ZOA_ERR_ZIP_STOPPED:
        return "Compression was stopped";
    case ZOA_ERR_ZIP_ENTRY_NAME:
        return "The name of the ZIP entry is not usable or already taken";
    case ZOA_ERR_ZIP_STATE:
        return "The ZIP archive or entry is not open";
    case ZOA_ERR_ZIP_VERIFY:
        return "The written ZIP archive failed its check";
    case ZOA_ERR_ZIP_EMPTY:
        return "The ZIP archive has no entries";
    case ZOA_ERR_SMTP_CONNECT:
        return "Cannot connect to the SMTP server";
    case ZOA_ERR_SMTP_RESOLVE:
        return "The SMTP server name cannot be resolved";
    case ZOA_ERR_SMTP_NO_TLS:
        return "The SMTP server does not offer a secure connection";
    case ZOA_ERR_SMTP_TLS:
        return "The secure connection to the SMTP server failed";
    case ZOA_ERR_SMTP_CERTIFICATE:
        return "The SMTP server's certificate is not trusted";
    case ZOA_ERR_SMTP_LOGIN:
        return "The SMTP server refused the login";
    case ZOA_ERR_SMTP_REFUSED:
        return "The SMTP server refused the sender, a recipient or the message";
    case ZOA_ERR_SMTP_TIMEOUT:
        return "The SMTP server did not answer in time";
    case ZOA_ERR_SMTP_ADDRESS:
        return "An e-mail address is missing or not valid";
    case ZOA_ERR_SMTP_ARGUMENT:
        return "No SMTP server is set or connected";
    case ZOA_ERR_SMTP_ATTACHMENT:
        return "The e-mail attachment cannot be read";
    case ZOA_ERR_SMTP_FAILED:
        return "The e-mail could not be sent";
    case ZOA_ERR_XLSX_FAILED:
        return "The Excel workbook could not be written";
    default:
        return nullptr;
    }
}

} // namespace norv::system_detail

int ZOA_InitSystem(uint32_t flags) {
    (void)flags;
    static std::once_flag once;
    // Callers that arrive while the first one is still at work wait here, so nobody returns before
    // the set-up is complete.
    std::call_once(once, norv::system_detail::setUpProcess);
    return 1;
}

void ZOA_Sleep(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

uint32_t ZOA_GetCpuCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask comes first because a process confined to 2 of 8 processors should count
    // 2. The call fails when the kernel's mask is larger than cpu_set_t; the number of online
    // processors is used then.
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<uint32_t>(n);
    }
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<uint32_t>(online) : 1;
}

uint32_t ZOA_GetProcId() {
    return static_cast<uint32_t>(getpid());
}

int ZOA_GetHostName(char* text, size_t capacity) {
    if (!text || capacity == 0) return 0;
    char name[256] = {};
    // One byte less than the zeroed buffer is offered, so the name is terminated even if
    // gethostname cuts it without writing a terminator.
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
        text[0] = '\0';
        return 0;
    }
    // A name that does not fit is dropped, not shortened, since a cut host name would read like
    // the name of another machine.
    if (!norv::CopyText(text, capacity, name)) {
        text[0] = '\0';
        return 0;
    }
    return 1;
}

int ZOA_GetUserName(char* text, size_t capacity) {
    if (!text || capacity == 0) return 0;
    text[0] = '\0';
    long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit; 16384 bytes is the start then. The strings
    // of entry point into this buffer, so they must be copied out before it goes.
    std::vector<char> buffer(hint > 0 ? static_cast<size_t>(hint) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    int rc;
    // ERANGE means the buffer is too small for the account's record. It doubles until it holds 1
    // MiB: from 16384 bytes that takes six steps, and the full-size buffer still gets its own try
    // because the call comes before the size test.
    while ((rc = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    // An rc of 0 with a null found is the normal answer for a user id without an account, so both
    // have to be checked.
    if (rc != 0 || !found || !found->pw_name || !*found->pw_name) return 0;
    if (!norv::CopyText(text, capacity, found->pw_name)) {
        text[0] = '\0';
        return 0;
    }
    return 1;
}

int ZOA_GetMemoryStatus(uint64_t* total, uint64_t* available, uint32_t* error) {
    uint64_t t = 0, a = 0;
    // Both figures come from the same source: if either line is missing, sysinfo supplies the two
    // together. Its free plus buffer memory leaves out the page cache, so the available figure can
    // be well below MemAvailable. Its counts are in units of mem_unit bytes.
    if (!norv::system_detail::readMeminfo("MemTotal", &t) ||
        !norv::system_detail::readMeminfo("MemAvailable", &a)) {
        struct sysinfo info {};
        if (sysinfo(&info) != 0) {
            if (error) *error = static_cast<uint32_t>(errno);
            return 0;
        }
        t = static_cast<uint64_t>(info.totalram) * info.mem_unit;
        a = static_cast<uint64_t>(info.freeram + info.bufferram) * info.mem_unit;
    }
    if (total) *total = t;
    if (available) *available = a;
    return 1;
}

int ZOA_GetErrorDescr(uint32_t code, char* text, size_t capacity) {
    if (!text || capacity == 0) return 0;
    // The return value tells whether the code is known, not whether its text fitted; the result of
    // CopyText is not looked at.
    if (const char* platform = norv::system_detail::platformErrorText(code)) {
        norv::CopyText(text, capacity, platform);
        return 1;
    }
    // The bound also keeps the cast to int in range. Code 0 counts as known and gives the C
    // library's text for success.
    if (code < 100000) {
        char buf[256];
        // GNU strerror_r: thread-safe, returns either buf or a static text; never null.
        const char* message = strerror_r(static_cast<int>(code), buf, sizeof buf);
        // For a number it does not know, glibc returns a text that starts with these 13
        // characters. It is replaced below by the platform's own wording, with the return value 0.
        if (message && std::strncmp(message, "Unknown error", 13) != 0) {
            norv::CopyText(text, capacity, message);
            return 1;
        }
    }
    norv::FormatText(text, capacity, "Unknown error (%" PRIu32 ")", code);
    return 0;
}

// Goes through the source once from left to right. Values are appended without being searched
// again, so a '%' inside a value is never expanded. An empty source returns 1, for the terminator,
// which keeps it apart from the 0 of a failure.
uint32_t ZOA_ExpandEnvStrings(const char* source, char* target, size_t capacity) {
    if (!target || capacity == 0) return 0;
    target[0] = '\0';
    if (!source) return 0;
    std::string out;
    const std::string_view text(source);
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('%', at);
        if (open == std::string_view::npos) {
            out.append(text.substr(at));
            break;
        }
        out.append(text.substr(at, open - at));
        const size_t close = text.find('%', open + 1);
        if (close == std::string_view::npos) {
            out.append(text.substr(open));
            break;
        }
        const std::string name(text.substr(open + 1, close - open - 1));
        const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
        if (value) {
            out.append(value);
            at = close + 1;
        } else {
            // Not a variable: keep the '%' and look for a name from the next one on.
            out.push_back('%');
            // Goes on right after the opening '%', not after the closing one, because that one may
            // open a real name. In "50% of %HOME%" the first pair encloses " of ", which is not
            // set; the second '%' is then paired with the third and HOME is expanded.
            at = open + 1;
        }
    }
    // The result is built in full before this test, so target holds either all of it or the "" set
    // at the start.
    if (out.size() + 1 > capacity) return 0;
    std::memcpy(target, out.c_str(), out.size() + 1);
    return static_cast<uint32_t>(out.size() + 1);
}

int ZOA_EnableBackupPermissions(int enable, uint32_t* error) {
    // Pid 0 stands for the calling thread; other threads keep their own sets. Version 3 of the
    // interface spreads the capabilities over two 32-bit words, hence the array of two. They are
    // read first so that capset writes the other capabilities back unchanged.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0) {
        if (error) *error = static_cast<uint32_t>(errno);
        return 0;
    }
    const uint32_t bit = 1u << (CAP_DAC_READ_SEARCH % 32);
    __user_cap_data_struct& word = data[CAP_DAC_READ_SEARCH / 32];
    if (enable && !(word.permitted & bit)) {
        if (error) *error = EPERM;
        return 0;
    }
    // Only the effective set changes. The permitted bit stays when the right is dropped, so a
    // later call can raise it again.
    word.effective = enable ? (word.effective | bit) : (word.effective & ~bit);
    if (syscall(SYS_capset, &header, data) != 0) {
        if (error) *error = static_cast<uint32_t>(errno);
        return 0;
    }
    return 1;
}
