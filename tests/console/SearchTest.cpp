// The local search on a real tree: the printed sets, the search options and batch runs.
#include "DupTree.h"
#include "NorvaleRun.h"
#include "zoa/text/ZOA_Format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace norv::test {
namespace {

std::string SizeText(uint64_t bytes) {
    char text[64];
    return ZOA_FormatSize(bytes, text, sizeof text);
}

// Lines of a set's file list: "  n | YYYY-MM-DD hh:mm:ss | /path".
size_t CountFileLines(const std::string& block) {
    std::istringstream in(block);
    std::string line;
    size_t n = 0;
    while (std::getline(in, line)) {
        if (line.size() < 30 || line.compare(0, 2, "  ") != 0 || line.compare(3, 3, " | ") != 0) continue;
        const std::string stamp = line.substr(6, 19);
        const bool shaped = stamp[4] == '-' && stamp[7] == '-' && stamp[10] == ' ' && stamp[13] == ':' &&
                            stamp[16] == ':' && line.compare(25, 4, " | /") == 0;
        if (shaped) ++n;
    }
    return n;
}

class NorvaleSearch : public ::testing::Test {
protected:
    TempDir home;
    DupTree tree;
};

TEST_F(NorvaleSearch, PrintsTheSetsHeaviestFirst) {
    NorvaleResult r = RunNorvale(home.path(), {"-search", "-dir", tree.root});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Total Files"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n2 Duplicate File Sets:\n"), std::string::npos) << r.out;
    const std::string set1 =
        "\nDuplicate Set     1 : Duplicate Files - 3, Disk Space - " + SizeText(6000) + "\n\n";
    const std::string set2 =
        "\nDuplicate Set     2 : Duplicate Files - 2, Disk Space - " + SizeText(1000) + "\n\n";
    const size_t p1 = r.out.find(set1);
    const size_t p2 = r.out.find(set2);
    ASSERT_NE(p1, std::string::npos) << r.out;
    ASSERT_NE(p2, std::string::npos) << r.out;
    EXPECT_LT(p1, p2);
    // Each set lists its own files: number, modification date and time, path.
    const std::string block1 = r.out.substr(p1, p2 - p1);
    const std::string block2 = r.out.substr(p2);
    EXPECT_EQ(CountFileLines(block1), 3u) << block1;
    EXPECT_EQ(CountFileLines(block2), 2u) << block2;
    for (const std::string& p : tree.big)
        EXPECT_NE(block1.find(" | " + p + "\n"), std::string::npos) << p;
    for (const std::string& p : tree.small)
        EXPECT_NE(block2.find(" | " + p + "\n"), std::string::npos) << p;
    EXPECT_EQ(r.out.find(tree.unique), std::string::npos);
    EXPECT_EQ(r.out.find("/empty"), std::string::npos);
}

struct OptionCase {
    std::vector<std::string> options;
    int status;
    std::vector<std::string> present; // in standard output, or standard error for diagnostics
    std::vector<std::string> absent;
};

TEST_F(NorvaleSearch, SearchOptions) {
    const OptionCase cases[] = {
        {{"-max_set", "1"},
         0,
         {"\nTop 1 Duplicate File Sets:\n", "Duplicate Set     1 :"},
         {"Duplicate Set     2"}},
        {{"-max_set", "0"}, 0, {"max sets 10000", "\n2 Duplicate File Sets:\n"}, {}},
        {{"-perf", "bogus"},
         1,
         {"The specified performance mode is invalid.\n"},
         {"Duplicate Set", "Total Files"}},
        {{"-perf", "FULLY"}, 1, {"The specified performance mode is invalid.\n"}, {"Duplicate Set"}},
        {{"-perf", "medium"}, 0, {"perf 1", "\n2 Duplicate File Sets:\n"}, {}},
        {{"-scan_mode", "xx"}, 1, {"The specified dir scan mode is invalid.\n"}, {"Duplicate Set"}},
        {{"-scan_mode", "hp"}, 0, {"scan mode 1"}, {}},
        {{"-streams", "0", "-scanners", "0"}, 0, {"streams 1,", "scanners 1,"}, {}},
        {{"-streams", "99", "-scanners", "17"}, 0, {"streams 16,", "scanners 16,"}, {}},
        {{"-streams", "many"}, 1, {"The value of -streams is not a valid number - many"}, {"Duplicate Set"}},
        {{"-no_results"}, 0, {"Total Files"}, {"Duplicate File Sets"}},
        // Files counted as sets plus duplicates: 2 + 3.
        {{"-load_users", "-no_results"}, 0, {"Loading Users ... 100 %   \n", "\nFiles: 5, Perf: "}, {}},
        // Hosts without reachable shares; the network of a configuration without shares.
        {{"-server", "nas1.invalid, nas2.invalid"},
         1,
         {"No Accessible Network Shares Detected on - nas2.invalid\n"},
         {"Duplicate Set"}},
        {{"-network"}, 1, {"No servers detected on the network.\n"}, {"Duplicate Set"}},
    };
    for (const OptionCase& c : cases) {
        std::vector<std::string> args = {"-search", "-dir", tree.root};
        args.insert(args.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(c.options[0]);
        NorvaleResult r = RunNorvale(home.path(), args, {"NORVALE_LOG_LEVEL=2"});
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        const std::string both = r.out + r.err;
        for (const std::string& p : c.present)
            EXPECT_NE(both.find(p), std::string::npos) << p << "\n" << both;
        for (const std::string& a : c.absent)
            EXPECT_EQ(r.out.find(a), std::string::npos) << a << "\n" << r.out;
    }
}

TEST_F(NorvaleSearch, BatchRunsOncePerInput) {
    NorvaleResult r =
        RunNorvale(home.path(), {"-search", "-batch", "-dir", tree.root + "/a", tree.root + "/b"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const size_t a = r.out.find("Processing Directory: " + tree.root + "/a\n\n");
    const size_t b = r.out.find("Processing Directory: " + tree.root + "/b\n\n");
    ASSERT_NE(a, std::string::npos) << r.out;
    ASSERT_NE(b, std::string::npos) << r.out;
    EXPECT_LT(a, b);
    // Each run has its own sets: a/ alone holds no duplicate, b/ two copies of the photo.
    EXPECT_EQ(CountOf(r.out, "Total Files"), 2u) << r.out;
    EXPECT_EQ(CountOf(r.out, "\n1 Duplicate File Sets:\n"), 1u) << r.out;
    EXPECT_GT(r.out.find("Duplicate Set     1 : Duplicate Files - 2"), b) << r.out;
}

TEST_F(NorvaleSearch, FileInputsAndMissingInputs) {
    NorvaleResult r = RunNorvale(home.path(), {"-search", "-dir", tree.small[0], tree.small[1]});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("\n1 Duplicate File Sets:\n"), std::string::npos) << r.out;
    r = RunNorvale(home.path(), {"-search"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("No input directories specified.\n"), std::string::npos) << r.out;
}

// An input means what the system makes of it: after a symbolic link ".." is the parent of the
// link's target, not the directory that holds the link.
TEST_F(NorvaleSearch, InputsAreResolvedAsTheSystemDoes) {
    const std::string here = home / "here";
    const std::string elsewhere = home / "elsewhere";
    WriteFile(here + "/x1", "in here");
    WriteFile(here + "/x2", "in here");
    WriteFile(elsewhere + "/y1", "elsewhere");
    WriteFile(elsewhere + "/y2", "elsewhere");
    MakeDirs(elsewhere + "/inner");
    ASSERT_EQ(symlink((elsewhere + "/inner").c_str(), (here + "/link").c_str()), 0);

    NorvaleResult r = RunNorvale(home.path(), {"-search", "-dir", here + "/link/.."});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(" | " + elsewhere + "/y1\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(here + "/x1"), std::string::npos) << r.out;

    // A ".." after a name that is not there resolves to nothing, as for the system; an empty path
    // (an unset variable) is no input at all.
    r = RunNorvale(home.path(), {"-search", "-dir", here + "/missing/.."});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.err.find("Directory does not exist - " + here + "/missing/.."), std::string::npos) << r.err;
    r = RunNorvale(home.path(), {"-search", "-dir", ""});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(r.out, ConsoleGolden("help.txt"));
}

// A search aborted by a fatal error (its input cannot be read) ends on the reason and shows the
// process-log entry of the error, not a bare failure.
TEST_F(NorvaleSearch, AbortedSearchSaysWhy) {
    const std::string locked = home / "locked";
    MakeDirs(locked);
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    // Root reads anything: the run is made as another user, in a home that user may write.
    std::vector<std::string> wrapper;
    if (geteuid() == 0) {
        wrapper = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        ASSERT_EQ(chmod(home.path().c_str(), 0777), 0);
    }
    NorvaleResult r = RunNorvale(home.path(), {"-search", "-dir", locked}, {}, wrapper);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("Permission denied, Operation Aborted"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nProcess Errors (1):\n\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" | " + locked + " | Cannot Read Directory (Permission denied)\n"),
              std::string::npos)
        << r.out;
    ASSERT_EQ(chmod(locked.c_str(), 0755), 0);
}

// SIGINT and SIGTERM stop the run as Esc does: nothing more is done and no output is left. The
// signal is made to wait, blocked, before the program starts, so that it comes at a known point.
TEST_F(NorvaleSearch, StopSignalCancelsTheRunAndLeavesNoOutput) {
    const std::string out = home / "out";
    MakeDirs(out);
    for (const char* signal : {"SIGINT", "SIGTERM"}) {
        SCOPED_TRACE(signal);
        const std::string script = std::string("import os, signal, sys\n") + "s = signal." + signal +
                                   "\n"
                                   "signal.pthread_sigmask(signal.SIG_BLOCK, {s})\n"
                                   "os.kill(os.getpid(), s)\n"
                                   "os.execv(sys.argv[1], sys.argv[1:])\n";
        NorvaleResult r =
            RunNorvale(home.path(), {"-search", "-dir", tree.root, "-save_html_report", out + "/r.html"}, {},
                       {"python3", "-c", script});
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.out.find("Operation Canceled.\n"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Duplicate Set"), std::string::npos) << r.out;
        EXPECT_TRUE(std::filesystem::is_empty(out));
    }
}

} // namespace
} // namespace norv::test
