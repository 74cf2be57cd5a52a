#include "engine/ZOA_DupManager.h"
#include "model/ZOA_DupConfigUser.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zum/config/ZUM_Config.h"
#include "zum/scan/SignatureCalc.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

using norv::test::MakeDirs;
using norv::test::TempDir;
using norv::test::WriteFile;

// The stages' counters of one search add up: every scanned file enters the size stage, each stage
// passes on what the next takes in, and what leaves the signature stage is the files of the sets.
TEST(DupStage, TheStagesOfASearchAddUp) {
    TempDir dir;
    const std::string root = dir.path();
    const std::string big(5000, 'a'); // above the CRC threshold: partial CRC, then signature
    MakeDirs(root + "/d1");
    WriteFile(root + "/one", big);
    WriteFile(root + "/d1/two", big);
    WriteFile(root + "/three", big);
    std::string head = big; // same size, other CRC: stops at the partial CRC
    head.front() = 'x';
    WriteFile(root + "/head", head);
    std::string middle = big; // same CRC, other signature: stops at the signature
    middle[2500] = 'x';
    WriteFile(root + "/middle", middle);
    // Small files get CRC and signature in one read; the first of a CRC keeps no signature and is
    // read again when a second one turns up.
    WriteFile(root + "/small1", "same small");
    WriteFile(root + "/d1/small2", "same small");
    WriteFile(root + "/small3", "diff small");        // alone with its CRC: stops at the partial CRC
    WriteFile(root + "/unique", "a size of its own"); // stops at the size stage
    WriteFile(root + "/empty", "");
    ASSERT_EQ(symlink((root + "/one").c_str(), (root + "/link").c_str()), 0);

    ZUM_Config config;
    ZOA_ConfigObj params("Params");
    ZOA_DupConfigUser user(&config, &params);
    ZOA_DupCommand command(&user);
    command.SetName("stage test");
    command.SetStreamCount(2);
    command.AddInput(ZUM_INPUT_DIRECTORY, root.c_str());
    auto* engine = new ZOA_DupManager(&config, &user, &params);
    norv::ReportCapture capture;
    ASSERT_TRUE(engine->IsValid() && engine->Init(&command) && engine->StartProcess());
    engine->Wait(ZOA_INFINITE);
    engine->StopProcess(0);
    ASSERT_EQ(engine->GetProcessStatus(), ZOA_STATUS_COMPLETED);

    const norv::DupStage& size = engine->GetSizeStage();
    const norv::DupStage& crc = engine->GetCrcStage();
    const norv::DupStage& sig = engine->GetSignatureStage();
    uint64_t filesInSets = 0;
    for (ZOA_ListItem<ZOA_DupSet*>& item : *engine->GetDupReport()->GetSetList())
        filesInSets += item.GetData()->GetFileCount();
    EXPECT_EQ(filesInSets, 5u);

    EXPECT_EQ(size.GetFilesIn(), engine->GetTotalFiles());
    EXPECT_EQ(size.GetFilesIn(), 11u);
    EXPECT_EQ(size.GetFilesOut(), 8u); // five of 5000 bytes, three of 10
    EXPECT_EQ(size.GetBytesRead(), 0u);
    EXPECT_EQ(crc.GetFilesIn(), size.GetFilesOut());
    EXPECT_EQ(crc.GetFilesOut(), 6u); // all but "head" and "small3"
    const norv::PartialCrcRange range = norv::MakePartialCrcRange(5000, engine->GetReadLength());
    EXPECT_EQ(crc.GetBytesRead(), 5u * (range.headEnd + (range.size - range.tailStart)) + 3u * 10u);
    EXPECT_EQ(sig.GetFilesIn(), crc.GetFilesOut());
    EXPECT_EQ(sig.GetFilesOut(), filesInSets);
    EXPECT_EQ(sig.GetBytesRead(), 4u * 5000u + 10u); // the first small file, read again

    // The diagnostic log shows them when the search ends.
    EXPECT_TRUE(
        capture.Contains("Search stage size: files in 11, files out 8, bytes read 0", ZOA_LEVEL_DIAGNOSTIC));
    EXPECT_TRUE(capture.Contains("Search stage signature: files in 6, files out 5, bytes read 20010",
                                 ZOA_LEVEL_DIAGNOSTIC));
    engine->Destroy();
}

} // namespace
