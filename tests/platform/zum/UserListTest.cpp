// File owners: ids, the "Unknown" fallback, copies and the three stored forms.
#include "support/TestSupport.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_StringStor.h"
#include "zum/sql/ZOA_SqlManager.h"
#include "zum/tables/ZOA_UserList.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace norv_usertest {

using Owner = std::tuple<uint32_t, std::string, uint32_t, uint64_t>;

// Flattens a list into plain tuples in iteration order, so one comparison covers ids, names,
// totals and sequence. On the way it checks that the id and name kept on each list item agree with
// those in the record it holds.
std::vector<Owner> Owners(const ZOA_UserList& list) {
    std::vector<Owner> owners;
    for (const ZOA_ListItem<ZOA_UserInfo*>& item : list) {
        const ZOA_UserInfo* info = item.GetData();
        EXPECT_EQ(item.GetId(), info->GetUserId());
        EXPECT_STREQ(item.GetName(), info->GetUserName());
        owners.emplace_back(info->GetUserId(), info->GetUserName(), info->GetTotalFiles(),
                            info->GetTotalSpace());
    }
    return owners;
}

// "Unknown" first, ids with a gap, names with blanks, a line break, '%' and UTF-8.
void FillOwners(ZOA_UserList* list) {
    ZOA_UserInfo* info = nullptr;
    ASSERT_EQ(list->AddUser(ZOA_UNKNOWN_USER, &info), 1);
    info->AddFile(10);
    ASSERT_EQ(list->AddUser("alice", &info), 1);
    // This is 2^40 - 1, and the one-byte file after it brings alice to 2^40 bytes in two files. A
    // stored form that kept only 32 bits of the space would read back 0.
    info->AddFile(0xFFFFFFFFFFull);
    info->AddFile(1);
    // Ids 0 and 1 are taken, so the jump leaves 2 to 6 unused. A loader that numbered owners by
    // position would give the last one 2 instead of 7 and fail the comparison.
    list->SetNextItemId(7); // as a list read back from a merged report may be
    ASSERT_EQ(list->AddUser("J\xc3\xbcrgen M %s\nx", &info), 1);
    EXPECT_EQ(info->GetUserId(), 7u);
}

// The contents are compared first because adding carol changes the loaded list. She must get 8,
// one past the highest id from FillOwners, which shows that the id counter continues correctly
// after a load.
void ExpectSameOwners(const ZOA_UserList& expected, ZOA_UserList& loaded) {
    EXPECT_EQ(Owners(loaded), Owners(expected));
    EXPECT_EQ(loaded.GetNextItemId(), expected.GetNextItemId());
    EXPECT_EQ(loaded.IsUserExists(ZOA_UNKNOWN_USER), 1);
    ZOA_UserInfo* info = nullptr;
    ASSERT_EQ(loaded.AddUser("carol", &info), 1);
    EXPECT_EQ(info->GetUserId(), 8u);
}

TEST(UserList, AddUserHandsOutIdsAndFindsOwners) {
    ZOA_UserList list;
    ASSERT_EQ(list.IsValid(), 1);
    EXPECT_EQ(list.GetReportId(), ZOA_NO_ID);
    EXPECT_EQ(list.IsUserExists(ZOA_UNKNOWN_USER), 0);
    ZOA_UserInfo* unknown = nullptr;
    ASSERT_EQ(list.AddUser(ZOA_UNKNOWN_USER, &unknown), 1);
    EXPECT_EQ(unknown->GetUserId(), 0u);
    EXPECT_EQ(list.IsUserExists("Unknown"), 1);
    ZOA_UserInfo *alice = nullptr, *again = nullptr, *upper = nullptr;
    ASSERT_EQ(list.AddUser("alice", &alice), 1);
    ASSERT_EQ(list.AddUser("alice", &again), 1);
    ASSERT_EQ(list.AddUser("Alice", &upper), 1);
    // Adding a known name hands back the existing record and uses up no id. Names are
    // case-sensitive, so "Alice" is a separate owner with the next id, 2.
    EXPECT_EQ(again, alice);
    EXPECT_EQ(alice->GetUserId(), 1u);
    EXPECT_EQ(upper->GetUserId(), 2u);
    EXPECT_EQ(list.AddUser("bob"), 1); // out may be null
    // Unknown, alice, Alice and bob; the repeated alice added nothing.
    EXPECT_EQ(list.Count(), 4u);
    alice->AddFile(100);
    alice->AddFile(23);
    EXPECT_EQ(alice->GetTotalFiles(), 2u);
    EXPECT_EQ(alice->GetTotalSpace(), 123u);

    ZOA_UserInfo* found = nullptr;
    ASSERT_EQ(list.GetUserInfo("alice", &found), 1);
    EXPECT_EQ(found, alice);
    ASSERT_EQ(list.GetUserInfo(2u, &found), 1);
    EXPECT_EQ(found, upper);
    EXPECT_EQ(list.GetUserInfo(99u, &found), 0);
    EXPECT_EQ(list.GetUserInfo(static_cast<const char*>(nullptr), &found), 0);
    EXPECT_EQ(list.GetUserInfo("ALICE", &found), 0);
    EXPECT_EQ(list.IsUserExists(nullptr), 0);
    EXPECT_EQ(list.AddUser(nullptr), 0);

    // A name longer than the record's field is cut, and the cut name is the owner's name.
    const std::string longName(300, 'n');
    ZOA_UserInfo *first = nullptr, *second = nullptr;
    ASSERT_EQ(list.AddUser(longName.c_str(), &first), 1);
    // The second call finds the first owner only if the name is cut before the lookup. Searching
    // for all 300 characters would miss the stored, shorter name and create a duplicate.
    ASSERT_EQ(list.AddUser(longName.c_str(), &second), 1);
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::string(first->GetUserName()), longName.substr(0, ZOA_MAX_NAME - 1));

    list.ClearAll();
    EXPECT_EQ(list.Count(), 0u);
    ASSERT_EQ(list.AddUser("bob", &found), 1);
    // Clearing restarts the ids at 0. That id is not reserved for the unknown owner: it goes to
    // whoever is added first.
    EXPECT_EQ(found->GetUserId(), 0u);
}

TEST(UserList, CloneIsAnIndependentCopy) {
    ZOA_UserList list;
    FillOwners(&list);
    list.SetReportId(42);
    // The caller owns the clone and must release it with ZOA_Destroy, as done at the end.
    ZOA_UserList* copy = list.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->IsValid(), 1);
    EXPECT_EQ(copy->GetReportId(), 42u);
    EXPECT_EQ(Owners(*copy), Owners(list));
    ZOA_UserInfo* info = nullptr;
    ASSERT_EQ(copy->GetUserInfo("alice", &info), 1);
    info->AddFile(5);
    ASSERT_EQ(copy->AddUser("dave", &info), 1);
    // The id counter is copied too: the source stood at 8 after its owner with id 7.
    EXPECT_EQ(info->GetUserId(), 8u);
    EXPECT_EQ(list.IsUserExists("dave"), 0);
    ASSERT_EQ(list.GetUserInfo("alice", &info), 1);
    // Still the two files from FillOwners; the third went only to the copy's alice, so the records
    // are not shared.
    EXPECT_EQ(info->GetTotalFiles(), 2u);
    ZOA_Destroy(copy);
}

TEST(UserList, ConfigObjAndStringStoreFormsRoundTrip) {
    ZOA_UserList list;
    FillOwners(&list);
    ZOA_ConfigObj obj("UserList");
    ASSERT_EQ(list.Serialize(&obj), 1);
    ZOA_UserList fromObj;
    // Loading replaces the contents, so this owner must be gone afterwards or the comparison
    // fails.
    fromObj.AddUser("stale");
    ASSERT_EQ(fromObj.Deserialize(&obj), 1);
    ExpectSameOwners(list, fromObj);

    norv::test::TempDir dir;
    const std::string path = dir / "users.kvr";
    uint32_t error = 0;
    {
        ZOA_StringStor store;
        ASSERT_EQ(store.Create(path.c_str(), &error), 1);
        // Three things share one store: the object form, the list's own line form and a foreign
        // line. They must be read back in the order they were written.
        ASSERT_EQ(obj.Serialize(&store), 1);
        ASSERT_EQ(list.Serialize(&store), 1);
        ASSERT_EQ(store.WriteLine("#pathhash 1 0"), 1);
        ASSERT_EQ(store.Close(&error), 1);
    }
    ZOA_StringStor store;
    ASSERT_EQ(store.Open(path.c_str(), &error), 1);
    ZOA_ConfigObj state;
    // Reading the object moves the store on to the list's header, so it has to consume exactly its
    // own lines.
    ASSERT_EQ(state.Deserialize(&store), 1);
    ZOA_UserList fromStore;
    ASSERT_EQ(fromStore.Deserialize(&store), 1);
    const char* line = nullptr;
    // The list must stop after its last row and leave the next line for whoever reads after it.
    ASSERT_EQ(store.GetNextString(&line), 1);
    EXPECT_STREQ(line, "#pathhash 1 0");
    ExpectSameOwners(list, fromStore);
}

TEST(UserList, SqlFormRoundTrips) {
    norv::test::TempDir dir;
    ZOA_SqlManager sql(nullptr, nullptr, nullptr);
    char error[1024] = "";
    ASSERT_EQ(sql.ConnectEmbedded((dir / "reports.db").c_str(), error, sizeof error), 1) << error;
    const std::string name = ZOA_SqlManager::BuildReportTableName(3, "_users");
    ASSERT_EQ(sql.CreateTable("UserList", name.c_str()), 1);
    ZOA_UserList list, loaded;
    FillOwners(&list);
    ASSERT_EQ(list.Serialize(&sql, name.c_str()), 1);
    ASSERT_EQ(loaded.Deserialize(&sql, name.c_str()), 1);
    ExpectSameOwners(list, loaded);
    norv::ReportCapture capture;
    EXPECT_EQ(loaded.Deserialize(&sql, "rp_3_users WHERE 1=0"), 0);
    // A failed load leaves the list empty, dropping even the owners loaded just before.
    EXPECT_EQ(loaded.Count(), 0u);
}

TEST(UserList, DamagedStoredFormsAreRefused) {
    // The header's last number is the count of rows, and a row holds id, files, space and name. In
    // order, the cases are: a missing row, a row without a name, a file count that is not a
    // number, the largest 32-bit id, a repeated id, a repeated name, and a name one character too
    // long. AddUser would cut that last name, but a stored one is refused.
    const std::vector<std::vector<std::string>> files = {
        {"#userlist 1 1"},
        {"#userlist 1 1", "0 1 2"},
        {"#userlist 1 1", "0 x 2 bob"},
        {"#userlist 1 1", "4294967295 0 0 bob"},
        {"#userlist 1 2", "0 0 0 bob", "0 0 0 carol"},
        {"#userlist 1 2", "0 0 0 bob", "1 0 0 bob"},
        {"#userlist 1 1", "0 0 0 " + std::string(ZOA_MAX_NAME, 'n')},
    };
    norv::test::TempDir dir;
    for (size_t n = 0; n < files.size(); ++n) {
        const std::string path = dir / ("bad" + std::to_string(n));
        uint32_t error = 0;
        {
            // The inner block ends the writer's life before the same file is opened for reading.
            ZOA_StringStor store;
            ASSERT_EQ(store.Create(path.c_str(), &error), 1);
            for (const std::string& line : files[n])
                store.WriteLine(line.c_str());
            ASSERT_EQ(store.Close(&error), 1);
        }
        ZOA_StringStor store;
        ASSERT_EQ(store.Open(path.c_str(), &error), 1);
        ZOA_UserList list;
        // With an owner already present, the zero count below proves that a refused load clears
        // the list instead of keeping the old contents.
        list.AddUser("before");
        norv::ReportCapture capture;
        EXPECT_EQ(list.Deserialize(&store), 0) << n;
        EXPECT_EQ(list.Count(), 0u) << n;
        EXPECT_TRUE(capture.Contains("ZOA_UserList::Deserialize: ", 5)) << n;
    }
    // The object form: an owner without its id.
    ZOA_ConfigObj obj("UserList");
    obj.AddConfigObj("0")->AddField("UserName", "bob");
    ZOA_UserList list;
    norv::ReportCapture capture;
    EXPECT_EQ(list.Deserialize(&obj), 0);
    EXPECT_TRUE(capture.Contains("ZOA_UserList::Deserialize: invalid user object", 5));
}

} // namespace norv_usertest
