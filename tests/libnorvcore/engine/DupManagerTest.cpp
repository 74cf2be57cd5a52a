#include "engine/ZOA_DupManager.h"
#include "model/ZOA_DupConfigUser.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_FileInfo.h"
#include "zoa/files/ZOA_SignatureType.h"
#include "zoa/text/ZOA_Format.h"
#include "zum/config/ZUM_Config.h"
#include "zum/logs/ZOA_ProcessOp.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"

#include "support/SmbdServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using norv::test::MakeDirs;
using norv::test::TempDir;
using norv::test::WriteFile;

// One engine with the configuration it needs, run to its end on a list of directories.
struct DupEngineRun {
    ZUM_Config config;
    ZOA_ConfigObj params{"Params"};
    ZOA_DupConfigUser user{&config, &params};
    ZOA_DupCommand command{&user};
    ZOA_DupManager* engine = nullptr;
    int callbacks = 0;

    explicit DupEngineRun(const std::vector<std::string>& inputs, uint32_t streams = 2) {
        command.SetName("engine test");
        command.SetStreamCount(streams);
        for (const std::string& input : inputs)
            command.AddInput(ZUM_INPUT_DIRECTORY, input.c_str());
    }
    ~DupEngineRun() {
        if (engine) engine->Destroy();
    }

    static int CountCallback(tagZOA_DUP_SIGNATURE*, tagZOA_DUP_FILE*, void* self) {
        ++static_cast<DupEngineRun*>(self)->callbacks;
        return 1;
    }

    bool Init() {
        engine = new ZOA_DupManager(&config, &user, &params);
        engine->SetUpdateCallback(&CountCallback, this);
        return engine->IsValid() && engine->Init(&command);
    }

    // Init, start, wait for the search thread, StopProcess(0); the final status.
    uint32_t Run() {
        if (!Init() || !engine->StartProcess()) return ZOA_NO_ID;
        engine->Wait(ZOA_INFINITE);
        engine->StopProcess(0);
        return engine->GetProcessStatus();
    }

    // The report's sets as path lists, the sets sorted; the paths of a set sorted too, or in the
    // set's own order.
    std::vector<std::vector<std::string>> Sets(bool sortFiles = true) {
        std::vector<std::vector<std::string>> sets;
        ZOA_DupReport* report = engine->GetDupReport();
        char path[ZOA_MAX_PATH];
        for (ZOA_ListItem<ZOA_DupSet*>& item : *report->GetSetList()) {
            std::vector<std::string> files;
            for (ZOA_ListItem<ZOA_DupFile*>& f : *item.GetData()->GetFileList()) {
                EXPECT_TRUE(report->GetPathHash()->BuildFullName(f.GetData()->GetDirId(),
                                                                 f.GetData()->GetName(), path, sizeof path));
                files.push_back(path);
            }
            if (sortFiles) std::sort(files.begin(), files.end());
            sets.push_back(files);
        }
        std::sort(sets.begin(), sets.end());
        return sets;
    }
};

std::string dupTestBytes(size_t size, char fill, char first = 0, char last = 0) {
    std::string bytes(size, fill);
    if (first) bytes.front() = first;
    if (last) bytes.back() = last;
    return bytes;
}

TEST(DupManager, GroupsOnlyEqualContent) {
    TempDir dir;
    const std::string root = dir.path();
    const std::string big = dupTestBytes(5000, 'a'); // above the CRC threshold: CRC, then signature
    MakeDirs(root + "/d1/d2");
    WriteFile(root + "/one", big);
    WriteFile(root + "/d1/two", big);
    WriteFile(root + "/d1/d2/three", big);
    // Same size, other first bytes: different CRCs, no signature, no set.
    WriteFile(root + "/head", dupTestBytes(5000, 'a', 'x'));
    // Same first kilobytes, other last byte: the tail is in the CRC, so no signature, no set.
    WriteFile(root + "/tail", dupTestBytes(5000, 'a', 0, 'x'));
    // Same first and last kilobytes, other middle: same CRC, different signatures, no set.
    std::string middle = big;
    middle[2500] = 'x';
    WriteFile(root + "/middle", middle);
    // Small files take the one-pass CRC and signature.
    WriteFile(root + "/small1", "same small");
    WriteFile(root + "/d1/small2", "same small");
    WriteFile(root + "/small3", "diff small");
    // Empty files and symbolic links are counted, never grouped.
    WriteFile(root + "/empty1", "");
    WriteFile(root + "/d1/empty2", "");
    ASSERT_EQ(symlink((root + "/one").c_str(), (root + "/link1").c_str()), 0);
    ASSERT_EQ(symlink((root + "/one").c_str(), (root + "/d1/link2").c_str()), 0);

    DupEngineRun run({root});
    ASSERT_EQ(run.Run(), ZOA_STATUS_COMPLETED);
    EXPECT_EQ(run.Sets(), (std::vector<std::vector<std::string>>{
                              {root + "/d1/d2/three", root + "/d1/two", root + "/one"},
                              {root + "/d1/small2", root + "/small1"},
                          }));
    ZOA_DupManager* engine = run.engine;
    EXPECT_EQ(engine->GetTotalFiles(), 13u);
    EXPECT_EQ(engine->GetDupSets(), 2u);
    EXPECT_EQ(engine->GetDupFiles(), 3u); // two of three copies, one of two
    EXPECT_EQ(engine->GetDiskSpace(), 2u * 5000u + 10u);
    EXPECT_EQ(run.callbacks, 3);
    EXPECT_EQ(engine->GetStatusString(), std::string("Operation Successfully Completed"));

    // The heaviest set is first; each set's signature is the run's type in upper-case hex.
    ZOA_DupSet* first = engine->GetDupReport()->GetSetList()->GetHead()->GetData();
    EXPECT_EQ(first->GetFileSize(), 5000u);
    EXPECT_EQ(first->GetDiskSpace(), 15000u);
    EXPECT_EQ(std::string(first->GetSignature()).size(), 64u);
}

// Every file of a set carries the identity and inode change time of the file that was read, the
// first file of a group (read from its record once a second one turned up) as much as the rest.
TEST(DupManager, SetFilesCarryTheIdentityOfTheFileThatWasRead) {
    TempDir dir;
    const std::string root = dir.path();
    const std::string big = dupTestBytes(5000, 'b'); // CRC, then signature
    for (const char* name : {"/a", "/b", "/c"})
        WriteFile(root + name, big);
    WriteFile(root + "/s1", "tiny twin"); // CRC and signature in one read
    WriteFile(root + "/s2", "tiny twin");

    DupEngineRun run({root}, 1);
    ASSERT_EQ(run.Run(), ZOA_STATUS_COMPLETED);
    ASSERT_EQ(run.Sets().size(), 2u);
    ZOA_DupReport* report = run.engine->GetDupReport();
    char path[ZOA_MAX_PATH];
    int checked = 0;
    for (ZOA_ListItem<ZOA_DupSet*>& set : *report->GetSetList())
        for (ZOA_ListItem<ZOA_DupFile*>& item : *set.GetData()->GetFileList()) {
            const ZOA_DupFile* f = item.GetData();
            ASSERT_TRUE(report->GetPathHash()->BuildFullName(f->GetDirId(), f->GetName(), path, sizeof path));
            ZOA_FILE_INFO info;
            uint32_t error = 0;
            ASSERT_EQ(ZOA_GetFileInfo(path, 0, &info, &error), 1) << path;
            EXPECT_EQ(f->GetDevice(), info.device) << path;
            EXPECT_EQ(f->GetInode(), info.inode) << path;
            EXPECT_EQ(f->GetChangeTime(), info.changeTime) << path;
            EXPECT_NE(f->GetChangeTime(), 0u) << path;
            ++checked;
        }
    EXPECT_EQ(checked, 5);
}

TEST(DupManager, OneFileReachedTwiceIsNeverItsOwnDuplicate) {
    TempDir dir;
    const std::string root = dir.path();
    const std::string content = dupTestBytes(3000, 'q');
    MakeDirs(root + "/top/sub");
    WriteFile(root + "/top/sub/a", content);
    ASSERT_EQ(link((root + "/top/sub/a").c_str(), (root + "/top/sub/a_link").c_str()), 0);
    WriteFile(root + "/top/b", content);
    WriteFile(root + "/top/sub/small", "abc");

    struct Case {
        const char* what;
        std::vector<std::string> inputs;
    };
    const std::vector<Case> cases = {
        {"one tree", {root + "/top"}},
        {"the same directory twice", {root + "/top", root + "/top"}},
        {"a directory with its parent", {root + "/top/sub", root + "/top"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DupEngineRun run(c.inputs);
        ASSERT_EQ(run.Run(), ZOA_STATUS_COMPLETED);
        const auto sets = run.Sets();
        ASSERT_EQ(sets.size(), 1u);
        // a and its hard link are one file: the set holds b and the name that sorts first.
        EXPECT_EQ(sets[0], (std::vector<std::string>{root + "/top/b", root + "/top/sub/a"}));
        EXPECT_EQ(run.engine->GetDupFiles(), 1u);
        EXPECT_EQ(run.engine->GetDiskSpace(), 3000u);
        EXPECT_EQ(run.callbacks, 1);
    }
}

TEST(DupManager, EachFileIsReadOnceWhateverTheNumberOfItsNames) {
    TempDir dir;
    const std::string root = dir.path();
    const std::string content = dupTestBytes(3000, 'q');
    WriteFile(root + "/z/a3", content);
    MakeDirs(root + "/sub");
    ASSERT_EQ(link((root + "/z/a3").c_str(), (root + "/sub/a").c_str()), 0);
    ASSERT_EQ(link((root + "/z/a3").c_str(), (root + "/sub/a_link").c_str()), 0);
    WriteFile(root + "/b", content);
    // Two names of one file that no other file's size matches: nothing to read at all.
    WriteFile(root + "/solo/y", dupTestBytes(5000, 'y'));
    ASSERT_EQ(link((root + "/solo/y").c_str(), (root + "/solo/y2").c_str()), 0);

    DupEngineRun run({root});
    ASSERT_EQ(run.Run(), ZOA_STATUS_COMPLETED);
    // The file of three names and its copy; the set names it by the path that sorts first.
    EXPECT_EQ(run.Sets(), (std::vector<std::vector<std::string>>{{root + "/b", root + "/sub/a"}}));
    EXPECT_EQ(run.engine->GetDupFiles(), 1u);
    EXPECT_EQ(run.engine->GetTotalFiles(), 6u) << "every name is counted as found";
    // One partial CRC and one whole read for each of the two files, not one for each name.
    EXPECT_EQ(run.engine->GetCrcStage().GetFilesIn(), 2u);
    EXPECT_EQ(run.engine->GetSignatureStage().GetFilesIn(), 2u);
    EXPECT_EQ(run.engine->GetSignatureStage().GetBytesRead(), 6000u);
}

// A bind mount of a directory at a path, undone (lazily) when the object goes: before the
// temporary tree is removed, so that the removal never walks through it.
class DupTestBindMount {
public:
    DupTestBindMount(const std::string& source, const std::string& target) : m_target(target) {
        m_error =
            ::mount(source.c_str(), target.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0 ? 0 : errno;
    }
    ~DupTestBindMount() {
        if (!m_error) ::umount2(m_target.c_str(), MNT_DETACH);
    }
    int Error() const { return m_error; }

private:
    std::string m_target;
    int m_error;
};

// Mounts made by this process stay in a mount namespace of its own, never seen outside. Empty, or
// why there can be none (not root, no capability, other threads running).
std::string dupTestPrivateMounts() {
    static std::string why = [] {
        if (::geteuid() != 0) return std::string("bind mounts need root");
        if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("cannot make the mounts private: ") + std::strerror(errno);
        return std::string();
    }();
    return why;
}

// The root of a tree bound inside itself: a directory is one inode seen through two mounts, and
// what each mount shows below it differs (b holds f3 in the first view only as a/b/a/b). Whatever
// the order of the inputs and the threads, every run finds all three copies under the same paths.
TEST(DupManager, ABindMountOfTheTreeInsideItselfGivesOneAnswer) {
    if (const std::string why = dupTestPrivateMounts(); !why.empty()) GTEST_SKIP() << why;
    TempDir dir;
    const std::string root = dir / "root";
    const std::string content = dupTestBytes(3000, 'm');
    WriteFile(root + "/f1", content);
    WriteFile(root + "/a/f2", content);
    WriteFile(root + "/a/b/f3", content);
    DupTestBindMount bind(root, root + "/a/b");
    ASSERT_EQ(bind.Error(), 0) << std::strerror(bind.Error());

    const std::vector<std::vector<std::string>> expected = {
        {root + "/a/b/a/b/f3", root + "/a/f2", root + "/f1"}};
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const bool rootFirst = i % 2 == 0;
        DupEngineRun run(rootFirst ? std::vector<std::string>{root, root + "/a/b"}
                                   : std::vector<std::string>{root + "/a/b", root},
                         4);
        ASSERT_EQ(run.Run(), ZOA_STATUS_COMPLETED);
        EXPECT_EQ(run.Sets(), expected);
        EXPECT_EQ(run.engine->GetDupFiles(), 2u);
    }
}

TEST(DupManager, SizesFourGibApartShareABucketNotAGroup) {
    TempDir dir;
    const std::string root = dir.path();
    WriteFile(root + "/small", "0123456789");
    {
        // A sparse file of 4 GiB + 10 bytes: nothing of it is read unless it finds a partner.
        const int fd = open((root + "/sparse").c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, (1ll << 32) + 10), 0);
        close(fd);
    }
    DupEngineRun run({root});
    ASSERT_EQ(run.Run(), ZOA_STATUS_COMPLETED);
    EXPECT_TRUE(run.Sets().empty());
    EXPECT_EQ(run.engine->GetTotalFiles(), 2u);
    EXPECT_EQ(run.engine->GetTotalSpace(), (1ull << 32) + 20);
}

TEST(DupManager, LargeGroupsAreSplitAsSmallOnes) {
    // The CRCs of a size group are found through an index that grows as it fills (to lengths
    // that are not powers of two), a CRC met once holding its file alone: a size shared by 800
    // files, each with a CRC of its own and every 40th
    // copied; the same for files small enough to get CRC and signature in one read; and 800 sizes
    // of two equal files each.
    TempDir dir;
    const std::string root = dir.path();
    std::vector<std::vector<std::string>> expected;
    const auto add = [&](const std::string& a, const std::string& b, const std::string& bytes) {
        WriteFile(a, bytes);
        WriteFile(b, bytes);
        expected.push_back({std::min(a, b), std::max(a, b)});
    };
    for (const size_t size : {3000u, 700u}) {
        const std::string folder = root + "/s" + std::to_string(size);
        MakeDirs(folder + "/copies");
        for (int i = 0; i < 800; ++i) {
            std::string bytes = dupTestBytes(size, 'k');
            bytes[0] = static_cast<char>(i & 0xFF);
            bytes[1] = static_cast<char>(i >> 8);
            const std::string name = "/f" + std::to_string(i);
            if (i % 40 == 0)
                add(folder + name, folder + "/copies" + name, bytes);
            else
                WriteFile(folder + name, bytes);
        }
    }
    MakeDirs(root + "/sizes/b");
    for (int i = 0; i < 800; ++i)
        add(root + "/sizes/" + std::to_string(i), root + "/sizes/b/" + std::to_string(i),
            dupTestBytes(1500 + i, 'z'));
    std::sort(expected.begin(), expected.end());
    DupEngineRun run({root}, 4);
    ASSERT_EQ(run.Run(), ZOA_STATUS_COMPLETED);
    EXPECT_EQ(run.Sets(), expected);
    EXPECT_EQ(run.engine->GetDupSets(), 840u);
    EXPECT_EQ(run.engine->GetTotalFiles(), 2u * 820u + 2u * 800u);
}

TEST(DupManager, ASmallFileSetIsLedByTheFirstFileOfItsCrc) {
    // Small files get CRC and signature in one read and join their set as they come, except the
    // first of a CRC, which is read again once a second one turns up: it still leads its set,
    // which decides the original among copies of one modification time. With one scanner and
    // one stream the first of the CRC is the second file of the size the directory lists (the
    // first of the size waits for a partner and is read after it).
    TempDir dir;
    const std::string root = dir.path();
    const struct timespec sameTime[2] = {{1700000000, 0}, {1700000000, 0}};
    for (const char* copy : {"a", "b", "c", "d"}) {
        const std::string path = root + "/small" + copy;
        WriteFile(path, dupTestBytes(300, 's'));
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), sameTime, 0), 0);
    }
    std::vector<std::string> listed;
    DIR* listing = opendir(root.c_str());
    ASSERT_NE(listing, nullptr);
    while (const dirent* entry = readdir(listing))
        if (entry->d_name[0] != '.') listed.push_back(root + "/" + entry->d_name);
    closedir(listing);
    ASSERT_EQ(listed.size(), 4u);
    DupEngineRun run({root}, 1);
    run.command.SetDirScanThreads(1);
    ASSERT_EQ(run.Run(), ZOA_STATUS_COMPLETED);
    const std::vector<std::vector<std::string>> sets = run.Sets(false);
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_EQ(sets[0].size(), 4u);
    EXPECT_EQ(sets[0][0], listed[1]);
    ZOA_DupSet* set = run.engine->GetDupReport()->GetSetList()->GetHead()->GetData();
    char original[ZOA_MAX_PATH];
    ASSERT_NE(set->GetOriginalFile(), nullptr);
    ASSERT_TRUE(run.engine->GetDupReport()->GetPathHash()->BuildFullName(
        set->GetOriginalFile()->GetDirId(), set->GetOriginalFile()->GetName(), original, sizeof original));
    EXPECT_EQ(original, listed[1]);
}

TEST(DupManager, MaxDupSetKeepsTheHeaviestSets) {
    TempDir dir;
    const std::string root = dir.path();
    // Weights: 2 x 150 = 300, 3 x 100 = 300, 2 x 40 = 80, 2 x 500 = 1000.
    for (int i = 0; i < 2; ++i)
        WriteFile(root + "/a" + std::to_string(i), dupTestBytes(150, 'a'));
    for (int i = 0; i < 3; ++i)
        WriteFile(root + "/b" + std::to_string(i), dupTestBytes(100, 'b'));
    for (int i = 0; i < 2; ++i)
        WriteFile(root + "/c" + std::to_string(i), dupTestBytes(40, 'c'));
    for (int i = 0; i < 2; ++i)
        WriteFile(root + "/d" + std::to_string(i), dupTestBytes(500, 'd'));

    struct Case {
        uint32_t max;
        std::vector<uint64_t> sizes; // file sizes of the sets kept, in report order
    };
    for (const Case& c :
         std::vector<Case>{{0, {500}}, {1, {500}}, {4, {500, 0, 0, 40}}, {100, {500, 0, 0, 40}}}) {
        SCOPED_TRACE(c.max);
        DupEngineRun run({root});
        run.params.AddField("max_dup_set", c.max);
        ASSERT_EQ(run.Run(), ZOA_STATUS_COMPLETED);
        std::vector<uint64_t> sizes;
        for (ZOA_ListItem<ZOA_DupSet*>& item : *run.engine->GetDupReport()->GetSetList())
            sizes.push_back(item.GetData()->GetFileSize());
        ASSERT_EQ(sizes.size(), c.sizes.size());
        for (size_t i = 0; i < sizes.size(); ++i)
            if (c.sizes[i]) {
                EXPECT_EQ(sizes[i], c.sizes[i]) << i;
            }
        if (sizes.size() == 4) {
            // The two sets of equal weight sit between, in either order.
            EXPECT_EQ(std::min(sizes[1], sizes[2]), 100u);
            EXPECT_EQ(std::max(sizes[1], sizes[2]), 150u);
        }
        // The set counter covers every set found, so that a listing can say it shows the top
        // ones; the duplicates and their space count the sets kept, in the report's header, its
        // "Results" and the engine's status rows alike.
        EXPECT_EQ(run.engine->GetDupSets(), 4u);
        ZOA_DupReport* report = run.engine->GetDupReport();
        uint32_t copies = 0;
        uint64_t space = 0;
        for (ZOA_ListItem<ZOA_DupSet*>& item : *report->GetSetList()) {
            copies += item.GetData()->GetFileCount() - 1;
            space += uint64_t(item.GetData()->GetFileCount() - 1) * item.GetData()->GetFileSize();
        }
        EXPECT_EQ(report->GetDupFiles(), copies);
        EXPECT_EQ(report->GetDiskSpace(), space);
        EXPECT_EQ(run.engine->GetDupFiles(), copies);
        EXPECT_EQ(run.engine->GetDiskSpace(), space);
        uint32_t shown = 0;
        ASSERT_EQ(report->GetResults()->GetField("Duplicates", &shown), 1);
        EXPECT_EQ(shown, copies);
        // A saved report keeps the same figures.
        TempDir out;
        const std::string file = out.path() + "/cut.kvr";
        uint32_t error = 0;
        ASSERT_EQ(report->Save(file.c_str(), nullptr, &error), 1) << error;
        ZOA_DupReport loaded(&run.config, &run.user, &run.params);
        ASSERT_EQ(loaded.Load(file.c_str(), nullptr, 1, &error), 1) << error;
        EXPECT_EQ(loaded.GetDupFiles(), copies);
        EXPECT_EQ(loaded.GetDiskSpace(), space);
        EXPECT_EQ(loaded.GetDupSetCount(), report->GetDupSetCount());
    }
}

TEST(DupManager, EachSignatureTypeGivesItsLength) {
    TempDir dir;
    const std::string root = dir.path();
    WriteFile(root + "/small1", "content");
    WriteFile(root + "/small2", "content");
    WriteFile(root + "/large1", dupTestBytes(4000, 'z'));
    WriteFile(root + "/large2", dupTestBytes(4000, 'z'));
    for (const norv::SignatureTypeInfo& type : norv::SignatureTypes()) {
        SCOPED_TRACE(type.name);
        DupEngineRun run({root});
        run.params.AddField("signature_type", type.name);
        ASSERT_EQ(run.Run(), ZOA_STATUS_COMPLETED);
        EXPECT_EQ(run.engine->GetSigType(), type.id);
        ASSERT_EQ(run.engine->GetDupReport()->GetSetList()->Count(), 2u);
        for (ZOA_ListItem<ZOA_DupSet*>& item : *run.engine->GetDupReport()->GetSetList()) {
            const std::string signature = item.GetData()->GetSignature();
            EXPECT_EQ(signature.size(), 2u * type.length);
            EXPECT_EQ(signature.find_first_not_of("0123456789ABCDEF"), std::string::npos);
        }
    }
}

TEST(DupManager, SignatureTypeSetters) {
    ZUM_Config config;
    ZOA_DupConfigUser user(&config, nullptr);
    ZOA_DupManager* engine = new ZOA_DupManager(&config, &user, nullptr);
    norv::ReportCapture capture;
    EXPECT_TRUE(engine->SetSignatureTypeName("BLAKE2B"));
    EXPECT_EQ(engine->GetSigType(), 6u);
    EXPECT_EQ(engine->GetSigLength(), 64u);
    EXPECT_FALSE(engine->SetSignatureTypeName("sha256"));
    EXPECT_EQ(capture.Count(), 0u);
    for (uint32_t bad : {3u, 4u, 8u}) {
        EXPECT_FALSE(engine->SetSignatureType(bad));
        EXPECT_TRUE(capture.Contains("Invalid signature type - " + std::to_string(bad)));
    }
    EXPECT_EQ(engine->GetSigType(), 6u);
    EXPECT_TRUE(engine->SetSignatureType(ZOA_SIGNATURE_MD5));
    EXPECT_EQ(engine->GetSigLength(), 16u);
    engine->Destroy();
}

TEST(DupManager, InitErrors) {
    TempDir dir;
    const std::string root = dir.path();
    {
        DupEngineRun run({});
        norv::ReportCapture capture;
        EXPECT_FALSE(run.Init());
        EXPECT_TRUE(capture.Contains("engine test - cannot start command, no input directories specified."));
    }
    {
        DupEngineRun run({root});
        run.params.AddField("signature_type", "CRC64");
        norv::ReportCapture capture;
        EXPECT_FALSE(run.Init());
        EXPECT_TRUE(capture.Contains("Invalid signature type - CRC64"));
    }
    {
        DupEngineRun run({root, root + "/missing"});
        norv::ReportCapture capture;
        EXPECT_FALSE(run.Init());
        EXPECT_TRUE(capture.Contains("Directory does not exist - " + root + "/missing"));
        ZOA_List<ZOA_ProcessOp*>* log = run.engine->GetProcessLog()->GetOperationList();
        ASSERT_EQ(log->Count(), 1u);
        EXPECT_EQ(run.engine->GetProcessLog()->GetErrorCount(), 1u);
    }
    {
        // A search rule that cannot work would make the run find nothing, silently.
        DupEngineRun run({root});
        ZOA_SearchRuleFactory factory(&run.user, 1);
        ZOA_SearchRule* rule = nullptr;
        ASSERT_EQ(run.command.GetSearchRules()->AddRule(&factory, ZOA_RULE_KIND_NAME, &rule), 1);
        rule->SetOperator(ZOA_RULE_OP_REGEX);
        ASSERT_EQ(rule->Init("[unclosed"), 1);
        norv::ReportCapture capture;
        EXPECT_FALSE(run.Init());
        EXPECT_TRUE(capture.Contains("ZOA_SearchRule::Init: rule "));
    }
    {
        // After a failed Init the same engine runs the next command.
        DupEngineRun run({root});
        ASSERT_TRUE(run.Init());
        ASSERT_TRUE(run.engine->Init(&run.command));
        ASSERT_TRUE(run.engine->StartProcess());
        run.engine->Wait(ZOA_INFINITE);
        run.engine->StopProcess(0);
        EXPECT_EQ(run.engine->GetProcessStatus(), ZOA_STATUS_COMPLETED);
    }
}

// Pauses a search from inside it, on its own thread: at the first duplicate it finds, once the
// test lets it. So the pause lands while the search runs, however fast the machine is.
struct PauseAtFirstDuplicate {
    explicit PauseAtFirstDuplicate(ZOA_DupManager* engine) : engine(engine) {
        engine->SetUpdateCallback(&Callback, this);
    }
    // A test that ends early never leaves the search waiting here.
    ~PauseAtFirstDuplicate() { mayPause.Set(); }

    static int Callback(tagZOA_DUP_SIGNATURE*, tagZOA_DUP_FILE*, void* self) {
        auto* pauser = static_cast<PauseAtFirstDuplicate*>(self);
        if (pauser->done) return 1;
        pauser->done = true;
        pauser->mayPause.Wait(ZOA_INFINITE);
        pauser->engine->Pause();
        pauser->paused.Set();
        return 1;
    }

    ZOA_DupManager* engine;
    ZOA_Event mayPause{1, 0};
    ZOA_Event paused{1, 0};
    bool done = false; // the search thread's own
};

TEST(DupManager, PauseHoldsTheRunAndStopEndsItCanceled) {
    TempDir dir;
    const std::string root = dir.path();
    // More files than tasks, so the pipeline cannot drain while paused.
    for (int i = 0; i < 300; ++i)
        WriteFile(root + "/f" + std::to_string(i), "same content " + std::to_string(i % 3));

    {
        DupEngineRun run({root});
        ASSERT_TRUE(run.Init());
        PauseAtFirstDuplicate pauser(run.engine);
        // A pause before the start does not hold the run: the start opens the gate.
        ASSERT_TRUE(run.engine->Pause());
        ASSERT_TRUE(run.engine->StartProcess());
        EXPECT_EQ(run.engine->GetStatusString(), std::string("Scanning In Progress, Please Wait ..."));
        pauser.mayPause.Set();
        ASSERT_EQ(pauser.paused.Wait(ZOA_INFINITE), ZOA_WAIT_SIGNALED);
        EXPECT_EQ(run.engine->GetStatusString(), std::string("Paused, Press 'Continue' To Resume ..."));
        // Paused, the run does not end by itself, and the tasks in flight bound what it counted.
        EXPECT_EQ(run.engine->Wait(300), ZOA_WAIT_TIMEOUT);
        EXPECT_EQ(run.engine->GetProcessStatus(), ZOA_STATUS_RUNNING);
        EXPECT_LT(run.engine->GetTotalFiles(), 300u);
        ASSERT_TRUE(run.engine->StopProcess(1));
        EXPECT_EQ(run.engine->GetProcessStatus(), ZOA_STATUS_CANCELED);
        EXPECT_EQ(run.engine->GetStatusString(), std::string("Operation Canceled"));
    }
    {
        // A stop asked without waiting lets a paused run go: its thread ends by itself, with the
        // sets of what it found built, and StopProcess only joins it.
        DupEngineRun run({root});
        ASSERT_TRUE(run.Init());
        PauseAtFirstDuplicate pauser(run.engine);
        pauser.mayPause.Set();
        ASSERT_TRUE(run.engine->StartProcess());
        ASSERT_EQ(pauser.paused.Wait(ZOA_INFINITE), ZOA_WAIT_SIGNALED);
        ASSERT_TRUE(run.engine->RequestStop());
        ASSERT_EQ(run.engine->Wait(30000), ZOA_WAIT_SIGNALED) << "the stopped run did not end";
        EXPECT_NE(run.engine->GetProcessStatus(), ZOA_STATUS_RUNNING);
        EXPECT_GE(run.engine->GetDupReport()->GetDupSetCount(), 1u);
        ASSERT_TRUE(run.engine->StopProcess(1));
        EXPECT_EQ(run.engine->GetProcessStatus(), ZOA_STATUS_CANCELED);
        EXPECT_EQ(run.engine->GetDupReport()->GetDupSetCount(), run.engine->GetDupSets());
    }
    {
        // Continue lets the same kind of run finish whole.
        DupEngineRun run({root});
        ASSERT_TRUE(run.Init());
        PauseAtFirstDuplicate pauser(run.engine);
        pauser.mayPause.Set();
        ASSERT_TRUE(run.engine->StartProcess());
        ASSERT_EQ(pauser.paused.Wait(ZOA_INFINITE), ZOA_WAIT_SIGNALED);
        EXPECT_EQ(run.engine->Wait(100), ZOA_WAIT_TIMEOUT);
        run.engine->Continue();
        ASSERT_EQ(run.engine->Wait(ZOA_INFINITE), ZOA_WAIT_SIGNALED);
        run.engine->StopProcess(0);
        EXPECT_EQ(run.engine->GetProcessStatus(), ZOA_STATUS_COMPLETED);
        EXPECT_EQ(run.engine->GetTotalFiles(), 300u);
        EXPECT_EQ(run.Sets().size(), 3u);
        EXPECT_EQ(run.engine->GetDupFiles(), 297u);
    }
}

// A caller that polls the status (the desktop's timer) finds the report's sets complete as soon as
// the run shows it has ended, before it calls StopProcess; StopProcess then leaves them as they are.
TEST(DupManager, TheSetsAreBuiltBeforeTheEndShows) {
    TempDir dir;
    const std::string root = dir.path();
    MakeDirs(root + "/d");
    for (int i = 0; i < 3; ++i) {
        WriteFile(root + "/big" + std::to_string(i), dupTestBytes(4096 + i, 'b'));
        WriteFile(root + "/d/big" + std::to_string(i), dupTestBytes(4096 + i, 'b'));
        WriteFile(root + "/d/small" + std::to_string(i), "small " + std::to_string(i % 2));
    }
    WriteFile(root + "/lone", "no twin");

    DupEngineRun run({root});
    ASSERT_TRUE(run.Init());
    ASSERT_TRUE(run.engine->StartProcess());
    for (int waits = 0; run.engine->GetProcessStatus() == ZOA_STATUS_RUNNING; ++waits) {
        ASSERT_LT(waits, 300) << "the search did not end within 30 s";
        run.engine->WaitForEnd(100);
    }
    EXPECT_EQ(run.engine->GetProcessStatus(), ZOA_STATUS_COMPLETED);
    // The report in its own order: each set's signature, size and paths.
    auto snapshot = [&] {
        std::vector<std::string> rows;
        ZOA_DupReport* report = run.engine->GetDupReport();
        char path[ZOA_MAX_PATH];
        for (ZOA_ListItem<ZOA_DupSet*>& item : *report->GetSetList()) {
            ZOA_DupSet* set = item.GetData();
            std::string row = std::string(set->GetSignature()) + " " + std::to_string(set->GetFileSize());
            for (ZOA_ListItem<ZOA_DupFile*>& f : *set->GetFileList()) {
                EXPECT_TRUE(report->GetPathHash()->BuildFullName(f.GetData()->GetDirId(),
                                                                 f.GetData()->GetName(), path, sizeof path));
                row += std::string(" ") + path;
            }
            rows.push_back(row);
        }
        return rows;
    };
    const std::vector<std::string> atEnd = snapshot();
    EXPECT_EQ(run.engine->GetDupReport()->GetDupSetCount(), 4u);
    EXPECT_EQ(run.Sets(), (std::vector<std::vector<std::string>>{
                              {root + "/big0", root + "/d/big0"},
                              {root + "/big1", root + "/d/big1"},
                              {root + "/big2", root + "/d/big2"},
                              {root + "/d/small0", root + "/d/small2"},
                          }));

    ASSERT_TRUE(run.engine->StopProcess(0));
    EXPECT_EQ(run.engine->GetProcessStatus(), ZOA_STATUS_COMPLETED);
    EXPECT_EQ(run.engine->GetStatusString(), std::string("Operation Successfully Completed"));
    EXPECT_EQ(snapshot(), atEnd);
}

TEST(DupManager, UnreadableFileEndsWithErrors) {
    TempDir dir;
    const std::string root = dir.path();
    WriteFile(root + "/a", "twin");
    WriteFile(root + "/b", "twin");
    WriteFile(root + "/locked", "twin");
    ASSERT_EQ(chmod((root + "/locked").c_str(), 0), 0);
    norv::test::ObeyPermissions noOverride;
    const int probe = open((root + "/locked").c_str(), O_RDONLY);
    if (probe >= 0) {
        close(probe);
        GTEST_SKIP() << "this process reads files without read permission";
    }
    DupEngineRun run({root});
    ASSERT_EQ(run.Run(), ZOA_STATUS_COMPLETED_ERRORS);
    EXPECT_EQ(run.engine->GetStatusString(), std::string("Operation Completed With Errors"));
    EXPECT_EQ(run.Sets(), (std::vector<std::vector<std::string>>{{root + "/a", root + "/b"}}));
    EXPECT_EQ(run.engine->GetProcessLog()->GetErrorCount(), 1u);
    char value[ZOA_MAX_NAME];
    ASSERT_TRUE(run.engine->GetStatusValue(8, value));
    EXPECT_STREQ(value, "1");
}

TEST(DupManager, StatusRows) {
    TempDir dir;
    const std::string root = dir.path();
    MakeDirs(root + "/sub");
    WriteFile(root + "/a", dupTestBytes(2048, 'k'));
    WriteFile(root + "/sub/b", dupTestBytes(2048, 'k'));
    WriteFile(root + "/c", "x");
    DupEngineRun run({root});
    ASSERT_EQ(run.Run(), ZOA_STATUS_COMPLETED);
    ZOA_DupManager* engine = run.engine;

    struct Row {
        const char* label;
        const char* icon;
    };
    const Row rows[] = {
        {"Total Dirs", "folder_16px.png"},     {"Total Files", "file_attr_16px.png"},
        {"Total Space", "hard_disk_16px.png"}, {"Dup Sets", "dup_files_16px.png"},
        {"Dup Files", "dup_files_16px.png"},   {"Disk Space", "norvwin_16px.png"},
        {"Process Time", "time_16px.png"},     {"Performance", "performance_16px.png"},
        {"Errors", "file_action_16px.png"},    {"NA", "ask_16px.png"},
    };
    ASSERT_EQ(engine->GetStatusCount(), 9u);
    char formatted[ZOA_MAX_NAME];
    const std::string values[] = {"2", "3", ZOA_FormatSize(4097, formatted, sizeof formatted),
                                  "1", "1", ZOA_FormatSize(2048, formatted, sizeof formatted)};
    for (uint32_t row = 0; row < 10; ++row) {
        SCOPED_TRACE(row);
        char label[ZOA_MAX_NAME] = {};
        char value[ZOA_MAX_NAME] = {};
        EXPECT_EQ(engine->GetStatusInfo(row, label, value), row < 9 ? 1 : 0);
        EXPECT_STREQ(label, rows[row].label);
        EXPECT_STREQ(engine->GetStatusIcon(row), rows[row].icon);
        EXPECT_EQ(engine->GetStatusValue(row, value), row < 9 ? 1 : 0);
        std::string expected = row < 6 ? values[row] : row == 8 ? "0" : row == 9 ? "NA" : "";
        if (row == 7) {
            EXPECT_NE(std::string(value).find(" Files/Sec"), std::string::npos);
        } else if (row != 6) {
            EXPECT_EQ(std::string(value), expected);
        }
    }

    char text[ZOA_MAX_NAME];
    ASSERT_TRUE(engine->BuildProgressString(text, sizeof text));
    EXPECT_EQ(std::string(text), std::string("Duplicates: 1 File, ") + values[5]);
    ASSERT_TRUE(engine->UpdateStatusString());
    EXPECT_EQ(std::string(engine->GetStatusString()), std::string("Files: 3, Duplicates: 1, ") + values[5]);
    EXPECT_EQ(engine->IsProgressReported(), 0);
    EXPECT_EQ(engine->GetProgress(), 0u);

    // The report's header comes from the command.
    ZOA_DupReport* report = engine->GetDupReport();
    EXPECT_STREQ(report->GetCommandName(), "engine test");
    EXPECT_EQ(report->GetInputs()->Count(), 1u);
    EXPECT_EQ(std::string(report->GetInputDescription()), root);
}

// Two searches over one share at once, as the server runs them: stopping one during its walk
// leaves the other's share calls alone, and it ends with the sets it finds when it runs alone.
TEST(DupManager, StoppingOneShareSearchLeavesAnotherRunning) {
    std::string why;
    std::unique_ptr<norv::test::SmbdServer> smbd = norv::test::SmbdServer::Start(&why);
    if (!smbd) GTEST_SKIP() << why;
    const std::string root = smbd->dir + "/A";
    // Folders of files of distinct sizes make long walks; the kept search also has equal pairs.
    for (const char* tree : {"stopped", "kept"})
        for (int d = 0; d < 150; ++d)
            for (int f = 0; f < 8; ++f)
                WriteFile(root + "/" + tree + "/d" + std::to_string(d) + "/f" + std::to_string(f),
                          std::string(1 + d * 8 + f, 'w'));
    for (int p = 0; p < 4; ++p) {
        const std::string bytes = dupTestBytes(200000, static_cast<char>('a' + p));
        WriteFile(root + "/kept/pair" + std::to_string(p), bytes);
        WriteFile(root + "/kept/d" + std::to_string(p * 30) + "/pair" + std::to_string(p), bytes);
    }
    norv::test::RunCommand("chmod -R a+rX " + norv::test::ShellQuote(root));

    std::vector<std::vector<std::string>> alone;
    {
        DupEngineRun kept({smbd->Share("A") + "/kept"});
        ASSERT_EQ(kept.Run(), static_cast<uint32_t>(ZOA_STATUS_COMPLETED));
        alone = kept.Sets();
        ASSERT_EQ(alone.size(), 4u);
    }

    DupEngineRun stopped({smbd->Share("A") + "/stopped"});
    DupEngineRun kept({smbd->Share("A") + "/kept"});
    ASSERT_TRUE(stopped.Init() && kept.Init());
    ASSERT_TRUE(kept.engine->StartProcess() && stopped.engine->StartProcess());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (stopped.engine->GetTotalFiles() < 50) {
        ASSERT_EQ(stopped.engine->Wait(0), 15u) << "the stopped search ended before it was stopped";
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "the stopped search walked nothing";
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(kept.engine->Wait(0), 15u) << "the kept search ended before the other was stopped";
    stopped.engine->StopProcess(1);
    EXPECT_EQ(stopped.engine->GetProcessStatus(), static_cast<uint32_t>(ZOA_STATUS_CANCELED));

    ASSERT_EQ(kept.engine->Wait(120000), 1u) << "the kept search did not end within 120 s";
    kept.engine->StopProcess(0);
    EXPECT_EQ(kept.engine->GetProcessStatus(), static_cast<uint32_t>(ZOA_STATUS_COMPLETED))
        << kept.engine->GetStatusString();
    EXPECT_EQ(kept.engine->GetProcessLog()->GetErrorCount(), 0u) << "no host lost, nothing unreached";
    EXPECT_EQ(kept.Sets(), alone);
}

} // namespace
