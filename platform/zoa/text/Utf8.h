// UTF-8 sequences: the one strict decoder that every reader and writer of text uses, the validity
// check built on it, and the cut rule of the fixed-buffer copies.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace norv {

inline bool IsUtf8Continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at text[0, length), or 0 when the bytes there are not one
// (a stray continuation byte, an overlong form, a surrogate, a cut sequence, a value past U+10FFFF).
size_t Utf8SequenceLength(const unsigned char* text, size_t length);
// The same for the sequence at text[at] (at < text.size()).
inline size_t Utf8SequenceLength(std::string_view text, size_t at) {
    return Utf8SequenceLength(reinterpret_cast<const unsigned char*>(text.data()) + at, text.size() - at);
}

// True when text is valid UTF-8 as a whole (every byte in a sequence of Utf8SequenceLength).
bool IsValidUtf8(std::string_view text);

// Text from outside made safe for one line of a log or a terminal: control characters (C0, DEL,
// C1) and bytes that are not valid UTF-8 become "\xHH", so that a name can neither start a line
// nor send a terminal sequence, and the line still says what came.
std::string EscapeControlText(std::string_view text);
// True for text that may name a user or a command: not empty, valid UTF-8, no control character.
bool IsPrintableName(std::string_view text);

// Bytes a lead byte announces, without looking at the bytes that follow (1 for ASCII and for a
// continuation byte). Text that is cut to a length decides by it alone whether a cut would split
// a sequence, so a name that is not UTF-8 is cut at the same place as it always was.
inline size_t Utf8LeadLength(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

} // namespace norv
