// The SHA-256 signature of a byte string as lower-case hex text (64 characters).
#pragma once

#include <cstddef>

// 1 with the text in output (capacity at least 65), 0 when it does not fit or hashing fails.
int ZOA_CalcSigSHA256(const void* data, size_t length, char* output, size_t capacity);
