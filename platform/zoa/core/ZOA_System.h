// Process start-up and facts about the machine: processors, host and user names, memory, errors.
#pragma once

#include <cstddef>
#include <cstdint>

// Sets up the process for the platform; call it first in main. Safe to call again (later calls
// change nothing). Flags select parts, 0xFFFFFFFF all; every part is set up whatever the flags
// today. Ignores SIGPIPE (a peer that goes away gives EPIPE on the write, not the end of the
// process) and reads the time zone; the umask and the C library's locale are left alone.
// Nonzero on success.
int ZOA_InitSystem(uint32_t flags);

// Sleeps for the milliseconds given (ZOA_INFINITE sleeps that many milliseconds, about 50 days).
void ZOA_Sleep(uint32_t milliseconds);

// Processors this process may run on (its CPU affinity), at least 1.
uint32_t ZOA_GetCpuCount();
uint32_t ZOA_GetProcId();

// This computer's host name; 0 when it cannot be had or does not fit.
int ZOA_GetHostName(char* text, size_t capacity);
// The login name of the process's effective user; 0 when unknown or it does not fit.
int ZOA_GetUserName(char* text, size_t capacity);

// Total and available physical memory in bytes (available: what new work can use without
// swapping, MemAvailable). 1 on success; 0 with an errno value in *error otherwise.
int ZOA_GetMemoryStatus(uint64_t* total, uint64_t* available, uint32_t* error);

// Text of an error code into text[capacity] (260 by convention): platform codes from 100000 up
// (ZOA_ERR_...), errno values below. Thread-safe. Returns 1 for a known code, 0 for an unknown
// one, which reads "Unknown error (<code>)".
int ZOA_GetErrorDescr(uint32_t code, char* text, size_t capacity);

// Copies source into target[capacity] with every "%NAME%" replaced by the value of the environment
// variable NAME; a name that is not set, and a '%' without a closing one, stay as written. The
// bytes written with the terminator; 0 (target "") when the result does not fit.
uint32_t ZOA_ExpandEnvStrings(const char* source, char* target, size_t capacity);

// Read-everything rights for a scan: raises (enable 1) or drops (0) CAP_DAC_READ_SEARCH in the
// effective set of the calling thread, when the process is permitted it. 1 on success; 0 with an
// errno value in *error (EPERM when the capability is not permitted).
int ZOA_EnableBackupPermissions(int enable, uint32_t* error);
