#include "support/TestSupport.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zum/scan/ZOA_ExcludeDirs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

struct ExcludeCase {
    const char* path;
    bool excluded;
};

TEST(ExcludeDirs, SystemDirectoriesAlwaysThere) {
    ZOA_ExcludeDirs dirs;
    ZOA_ConfigObj command("Exclude");
    command.AddField("/home/me/cache", "");
    dirs.SetExcludeDirs(&command);
    for (const char* system : {"/proc", "/sys", "/dev", "/run"})
        EXPECT_TRUE(dirs.IsExcluded(system, system + 1, 0, 0)) << system;
    EXPECT_TRUE(dirs.IsExcluded("/home/me/cache", "cache", 0, 0));
    dirs.ClearAll();
    EXPECT_FALSE(dirs.IsExcluded("/home/me/cache", "cache", 0, 0));
    EXPECT_TRUE(dirs.IsExcluded("/proc", "proc", 0, 0));
}

TEST(ExcludeDirs, MatchingTable) {
    norv::test::TempDir tmp;
    norv::test::MakeDirs(tmp / "real/keep");
    ZOA_ExcludeDirs dirs;
    ASSERT_TRUE(dirs.AddExcludeDir("/data/cache/"));
    ASSERT_TRUE(dirs.AddExcludeDir(".git"));
    ASSERT_TRUE(dirs.AddExcludeDir("*.tmp"));
    ASSERT_TRUE(dirs.AddExcludeDir("/srv/*/logs"));
    ASSERT_TRUE(dirs.AddExcludeDir((tmp / "real").c_str()));
    EXPECT_FALSE(dirs.AddExcludeDir(""));
    EXPECT_FALSE(dirs.AddExcludeDir(nullptr));

    const ExcludeCase cases[] = {
        {"/data/cache", true},        // trailing '/' of the entry does not matter
        {"/data/cache/inner", false}, // only the directory itself: the walk never goes below it
        {"/data/cachex", false},
        {"/data", false},
        {"/x/.git", true}, // a plain name matches anywhere
        {"/x/.github", false},
        {"/x/build.tmp", true}, // a pattern without '/' matches the name
        {"/x/tmp", false},
        {"/srv/www/logs", true}, // a pattern with '/' matches the whole path; '*' spans '/'
        {"/srv/a/b/logs", true},
        {"/srv/logs", false},
        {"/proc", true},
        {"/proc/self", false},
        {"/run/media/me/USB", false}, // below a system directory: reached only as an input
    };
    for (const ExcludeCase& c : cases) {
        const std::string_view path = c.path;
        const std::string_view name = path.substr(path.rfind('/') + 1);
        EXPECT_EQ(dirs.IsExcluded(path, name, 0, 0), c.excluded) << c.path;
    }

    // The same directory under another spelling is excluded by its identity.
    struct stat st;
    ASSERT_EQ(::stat((tmp / "real").c_str(), &st), 0);
    EXPECT_TRUE(dirs.IsExcluded("/elsewhere/alias", "alias", st.st_dev, st.st_ino));
    ASSERT_EQ(::stat((tmp / "real/keep").c_str(), &st), 0);
    EXPECT_FALSE(dirs.IsExcluded((tmp / "real/keep"), "keep", st.st_dev, st.st_ino));

    // The list keeps each entry as given with its kind.
    const ZOA_List<uint32_t>* list = dirs.GetExcludeList();
    uint32_t kind = 0;
    ASSERT_TRUE(list->GetItem(".git", &kind));
    EXPECT_EQ(kind, ZOA_EXCLUDE_NAME);
    ASSERT_TRUE(list->GetItem("*.tmp", &kind));
    EXPECT_EQ(kind, ZOA_EXCLUDE_PATTERN);
    ASSERT_TRUE(list->GetItem("/data/cache/", &kind));
    EXPECT_EQ(kind, ZOA_EXCLUDE_PATH);
}

} // namespace
