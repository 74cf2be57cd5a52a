/*
 * Turns a command line into named option fields and prints results, errors and progress on stdout.
 * The parser asks GetOptionKind how many arguments each option consumes, then hands the name and
 * value to StoreOption; input paths go to the caller's list instead. A parse starts by clearing
 * the options, and one that fails leaves those stored so far.
 */
#include "ZOA_CmdTool.h"

#include "ZOA_Field.h"
#include "ZOA_Keyboard.h"
#include "ZOA_ProcessLog.h"
#include "ZOA_Report.h"

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

ZOA_CmdTool::ZOA_CmdTool(const char* toolName) : m_toolName(toolName ? toolName : "") {
    m_valid = 1;
}

ZOA_CmdTool::~ZOA_CmdTool() = default;

uint32_t ZOA_CmdTool::GetOptionKind(const char*) {
    return ZOA_CMD_OPTION_OPTIONAL;
}

int ZOA_CmdTool::IsOptionPresent(const char* name) {
    ZOA_Field* field = nullptr;
    return m_options.GetFieldByName(name, &field) ? 1 : 0;
}

int ZOA_CmdTool::StoreOption(const char* name, const char* value) {
    // Removing earlier fields first makes the last use of a repeated option win.
    while (m_options.IsFieldExists(name))
        m_options.DeleteField(name);
    return m_options.AddField(name, value);
}

namespace {

bool IsCmdOptionArg(const char* arg) {
    return arg[0] == '-';
}

// The absolute, lexically clean form of a path; "/x/y/" becomes "/x/y". The bytes of each
// component stay as they are.
std::string CmdInputPath(const char* arg) {
    // The error code form does not throw; when no absolute path can be made, the argument is
    // normalized as given.
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(arg, ec);
    if (ec) p = arg;
    std::string text = p.lexically_normal().string();
    // The size test keeps the root "/" from becoming empty.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

uint32_t CmdInputType(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file gives 1; a directory or a missing
    // path gives 0.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? 1u : 0u;
}

} // namespace

int ZOA_CmdTool::ParseCommandLine(int argc, char** argv) {
    return ParseCommandLine(argc, argv, nullptr);
}

int ZOA_CmdTool::ParseCommandLine(int argc, char** argv, ZOA_List<uint32_t>* inputs) {
    m_options.Clear();
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!IsCmdOptionArg(arg) || arg[1] == '\0') {
            ZOA_REPORT(5, "%s: unexpected command line argument - %s", m_toolName.c_str(), arg);
            return 0;
        }
        const char* name = arg + 1;
        const uint32_t kind = GetOptionKind(name);
        const char* value = "";
        if (kind == ZOA_CMD_OPTION_VALUE) {
            // Takes the next argument even when it starts with '-', so a value such as "-5" works;
            // at the end of the line the value stays empty.
            if (i + 1 < argc) value = argv[++i];
        } else if (kind == ZOA_CMD_OPTION_OPTIONAL) {
            if (i + 1 < argc && !IsCmdOptionArg(argv[i + 1])) value = argv[++i];
        } else if (kind == ZOA_CMD_OPTION_INPUTS) {
            int count = 0;
            // Paths are taken up to the next argument starting with '-', a lone "-" included.
            // Without a list the first path already fails.
            while (i + 1 < argc && !IsCmdOptionArg(argv[i + 1])) {
                const std::string path = CmdInputPath(argv[++i]);
                if (!inputs || !inputs->AddItemToTail(CmdInputType(path), path.c_str())) {
                    ZOA_REPORT(5, "%s: cannot take the input - %s", m_toolName.c_str(), path.c_str());
                    return 0;
                }
                ++count;
            }
            if (count == 0) {
                ZOA_REPORT(5, "%s: -%s needs one or more paths", m_toolName.c_str(), name);
                return 0;
            }
        }
        if (!StoreOption(name, value)) return 0;
    }
    return 1;
}

int ZOA_CmdTool::ShowResults(ZOA_ConfigObj* results) {
    if (!results) return 0;
    std::printf("\n");
    for (ZOA_Field* f = results->GetHead(); f; f = f->GetNext()) {
        if (f->IsObject()) continue;
        const char* value = f->GetValue();
        if (value && *value)
            std::printf("%-30s - %s\n", f->GetName(), value);
        else
            std::printf("%-30s\n", f->GetName());
    }
    return 1;
}

int ZOA_CmdTool::ShowProcessErrors(ZOA_ProcessLog* log) {
    if (!log) return 0;
    const uint32_t total = log->GetErrorCount();
    std::printf("\nProcess Errors (%" PRIu32 "):\n\n", total);
    uint32_t shown = 0;
    for (auto& item : *log->GetOperationList()) {
        const ZOA_ProcessOp* op = item.GetData();
        std::printf("%s %s | %s | %s\n", op->GetDate(), op->GetTime(), op->GetName(), op->GetDescription());
        ++shown;
    }
    // The log's count can exceed its listed items: 12 errors with 10 listed prints 2 more. The
    // test also keeps the unsigned difference from wrapping.
    if (total > shown) std::printf("... %" PRIu32 " more not listed\n", total - shown);
    return 1;
}

namespace norv {

InPlaceText::InPlaceText() : m_live(isatty(STDOUT_FILENO) == 1) {}

void InPlaceText::Erase() {
    // Backspaces only move the cursor; the text stays until it is overwritten.
    for (; m_shown > 0; --m_shown)
        std::fputc('\b', stdout);
}

void InPlaceText::Show(const char* text) {
    if (!m_live) return;
    Erase();
    m_shown = static_cast<size_t>(std::printf("%s", text));
    // The text has no line end, so without a flush it could stay in the buffer.
    std::fflush(stdout);
}

void InPlaceText::Finish(const char* text) {
    Erase();
    // The eight spaces cover what a longer previous text leaves behind. This prints without a
    // terminal too, so redirected output gets just the final text.
    std::printf("%s        \n", text);
    std::fflush(stdout);
}

int EscapePressed() {
    int escape = 0;
    // Drains all waiting keys, so Escape is found behind other keys, which are dropped.
    while (ZOA_KbHit()) {
        if (ZOA_GetChar() == ZOA_KEY_ESCAPE) escape = 1;
    }
    return escape;
}

} // namespace norv
