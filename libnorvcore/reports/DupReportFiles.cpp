/*
 * Builds and checks the names of report files and does the file steps that must not overwrite an
 * existing one. Parsing a stored name ends by building it again, so the two functions must change
 * together. The file steps return 0 or an errno value, and no state is kept between calls.
 */
#include "DupReportFiles.h"

#include "ZOA_FileUtil.h"
#include "ZOA_PathUtil.h"
#include "ZOA_Text.h"
#include "ZOA_Types.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace norv {

namespace {

constexpr std::string_view kStoredPrefix = "report_";
constexpr std::string_view kStoredSuffix = ".kvr";
// What one file system allows for one name.
constexpr size_t kNameMax = 255;

// Flushes a file and the directory that holds it; 0 or errno.
int syncFileAndDirectory(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno;
    // errno is read before close can change it.
    int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    char dir[ZOA_MAX_PATH];
    // A new name is an entry in the directory, which needs a flush of its own to survive a crash.
    if (error == 0 && ZOA_GetDirName(path.c_str(), dir, sizeof dir)) {
        const int dirFd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
    }
    return error;
}

} // namespace

std::string BuildStoredReportName(uint32_t reportId) {
    char name[64];
    // Six digits are the minimum width: 42 becomes 000042, while 1234567 keeps its seven digits.
    std::snprintf(name, sizeof name, "report_%06" PRIu32 ".kvr", reportId);
    return name;
}

bool ParseStoredReportName(std::string_view name, uint32_t* reportId) {
    // The length must exceed both parts together, 11 characters, so at least one character stands
    // between them and they cannot overlap. "report_.kvr" is refused.
    if (name.size() <= kStoredPrefix.size() + kStoredSuffix.size() ||
        name.substr(0, kStoredPrefix.size()) != kStoredPrefix ||
        name.substr(name.size() - kStoredSuffix.size()) != kStoredSuffix)
        return false;
    const std::string_view digits =
        name.substr(kStoredPrefix.size(), name.size() - kStoredPrefix.size() - kStoredSuffix.size());
    // The largest 32-bit id has 10 digits, and a number of that length cannot overflow the 64-bit
    // sum.
    if (digits.size() > 10) return false;
    uint64_t id = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        id = id * 10 + static_cast<uint64_t>(c - '0');
    }
    // All ones means "no id" and is never stored.
    if (id >= ZOA_NO_ID) return false;
    // Only the one spelling the store writes: no other name is ever taken for a stored report.
    if (BuildStoredReportName(static_cast<uint32_t>(id)) != name) return false;
    if (reportId) *reportId = static_cast<uint32_t>(id);
    return true;
}

bool IsStoredReportFile(std::string_view directory, std::string_view path, uint32_t reportId) {
    if (directory.empty() || path.empty()) return false;
    return NormalizePathText(path) == NormalizePathText(JoinPath(directory, BuildStoredReportName(reportId)));
}

int ClaimNewFile(const std::string& path) {
    // O_EXCL makes the test and the creation one step, so two processes cannot both claim the
    // name. The empty file stays behind to hold it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

int KeepDamagedCopy(const std::string& path, std::string* copy) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = path + ".damaged-" + stamp;
    // Starts as EEXIST to enter the loop, which goes on only while names are taken: the plain one,
    // then "-1" to "-99".
    uint32_t error = EEXIST;
    for (int n = 0; n < 100 && error == EEXIST; ++n) {
        const std::string target = n == 0 ? base : base + "-" + std::to_string(n);
        // ZOA_CopyFile creates the target exclusively and removes a partial copy itself.
        if (!ZOA_CopyFile(path.c_str(), target.c_str(), &error)) continue;
        error = static_cast<uint32_t>(syncFileAndDirectory(target));
        if (error != 0) {
            ::unlink(target.c_str());
            return static_cast<int>(error);
        }
        if (copy) *copy = target;
        return 0;
    }
    // EEXIST here means that all 100 names were taken. EIO stands in when the copy failed without
    // giving a code.
    return error ? static_cast<int>(error) : EIO;
}

std::string BuildSafeFileName(std::string_view prefix, const char* text, std::string_view suffix) {
    char normal[ZOA_MAX_NAME];
    if (!ZOA_NormalizeFileName(text ? text : "", normal, sizeof normal)) normal[0] = '\0';
    std::string_view name = normal;
    const size_t fixed = prefix.size() + suffix.size();
    const size_t room = fixed < kNameMax ? kNameMax - fixed : 0;
    // A prefix of 2 bytes and a suffix of 4 leave 249 bytes for the name, less when the cut would
    // split a character.
    name = name.substr(0, Utf8PrefixLength(name.data(), name.size(), room));
    std::string result = std::string(prefix) + std::string(name) + std::string(suffix);
    // A prefix and suffix of the callers' own never make these; the checks keep the promise anyway.
    if (result.empty() || result == "." || result == ".." || result.find('/') != std::string::npos)
        result = "_";
    return result;
}

} // namespace norv
