// The share credentials of norvsrv: the accounts of the configured shares and connected network
// drives, handed to the share back-end of the process. A password lives in the user configuration
// and in that back-end only; no log line, reply or path ever carries one.
#pragma once

class ZOA_DupConfigUser;
class ZOA_NetShareList;

namespace norv {

class ShareAccess {
public:
    // Replaces the process's share credentials with those of the configuration.
    static void Apply(ZOA_DupConfigUser* config);
    // Blanks every password of a share list that leaves the server.
    static void StripPasswords(ZOA_NetShareList* list);
    // A share list from a client keeps the stored password of a share whose account is unchanged
    // and that came without one (lists sent out carry none).
    static void KeepStoredPasswords(ZOA_NetShareList* incoming, ZOA_NetShareList* stored);
};

} // namespace norv
