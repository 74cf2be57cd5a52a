/*
 * Frees the old text, then stores a copy of exactly strlen + 1 bytes.
 */
#include "zoa/core/HeapText.h"

#include <cstdlib>
#include <cstring>

namespace norv {

bool SetHeapText(char** field, const char* text, size_t* bytes) {
    // Freed before the copy is made, so text must not point into it.
    std::free(*field);
    *field = nullptr;
    if (!text || !*text) return true;
    const size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(std::malloc(size));
    if (!copy) {
        if (bytes) *bytes = size;
        return false;
    }
    std::memcpy(copy, text, size);
    *field = copy;
    return true;
}

} // namespace norv
