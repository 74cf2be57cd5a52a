// The in-report finder on a report the real engine made of a temporary tree, saved as a native
// report file and loaded back; and on large built reports for stops and limits.
#include "engine/ZOA_DupFinder.h"

#include "DupViewTestReport.h"
#include "engine/ZOA_DupManager.h"
#include "model/ZOA_DupConfigUser.h"
#include "support/TestSupport.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zum/config/ZUM_Config.h"
#include "zum/search/ZOA_SearchCommand.h"
#include "zum/search/ZOA_SearchReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using norv::test::AddViewRule;
using norv::test::FillLargeViewReport;
using norv::test::TempDir;
using norv::test::WriteFile;

// A tree with three duplicate sets, searched by the real engine; its report saved to a native
// report file and loaded into `loaded`.
struct FinderFixture {
    TempDir dir;
    // The order of these members matters: `user` takes the addresses of `config` and `params`, and
    // `loaded` those of all three, so they have to be constructed first and are destroyed last.
    ZUM_Config config;
    ZOA_ConfigObj params{"Params"};
    ZOA_DupConfigUser user{&config, &params};
    ZOA_DupReport loaded{&config, &user, &params};

    FinderFixture() {
        const std::string root = dir.path() + "/tree";
        // The two photos share their content but differ in name and in the case of the extension.
        // They still form a set, and a lower-case pattern has to find both.
        WriteFile(root + "/a/photo.JPG", std::string(3000, 'p'));
        WriteFile(root + "/b/photo copy.jpg", std::string(3000, 'p'));
        WriteFile(root + "/a/notes.txt", "same notes");
        WriteFile(root + "/b/notes.txt", "same notes");
        // 200 * 1024 is the 204800 that the expected lines show, above the 100 KB of the size
        // rule.
        WriteFile(root + "/a/big.bin", std::string(200 * 1024, 'b'));
        WriteFile(root + "/c/big.bin", std::string(200 * 1024, 'b'));
        // Scanned by the engine but part of no set: it makes the difference between seven files in
        // total and six in the report.
        WriteFile(root + "/c/alone.txt", "nothing like it");

        ZOA_DupCommand command(&user);
        command.SetName("finder test");
        command.SetShowUsers(1);
        command.AddInput(ZUM_INPUT_DIRECTORY, root.c_str());
        ZOA_DupManager* engine = new ZOA_DupManager(&config, &user, &params);
        // The chain ends at the first step that fails, so a search is not started on an engine
        // whose Init failed. ASSERT macros cannot be used in a constructor because they return, so
        // a failure here does not end the test; the first test asserts the set count of the loaded
        // report for that reason.
        EXPECT_TRUE(engine->IsValid() && engine->Init(&command) && engine->StartProcess());
        engine->Wait(ZOA_INFINITE);
        engine->StopProcess(0);
        EXPECT_EQ(engine->GetDupReport()->GetDupSetCount(), 3u);
        uint32_t error = 0;
        const std::string file = dir.path() + "/run.kvr";
        EXPECT_EQ(engine->GetDupReport()->Save(file.c_str(), nullptr, &error), 1) << error;
        // The report is reached through the engine, so it is saved before the engine goes. Loading
        // comes afterwards, which leaves the saved file as the only source of `loaded`.
        engine->Destroy();
        EXPECT_EQ(loaded.Load(file.c_str(), nullptr, 1, &error), 1) << error;
    }

    // Runs the finder to its end; the hits as sorted "directory/name size owner" lines.
    std::vector<std::string> Find(ZOA_SearchCommand& command, ZOA_SearchReport& found, ZOA_DupFinder& finder,
                                  ZOA_DupReport* report = nullptr) {
        // Without a report argument the search runs over the loaded one.
        EXPECT_EQ(finder.StartSearch(report ? report : &loaded, &command, &found), 1);
        EXPECT_EQ(finder.Wait(ZOA_INFINITE), ZOA_WAIT_SIGNALED);
        std::vector<std::string> hits;
        const ZOA_SearchFilePool* pool = found.GetFilePool();
        for (uint32_t i = 0; i < pool->GetResultCount(); ++i) {
            const ZOA_SEARCH_FILE* file = pool->GetFile(i);
            // Starts as null, so a hit whose owner is not found ends in "?" and fails the
            // comparison instead of crashing.
            ZOA_UserInfo* owner = nullptr;
            EXPECT_TRUE(found.GetUserList()->GetUserInfo(file->userId, &owner));
            std::string dirText = found.GetPathHash()->GetPath(file->dirId);
            // The 5 is the length of "/tree": the temporary path plus "/tree/a" becomes "/a",
            // which lets the expected lines do without the random directory. Only the local copy
            // of the path is cut.
            dirText.erase(0, dir.path().size() + 5); // the tree's root
            hits.push_back(dirText + "/" + file->name + " " + std::to_string(file->size) + " " +
                           (owner ? owner->GetUserName() : "?"));
        }
        // The expected lists are in text order, so the comparison does not depend on the order in
        // which the finder met the files.
        std::sort(hits.begin(), hits.end());
        return hits;
    }
};

// The tree is written by this process, so its user owns every hit. The buffer starts as zeros, and
// a call that writes nothing gives an empty name.
std::string OwnUser() {
    char name[ZOA_MAX_NAME] = {};
    ZOA_GetUserName(name, sizeof name);
    return name;
}

TEST(DupFinder, FindsFilesOfALoadedReportByNameExtensionAndSize) {
    FinderFixture fixture;
    ASSERT_EQ(fixture.loaded.GetDupSetCount(), 3u);
    // Holds the separating space too, so it can be appended directly behind the size.
    const std::string me = " " + OwnUser();
    struct Case {
        uint32_t kind;
        uint32_t op;
        const char* value;
        std::vector<std::string> hits;
    };
    const std::vector<Case> cases = {
        {ZOA_RULE_KIND_NAME,
         ZOA_RULE_OP_WILDCARD,
         "photo*.jpg",
         {"/a/photo.JPG 3000" + me, "/b/photo copy.jpg 3000" + me}},
        {ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, "txt", {"/a/notes.txt 10" + me, "/b/notes.txt 10" + me}},
        {ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_GT, "100 KB", {"/a/big.bin 204800" + me, "/c/big.bin 204800" + me}},
        {ZOA_RULE_KIND_NAME, ZOA_RULE_OP_EQ, "alone.txt", {}}, // not a duplicate: not in the report
    };
    for (const Case& c : cases) {
        ZOA_SearchCommand command(&fixture.user);
        command.SetName("Search Duplicate Files");
        ASSERT_TRUE(AddViewRule(command.GetSearchRules(), c.kind, c.op, c.value));
        // Report and finder are new for each case, so hits and counters start from nothing.
        ZOA_SearchReport found(&fixture.config, &fixture.user, &fixture.params);
        ZOA_DupFinder finder(&fixture.config, &fixture.user, &fixture.params);
        EXPECT_EQ(fixture.Find(command, found, finder), c.hits) << c.value;
        EXPECT_EQ(finder.GetProcessStatus(), ZOA_STATUS_COMPLETED);
        EXPECT_STREQ(finder.GetStatusString(), "Search Operation Completed");
        EXPECT_EQ(finder.GetProgress(), 100u);
        // Two files in each of three sets are walked whatever the rule says, also when nothing
        // matches.
        EXPECT_EQ(finder.GetProcessedFiles(), 6u);
        EXPECT_EQ(finder.GetTotalFiles(), 7u); // what the duplicate search scanned
        EXPECT_EQ(finder.GetTotalSpace(), fixture.loaded.GetTotalSpace());
        // This user is in the list in every case, even though no hit belongs to it.
        EXPECT_TRUE(found.GetUserList()->IsUserExists("Unknown"));

        // The caller stores the figures; the header then describes the search.
        ASSERT_EQ(found.UpdateResults(&command, 0, finder.GetTotalFiles(), finder.GetTotalSpace(),
                                      finder.GetProcessTime(), finder.GetFilesPerSec()),
                  1);
        EXPECT_EQ(found.GetResultFiles(), c.hits.size());
        EXPECT_EQ(found.GetResultDirs(), c.hits.size()); // each hit lies in its own directory
        EXPECT_EQ(command.GetResultCount(), c.hits.size());
        EXPECT_STREQ(found.GetCommandName(), "Search Duplicate Files");
    }
}

TEST(DupFinder, AFullSearchReportEndsTheSearchAsCompleted) {
    FinderFixture fixture;
    ZOA_SearchCommand command(&fixture.user);
    ASSERT_TRUE(AddViewRule(command.GetSearchRules(), ZOA_RULE_KIND_NAME, ZOA_RULE_OP_WILDCARD, "*"));
    // The pattern matches all six files, so it is this limit that ends the search and not the end
    // of the report. The walk stops with the fourth hit, which is why four files count as
    // processed.
    command.SetMaxSearchResults(4);
    ZOA_SearchReport found(&fixture.config, &fixture.user, &fixture.params);
    ZOA_DupFinder finder(&fixture.config, &fixture.user, &fixture.params);
    EXPECT_EQ(fixture.Find(command, found, finder).size(), 4u);
    EXPECT_EQ(finder.GetProcessStatus(), ZOA_STATUS_COMPLETED);
    EXPECT_EQ(finder.GetProcessedFiles(), 4u);

    // The pool's own limit ends it the same way.
    command.SetMaxSearchResults(0);
    ZOA_SearchReport small(&fixture.config, &fixture.user, &fixture.params);
    // The command's limit was just set to 0, which means none, so this capacity alone cuts six
    // possible hits down to one.
    small.GetFilePool()->SetCapacity(1);
    ZOA_DupFinder second(&fixture.config, &fixture.user, &fixture.params);
    EXPECT_EQ(fixture.Find(command, small, second).size(), 1u);
    EXPECT_EQ(second.GetProcessStatus(), ZOA_STATUS_COMPLETED);
}

TEST(DupFinder, EmptyReportCompletesAtOnceAndBadStartsStayIdle) {
    ZOA_DupReport empty(nullptr, nullptr, nullptr);
    ZOA_SearchCommand command(nullptr);
    ZOA_SearchReport found(nullptr, nullptr, nullptr);
    ZOA_DupFinder finder(nullptr, nullptr, nullptr);
    ASSERT_EQ(finder.StartSearch(&empty, &command, &found), 1);
    ASSERT_EQ(finder.Wait(ZOA_INFINITE), ZOA_WAIT_SIGNALED);
    EXPECT_EQ(finder.GetProcessStatus(), ZOA_STATUS_COMPLETED);
    EXPECT_EQ(finder.GetProgress(), 100u);
    EXPECT_EQ(found.GetFilePool()->GetResultCount(), 0u);
    // The rate depends on the time taken, which can be tiny here, so only its sign is checked.
    EXPECT_EQ(finder.GetFilesPerSec() >= 0, true);

    // The finder still stands at completed from the run above; a refused start must put it back to
    // idle and not leave the old result showing.
    EXPECT_EQ(finder.StartSearch(&empty, nullptr, &found), 0);
    EXPECT_EQ(finder.GetProcessStatus(), ZOA_STATUS_IDLE);
    EXPECT_STREQ(finder.GetStatusString(), "Idle");
    // A rule that cannot be prepared: the command's Init fails, quietly for the finder.
    ZOA_SearchCommand broken(nullptr);
    ASSERT_TRUE(AddViewRule(broken.GetSearchRules(), ZOA_RULE_KIND_NAME, ZOA_RULE_OP_WILDCARD, "*"));
    ZOA_SearchRule* rule = nullptr;
    ASSERT_TRUE(broken.GetSearchRules()->GetRule(0, &rule));
    // The rule goes in with a valid operator and is changed in place afterwards, so the fault
    // first comes up when the search is started.
    rule->SetOperator(ZOA_RULE_OP_GT); // a name takes no number operator
    norv::ReportCapture capture;
    EXPECT_EQ(finder.StartSearch(&empty, &broken, &found), 0);
    EXPECT_EQ(finder.GetProcessStatus(), ZOA_STATUS_IDLE);
}

TEST(DupFinder, StopAllKeepsTheHitsFoundSoFar) {
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    FillLargeViewReport(&report, 100000);
    // Two files for each of the 100000 sets.
    report.SetTotalFiles(200000);
    ZOA_SearchCommand command(nullptr);
    // No limit, so that only the stop can end the search early. A full walk would give 66668 hits:
    // two in each of the 33334 sets 0, 3, 6 up to 99999.
    command.SetMaxSearchResults(0);
    ASSERT_TRUE(AddViewRule(command.GetSearchRules(), ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, "keep"));
    ZOA_SearchReport found(nullptr, nullptr, nullptr);
    ZOA_DupFinder finder(nullptr, nullptr, nullptr);
    ASSERT_EQ(finder.StartSearch(&report, &command, &found), 1);
    // The stop may arrive at any point of the walk, so the number of hits is open; the checks
    // below hold for none, some or all of them.
    ASSERT_EQ(finder.StopAll(), 1);
    EXPECT_EQ(finder.GetProcessStatus(), ZOA_STATUS_IDLE);
    // The hits are the first ones in list order, two per third set, and no more than were walked.
    const ZOA_SearchFilePool* pool = found.GetFilePool();
    EXPECT_LE(pool->GetResultCount(), finder.GetProcessedFiles());
    for (uint32_t i = 0; i < pool->GetResultCount(); ++i) {
        // Integer division maps two neighbouring hits to one set: hit 5 gives 5 / 2 = 2, times 3
        // is set 6, and being odd it must be "6-b.keep". A gap or a swap among the hits breaks the
        // sequence.
        const uint32_t set = i / 2 * 3;
        ASSERT_EQ(pool->GetFile(i)->name, std::to_string(set) + (i % 2 ? "-b.keep" : "-a.keep"));
    }
}

} // namespace
