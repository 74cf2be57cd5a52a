// The local logon check of login mode 0. This build carries no PAM: it accepts the user this
// process already runs as (the system authenticated that user when the process started) and
// refuses every other name with EACCES, without reading the password.
#pragma once

#include <cstdint>

// 1 when the user may log on; 0 with an errno value in *error otherwise.
int ZOA_LogonUser(const char* userName, const char* password, uint32_t flags, uint32_t* error);
