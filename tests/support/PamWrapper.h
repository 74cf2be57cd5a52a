// Running a program under pam_wrapper: PAM reads its "norvale" service from a private directory,
// where pam_matrix checks names and passwords against a file of test accounts, so no account of
// the machine is involved. The wrapper must be preloaded when the program starts.
#pragma once

#include "support/TestSupport.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace norv::test {

// The directory holding libpam_wrapper.so and pam_wrapper/pam_matrix.so; "" when not installed.
inline std::string PamWrapperLibDir() {
    for (const char* dir :
         {"/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib64", "/usr/lib"})
        if (FileExists(std::string(dir) + "/libpam_wrapper.so") &&
            FileExists(std::string(dir) + "/pam_wrapper/pam_matrix.so"))
            return dir;
    return "";
}

// "NAME=value" words for a program's environment: the wrapper preloaded, the service "norvale"
// in dir, and the accounts ("user:password:service" lines) in a file there. Empty when the
// wrapper is not installed.
inline std::vector<std::string> PamWrapperEnv(const TempDir& dir, const std::string& accounts) {
    const std::string libDir = PamWrapperLibDir();
    if (libDir.empty()) return {};
    const std::string matrix = libDir + "/pam_wrapper/pam_matrix.so", passdb = dir / "pam-accounts";
    WriteFile(passdb, accounts);
    WriteFile(dir / "pam-services/norvale", "auth required " + matrix + " passdb=" + passdb +
                                                "\naccount required " + matrix + " passdb=" + passdb + "\n");
    // A sanitizer runtime wants to come first among the preloaded libraries and refuses deep
    // binding; some releases of the wrapper read the switch under uid_wrapper's name.
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {"LD_PRELOAD=" + libDir + "/libpam_wrapper.so",
            "PAM_WRAPPER=1",
            "PAM_WRAPPER_DISABLE_DEEPBIND=1",
            "UID_WRAPPER_DISABLE_DEEPBIND=1",
            "PAM_WRAPPER_SERVICE_DIR=" + dir / "pam-services",
            "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":verify_asan_link_order=0"};
}

} // namespace norv::test
