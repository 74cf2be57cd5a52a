// How the command-line tool base splits a command line into options and inputs.
#include "TestSupport.h"
#include "ZOA_CmdTool.h"
#include "ZOA_Report.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class CmdToolProbe : public ZOA_CmdTool {
public:
    CmdToolProbe() : ZOA_CmdTool("Probe") {}
    int ProcessCommandLine(int, char**) override { return 1; }
    uint32_t GetOptionKind(const char* name) override {
        if (!std::strcmp(name, "dir")) return ZOA_CMD_OPTION_INPUTS;
        if (!std::strcmp(name, "title")) return ZOA_CMD_OPTION_VALUE;
        if (!std::strcmp(name, "batch")) return ZOA_CMD_OPTION_SWITCH;
        if (!std::strcmp(name, "typo")) return ZOA_CMD_OPTION_UNKNOWN;
        return ZOA_CMD_OPTION_OPTIONAL;
    }

    int Parse(std::vector<std::string> args) {
        args.insert(args.begin(), "probe");
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), &inputs);
    }
    std::string Option(const char* name) {
        char text[ZOA_MAX_PATH] = {};
        return GetOptions()->GetField(name, text, sizeof text) ? text : "<absent>";
    }
    std::vector<std::string> Inputs() const {
        std::vector<std::string> out;
        for (auto* i = inputs.GetHead(); i; i = i->GetNext())
            out.push_back(i->GetName());
        return out;
    }

    ZOA_List<uint32_t> inputs;
};

TEST(CmdTool, OptionsTakeValuesByTheirKind) {
    CmdToolProbe tool;
    ASSERT_EQ(tool.Parse({"-title", "-dashed-", "-save", "-batch", "-out", "file.txt", "-save2"}), 1);
    EXPECT_EQ(tool.Option("title"), "-dashed-"); // a value option takes what follows
    EXPECT_EQ(tool.Option("save"), "");          // an optional value stops at the next option
    EXPECT_EQ(tool.Option("batch"), "");
    EXPECT_EQ(tool.Option("out"), "file.txt");
    EXPECT_EQ(tool.Option("save2"), "");
    EXPECT_EQ(tool.Option("missing"), "<absent>");
    EXPECT_EQ(tool.IsOptionPresent("save"), 1);
    EXPECT_EQ(tool.IsOptionPresent("missing"), 0);

    // The last of a repeated option counts; a value option at the end has an empty value.
    CmdToolProbe again;
    ASSERT_EQ(again.Parse({"-out", "a", "-out", "b", "-title"}), 1);
    EXPECT_EQ(again.Option("out"), "b");
    EXPECT_EQ(again.Option("title"), "");
}

TEST(CmdTool, DirCollectsAbsolutePathsAndTellsFilesFromDirectories) {
    norv::test::TempDir tmp;
    norv::test::WriteFile(tmp / "sub/file.bin", "x");
    CmdToolProbe tool;
    ASSERT_EQ(tool.Parse({"-dir", tmp.path() + "/sub/", tmp / "sub/file.bin", "-batch", "-dir", "rel/./x"}),
              1);
    const std::vector<std::string> inputs = tool.Inputs();
    ASSERT_EQ(inputs.size(), 3u);
    EXPECT_EQ(inputs[0], tmp / "sub");
    EXPECT_EQ(inputs[1], tmp / "sub/file.bin");
    EXPECT_EQ(inputs[2].front(), '/');
    EXPECT_EQ(inputs[2].substr(inputs[2].size() - 6), "/rel/x");
    uint32_t type = 9;
    tool.inputs.GetItem((tmp / "sub").c_str(), &type);
    EXPECT_EQ(type, 0u);
    tool.inputs.GetItem((tmp / "sub/file.bin").c_str(), &type);
    EXPECT_EQ(type, 1u);
}

// A ".." is resolved by the system: after a symbolic link it leads to the target's parent. The
// rest of a path is only cleaned of "." and repeated slashes, so links before it stay as given.
TEST(CmdTool, DotDotInAnInputIsResolvedAsTheSystemDoes) {
    norv::test::TempDir tmp;
    norv::test::MakeDirs(tmp / "real/inner");
    norv::test::MakeDirs(tmp / "here");
    ASSERT_EQ(symlink((tmp / "real/inner").c_str(), (tmp / "here/link").c_str()), 0);
    char real[PATH_MAX];
    ASSERT_NE(realpath(tmp.path().c_str(), real), nullptr);
    CmdToolProbe tool;
    ASSERT_EQ(tool.Parse({"-dir", tmp / "here/link/..", tmp / "here/link/../inner/.", tmp / "here//link/",
                          tmp / "here/gone/../x"}),
              1);
    const std::vector<std::string> inputs = tool.Inputs();
    ASSERT_EQ(inputs.size(), 4u);
    EXPECT_EQ(inputs[0], std::string(real) + "/real");
    EXPECT_EQ(inputs[1], std::string(real) + "/real/inner");
    EXPECT_EQ(inputs[2], tmp / "here/link");
    EXPECT_EQ(inputs[3], tmp / "here/gone/../x"); // does not resolve: kept, the search says so
}

TEST(CmdTool, MalformedCommandLinesFail) {
    const std::vector<std::vector<std::string>> bad = {
        {"stray"},    {"-batch", "stray"}, {"-"}, {"-dir"}, {"-dir", "-batch"},
        {"-dir", ""}, {"-batch", "-typo"},
    };
    for (const auto& args : bad) {
        norv::ReportCapture capture;
        CmdToolProbe tool;
        EXPECT_EQ(tool.Parse(args), 0) << args[0];
        EXPECT_TRUE(capture.Contains("Probe:", 5)) << args[0];
    }
}

} // namespace
