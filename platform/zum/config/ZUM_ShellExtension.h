// The file managers' "Find Duplicates ..." entry: a per-user desktop action (the file-manager
// actions form, $XDG_DATA_HOME/file-manager/actions/<product>-<name>.desktop) that runs the program
// with "-shell" on the chosen directory. Registering writes the file (0644, atomically); removing
// deletes it. Nothing outside the user's data directory is touched.
#pragma once

#include <cstdint>
#include <string>

// Error codes: the directory or file may not be written or removed; nothing is registered.
inline constexpr uint32_t ZUM_ERR_SHELL_PERMISSION = 100109;
inline constexpr uint32_t ZUM_ERR_SHELL_NOT_REGISTERED = 100113;
inline constexpr uint32_t ZUM_ERR_SHELL_FAILED = 100110;

// Writes the action for the product's program (found under rootDir/bin, else the running program).
// 1, or 0 with *error set (may be null).
int ZUM_RegisterShellExtension(uint32_t productType, const char* rootDir, const char* menuText,
                               const char* name, uint32_t* error);
// Removes the product's action. 1, or 0 with *error (ZUM_ERR_SHELL_NOT_REGISTERED when there is
// none).
int ZUM_UnregisterShellExtension(uint32_t productType, uint32_t* error);

namespace norv {
// Where the product's action lives; "" when the user's data directory cannot be had.
std::string ShellExtensionPath(uint32_t productType);
} // namespace norv
