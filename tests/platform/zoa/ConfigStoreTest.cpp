// The keyed store (real files, a real HMAC), its key setting, and the in-place cipher.
#include "ConfigObjTestTree.h"
#include "support/TestSupport.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <csignal>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace configstore_test {

using norv::test::BuildGoldenConfigTree;
using norv::test::ConfigTreesEqual;

// The golden file golden-tree.kvx is authenticated with this key, so a change here makes it fail
// to load until it is written anew.
constexpr const char* kStoreKey = "golden-test-key";

// Hidden names are kept, so a forgotten temporary file shows up whatever it is called. The order
// is whatever readdir gives, so compare the whole list only where a single entry is expected. A
// directory that cannot be opened gives an empty list.
std::vector<std::string> DirEntries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

// The mask drops the file type bits, so a regular file of mode 0100600 gives 0600. The struct
// starts zeroed, so a path that cannot be examined gives 0, which matches none of the modes
// expected below.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

std::unique_ptr<ZOA_ConfigObj> SmallTree() {
    auto obj = std::make_unique<ZOA_ConfigObj>("DupConf");
    obj->AddField("Name", "value", 0);
    obj->AddField("Count", uint32_t(3), 0);
    obj->AddConfigObj("Child")->AddField("x", 1.25, 0);
    return obj;
}

// A store file with a valid MAC around arbitrary header fields and payload.
std::string SignedFile(uint32_t version, uint32_t flags, const std::string& payload, uint64_t declared) {
    // The header is 24 bytes: 8 of magic, 4 of version, 4 of flags and 8 of payload length. With
    // the payload "junk" the MAC covers 28 bytes and the whole file is 60.
    std::string file = "NORVKEYS";
    // Writes the low n bytes of v, lowest first: put(1, 4) appends 01 00 00 00.
    auto put = [&](uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            file += static_cast<char>(v >> (8 * i));
    };
    put(version, 4);
    put(flags, 4);
    // The length comes from the caller, not from payload.size(), so that a test can declare 5
    // bytes for a payload of 4.
    put(declared, 8);
    file += payload;
    unsigned char mac[32];
    unsigned int len = 0;
    // The MAC is taken over header and payload together, so it must come after everything else is
    // in place. A valid one lets a case fail for its version, flags, length or payload instead of
    // for its signature.
    HMAC(EVP_sha256(), kStoreKey, static_cast<int>(std::strlen(kStoreKey)),
         reinterpret_cast<const unsigned char*>(file.data()), file.size(), mac, &len);
    file.append(reinterpret_cast<const char*>(mac), len);
    return file;
}

// Lowers the file-size limit for the life of the object; writes past it fail with EFBIG.
class FileSizeLimit {
public:
    // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can raise
    // the soft one again without privileges. The limit holds for the whole process, so keep the
    // object's life short.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        // SIGXFSZ would end the process by default; with it ignored, the oversized write returns
        // an error that the store can handle.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = m_old;
        lower.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

TEST(ConfigStore, RoundTripMakesAPrivateFileInAPrivateDirectory) {
    norv::test::TempDir tmp;
    // Neither a nor a/b exists yet, so Save has to create both levels, and both are checked for
    // mode 0700.
    std::string dir = tmp / "a/b";
    std::string path = dir + "/DupConf.kvx";
    auto tree = BuildGoldenConfigTree();
    uint32_t error = 0;
    ASSERT_EQ(tree->Save(path.c_str(), kStoreKey, &error), 1) << error;
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(ModeOf(tmp / "a"), 0700u);
    EXPECT_EQ(ModeOf(dir), 0700u);
    EXPECT_EQ(DirEntries(dir), std::vector<std::string>{"DupConf.kvx"}) << "no temporary file left";

    ZOA_ConfigObj back("DupConf");
    ASSERT_EQ(back.Load(path.c_str(), kStoreKey, &error), 1) << error;
    EXPECT_TRUE(ConfigTreesEqual(tree.get(), &back));
    // Setting NORV_UPDATE_GOLDEN rewrites the golden file from the one just saved. This happens
    // before the comparison below, which therefore holds in such a run; compare the result with
    // the former file by hand.
    if (std::getenv("NORV_UPDATE_GOLDEN"))
        norv::test::WriteFile(norv::test::DataDir() + "/configobj/golden-tree.kvx",
                              norv::test::ReadFile(path));
    // Equal bytes require Save to be deterministic: the same tree and key must give the same file,
    // with nothing random or dated in it. EXPECT_TRUE on the comparison keeps binary data out of
    // the failure message.
    EXPECT_TRUE(norv::test::ReadFile(path) ==
                norv::test::ReadFile(norv::test::DataDir() + "/configobj/golden-tree.kvx"))
        << "the store file differs from the golden file";

    // Saving again replaces the file whole.
    auto small = SmallTree();
    ASSERT_EQ(small->Save(path.c_str(), kStoreKey, &error), 1);
    // The object still holds the golden tree here, so equality with the small one shows that Load
    // replaces the contents and does not merge into them.
    ASSERT_EQ(back.Load(path.c_str(), kStoreKey, &error), 1);
    EXPECT_TRUE(ConfigTreesEqual(small.get(), &back));
    EXPECT_EQ(DirEntries(dir).size(), 1u);
}

// Reads a file that this run did not have to save, so a format change made alike in Save and Load,
// which a round trip would not notice, fails here.
TEST(ConfigStore, GoldenFileLoads) {
    ZOA_ConfigObj back;
    uint32_t error = 0;
    std::string path = norv::test::DataDir() + "/configobj/golden-tree.kvx";
    ASSERT_EQ(back.Load(path.c_str(), kStoreKey, &error), 1) << error;
    EXPECT_TRUE(ConfigTreesEqual(BuildGoldenConfigTree().get(), &back));
}

TEST(ConfigStore, MissingFileIsToldApartFromDamagedOnes) {
    norv::test::TempDir tmp;
    norv::ReportCapture capture;
    // This object is the target of each load in the test. Its name and single field must survive
    // them all.
    ZOA_ConfigObj obj("Keep");
    obj.AddField("x", "1", 0);
    uint32_t error = 0;
    EXPECT_EQ(obj.Load((tmp / "absent.kvx").c_str(), kStoreKey, &error), 0);
    EXPECT_EQ(error, ZOA_ERR_CONFIG_NOT_FOUND);
    // A missing parent directory counts as a missing file too, not as a file operation error.
    EXPECT_EQ(obj.Load((tmp / "no/dir/absent.kvx").c_str(), kStoreKey, &error), 0);
    EXPECT_EQ(error, ZOA_ERR_CONFIG_NOT_FOUND);

    std::string path = tmp / "s.kvx";
    ASSERT_EQ(SmallTree()->Save(path.c_str(), kStoreKey, &error), 1);
    const std::string good = norv::test::ReadFile(path);

    struct Case {
        std::string what, bytes;
        const char* key;
        uint32_t code;
    };
    // An intact file under another key gets the same code as a damaged one, since a MAC mismatch
    // cannot tell the two apart. The signed cases pass the MAC and so reach the checks behind it.
    std::vector<Case> cases = {
        {"empty file", "", kStoreKey, ZOA_ERR_CONFIG_CORRUPT},
        {"another key", good, "other key", ZOA_ERR_CONFIG_CORRUPT},
        {"a byte appended", good + "x", kStoreKey, ZOA_ERR_CONFIG_CORRUPT},
        {"garbage", std::string(200, 'x'), kStoreKey, ZOA_ERR_CONFIG_CORRUPT},
        {"newer version", SignedFile(2, 0, "", 0), kStoreKey, ZOA_ERR_CONFIG_VERSION},
        {"unknown flags", SignedFile(1, 4, "", 0), kStoreKey, ZOA_ERR_CONFIG_VERSION},
        {"signed garbage payload", SignedFile(1, 0, "junk", 4), kStoreKey, ZOA_ERR_CONFIG_CORRUPT},
        {"signed wrong length", SignedFile(1, 0, "junk", 5), kStoreKey, ZOA_ERR_CONFIG_CORRUPT},
    };
    // Takes each proper prefix, from 0 bytes to one less than the whole; the full length is left
    // out because it would load.
    for (size_t cut = 0; cut < good.size(); ++cut)
        cases.push_back(
            {"cut at " + std::to_string(cut), good.substr(0, cut), kStoreKey, ZOA_ERR_CONFIG_CORRUPT});
    for (size_t at = 0; at < good.size(); ++at) {
        // Flips the lowest and the highest bit of each byte in turn. Damage to the version or
        // flags bytes must also give CORRUPT, not VERSION, so a bad MAC outranks what the header
        // says.
        for (unsigned char flip : {0x01, 0x80}) {
            std::string damaged = good;
            damaged[at] = static_cast<char>(damaged[at] ^ flip);
            cases.push_back({"flip at " + std::to_string(at), damaged, kStoreKey, ZOA_ERR_CONFIG_CORRUPT});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        norv::test::WriteFile(path, c.bytes);
        // Cleared so that a code left by the case before cannot satisfy the check.
        error = 0;
        ASSERT_EQ(obj.Load(path.c_str(), c.key, &error), 0);
        ASSERT_EQ(error, c.code);
        ASSERT_STREQ(obj.GetName(), "Keep");
        ASSERT_EQ(obj.GetFieldCount(), 1u) << "a failed load leaves the object alone";
    }
    EXPECT_EQ(obj.Load(tmp.path().c_str(), kStoreKey, &error), 0) << "a directory is no store file";
    EXPECT_EQ(error, ZOA_ERR_FILE_OPERATION);
    // The file still holds the last damaged bytes, yet the expected code is ARGUMENT: a null or
    // empty key is refused ahead of any verdict on the contents.
    EXPECT_EQ(obj.Load(path.c_str(), nullptr, &error), 0);
    EXPECT_EQ(error, ZOA_ERR_CONFIG_ARGUMENT);
    EXPECT_EQ(obj.Load(path.c_str(), "", &error), 0);
    EXPECT_EQ(error, ZOA_ERR_CONFIG_ARGUMENT);
}

TEST(ConfigStore, FailedSaveLeavesTheOldFileWhole) {
    norv::test::TempDir tmp;
    norv::ReportCapture capture;
    std::string path = tmp / "conf.kvx";
    uint32_t error = 0;
    ASSERT_EQ(SmallTree()->Save(path.c_str(), kStoreKey, &error), 1);
    const std::string old = norv::test::ReadFile(path);
    // Its stored form must be more than 100 bytes longer than the small tree's, or the limit below
    // would not be reached.
    auto big = BuildGoldenConfigTree();

    {
        // The disk "fills up" in the middle of the write.
        FileSizeLimit limit(old.size() + 100);
        EXPECT_EQ(big->Save(path.c_str(), kStoreKey, &error), 0);
    }
    EXPECT_EQ(error, ZOA_ERR_FILE_IO);
    EXPECT_TRUE(norv::test::ReadFile(path) == old);
    EXPECT_EQ(DirEntries(tmp.path()), std::vector<std::string>{"conf.kvx"})
        << "the temporary file is removed";

    // A directory where the file should go: the rename fails, nothing is lost or left.
    std::string dirPath = tmp / "taken.kvx";
    norv::test::MakeDirs(dirPath + "/inside");
    EXPECT_EQ(big->Save(dirPath.c_str(), kStoreKey, &error), 0);
    EXPECT_EQ(error, ZOA_ERR_FILE_OPERATION);
    EXPECT_EQ(DirEntries(dirPath), std::vector<std::string>{"inside"});
    // The two entries are conf.kvx and taken.kvx, so the failed rename left no temporary file
    // beside them.
    EXPECT_EQ(DirEntries(tmp.path()).size(), 2u);

    // A file where the directory should be.
    EXPECT_EQ(big->Save((path + "/sub.kvx").c_str(), kStoreKey, &error), 0);
    EXPECT_TRUE(norv::test::ReadFile(path) == old);

    {
        norv::test::ObeyPermissions obey; // so that a root run meets the read-only directory too
        ::chmod(tmp.path().c_str(), 0500);
        // The old file itself is still writable by its owner, but mode 0500 stops new names in the
        // directory. Save must fail here and not fall back to writing over the old file in place.
        // The mode is put back at once so that the directory can be changed again.
        EXPECT_EQ(big->Save(path.c_str(), kStoreKey, &error), 0);
        ::chmod(tmp.path().c_str(), 0700);
        EXPECT_TRUE(norv::test::ReadFile(path) == old);
    }

    EXPECT_EQ(big->Save(nullptr, kStoreKey, &error), 0);
    EXPECT_EQ(error, ZOA_ERR_CONFIG_ARGUMENT);
    // A path ending in a slash names no file, so it is refused as an argument.
    EXPECT_EQ(big->Save((tmp.path() + "/").c_str(), kStoreKey, &error), 0);
    EXPECT_EQ(error, ZOA_ERR_CONFIG_ARGUMENT);
    EXPECT_EQ(big->Save(path.c_str(), "", &error), 0);
    EXPECT_EQ(error, ZOA_ERR_CONFIG_ARGUMENT);
}

// The key text is shared by the whole process, so the test has to end with the default back in
// place for the tests that run after it.
TEST(ConfigStore, KeyTextIsASettingWithADefault) {
    const char* initial = ZOA_GetDck();
    ASSERT_NE(initial, nullptr);
    EXPECT_GT(std::strlen(initial), 0u);
    ZOA_SetDck("product key");
    const char* set = ZOA_GetDck();
    EXPECT_STREQ(set, "product key");
    ZOA_SetDck("another");
    // The earlier pointer is read after a second change of key, so a new key must not free or
    // overwrite the text already handed out.
    EXPECT_STREQ(set, "product key") << "a key handed out stays valid";
    ZOA_SetDck(nullptr);
    EXPECT_STREQ(ZOA_GetDck(), initial);

    // What one key saved, another key cannot load.
    norv::test::TempDir tmp;
    std::string path = tmp / "k.kvx";
    uint32_t error = 0;
    ZOA_SetDck("first key");
    ASSERT_EQ(SmallTree()->Save(path.c_str(), ZOA_GetDck(), &error), 1);
    ZOA_SetDck("second key");
    ZOA_ConfigObj back;
    norv::ReportCapture capture;
    EXPECT_EQ(back.Load(path.c_str(), ZOA_GetDck(), &error), 0);
    EXPECT_EQ(error, ZOA_ERR_CONFIG_CORRUPT);
    // An empty text restores the default just as null does, so the setting never yields an empty
    // key, which Save and Load would refuse.
    ZOA_SetDck("");
    EXPECT_STREQ(ZOA_GetDck(), initial);
}

TEST(ConfigCipher, EncryptsInPlaceAndRestores) {
    auto tree = SmallTree();
    tree->AddField("Password", "s3cret-pass", 0);
    ZOA_ConfigObj login("LoginData");
    // Copies the contents but not the name: login stays "LoginData", and the tree remains intact
    // for the comparisons further down.
    login.Load(tree.get());
    uint32_t error = 0;
    ASSERT_EQ(login.Encrypt("12345678", 0, &error), 1);
    // The fields and the child have all been folded into one field, so not even their names stay
    // readable.
    ASSERT_EQ(login.GetFieldCount(), 1u);
    ZOA_Field* sealed = login.GetHead();
    EXPECT_STREQ(sealed->GetName(), "EncryptedData");
    // Built with the stored length, so the search covers the whole value even if it holds a zero
    // byte.
    std::string blob(sealed->GetValue(), sealed->GetValueLength());
    EXPECT_EQ(blob.find("s3cret"), std::string::npos);

    // Travels through the binary codec like any message payload.
    std::vector<uint8_t> wire;
    ASSERT_EQ(login.Serialize(wire), 1);
    ZOA_ConfigObj received;
    ASSERT_EQ(received.Deserialize(wire.data(), wire.size()), 1);

    norv::ReportCapture capture;
    // Works on a copy, so that received stays sealed for the decryption with the right key later.
    ZOA_ConfigObj wrongKey;
    wrongKey.Load(&received);
    EXPECT_EQ(wrongKey.Decrypt("87654321", 0, &error), 0);
    EXPECT_EQ(error, ZOA_ERR_CONFIG_CORRUPT);
    EXPECT_EQ(wrongKey.GetFieldCount(), 1u) << "a failed decrypt changes nothing";

    // Samples every seventh byte and flips one bit. In a letter this bit only swaps the case, 'A'
    // (0x41) to 'a' (0x61), so the value can still look well formed and must be refused all the
    // same.
    for (size_t at = 0; at < blob.size(); at += 7) {
        std::string damaged = blob;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
        ZOA_ConfigObj tampered;
        ZOA_Field* f = new ZOA_Field();
        f->SetValue(damaged.data(), damaged.size(), ZOA_FIELD_TEXT);
        tampered.AddField("EncryptedData", f, 0);
        ASSERT_EQ(tampered.Decrypt("12345678", 0, &error), 0) << "flip at " << at;
    }

    ASSERT_EQ(received.Decrypt("12345678", 0, &error), 1);
    EXPECT_STREQ(received.GetName(), "LoginData");
    // Decrypting brings back the contents, not the name of the tree they came from, so the name is
    // set before comparing.
    received.SetName("DupConf");
    EXPECT_TRUE(ConfigTreesEqual(tree.get(), &received));

    // A fresh salt and nonce each time.
    ZOA_ConfigObj a, b;
    // Both objects are unnamed and hold the same contents, so a difference after encryption can
    // come only from the sealed values. Had both calls failed, the two would still be equal and
    // the check would catch it.
    a.Load(tree.get());
    b.Load(tree.get());
    a.Encrypt("k", 0, nullptr);
    b.Encrypt("k", 0, nullptr);
    EXPECT_FALSE(ConfigTreesEqual(&a, &b));

    ZOA_ConfigObj plain;
    plain.Load(tree.get());
    EXPECT_EQ(plain.Decrypt("k", 0, &error), 0);
    EXPECT_EQ(plain.Encrypt("", 0, &error), 0);
    EXPECT_EQ(error, ZOA_ERR_CONFIG_ARGUMENT);
    EXPECT_EQ(plain.Encrypt("k", 1, &error), 0);
    // A decryption of unsealed contents, an empty key and a nonzero second argument have each been
    // refused by now, and none may have altered the fields.
    EXPECT_EQ(plain.GetFieldCount(), tree->GetFieldCount());
}

} // namespace configstore_test
