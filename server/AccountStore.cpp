/*
 * Keeps login accounts in memory and mirrors them to one keyed file, which is written whole at
 * each change. Calls that look up or change accounts take m_lock and first compare the file's
 * stamp with the last one seen, so another process's change is read in before the entries are
 * used. Passwords become scrypt verifiers under a second lock, m_checkLock, which hands out a
 * limited number of turns. Where both locks are held, m_lock is taken first.
 */
#include "server/AccountStore.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/text/Utf8.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norv {
namespace {

// scrypt cost: 2^15 rounds with r 8 (32 MiB of memory per check).
constexpr uint64_t kScryptN = 1u << 15;
// scrypt needs about 128 * N * r bytes: 128 * 32768 * 8 is 32 MiB. The account file does not
// record the cost, so verifiers stored under other values stop matching.
constexpr uint64_t kScryptR = 8;
constexpr uint64_t kScryptP = 1;
// The store's own fixed key text: the file's integrity mark, not its secrecy (0600 does that).
constexpr const char* kStoreKey = "norvsrv-accounts";

std::string Hex(const uint8_t* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        // The high four bits come first: 0x4f gives "4f". Secret relies on this order when it
        // reads the pairs back.
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

// The salt goes in as its hex text, not as the bytes behind it, and stored verifiers depend on
// that. The 64 MiB limit leaves room for the working buffers scrypt needs beyond its 32 MiB. An
// empty result means the derivation failed.
std::string Verifier(const std::string& password, const std::string& saltHex) {
    uint8_t key[32];
    if (EVP_PBE_scrypt(password.data(), password.size(), reinterpret_cast<const uint8_t*>(saltHex.data()),
                       saltHex.size(), kScryptN, kScryptR, kScryptP, 64 * 1024 * 1024, key, sizeof key) != 1)
        return "";
    return Hex(key, sizeof key);
}

} // namespace

AccountStore::AccountStore(std::string path, std::string secretKeyPath, bool keepSecrets)
    : m_path(std::move(path)), m_secretKeyPath(std::move(secretKeyPath)), m_keepSecrets(keepSecrets) {}

int AccountStore::Load(std::string* why) {
    std::lock_guard<std::mutex> lock(m_lock);
    return LoadLocked(why);
}

// Inode, size and modification time make the mark, as in "812:640:1700000000.25". The inode shows
// a file replaced by another, the rest a file rewritten in place. A missing file gives an empty
// stamp.
std::string AccountStore::Stamp() const {
    struct stat st {};
    if (stat(m_path.c_str(), &st) != 0) return "";
    return std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

void AccountStore::ReloadIfChanged() {
    if (Stamp() != m_stamp) LoadLocked(nullptr);
}

// The caller holds m_lock. The stamp is taken before the read: if another process writes in
// between, the next comparison differs and the file is read again.
int AccountStore::LoadLocked(std::string* why) {
    m_stamp = Stamp();
    ZOA_ConfigObj root("Accounts");
    uint32_t error = 0;
    if (!root.Load(m_path.c_str(), kStoreKey, &error)) {
        // A missing file is no error, so a first start without accounts succeeds.
        if (error == ZOA_ERR_CONFIG_NOT_FOUND) return 1;
        if (why) *why = "cannot read the account file " + m_path;
        return 0;
    }
    // The entries are dropped only once the file has been read, so a failed read leaves the
    // earlier ones in place.
    m_entries.clear();
    root.GetField("NextId", &m_nextId);
    for (ZOA_Field* f = root.GetHead(); f; f = f->GetNext()) {
        if (!f->IsObject()) continue;
        auto* o = static_cast<ZOA_ConfigObj*>(f);
        Entry e;
        char text[260] = {};
        if (!o->GetField("Name", text, sizeof text)) continue;
        e.account.name = text;
        o->GetField("Id", &e.account.id);
        o->GetField("Permissions", &e.account.permissions);
        if (o->GetField("Salt", text, sizeof text)) e.salt = text;
        if (o->GetField("Verifier", text, sizeof text)) e.verifier = text;
        char secret[4096] = {};
        // A store opened without keepSecrets leaves the secret empty, and its next Save then
        // writes none.
        if (m_keepSecrets && o->GetField("Secret", secret, sizeof secret)) e.secret = secret;
        m_entries.push_back(std::move(e));
    }
    return 1;
}

int AccountStore::Save() {
    ZOA_ConfigObj root("Accounts");
    root.AddField("NextId", m_nextId);
    for (const Entry& e : m_entries) {
        ZOA_ConfigObj* o = root.AddConfigObj("Account");
        if (!o) return 0;
        o->AddField("Name", e.account.name.c_str());
        o->AddField("Id", e.account.id);
        o->AddField("Permissions", e.account.permissions);
        o->AddField("Salt", e.salt.c_str());
        o->AddField("Verifier", e.verifier.c_str());
        if (!e.secret.empty()) o->AddField("Secret", e.secret.c_str());
    }
    uint32_t error = 0;
    int ok = root.Save(m_path.c_str(), kStoreKey, &error);
    // The new stamp is remembered so that the store's own write does not cause a reload.
    m_stamp = Stamp();
    return ok;
}

// The caller holds m_lock. The pointer leads into m_entries, so it is good only until the lock is
// released or the entries change.
AccountStore::Entry* AccountStore::FindLocked(const std::string& name) {
    ReloadIfChanged();
    for (Entry& e : m_entries)
        if (e.account.name == name) return &e;
    return nullptr;
}

std::string AccountStore::SecretKey() {
    // A random key made once, in a 0600 file beside the accounts.
    int fd = ::open(m_secretKeyPath.c_str(), O_RDONLY | O_CLOEXEC);
    char text[65] = {};
    if (fd >= 0) {
        ssize_t n = ::read(fd, text, 64);
        ::close(fd);
        // 32 random bytes make 64 hex characters; the 65th byte of the buffer stays zero and ends
        // the text. A shorter file is not accepted as a key.
        if (n == 64) return text;
    }
    uint8_t raw[32];
    if (RAND_bytes(raw, sizeof raw) != 1) return "";
    std::string key = Hex(raw, sizeof raw);
    fd = ::open(m_secretKeyPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return "";
    bool ok = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    ::close(fd);
    return ok ? key : "";
}

int AccountStore::Add(const std::string& name, const std::string& password, uint32_t permissions,
                      uint32_t* id, std::string* why) {
    // 259 characters and the closing zero just fill the 260-byte buffers that LoadLocked and
    // Secret read into.
    if (name.empty() || name.size() > 259 || password.empty() || password.size() > 259) {
        if (why) *why = "a user name and a password (at most 259 characters each) are needed";
        return 0;
    }
    if (!IsPrintableName(name)) {
        if (why) *why = "a user name must be valid UTF-8 without control characters";
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    if (FindLocked(name)) {
        if (why) *why = "the user name is already in use";
        return 0;
    }
    uint8_t raw[16];
    if (RAND_bytes(raw, sizeof raw) != 1) return 0;
    Entry e;
    e.account = {m_nextId, name, permissions};
    e.salt = Hex(raw, sizeof raw);
    // m_lock stays held while this waits for its turn. CheckedVerifier takes only m_checkLock, and
    // it must not come to need m_lock, or the two would block each other.
    e.verifier = CheckedVerifier(password, e.salt, 0);
    if (e.verifier.empty()) {
        if (why) *why = "the password verifier cannot be computed";
        return 0;
    }
    if (m_keepSecrets) {
        ZOA_ConfigObj secret("Secret");
        secret.AddField("Password", password.c_str());
        std::string key = SecretKey();
        std::vector<uint8_t> bytes;
        // Secret undoes these steps in reverse: hex to bytes, Deserialize, Decrypt, then the
        // Password field.
        if (key.empty() || !secret.Encrypt(key.c_str(), 0, nullptr) || !secret.Serialize(bytes)) return 0;
        e.secret = Hex(bytes.data(), bytes.size());
    }
    m_entries.push_back(e);
    ++m_nextId;
    if (!Save()) {
        // Memory must match the file again after a failed write. The id counter is not set back,
        // so that number is skipped.
        m_entries.pop_back();
        if (why) *why = "cannot write the account file " + m_path;
        return 0;
    }
    if (id) *id = e.account.id;
    return 1;
}

int AccountStore::Delete(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_lock);
    ReloadIfChanged();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->account.name == name) {
            m_entries.erase(it);
            return Save();
        }
    }
    return 0;
}

int AccountStore::DeleteAll() {
    std::lock_guard<std::mutex> lock(m_lock);
    // The reload also takes over a NextId that another process has advanced. The counter is not
    // reset with the entries, so deleted accounts' ids are not given out again.
    ReloadIfChanged();
    m_entries.clear();
    return Save();
}

int AccountStore::Exists(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_lock);
    return FindLocked(name) ? 1 : 0;
}

int AccountStore::Find(const std::string& name, Account* out) {
    std::lock_guard<std::mutex> lock(m_lock);
    Entry* e = FindLocked(name);
    if (e && out) *out = e->account;
    return e ? 1 : 0;
}

std::vector<Account> AccountStore::List() {
    std::lock_guard<std::mutex> lock(m_lock);
    ReloadIfChanged();
    std::vector<Account> out;
    for (const Entry& e : m_entries)
        out.push_back(e.account);
    return out;
}

// Waits for a turn, then computes the verifier with no m_checkLock held, so that up to
// m_checkLimit checks run side by side.
std::string AccountStore::CheckedVerifier(const std::string& password, const std::string& salt,
                                          uint32_t priority) {
    {
        std::unique_lock<std::mutex> lock(m_checkLock);
        // The arrival number makes each pair unique and breaks ties. With (3, 9) and (0, 12)
        // waiting, (0, 12) goes first although it came later.
        const std::pair<uint32_t, uint64_t> me{priority, m_nextArrival++};
        m_checksWaiting.insert(me);
        // A turn needs both a free place and the front of the line. Waking all waiters matters
        // here: a single wake-up could reach one that is not in front and would only sleep again.
        m_checkTurn.wait(lock,
                         [&] { return m_checksRunning < m_checkLimit && *m_checksWaiting.begin() == me; });
        m_checksWaiting.erase(me);
        ++m_checksRunning;
    }
    // The next in line may have a turn too.
    m_checkTurn.notify_all();
    std::string verifier = Verifier(password, salt);
    {
        std::lock_guard<std::mutex> lock(m_checkLock);
        --m_checksRunning;
    }
    m_checkTurn.notify_all();
    return verifier;
}

int AccountStore::Verify(const std::string& name, const std::string& password, Account* out,
                         uint32_t priority) {
    // Stands in for the salt and verifier of a name that does not exist.
    static const std::string kNoSalt(32, '0');
    static const std::string kNoVerifier(64, '0');
    std::string salt = kNoSalt, verifier = kNoVerifier;
    Account found;
    bool known = false;
    {
        // Salt, verifier and account are copied out, since the slow check runs without m_lock and
        // the entry may move or vanish meanwhile.
        std::lock_guard<std::mutex> lock(m_lock);
        if (Entry* e = FindLocked(name)) {
            salt = e->salt;
            verifier = e->verifier;
            found = e->account;
            known = true;
        }
    }
    std::string computed = CheckedVerifier(password, salt, priority);
    // The sizes must agree before the compare, which reads the same length from both sides. A
    // failed derivation is empty and never matches.
    int ok = known && !computed.empty() && computed.size() == verifier.size() &&
             CRYPTO_memcmp(computed.data(), verifier.data(), verifier.size()) == 0;
    if (ok && out) *out = found;
    return ok;
}

int AccountStore::Secret(const std::string& name, std::string* password) {
    std::string hex;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        Entry* e = FindLocked(name);
        if (!e || e->secret.empty()) return 0;
        hex = e->secret;
    }
    std::vector<uint8_t> bytes;
    // Each pair of hex digits is one byte: "4f" becomes 79.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    ZOA_ConfigObj secret("Secret");
    char text[260] = {};
    std::string key = SecretKey();
    if (key.empty() || !secret.Deserialize(bytes.data(), bytes.size()) ||
        !secret.Decrypt(key.c_str(), 0, nullptr) || !secret.GetField("Password", text, sizeof text))
        return 0;
    *password = text;
    return 1;
}

} // namespace norv
