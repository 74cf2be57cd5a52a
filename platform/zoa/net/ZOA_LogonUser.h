// The local logon check of login mode 0: the name and password go to PAM under the service
// "norvale" (/etc/pam.d/norvale; without that file PAM applies its "other" service), which runs
// its auth and account stacks. No proof crosses to the server in that mode, so this check only
// spares an exchange for a pair this computer refuses; the server still identifies the user itself.
#pragma once

#include <cstdint>

// 1 when PAM authenticates the user and admits the account; 0 otherwise with an errno value in
// *error: EINVAL for a missing or empty name or password (an empty password is never accepted,
// whatever a "nullok" module would say), EACCES for a refused name or password, EPERM for an
// account PAM does not admit (expired, locked, not allowed for the service), EIO when PAM itself
// fails. flags are reserved (0).
int ZOA_LogonUser(const char* userName, const char* password, uint32_t flags, uint32_t* error);
