#include "zoa/net/ZOA_LogonUser.h"

#include "zoa/core/ZOA_System.h"

#include <cerrno>
#include <cstring>

int ZOA_LogonUser(const char* userName, const char* password, uint32_t flags, uint32_t* error) {
    (void)password;
    (void)flags;
    char self[260] = {};
    if (userName && *userName && ZOA_GetUserName(self, sizeof self) && std::strcmp(self, userName) == 0) {
        if (error) *error = 0;
        return 1;
    }
    if (error) *error = EACCES;
    return 0;
}
