// Libraries a run seldom needs (share access, mail) are opened at their first use rather than
// linked: each brings dozens of its own, whose loading would slow every start of the program.
#pragma once

#include <dlfcn.h>

namespace norv {

// The function of that name in an opened library, as a pointer of the declared type; false (and
// null) when the library has none.
template <class F> bool BindSymbol(void* handle, const char* name, F* out) {
    *out = reinterpret_cast<F>(::dlsym(handle, name));
    return *out != nullptr;
}

} // namespace norv
