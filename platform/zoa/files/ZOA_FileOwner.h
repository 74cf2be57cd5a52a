// Owner and group names of files. Names come from the passwd and group databases (getpwuid_r,
// getgrgid_r) and are cached per id for the life of the process, also when an id has no entry,
// so a scan of millions of files asks the databases once per owner.
//
// An id without an entry has no name: the lookups fail and callers count such files for
// "Unknown"; the numeric id is never passed off as a name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The user name of the owner of the entry at path (a symbolic link's own owner; it is not
// followed) into name[capacity]. 1 on success; 0 with an errno value, ZOA_ERR_UNKNOWN_OWNER (the
// id has no account) or ERANGE (the name does not fit) in *error. error may be null.
int ZOA_GetFileUser(const char* path, char* name, size_t capacity, uint32_t* error);
// The same for the entry's group.
int ZOA_GetFileGroup(const char* path, char* name, size_t capacity, uint32_t* error);
// Owner and group with their domain. Accounts on Linux belong to the machine, so the domain is
// this computer's host name.
int ZOA_GetFileUserEx(const char* path, char* name, char* domain, size_t capacity, uint32_t* error);
int ZOA_GetFileGroupEx(const char* path, char* name, char* domain, size_t capacity, uint32_t* error);

namespace norv {

// The cached names; "" when the id has no entry. Thread-safe.
std::string UserNameOfUid(uint32_t uid);
std::string GroupNameOfGid(uint32_t gid);

} // namespace norv
