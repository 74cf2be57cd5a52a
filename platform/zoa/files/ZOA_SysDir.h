// Where things live: the user's directory, the product's configuration, data, report and log
// directories, system directories and the process's private temporary directory.
//
// Layout (XDG base directories; NORVALE_HOME, when set, replaces all three roots):
//   configuration  $XDG_CONFIG_HOME/norvale          (~/.config/norvale)        $NORVALE_HOME/config
//   data           $XDG_DATA_HOME/norvale            (~/.local/share/norvale)   $NORVALE_HOME/data
//   reports        <data>/reports                                                $NORVALE_HOME/data/reports
//   logs (state)   $XDG_STATE_HOME/norvale           (~/.local/state/norvale)   $NORVALE_HOME/state
// An XDG variable that is unset, empty or not absolute falls back to its default under $HOME
// (or the home directory of the user's account when HOME is unset); a NORVALE_HOME that is not
// absolute makes the getters fail rather than depend on the working directory. The product
// directories are created when asked for, missing parents included, with mode 0700; existing
// directories keep their mode. Each getter fills text[capacity] and returns 1, or 0 (text "") when the
// directory cannot be had, created or does not fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Kinds of ZOA_GetSysDirectory. Kind 0 holds the operating system's own files, where touching a
// duplicate is dangerous; kinds 11-14 are the kernel's and the runtime's file systems, which a
// search skips by default.
inline constexpr uint32_t ZOA_SYSDIR_SYSTEM = 0; // /usr
inline constexpr uint32_t ZOA_SYSDIR_PROC = 11;  // /proc
inline constexpr uint32_t ZOA_SYSDIR_SYS = 12;   // /sys
inline constexpr uint32_t ZOA_SYSDIR_DEV = 13;   // /dev
inline constexpr uint32_t ZOA_SYSDIR_RUN = 14;   // /run

// A system directory by kind; flags are reserved (pass 0). 0 for an unknown kind or a directory
// that does not exist on this machine.
int ZOA_GetSysDirectory(uint32_t kind, uint32_t flags, char* text, size_t capacity);
// The root of the file system holding the system: "/".
int ZOA_GetSystemDisk(char* text, size_t capacity);
// The user's own directory (HOME, else the account's home directory); it must exist.
int ZOA_GetUserDir(char* text, size_t capacity);

int ZOA_GetUserAppConfDir(char* text, size_t capacity);
int ZOA_GetUserAppDataDir(char* text, size_t capacity);
int ZOA_GetReportsDir(char* text, size_t capacity);
int ZOA_GetLogDir(char* text, size_t capacity);

// The process's private temporary directory: made with mkdtemp (mode 0700) under $TMPDIR (when
// absolute) or /tmp on first use and removed with its content when the process exits normally.
// With create 0 it is only given when it already exists. Files in it still go through O_EXCL.
int ZOA_GetTempDir(char* text, size_t capacity, int create);

namespace norv {

// Makes a fresh private directory "<temp root>/<prefix>XXXXXX" (mode 0700); "" on failure.
// The caller owns it.
std::string MakePrivateTempDir(const std::string& prefix);
// Creates a directory and its missing parents with the mode given; true when it exists as a
// directory afterwards (a symbolic link to a directory counts).
bool MakeDirectories(const std::string& path, unsigned mode);

} // namespace norv
