// Regular expressions of the search rules, on PCRE2.
//
// A pattern is compiled once and then matched from any number of threads. Every match runs under
// limits (backtracking steps, depth, heap), so a hostile pattern such as (a+)+$ gives up with an
// error instead of hanging a scan. Names and paths are bytes: a pattern that is valid UTF-8 is
// compiled in UTF mode with invalid subjects allowed (a byte that is not UTF-8 simply matches no
// character class), any other pattern byte by byte. Content is always matched byte by byte.
#pragma once

#include "zoa/core/ZOA_Types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace norv {

class RuleRegex {
public:
    enum class Mode {
        Text,    // names, paths, owners: UTF-8 aware when the pattern is UTF-8
        Bytes,   // content: byte by byte
        Literal, // content: the pattern is a plain byte string
    };
    static constexpr uint32_t MatchLimit = 5000000;
    static constexpr uint32_t DepthLimit = 5000;
    static constexpr uint32_t HeapLimitKiB = 32 * 1024;

    RuleRegex();
    ~RuleRegex();
    RuleRegex(RuleRegex&&) noexcept;
    RuleRegex& operator=(RuleRegex&&) noexcept;
    RuleRegex(const RuleRegex&) = delete;
    RuleRegex& operator=(const RuleRegex&) = delete;

    // false with the compiler's message (and the offset) in *why.
    bool Compile(std::string_view pattern, Mode mode, bool caseless, std::string* why);
    bool IsCompiled() const { return m_code != nullptr; }

    // 1 when the pattern occurs in the subject, 0 when not, -1 when a limit stopped the match.
    // On a match *start and *end (when not null) give its place.
    int Search(std::string_view subject, size_t* start = nullptr, size_t* end = nullptr) const;

    // Streaming search over data given block by block (a file's content). Matches may span
    // blocks; the text kept between blocks is bounded (MaxCarry), so a match longer than that is
    // not found.
    class Stream {
    public:
        static constexpr size_t MaxCarry = 1u << 20;
        explicit Stream(const RuleRegex& regex);
        // 1 match found (see MatchOffset), 0 go on, -1 a limit stopped the match.
        int Feed(const char* data, size_t size, bool last);
        uint64_t MatchOffset() const { return m_matchOffset; }
        const std::string& MatchText() const { return m_matchText; }

    private:
        const RuleRegex& m_regex;
        std::string m_buffer;
        uint64_t m_bufferOffset = 0; // file offset of m_buffer[0]
        size_t m_searchFrom = 0;     // no match starts before this index of m_buffer
        uint64_t m_matchOffset = 0;
        std::string m_matchText;
    };

private:
    struct Code;
    int Run(const char* subject, size_t length, size_t from, uint32_t options, size_t* start,
            size_t* end) const;

    Code* m_code = nullptr;
    uint32_t m_lookbehind = 0;
};

} // namespace norv
