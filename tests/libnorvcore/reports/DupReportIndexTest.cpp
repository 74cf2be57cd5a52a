// The report index: its file across restarts, a lost, damaged or unreadable file, and its lookups.
#include "DupStoreTestFixture.h"
#include "ZOA_ConfigObj.h"
#include "ZOA_DupReportIndex.h"
#include "ZOA_DupReportManager.h"
#include "ZOA_Report.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using norv::test::DupStore;
using norv::test::FillNumberedReport;
using norv::test::ReadFile;
using norv::test::StoredName;
using norv::test::WriteFile;

// Adds reports numbered first..last through a manager of the store; their ids.
std::vector<uint32_t> indexAddReports(DupStore& store, uint32_t first, uint32_t last) {
    // The manager lives for this call alone. A later call or manager has to work from what was
    // written to disk, which is how these tests stand in for a restart.
    ZOA_DupReportManager manager(&store.config, &store.user, nullptr);
    EXPECT_TRUE(manager.Init());
    std::vector<uint32_t> ids;
    for (uint32_t n = first; n <= last; ++n) {
        ZOA_DupReport report(nullptr, nullptr, nullptr);
        FillNumberedReport(&report, n);
        // Starting from ZOA_NO_ID makes an add that never sets the id visible in the returned
        // list.
        uint32_t id = ZOA_NO_ID;
        EXPECT_TRUE(manager.AddReport(nullptr, &report, &id, nullptr));
        ids.push_back(id);
    }
    return ids;
}

// "id title file" of each header, in index order.
std::vector<std::string> indexEntries(ZOA_DupReportIndex* index) {
    // Walks the index without a lock, which suits these single-threaded tests. With other threads
    // at work, hold the lock from LockIndex during the walk.
    std::vector<std::string> entries;
    for (const auto& item : *index)
        entries.push_back(std::to_string(item.GetId()) + " " + item.GetData()->GetReportTitle() + " " +
                          item.GetData()->GetFileName());
    return entries;
}

} // namespace

TEST(DupReportIndex, SurvivesARestartAndHandsOutRisingIds) {
    DupStore store;
    // Ids start at 0 while the report numbers start at 1, so id 1 belongs to "Report 2" in the
    // checks below.
    EXPECT_EQ(indexAddReports(store, 1, 3), (std::vector<uint32_t>{0, 1, 2}));
    // The name is spelled out here instead of taken from StoredName, which pins the pattern of six
    // digits made from the id.
    EXPECT_TRUE(norv::test::FileExists(store.Path("report_000000.kvr")));

    ZOA_DupReportManager again(&store.config, &store.user, nullptr);
    ASSERT_TRUE(again.Init());
    ZOA_DupReportIndex* index = again.GetReportIndex();
    EXPECT_EQ(indexEntries(index), (std::vector<std::string>{"0 Report 1 " + store.Path(StoredName(0)),
                                                             "1 Report 2 " + store.Path(StoredName(1)),
                                                             "2 Report 3 " + store.Path(StoredName(2))}));
    ZOA_DupReportInfo* info = nullptr;
    ASSERT_TRUE(index->GetReportInfo(0, 1, &info));
    // Filling a second report with the same number gives the values to compare with. This relies
    // on FillNumberedReport producing the same contents for the same number. The header under test
    // comes from the index of the new manager.
    ZOA_DupReport original(nullptr, nullptr, nullptr);
    FillNumberedReport(&original, 2);
    EXPECT_EQ(info->GetCommandId(), ZOA_NO_ID);
    EXPECT_EQ(info->GetReportStatus(), 1u);
    EXPECT_EQ(info->GetAbsTime(), original.GetAbsTime());
    EXPECT_STREQ(info->GetTime(), original.GetTime());
    EXPECT_STREQ(info->GetHostName(), original.GetHostName());
    EXPECT_STREQ(info->GetInputSignature(), original.GetInputSignature());
    EXPECT_EQ(info->GetTotalDirs(), original.GetTotalDirs());
    EXPECT_EQ(info->GetDupSets(), original.GetDupSets());
    EXPECT_EQ(info->GetDupFiles(), original.GetDupFiles());
    EXPECT_EQ(info->GetDiskSpace(), original.GetDiskSpace());

    // Ids keep rising after a deletion, also across a restart.
    ASSERT_TRUE(again.DeleteReport(0, 1, 1));
    EXPECT_FALSE(norv::test::FileExists(store.Path(StoredName(1))));
    // Yet another manager adds this report. Ids 0 and 2 are left, and the new one goes above them
    // to 3 instead of filling the gap at 1.
    EXPECT_EQ(indexAddReports(store, 4, 4), (std::vector<uint32_t>{3}));
}

TEST(DupReportIndex, DamagedIndexIsKeptAsideAndRebuiltWithoutLosingAReport) {
    DupStore store;
    indexAddReports(store, 1, 3);
    std::string damaged = ReadFile(store.IndexPath());
    // Flips bits of one byte in the middle. The size stays the same, so the damage has to be
    // noticed from the content and not from the length.
    damaged[damaged.size() / 2] ^= 0x5A;
    WriteFile(store.IndexPath(), damaged);
    // A report file that does not read, and a user's file of the same extension.
    WriteFile(store.Path(StoredName(7)), "not a report\n");
    // Neither this file nor the unreadable report may be counted among the 3 report files in the
    // message below, and both must keep their contents.
    WriteFile(store.Path("holiday.kvr"), "mine\n");
    // Taken before the rebuild, so that the comparison at the end covers both the rebuild and the
    // later add.
    const std::string report1 = ReadFile(store.Path(StoredName(1)));

    // The rebuild happens inside Init, so the capture has to be in place before it.
    norv::ReportCapture capture;
    ZOA_DupReportManager manager(&store.config, &store.user, nullptr);
    ASSERT_TRUE(manager.Init());
    EXPECT_TRUE(capture.Contains("The report index was damaged and has been rebuilt from 3 report files", 4));
    ZOA_DupReportIndex* index = manager.GetReportIndex();
    // The rebuilt entries must have the same ids, titles and file names as before the damage;
    // renumbering would break references to a report by its id.
    EXPECT_EQ(indexEntries(index), (std::vector<std::string>{"0 Report 1 " + store.Path(StoredName(0)),
                                                             "1 Report 2 " + store.Path(StoredName(1)),
                                                             "2 Report 3 " + store.Path(StoredName(2))}));
    // The damaged file was copied before the rebuilt index replaced it.
    ASSERT_FALSE(index->GetDamagedCopy().empty());
    EXPECT_EQ(ReadFile(index->GetDamagedCopy()), damaged);
    // A separate index object reads the file again, which shows that the rebuilt index was stored
    // and does not exist just in the manager's memory.
    ZOA_DupReportIndex reread(&store.config, &store.user, nullptr);
    EXPECT_TRUE(reread.Load());
    EXPECT_EQ(reread.Count(), 3u);

    // The next report goes above every report file, the unreadable one too; nothing is overwritten.
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    FillNumberedReport(&report, 9);
    uint32_t id = ZOA_NO_ID;
    ASSERT_TRUE(manager.AddReport(nullptr, &report, &id, nullptr));
    // The index ends at id 2, but a file for id 7 lies in the directory. The next id has to clear
    // both, so it is 7 + 1 = 8; an id of 3 would meet the unreadable file later on.
    EXPECT_EQ(id, 8u);
    EXPECT_EQ(ReadFile(store.Path(StoredName(7))), "not a report\n");
    EXPECT_EQ(ReadFile(store.Path("holiday.kvr")), "mine\n");
    EXPECT_EQ(ReadFile(store.Path(StoredName(1))), report1);
    ZOA_DupReport back(nullptr, nullptr, nullptr);
    ASSERT_TRUE(manager.LoadReport(0, 1, &back, nullptr));
    EXPECT_STREQ(back.GetReportTitle(), "Report 2");
}

TEST(DupReportIndex, LostIndexNeverOverwritesAReportFile) {
    DupStore store;
    indexAddReports(store, 1, 2);
    const std::string first = ReadFile(store.Path(StoredName(0)));
    const std::string second = ReadFile(store.Path(StoredName(1)));
    ASSERT_EQ(::unlink(store.IndexPath().c_str()), 0);

    ZOA_DupReportManager manager(&store.config, &store.user, nullptr);
    ASSERT_TRUE(manager.Init());
    // A missing index is treated as a new, empty one. Unlike a damaged index, it does not cause a
    // rebuild from the report files.
    EXPECT_EQ(manager.GetReportCount(), 0u);
    // This value comes from the empty index and knows nothing of the files for ids 0 and 1. The
    // add below still has to pass over them and use 2, or it would overwrite a report that the
    // index no longer lists.
    EXPECT_EQ(manager.GetReportIndex()->GetNextReportId(), 0u);
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    FillNumberedReport(&report, 3);
    uint32_t id = ZOA_NO_ID;
    ASSERT_TRUE(manager.AddReport(nullptr, &report, &id, nullptr));
    EXPECT_EQ(id, 2u);
    EXPECT_EQ(ReadFile(store.Path(StoredName(0))), first);
    EXPECT_EQ(ReadFile(store.Path(StoredName(1))), second);
}

TEST(DupReportIndex, UnreadableIndexIsLeftAsItIs) {
    DupStore store;
    indexAddReports(store, 1, 2);
    const std::string bytes = ReadFile(store.IndexPath());
    ASSERT_EQ(::chmod(store.IndexPath().c_str(), 0), 0);
    {
        // A privileged process can read a file whatever its mode, so the test needs this guard for
        // the mode of 0 to count. The braces end it before the mode is restored.
        norv::test::ObeyPermissions obey;
        norv::ReportCapture capture;
        ZOA_DupReportManager manager(&store.config, &store.user, nullptr);
        // A file that cannot be read may still be whole. Init therefore fails and leaves it alone,
        // where damaged content would lead to a rebuild.
        EXPECT_FALSE(manager.Init());
        EXPECT_TRUE(capture.Contains("Cannot read report index", 5));
        EXPECT_EQ(manager.GetReportCount(), 0u);
    }
    // The mode has to be given back before the bytes can be read and compared.
    ASSERT_EQ(::chmod(store.IndexPath().c_str(), 0600), 0);
    EXPECT_EQ(ReadFile(store.IndexPath()), bytes);
    // A copy with this mark in its name would mean that the index had been handled as damaged.
    for (const std::string& name : store.Files())
        EXPECT_EQ(name.find(".damaged-"), std::string::npos) << name;
}

TEST(DupReportIndex, StoredFormAndLookups) {
    DupStore store;
    ZOA_DupReportIndex index(&store.config, &store.user, nullptr);
    // Missing file: an empty index.
    ASSERT_TRUE(index.Load());
    EXPECT_EQ(index.Count(), 0u);
    EXPECT_EQ(index.GetNextReportId(), 0u);

    // Children 3, 7, 5 give next id 8; a repeated id is refused.
    ZOA_ConfigObj object(ZOA_DUP_REPORT_INDEX_OBJECT);
    // The order 3, 7, 5 is deliberate: a next id taken from the last child would be 6, and one
    // taken from the count would be 3, while the highest id gives 8.
    const struct {
        uint32_t id;
        const char* label;
        const char* host;
        uint64_t time;
    } rows[] = {{3, "A", "alpha.example", 30}, {7, "B", "ALPHA", 70}, {5, "A", "beta-alpha", 50}};
    for (const auto& row : rows) {
        ZOA_DupReportInfo info;
        info.SetReportId(row.id);
        // The rows share this command id and the input signature, so label and host are what tell
        // them apart in the lookups at the end.
        info.SetCommandId(4);
        info.SetLabel(row.label);
        info.SetHostName(row.host);
        info.SetInputSignature("SIG");
        info.SetAbsTime(row.time);
        info.Serialize(object.AddConfigObj(std::to_string(row.id).c_str()));
    }
    ASSERT_TRUE(index.Deserialize(&object));
    EXPECT_EQ(index.GetNextReportId(), 8u);
    // Works on a copy because object is still the source of the good index. The caller owns what
    // Clone returns.
    std::unique_ptr<ZOA_ConfigObj> twice(object.Clone());
    ZOA_DupReportInfo copy;
    copy.SetReportId(7);
    copy.Serialize(twice->AddConfigObj("7"));
    ZOA_DupReportIndex other(&store.config, &store.user, nullptr);
    EXPECT_FALSE(other.Deserialize(twice.get()));
    // A refusal leaves the index empty, not half filled with the three children that come before
    // the repeated one.
    EXPECT_EQ(other.Count(), 0u);

    // Filter values: newest first, with their counts.
    ZOA_ConfigObj values("FilterValues");
    ASSERT_TRUE(index.FillFilterValues(0, ZOA_REPORT_FIELD_LABEL, &values, 1));
    std::vector<std::string> seen;
    for (ZOA_Field* field = values.GetHead(); field; field = field->GetNext())
        seen.push_back(std::string(field->GetName()) + "=" + field->GetValue());
    // Reports 3 and 5 have label A and report 7 has B, hence 2 and 1; the first entry counts the
    // three together.
    EXPECT_EQ(seen, (std::vector<std::string>{"Show All=3", "A=2", "B=1"}));

    // Match modes on host names, ignoring case.
    const struct {
        // Mode 0 matches anywhere in the name: "A-AL" is found inside "beta-alpha".
        uint32_t mode;
        const char* value;
        // Expected ids are in stored order, not sorted: the hosts ending in "alpha" give 7 before
        // 5.
        std::vector<uint32_t> ids;
    } cases[] = {
        {ZOA_REPORT_MATCH_BEGINS, "alpha", {3, 7}},
        {ZOA_REPORT_MATCH_ENDS, "ALPHA", {7, 5}},
        {ZOA_REPORT_MATCH_EQUALS, "alpha", {7}},
        {0, "A-AL", {5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ZOA_List<ZOA_DupReportInfo*> out;
        ASSERT_TRUE(index.FilterReports(0, 1, ZOA_REPORT_FIELD_HOST, c.mode, c.value, &out));
        std::vector<uint32_t> ids;
        for (const auto& item : out)
            ids.push_back(item.GetData()->GetReportId());
        EXPECT_EQ(ids, c.ids);
    }
    norv::ReportCapture capture;
    ZOA_List<ZOA_DupReportInfo*> out;
    // The 7 that the message calls a filter mode is the field argument; the match mode here is 0.
    EXPECT_FALSE(index.FilterReports(0, 1, 7, 0, "x", &out));
    EXPECT_TRUE(capture.Contains("ZOA_DupReportIndex::FilterReports: unsupported filter mode - 7", 5));
    EXPECT_FALSE(index.FillFilterValues(0, 7, &values, 0));
    EXPECT_TRUE(capture.Contains("ZOA_DupReportIndex::FillFilterValues: unsupported filter mode - 7", 5));

    // Reports 3 and 5 ran the same command on different hosts; 7 on the host of neither.
    ZOA_DupReportInfo* info = nullptr;
    // The pointer leads to the header inside the index, so setting the host name changes what the
    // lookups below see.
    ASSERT_TRUE(index.GetReportInfo(0, 3, &info));
    info->SetHostName("same");
    ASSERT_TRUE(index.GetReportInfo(0, 5, &info));
    info->SetHostName("same");
    // Report 5 has time 50 and now shares host and label with 3, which has time 30, so 3 has a
    // newer one. Report 7 is later still, but its host and label differ, so it does not count as
    // newer than 5.
    EXPECT_EQ(index.IsNewerReportExists(3u), 1);
    EXPECT_EQ(index.IsNewerReportExists(5u), 0);
    EXPECT_EQ(index.IsNewerReportExists(7u), 0);
    uint32_t found = ZOA_NO_ID;
    // Reports 3 and 5 both have this host, label and signature by now; the one expected is 3,
    // which comes first in the index.
    EXPECT_TRUE(index.IsReportExists(0, "", "", "same", "A", "SIG", &found));
    EXPECT_EQ(found, 3u);
}
