// Libraries a run seldom needs (share access, mail, PDF, host browsing, logon) are opened at their
// first use rather than linked: each brings dozens of its own, whose loading would slow every start
// of the program.
#pragma once

#include "zoa/core/ZOA_Report.h"

#include <dlfcn.h>

namespace norv {

// The function of that name in an opened library (or RTLD_DEFAULT: the process's global scope), as
// a pointer of the declared type; false (and null) when there is none.
template <class F> bool BindSymbol(void* handle, const char* name, F* out) {
    *out = reinterpret_cast<F>(::dlsym(handle, name));
    return *out != nullptr;
}

// Opens soname and fills the one Api of its kind with bind(handle, api); null, with the reason
// reported under what's name, when either fails. Meant for a function-local static, so that it runs
// once; the library stays loaded for the process's life.
template <class Api, class Bind>
const Api* LoadSharedApi(const char* soname, const char* what, Bind bind, int flags = RTLD_NOW | RTLD_LOCAL) {
    void* handle = ::dlopen(soname, flags);
    if (!handle) {
        const char* reason = ::dlerror();
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot load %s: %s", what, reason ? reason : "unknown error");
        return nullptr;
    }
    static Api api;
    if (!bind(handle, api)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot load %s: a function is missing or cannot be set up", what);
        ::dlclose(handle);
        return nullptr;
    }
    return &api;
}

} // namespace norv
