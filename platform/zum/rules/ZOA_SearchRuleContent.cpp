/*
 * Searches a file's bytes for a literal text or a regular expression. Prepare compiles either one
 * into the same matcher, so Search needs no case for the operator: it reads the file block by
 * block and feeds one stream until a match, the end of the file, an error or a stop. Match then
 * turns that outcome into the operator's answer.
 */
#include "zum/rules/ZOA_SearchRuleContent.h"

#include "zoa/files/ZOA_VirtualFile.h"

#include <cerrno>
#include <memory>
#include <new>
#include <vector>

ZOA_SearchRule* ZOA_SearchRuleContent::Create(ZUM_ConfigUser* user, uint32_t kind) {
    return new (std::nothrow) ZOA_SearchRuleContent(user, kind);
}

int ZOA_SearchRuleContent::SetValueText(std::string_view text, std::string*) {
    m_text.assign(text);
    Invalidate();
    return 1;
}

int ZOA_SearchRuleContent::IsOperatorAllowed(uint32_t op) const {
    return op == ZOA_RULE_OP_REGEX || op == ZOA_RULE_OP_CS || op == ZOA_RULE_OP_NC ? 1 : 0;
}

uint32_t ZOA_SearchRuleContent::GetFileInfoFlags(uint32_t* flags) {
    if (flags) *flags |= ZOA_RULE_INFO_CONTENT;
    return flags ? *flags : ZOA_RULE_INFO_CONTENT;
}

int ZOA_SearchRuleContent::Prepare(std::string* why) {
    if (m_text.empty()) {
        *why = "no text or pattern to look for";
        return 0;
    }
    // Only the literal search follows the case flag; a regular expression is compiled the same way
    // whatever the flag says.
    if (GetOperator() == ZOA_RULE_OP_REGEX)
        return m_regex.Compile(m_text, norv::RuleRegex::Mode::Bytes, false, why) ? 1 : 0;
    return m_regex.Compile(m_text, norv::RuleRegex::Mode::Literal, !IsCaseSensitive(), why) ? 1 : 0;
}

// Gives 1 when found, 0 when the file was read to its end without a match, and -1 when the search
// could not finish. offset and found are set only with 1.
int ZOA_SearchRuleContent::Search(const norv::RuleFile& file, norv::RuleContext& ctx, uint64_t* offset,
                                  std::string* found) {
    if (file.fullPath.empty() || file.fullPath.size() >= ZOA_MAX_PATH) {
        ctx.Fail(ZOA_ERR_FILE_OPERATION);
        return -1;
    }
    uint32_t error = 0;
    std::unique_ptr<ZOA_VirtualFile, void (*)(ZOA_VirtualFile*)> input(
        ZOA_CreateFile(std::string(file.fullPath).c_str(), ZOA_FILE_MODE_IDENTIFY | ZOA_FILE_SEQUENTIAL,
                       &error),
        [](ZOA_VirtualFile* f) { f->Destroy(); });
    if (!input) {
        // Fail with code 0 would leave ctx.error unset, hence the fallback code.
        ctx.Fail(error ? error : ZOA_ERR_NO_FILE_OBJECT);
        return -1;
    }
    std::vector<char> block;
    try {
        block.resize(BlockSize);
    } catch (const std::bad_alloc&) {
        ctx.Fail(ENOMEM);
        return -1;
    }
    norv::RuleRegex::Stream stream(m_regex);
    for (;;) {
        if (ctx.StopRequested()) return -1;
        uint32_t done = 0;
        if (!input->Read(block.data(), BlockSize, &done, &error)) {
            ctx.Fail(error ? error : ZOA_ERR_FILE_IO);
            return -1;
        }
        // A short read is the end of the file (the file object reads fully otherwise).
        const bool last = done < BlockSize;
        // When the size is an exact multiple of BlockSize, the last full block does not count as
        // the end; the next read gives 0 bytes and that empty block is fed with last set.
        int rc = stream.Feed(block.data(), done, last);
        if (rc < 0) {
            ctx.Fail(ZOA_ERR_RULE_LIMIT);
            return -1;
        }
        if (rc == 1) {
            *offset = stream.MatchOffset();
            *found = stream.MatchText();
            return 1;
        }
        if (last) return 0;
    }
}

int ZOA_SearchRuleContent::Match(const norv::RuleFile& file, norv::RuleContext& ctx) {
    if (!EnsurePrepared(ctx)) return 0;
    uint64_t offset = 0;
    std::string found;
    int rc = Search(file, ctx, &offset, &found);
    // An unfinished search must leave before the operator is applied: NC may match only when the
    // whole file was searched.
    if (rc < 0) return 0;
    bool matched = GetOperator() == ZOA_RULE_OP_NC ? rc == 0 : rc == 1;
    if (matched) RecordMatch(ctx, found, offset);
    return matched ? 1 : 0;
}
