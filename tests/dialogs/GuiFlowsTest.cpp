// Which directories count as protected system locations before removal actions.
#include "dialogs/GuiFlows.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(GuiFlowsTest, ProtectedLocations) {
    struct Case {
        const char* dir;
        bool protectedDir;
    };
    norv::test::TempDir mine;
    const std::string own = mine.path();
    const Case cases[] = {
        {"/usr", true},      {"/usr/share/doc", true},  {"/etc/ssl", true},   {"/boot", true},
        {"/bin", true},      {"/sbin", true},           {"/lib", true},       {"/lib64/x", true},
        {"/libx32", true},   {"/var/lib/dpkg", true},   {"/usr2", false},     {"/var/library", false},
        {"/var/log", false}, {"/home/user/usr", false}, {own.c_str(), false}, {"relative/usr", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(norv::IsProtectedLocation(c.dir), c.protectedDir) << c.dir;
}

} // namespace
