// The keyed store of ZOA_ConfigObj (Load/Save of files) and its key text setting.
//
// File, format 1 (docs/formats/configobj.md):
//   "NORVKEYS" | u32 version | u32 flags (0) | u64 payload length | payload | HMAC-SHA-256
// all integers little-endian; the payload is the binary form of the tree; the last 32 bytes are
// the HMAC-SHA-256, under the key text, of every byte before them. The MAC rule holds for every
// version, so a damaged file is told apart from one written by a newer build.
#include "zoa/config/ZOA_ConfigObj.h"

#include "zoa/core/ZOA_Report.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <forward_list>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace norv::keyedstore {

constexpr char kMagic[8] = {'N', 'O', 'R', 'V', 'K', 'E', 'Y', 'S'};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderSize = 24;
constexpr size_t kMacSize = 32;
// Largest file Load accepts: 1073741824 + 24 + 32 = 1073741880 bytes.
constexpr uint64_t kMaxFile = ZOA_CONFIG_MAX_ENCODED + kHeaderSize + kMacSize;

// Used only when neither ZOA_SetDck nor NORVALE_CONFIG_KEY gives a key: it still tells a damaged
// file from a good one, but only a private key keeps others from forging a file.
constexpr const char* kDefaultKey = "norvale-config-store-default-key-1";

void PutLe(uint8_t* p, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

uint64_t GetLe(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    // Starts at the highest byte: 2C 01 00 00 gives 0, 0, 1 and then 256 + 44 = 300.
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

bool ComputeMac(const char* key, const uint8_t* data, size_t size, uint8_t (&mac)[kMacSize]) {
    unsigned int length = 0;
    return HMAC(EVP_sha256(), key, static_cast<int>(std::strlen(key)), data, size, mac, &length) &&
           length == kMacSize;
}

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    int Close() {
        int rc = m_fd >= 0 ? ::close(m_fd) : 0;
        m_fd = -1;
        return rc;
    }

private:
    int m_fd;
};

bool WriteFully(int fd, const uint8_t* p, size_t left) {
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped; a call
        // interrupted by a signal is repeated.
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool ReadFully(int fd, uint8_t* p, size_t left) {
    while (left > 0) {
        ssize_t n = ::read(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        // 0 means the file ended before the size Load got from fstat, so the buffer is not full
        // and the read fails.
        if (n <= 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Creates the missing directories of a path, each 0700.
bool MakeDirectories(const std::string& dir) {
    struct stat st;
    if (dir.empty() || ::stat(dir.c_str(), &st) == 0) return true;
    size_t slash = dir.find_last_of('/');
    // Parents come first: for a/b/c with only a present, the recursion stops at a, then mkdir
    // makes a/b and after it a/b/c. A slash at position 0 is the root and needs no call.
    if (slash != std::string::npos && slash > 0 && !MakeDirectories(dir.substr(0, slash))) return false;
    // EEXIST counts as success because another process may have made the directory since the stat.
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// The temporary file beside the target; removed unless Commit succeeded.
class TempFile {
public:
    TempFile(const std::string& dir, const std::string& base) {
        // The file sits in the target's directory because rename works only within one file
        // system. mkostemp writes the chosen characters over the X's in m_path.
        m_path = dir + "/." + base + ".tmp-XXXXXX";
        m_fd = ::mkostemp(m_path.data(), O_CLOEXEC);
        if (m_fd < 0) m_path.clear();
    }
    ~TempFile() {
        if (m_fd >= 0) ::close(m_fd);
        if (!m_path.empty()) ::unlink(m_path.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // Writes, flushes and closes; false on any failure.
    bool WriteAndClose(const std::vector<uint8_t>& bytes) {
        // The flush has to come before RenameTo, or a crash could leave the target's name on a
        // file whose content never reached the disk. The file must be open, which Save checks with
        // IsOpen.
        bool ok =
            ::fchmod(m_fd, 0600) == 0 && WriteFully(m_fd, bytes.data(), bytes.size()) && ::fsync(m_fd) == 0;
        // Closed after a failure too, and the result counts because some file systems report write
        // errors only here.
        int rc = ::close(m_fd);
        m_fd = -1;
        return ok && rc == 0;
    }
    bool RenameTo(const std::string& target) {
        if (::rename(m_path.c_str(), target.c_str()) != 0) return false;
        // The temporary name is gone now, so the destructor must not unlink it.
        m_path.clear();
        return true;
    }

private:
    std::string m_path;
    int m_fd = -1;
};

// Returns 0 so that callers can pass it on as their own failure; error may be null. Save and Load
// do not write *error when they succeed.
int SetError(uint32_t* error, uint32_t code) {
    if (error) *error = code;
    return 0;
}

// --- the key text setting ---

struct KeySetting {
    // Guards texts and the changes of current; ZOA_GetDck reads current without it, which is why
    // current is atomic.
    std::mutex lock;
    // Every text ever set stays here, so a pointer handed out never dangles.
    std::forward_list<std::string> texts;
    std::atomic<const char*> current{nullptr};
    const char* fallback = nullptr;

    KeySetting() {
        // The environment is read once, when Keys is first called, so a later change has no
        // effect. An empty variable counts as unset.
        const char* env = std::getenv("NORVALE_CONFIG_KEY");
        fallback = texts.emplace_front(env && *env ? env : kDefaultKey).c_str();
        current = fallback;
    }
};

KeySetting& Keys() {
    static KeySetting keys;
    return keys;
}

} // namespace norv::keyedstore

const char* ZOA_GetDck() {
    return norv::keyedstore::Keys().current.load();
}

void ZOA_SetDck(const char* keyText) {
    norv::keyedstore::KeySetting& keys = norv::keyedstore::Keys();
    std::lock_guard<std::mutex> guard(keys.lock);
    if (!keyText || !*keyText) {
        keys.current = keys.fallback;
        return;
    }
    // Reusing an equal text keeps the list from growing: setting A, B and A again adds at most two
    // entries. A forward_list does not move its nodes, so the c_str pointers hold when more are
    // added.
    for (const std::string& text : keys.texts) {
        if (text == keyText) {
            keys.current = text.c_str();
            return;
        }
    }
    keys.current = keys.texts.emplace_front(keyText).c_str();
}

int ZOA_ConfigObj::Save(const char* path, const char* keyText, uint32_t* error) const {
    if (!path || !*path || !keyText || !*keyText)
        return norv::keyedstore::SetError(error, ZOA_ERR_CONFIG_ARGUMENT);
    std::string target(path);
    size_t slash = target.find_last_of('/');
    // "store.cfg" is split into "." and "store.cfg", "/store.cfg" into "/" and "store.cfg". A path
    // ending in a slash leaves base empty and is refused below.
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty() || base == "." || base == "..")
        return norv::keyedstore::SetError(error, ZOA_ERR_CONFIG_ARGUMENT);

    std::vector<uint8_t> file(norv::keyedstore::kHeaderSize);
    // Serialize replaces its buffer's content, so it cannot append behind the header. The whole
    // file is built in memory first, and a failure up to the MAC leaves the disk untouched.
    std::vector<uint8_t> payload;
    if (!Serialize(payload)) return norv::keyedstore::SetError(error, ZOA_ERR_CONFIG_TOO_LARGE);
    std::memcpy(file.data(), norv::keyedstore::kMagic, sizeof norv::keyedstore::kMagic);
    norv::keyedstore::PutLe(&file[8], norv::keyedstore::kVersion, 4);
    norv::keyedstore::PutLe(&file[12], 0, 4);
    norv::keyedstore::PutLe(&file[16], payload.size(), 8);
    file.insert(file.end(), payload.begin(), payload.end());
    uint8_t mac[norv::keyedstore::kMacSize];
    if (!norv::keyedstore::ComputeMac(keyText, file.data(), file.size(), mac)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ConfigObj::Save: cannot compute the file's MAC - %s", path);
        return norv::keyedstore::SetError(error, ZOA_ERR_FILE_OPERATION);
    }
    file.insert(file.end(), mac, mac + norv::keyedstore::kMacSize);

    if (!norv::keyedstore::MakeDirectories(dir)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ConfigObj::Save: cannot create directory (%s) - %s",
                   std::strerror(errno), dir.c_str());
        return norv::keyedstore::SetError(error, ZOA_ERR_FILE_OPERATION);
    }
    // From here an early return lets temp remove its file, and the old target stays as it was
    // until the rename.
    norv::keyedstore::TempFile temp(dir, base);
    if (!temp.IsOpen()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ConfigObj::Save: cannot create a temporary file (%s) in %s",
                   std::strerror(errno), dir.c_str());
        return norv::keyedstore::SetError(error, ZOA_ERR_FILE_OPERATION);
    }
    if (!temp.WriteAndClose(file)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ConfigObj::Save: cannot write (%s) - %s", std::strerror(errno),
                   path);
        return norv::keyedstore::SetError(error, ZOA_ERR_FILE_IO);
    }
    if (!temp.RenameTo(target)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ConfigObj::Save: cannot replace (%s) - %s", std::strerror(errno),
                   path);
        return norv::keyedstore::SetError(error, ZOA_ERR_FILE_OPERATION);
    }
    // The rename is durable only once the directory is flushed too.
    norv::keyedstore::Descriptor dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // This is only a warning because the new file is already in place under its name.
    if (dirFd.Get() < 0 || ::fsync(dirFd.Get()) != 0)
        ZOA_REPORT(ZOA_LEVEL_WARNING, "ZOA_ConfigObj::Save: cannot flush directory (%s) - %s",
                   std::strerror(errno), dir.c_str());
    return 1;
}

int ZOA_ConfigObj::Load(const char* path, const char* keyText, uint32_t* error) {
    if (!path || !*path || !keyText || !*keyText)
        return norv::keyedstore::SetError(error, ZOA_ERR_CONFIG_ARGUMENT);
    norv::keyedstore::Descriptor fd(::open(path, O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        // ENOTDIR means that a part of the path is not a directory, so the file cannot exist
        // either.
        if (errno == ENOENT || errno == ENOTDIR)
            return norv::keyedstore::SetError(error, ZOA_ERR_CONFIG_NOT_FOUND);
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ConfigObj::Load: cannot open (%s) - %s", std::strerror(errno), path);
        return norv::keyedstore::SetError(error, ZOA_ERR_FILE_OPERATION);
    }
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ConfigObj::Load: not a regular file - %s", path);
        return norv::keyedstore::SetError(error, ZOA_ERR_FILE_OPERATION);
    }
    uint64_t size = static_cast<uint64_t>(st.st_size);
    // The lower bound of 56 bytes keeps the header reads and the subtractions below in range; the
    // upper one limits the allocation that follows.
    if (size < norv::keyedstore::kHeaderSize + norv::keyedstore::kMacSize ||
        size > norv::keyedstore::kMaxFile) {
        ZOA_REPORT(ZOA_LEVEL_WARNING, "ZOA_ConfigObj::Load: damaged file (bad size %" PRIu64 ") - %s", size,
                   path);
        return norv::keyedstore::SetError(error, ZOA_ERR_CONFIG_CORRUPT);
    }
    std::vector<uint8_t> file(static_cast<size_t>(size));
    if (!norv::keyedstore::ReadFully(fd.Get(), file.data(), file.size())) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ConfigObj::Load: cannot read - %s", path);
        return norv::keyedstore::SetError(error, ZOA_ERR_FILE_IO);
    }

    // A file of 156 bytes has 124 signed bytes and so room for a payload of 100.
    size_t signedSize = file.size() - norv::keyedstore::kMacSize;
    uint8_t mac[norv::keyedstore::kMacSize];
    // The MAC is checked before version, flags and length are used. Another key cannot be told
    // from damage, so both end in ZOA_ERR_CONFIG_CORRUPT. CRYPTO_memcmp takes the same time
    // wherever the bytes differ.
    if (std::memcmp(file.data(), norv::keyedstore::kMagic, sizeof norv::keyedstore::kMagic) != 0 ||
        !norv::keyedstore::ComputeMac(keyText, file.data(), signedSize, mac) ||
        CRYPTO_memcmp(mac, file.data() + signedSize, norv::keyedstore::kMacSize) != 0) {
        ZOA_REPORT(ZOA_LEVEL_WARNING, "ZOA_ConfigObj::Load: damaged file or another key - %s", path);
        return norv::keyedstore::SetError(error, ZOA_ERR_CONFIG_CORRUPT);
    }
    uint64_t version = norv::keyedstore::GetLe(&file[8], 4), flags = norv::keyedstore::GetLe(&file[12], 4);
    // The MAC has matched, so these fields are as the writer left them; a version other than 1 or
    // a set flag means a format this code does not read.
    if (version != norv::keyedstore::kVersion || flags != 0) {
        ZOA_REPORT(ZOA_LEVEL_WARNING, "ZOA_ConfigObj::Load: written by a newer version (%" PRIu64 ") - %s",
                   version, path);
        return norv::keyedstore::SetError(error, ZOA_ERR_CONFIG_VERSION);
    }
    uint64_t payloadSize = norv::keyedstore::GetLe(&file[16], 8);
    // The stated length must fill the space between header and MAC exactly. It is tested first, so
    // Deserialize gets a size that lies inside the buffer. Deserialize is the only step that
    // changes the object, so the returns above leave it as it was.
    if (payloadSize != signedSize - norv::keyedstore::kHeaderSize ||
        !Deserialize(file.data() + norv::keyedstore::kHeaderSize, static_cast<size_t>(payloadSize))) {
        ZOA_REPORT(ZOA_LEVEL_WARNING, "ZOA_ConfigObj::Load: damaged content - %s", path);
        return norv::keyedstore::SetError(error, ZOA_ERR_CONFIG_CORRUPT);
    }
    return 1;
}
