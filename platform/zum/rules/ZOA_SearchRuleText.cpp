/*
 * Matches a file's name, path or directory against a text value, by comparison, wildcard or
 * regular expression. The setters only store the value; Prepare derives from it the folded needle
 * and the compiled patterns, which for RegEx File come from ReadPatternFile. Match needs that
 * preparation first, then gets the text from GetSubject and chooses the test by operator, leaving
 * plain comparisons to MatchValue. Derived rules can replace GetSubject and MatchValue and keep
 * the rest.
 */
#include "zum/rules/ZOA_SearchRuleText.h"

#include "zoa/files/ZOA_VirtualFile.h"
#include "zoa/text/ZOA_Text.h"
#include "zum/rules/RuleMatch.h"

#include <memory>
#include <new>

namespace norv::searchruletext_detail {

// Reads a pattern file through the platform's file object: one pattern a line, blank lines and
// lines starting with '#' skipped.
bool ReadPatternFile(const std::string& path, std::vector<std::string>* patterns, std::string* why) {
    uint32_t error = 0;
    // The deleter calls Destroy, so the file object is released on every return below.
    std::unique_ptr<ZOA_VirtualFile, void (*)(ZOA_VirtualFile*)> file(
        ZOA_CreateFile(path.c_str(), ZOA_FILE_MODE_IDENTIFY, &error),
        [](ZOA_VirtualFile* f) { f->Destroy(); });
    if (!file) {
        *why = "cannot open the pattern file " + path + ": " + norv::FileErrorText(error);
        return false;
    }
    if (file->GetOpenStat()->size > ZOA_SearchRuleText::MaxPatternFileSize) {
        *why = "the pattern file " + path + " is larger than " +
               std::to_string(ZOA_SearchRuleText::MaxPatternFileSize) + " bytes";
        return false;
    }
    // One byte more than the limit, so that a file of exactly 1048576 bytes still leaves room for
    // the read that returns 0 and ends the loop. A full buffer therefore means the file grew after
    // the size check.
    std::string data(ZOA_SearchRuleText::MaxPatternFileSize + 1, '\0');
    size_t used = 0;
    for (;;) {
        uint32_t done = 0;
        if (!file->Read(&data[used], static_cast<uint32_t>(data.size() - used), &done, &error)) {
            *why = "cannot read the pattern file " + path + ": " + norv::FileErrorText(error);
            return false;
        }
        if (done == 0) break;
        used += done;
        if (used == data.size()) {
            *why = "the pattern file " + path + " grew past the size accepted";
            return false;
        }
    }
    data.resize(used);
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        if (end == std::string::npos) end = data.size();
        std::string line = data.substr(start, end - start);
        // Dropping the carriage return before the blank test lets files with CRLF line ends work,
        // their blank lines included.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;
        // Only a '#' in the first column marks a comment; with a space before it the line is a
        // pattern.
        if (line.empty() || line[0] == '#') continue;
        // Tested before adding, so exactly 10000 patterns are accepted; skipped lines do not
        // count.
        if (patterns->size() == ZOA_SearchRuleText::MaxPatternCount) {
            *why = "the pattern file " + path + " holds more than " +
                   std::to_string(ZOA_SearchRuleText::MaxPatternCount) + " patterns";
            return false;
        }
        patterns->push_back(std::move(line));
    }
    return true;
}

} // namespace norv::searchruletext_detail

ZOA_SearchRuleText::ZOA_SearchRuleText(ZUM_ConfigUser* user, uint32_t kind) : ZOA_SearchRule(user, kind) {}

ZOA_SearchRule* ZOA_SearchRuleText::Create(ZUM_ConfigUser* user, uint32_t kind) {
    return new (std::nothrow) ZOA_SearchRuleText(user, kind);
}

// Folding depends on the operator and case setting at the time of the call, so set those first. A
// RegEx File value is a path and must keep its case.
int ZOA_SearchRuleText::SetText(const char* text) {
    std::string value = text ? text : "";
    uint32_t op = GetOperator();
    if (!IsCaseSensitive() && op != ZOA_RULE_OP_REGEX && op != ZOA_RULE_OP_REGEX_FILE)
        value = norv::AsciiUpperCopy(value);
    return SetValueText(value, nullptr);
}

// Accepts any text; a bad pattern or unreadable pattern file shows up only in Prepare.
int ZOA_SearchRuleText::SetValueText(std::string_view text, std::string*) {
    m_text.assign(text);
    Invalidate();
    return 1;
}

// Relies on the numeric order of the operator constants: the number comparisons such as LT and IN
// lie between EQ and NE and are left out.
int ZOA_SearchRuleText::IsOperatorAllowed(uint32_t op) const {
    return op == ZOA_RULE_OP_EQ || (op >= ZOA_RULE_OP_NE && op <= ZOA_RULE_OP_NS) ||
                   (op >= ZOA_RULE_OP_REGEX && op <= ZOA_RULE_OP_REGEX_FILE)
               ? 1
               : 0;
}

uint32_t ZOA_SearchRuleText::GetFileInfoFlags(uint32_t* flags) {
    uint32_t need = 0;
    if (GetRuleType() == ZOA_RULE_KIND_OWNER) need = ZOA_RULE_INFO_OWNER;
    if (GetRuleType() == ZOA_RULE_KIND_GROUP) need = ZOA_RULE_INFO_GROUP;
    // Adds to the caller's bits without clearing any; with null flags the rule's own need is
    // returned alone.
    if (flags) *flags |= need;
    return flags ? *flags : need;
}

int ZOA_SearchRuleText::Prepare(std::string* why) {
    // Prepare can run again after a change, so patterns from the earlier value must go first.
    m_patterns.clear();
    m_needle = FoldCase() ? norv::AsciiUpperCopy(m_text) : m_text;
    uint32_t op = GetOperator();
    std::vector<std::string> sources;
    if (op == ZOA_RULE_OP_REGEX) {
        sources.push_back(m_text);
    } else if (op == ZOA_RULE_OP_REGEX_FILE) {
        if (m_text.empty()) {
            *why = "no pattern file is named";
            return 0;
        }
        if (!norv::searchruletext_detail::ReadPatternFile(m_text, &sources, why)) return 0;
    }
    for (const std::string& source : sources) {
        norv::RuleRegex regex;
        // One pattern that does not compile fails the whole rule. A pattern file with no patterns
        // is accepted and matches nothing.
        if (!regex.Compile(source, norv::RuleRegex::Mode::Text, false, why)) return 0;
        m_patterns.push_back(std::move(regex));
    }
    return 1;
}

// The views point into the file's own strings, so storage stays unused here; it is for overrides
// that have to build their text.
bool ZOA_SearchRuleText::GetSubject(const norv::RuleFile& file, norv::RuleContext&, std::string&,
                                    std::string_view* subject) {
    switch (GetRuleType()) {
    case ZOA_RULE_KIND_PATH:
        *subject = file.fullPath;
        break;
    case ZOA_RULE_KIND_DIRECTORY:
        *subject = file.directory;
        break;
    default:
        *subject = file.name;
        break;
    }
    return true;
}

bool ZOA_SearchRuleText::MatchValue(std::string_view subject) const {
    uint32_t op = GetOperator();
    if (GetRuleType() == ZOA_RULE_KIND_DIRECTORY && (op == ZOA_RULE_OP_EQ || op == ZOA_RULE_OP_NE)) {
        // The directory itself or one below it: the value as a whole-component prefix.
        std::string_view dir = m_needle;
        while (dir.size() > 1 && dir.back() == '/')
            dir.remove_suffix(1);
        // The prefix must end at a component boundary. "/data/logs/" is trimmed to "/data/logs"
        // and takes in "/data/logs/old" but not "/data/logs2", where the character at index 10 is
        // '2'. The root needs its own case because "/data" has no second slash at index 1.
        bool inside = norv::TextOperatorMatch(ZOA_RULE_OP_BW, subject, dir, FoldCase()) &&
                      (subject.size() == dir.size() || dir == "/" || subject[dir.size()] == '/');
        return op == ZOA_RULE_OP_EQ ? inside : !inside;
    }
    return norv::TextOperatorMatch(op, subject, m_needle, FoldCase());
}

int ZOA_SearchRuleText::Match(const norv::RuleFile& file, norv::RuleContext& ctx) {
    if (!EnsurePrepared(ctx)) return 0;
    // Declared outside GetSubject because subject may point into it until the match is recorded.
    std::string storage;
    std::string_view subject;
    if (!GetSubject(file, ctx, storage, &subject)) return 0;
    bool matched = false;
    switch (GetOperator()) {
    case ZOA_RULE_OP_REGEX:
    case ZOA_RULE_OP_REGEX_FILE:
        for (const norv::RuleRegex& regex : m_patterns) {
            int rc = regex.Search(subject);
            // The failure is reported but the loop goes on, so a later pattern can still match.
            if (rc < 0) ctx.Fail(ZOA_ERR_RULE_LIMIT);
            if (rc == 1) {
                matched = true;
                break;
            }
        }
        break;
    case ZOA_RULE_OP_WILDCARD:
        // Takes the text as stored, not the needle; case folding is left to the flag.
        matched = norv::WildcardMatch(m_text, subject, FoldCase());
        break;
    default:
        matched = MatchValue(subject);
        break;
    }
    if (matched) RecordMatch(ctx, subject);
    return matched ? 1 : 0;
}
