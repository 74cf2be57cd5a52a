// A text member kept as a malloc'ed copy (null for no text), for records that keep millions of
// names at their exact length; the owner frees it with std::free.
#pragma once

#include <cstddef>

namespace norv {

// Replaces *field with a copy of text: null for a null or empty text. false when memory ran out
// (*field is then null and *bytes, when not null, gets the size that was asked for).
bool SetHeapText(char** field, const char* text, size_t* bytes = nullptr);

} // namespace norv
