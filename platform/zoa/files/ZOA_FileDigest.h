// Whole-file digests through the platform's file objects (local files and shares alike).
#pragma once

#include "zoa/core/ZOA_Types.h"

#include <cstddef>

// The SHA-256 of the file's content as 64 lower-case hex digits into text (capacity at least 65).
// 1, or 0 with an errno value (or a platform code) in *error.
int ZOA_CalcFileSHA256(const char* path, uint32_t* error, char* text, size_t capacity);
