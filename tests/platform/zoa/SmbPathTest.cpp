// Share paths: which texts name a share, the URL the library is given, and the refusal of paths
// that carry an account.
#include "zoa/files/SmbClient.h"
#include "zoa/files/ZOA_VirtualFile.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(SmbPath, SharePathsAndTheirUrls) {
    const struct {
        const char* path;
        const char* url; // "" when refused or no share
    } cases[] = {
        {"smb://host/share/dir/", "smb://host/share/dir"},
        {"SMB://Host:1445//share///a", "smb://Host:1445/share/a"},
        {"//host/share/a b", "smb://host/share/a b"},
        {"smb://host", "smb://host/"},
        {"//host/", "smb://host/"},
        {"smb://user:secret@host/share", ""},
        {"smb://DOM;user@host/share", ""},
        {"///tmp/x", ""},
        {"/tmp/x", ""},
        {"smb:/host/share", ""},
        {"smb://", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(norv::SmbClient::ToUrl(c.path), c.url);
    }
    EXPECT_TRUE(norv::SmbClient::IsSharePath("//h/s"));
    EXPECT_FALSE(norv::SmbClient::IsSharePath("//"));
    EXPECT_FALSE(norv::SmbClient::IsSharePath("relative/smb://x"));
}

TEST(SmbPath, AccountsInPathsAreRefusedBeforeAnyConnection) {
    norv::FileStat st;
    EXPECT_EQ(norv::SmbClient::Stat("smb://user:secret@127.0.0.1:1/share", &st), EINVAL);
    uint32_t error = 0;
    ZOA_VirtualFile* file =
        ZOA_CreateFile("smb://user:secret@127.0.0.1:1/share/f", ZOA_FILE_MODE_IDENTIFY, &error);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(error, static_cast<uint32_t>(EINVAL));
    // Share files are read, never written.
    file = ZOA_CreateFile("//127.0.0.1/share/f", ZOA_FILE_MODE_REPORT, &error);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(error, static_cast<uint32_t>(EROFS));
}

} // namespace
