// Temporary files beside their target: written under a fresh hidden name in the target's own
// directory (so the final rename stays on one file system) and renamed over the target only once
// they are complete. A failed write therefore never leaves a half file at the target's name.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace norv {

// An unpredictable name ".norv-<16 hex digits>.tmp" in the directory of target. The caller
// creates it exclusively (O_EXCL) and tries a new name when it is taken.
std::string TempPathBeside(std::string_view target);

// Flushes temp to disk, renames it to target and flushes the directory. With replace an existing
// target is replaced atomically; without it an existing target makes the commit fail with EEXIST.
// 0 or an errno value; temp is left in place on failure (the caller removes it).
int CommitTempBeside(const std::string& temp, const std::string& target, bool replace);

// Makes target only where no file of that name is: write fills a fresh temporary name beside it
// (false when it failed and said why), which then takes the target's name without replacing
// anything. 0, EEXIST when a file (or link) of that name is there before or after the write, EIO
// when write failed, or another errno value; the temporary file is gone either way.
int WriteBesideNoReplace(const std::string& target,
                         const std::function<bool(const std::string& temp)>& write);

} // namespace norv
