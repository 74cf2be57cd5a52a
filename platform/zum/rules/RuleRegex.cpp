#define PCRE2_CODE_UNIT_WIDTH 8
#include "zum/rules/RuleRegex.h"

#include "zoa/text/Utf8.h"
#include "zoa/text/ZOA_XmlText.h"

#include <pcre2.h>

#include <algorithm>

namespace norv {

struct RuleRegex::Code {
    pcre2_code* code = nullptr;
    pcre2_match_context* context = nullptr;
    ~Code() {
        pcre2_match_context_free(context);
        pcre2_code_free(code);
    }
};

namespace ruleregex_detail {

// One small match block per thread: only the whole match's place is ever read.
pcre2_match_data* ThreadMatchData() {
    struct Holder {
        pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
        ~Holder() { pcre2_match_data_free(data); }
    };
    thread_local Holder holder;
    return holder.data;
}

} // namespace ruleregex_detail

RuleRegex::RuleRegex() = default;

RuleRegex::~RuleRegex() {
    delete m_code;
}

RuleRegex::RuleRegex(RuleRegex&& other) noexcept : m_code(other.m_code), m_lookbehind(other.m_lookbehind) {
    other.m_code = nullptr;
}

RuleRegex& RuleRegex::operator=(RuleRegex&& other) noexcept {
    if (this != &other) {
        delete m_code;
        m_code = other.m_code;
        m_lookbehind = other.m_lookbehind;
        other.m_code = nullptr;
    }
    return *this;
}

bool RuleRegex::Compile(std::string_view pattern, Mode mode, bool caseless, std::string* why) {
    delete m_code;
    m_code = nullptr;
    uint32_t options = caseless ? PCRE2_CASELESS : 0;
    if (mode == Mode::Literal)
        options |= PCRE2_LITERAL; // bytes as they are: no UTF mode unless asked for, and it is not
    else if (mode == Mode::Text && IsValidUtf8(pattern))
        options |= PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_NEVER_BACKSLASH_C;
    else
        options |= PCRE2_NEVER_UTF | PCRE2_NEVER_BACKSLASH_C; // (*UTF) in a pattern cannot turn it on

    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    auto code = std::make_unique<Code>();
    code->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                               &errorCode, &errorOffset, nullptr);
    if (!code->code) {
        if (why) {
            PCRE2_UCHAR message[256];
            pcre2_get_error_message(errorCode, message, sizeof message);
            *why = "invalid regular expression at offset " + std::to_string(errorOffset) + ": " +
                   reinterpret_cast<const char*>(message);
        }
        return false;
    }
    code->context = pcre2_match_context_create(nullptr);
    if (!code->context) {
        if (why) *why = "out of memory";
        return false;
    }
    pcre2_set_match_limit(code->context, MatchLimit);
    pcre2_set_depth_limit(code->context, DepthLimit);
    pcre2_set_heap_limit(code->context, HeapLimitKiB);
    // The JIT is only a speed-up: when it is not available the interpreter runs the same pattern.
    pcre2_jit_compile(code->code, PCRE2_JIT_COMPLETE | PCRE2_JIT_PARTIAL_HARD);
    uint32_t lookbehind = 0;
    pcre2_pattern_info(code->code, PCRE2_INFO_MAXLOOKBEHIND, &lookbehind);
    m_lookbehind = std::max<uint32_t>(lookbehind, 1); // \b and friends look one byte back
    m_code = code.release();
    return true;
}

int RuleRegex::Run(const char* subject, size_t length, size_t from, uint32_t options, size_t* start,
                   size_t* end) const {
    if (!m_code) return -1;
    pcre2_match_data* data = ruleregex_detail::ThreadMatchData();
    if (!data) return -1;
    int rc = pcre2_match(m_code->code, reinterpret_cast<PCRE2_SPTR>(subject), length, from, options, data,
                         m_code->context);
    if (rc >= 0 || rc == PCRE2_ERROR_PARTIAL) {
        PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
        if (start) *start = ovector[0];
        if (end) *end = ovector[1];
        return rc >= 0 ? 1 : 2;
    }
    return rc == PCRE2_ERROR_NOMATCH ? 0 : -1;
}

int RuleRegex::Search(std::string_view subject, size_t* start, size_t* end) const {
    return Run(subject.data(), subject.size(), 0, 0, start, end);
}

RuleRegex::Stream::Stream(const RuleRegex& regex) : m_regex(regex) {}

int RuleRegex::Stream::Feed(const char* data, size_t size, bool last) {
    m_buffer.append(data, size);
    // Until the last block, a match that reaches the end of the data might go on in the next one.
    uint32_t options = last ? 0 : PCRE2_PARTIAL_HARD;
    if (m_bufferOffset > 0) options |= PCRE2_NOTBOL;
    size_t start = 0, end = 0;
    int rc = m_regex.Run(m_buffer.data(), m_buffer.size(), m_searchFrom, options, &start, &end);
    if (rc == 1) {
        m_matchOffset = m_bufferOffset + start;
        m_matchText.assign(m_buffer, start, end - start);
        return 1;
    }
    if (rc < 0) return -1;
    // Keep what a later match may still start in (from the partial match on), plus the bytes a
    // lookbehind may need to see.
    size_t keepFrom = rc == 2 ? start : m_buffer.size();
    if (m_buffer.size() - keepFrom > MaxCarry) keepFrom = m_buffer.size() - MaxCarry;
    size_t context = std::min<size_t>(keepFrom, m_regex.m_lookbehind);
    size_t drop = keepFrom - context;
    m_buffer.erase(0, drop);
    m_bufferOffset += drop;
    m_searchFrom = context;
    return 0;
}

} // namespace norv
