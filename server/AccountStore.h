// The accounts that may log in to norvsrv, kept in a 0600 keyed-store file: name, id, permission
// bits and a salted scrypt verifier of the password. The password itself is kept only when login
// mode 2 was asked for (its proof needs it), enciphered under a key file of its own (0600).
// Thread-safe; every change is written at once, and a file changed by another process (norvsrv
// --add-user while the server runs) is read again before the next use.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace norv {

// What an account may do, by operation family; administrators hold every bit.
enum ServerPermission : uint32_t {
    kPermStatus = 0x01,   // status, server information, debug log
    kPermConfig = 0x02,   // configuration get/set/export/import
    kPermCommands = 0x04, // stored commands, tasks, results
    kPermReports = 0x08,  // reports and report views
    kPermUsers = 0x10,    // accounts (administrators)
    kPermControl = 0x20,  // server control, clearing the debug log
    kPermAdmin = 0xFFFFFFFFu,
};

struct Account {
    uint32_t id = 0;
    std::string name;
    uint32_t permissions = 0;
};

class AccountStore {
public:
    // keepSecrets: also keep the password (enciphered) for login mode 2.
    AccountStore(std::string path, std::string secretKeyPath, bool keepSecrets);

    // 0 with why set when the file exists but cannot be read.
    int Load(std::string* why);
    // Password checks that run at once (each takes 32 MiB); later ones wait for a turn.
    void SetCheckLimit(uint32_t checks) { m_checkLimit = checks ? checks : 1; }
    // Adds an account; 0 (why set) for an empty name or password, a name with control characters
    // or that is not UTF-8, a taken name or a write failure.
    int Add(const std::string& name, const std::string& password, uint32_t permissions, uint32_t* id,
            std::string* why);
    int Delete(const std::string& name);
    int DeleteAll();
    int Exists(const std::string& name);
    int Find(const std::string& name, Account* out);
    std::vector<Account> List();
    // Checks a password against the verifier (constant-time compare). 1 with the account. An
    // unknown name costs the same check, so the time of an answer does not tell which names exist.
    // Checks waiting for a turn go in the order of their priority (lower first; a source's earlier
    // failures), then of their arrival, so a guesser's queue does not hold up a fresh login.
    int Verify(const std::string& name, const std::string& password, Account* out, uint32_t priority = 0);
    // The kept password for a mode-2 proof; 0 when secrets are not kept.
    int Secret(const std::string& name, std::string* password);

private:
    struct Entry {
        Account account;
        std::string salt;     // hex
        std::string verifier; // hex
        std::string secret;   // hex of the enciphered password, or empty
    };
    int Save();
    int LoadLocked(std::string* why);
    void ReloadIfChanged();
    std::string Stamp() const;
    Entry* FindLocked(const std::string& name);
    std::string SecretKey();
    std::string CheckedVerifier(const std::string& password, const std::string& salt, uint32_t priority);

    std::string m_path;
    std::string m_secretKeyPath;
    bool m_keepSecrets;
    std::mutex m_lock;
    std::vector<Entry> m_entries;
    uint32_t m_nextId = 1;
    std::string m_stamp;

    std::mutex m_checkLock;
    std::condition_variable m_checkTurn;
    uint32_t m_checkLimit = 4;
    uint32_t m_checksRunning = 0;
    std::set<std::pair<uint32_t, uint64_t>> m_checksWaiting; // priority, arrival
    uint64_t m_nextArrival = 0;
};

} // namespace norv
