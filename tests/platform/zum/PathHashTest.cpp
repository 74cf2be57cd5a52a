// Path interning: id rules, full names, and the three stored forms (ids and gaps kept).
#include "support/TestSupport.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_StringStor.h"
#include "zoa/sql/OdbcStatement.h"
#include "zum/sql/ZOA_SqlManager.h"
#include "zum/tables/ZUM_PathHash.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace norv_pathtest {

using Entries = std::vector<std::pair<uint32_t, std::string>>;

// Every (id, path) in the table's own order.
Entries PathEntries(const ZUM_PathHash& table) {
    // The entries are not sorted, so comparing two of these lists also compares the order in which
    // the tables hold their paths.
    Entries entries;
    table.ForEachPath([&](uint32_t id, const char* path) {
        entries.emplace_back(id, path);
        return true;
    });
    return entries;
}

// Ids with gaps, paths that share a bucket ("ab"/"ba"), differ only in case, hold blanks, line
// breaks, the store's escape byte, '%', a backslash and bytes that are not UTF-8; an empty path.
ZUM_PathHash* FillGappedTable(ZUM_PathHash* table) {
    // The ids are neither ascending nor dense. The highest is 70001, so the next free id is 70002,
    // and id 6 stays unused because ExpectSameTable checks it as a gap.
    const Entries entries = {{0, "/"},
                             {5, "/home/\xc3\xbc ber"},
                             {2, "/line\nbreak\r"},
                             {1000, "/x%s%n\\y\x1b"},
                             {70000, "ab"},
                             {70001, "ba"},
                             {3, "/Home/\xff\xfe"},
                             {4, "/home/\xff\xfe"},
                             {9, ""}};
    for (const auto& [id, path] : entries)
        EXPECT_EQ(table->AddPath(id, path.c_str()), 1);
    return table;
}

// loaded is not const because the last check adds a path to it: afterwards it holds one entry more
// than expected. The expected table must not hold id 6 or the path "/a new directory".
void ExpectSameTable(const ZUM_PathHash& expected, ZUM_PathHash& loaded) {
    EXPECT_EQ(PathEntries(loaded), PathEntries(expected));
    EXPECT_EQ(loaded.GetPathCount(), expected.GetPathCount());
    EXPECT_EQ(loaded.GetNextId(), expected.GetNextId());
    for (const auto& [id, path] : PathEntries(expected)) {
        // The null check has to stop the helper, since comparing a null char pointer with a
        // std::string is undefined.
        ASSERT_NE(loaded.GetPath(id), nullptr) << id;
        EXPECT_EQ(loaded.GetPath(id), path);
        EXPECT_EQ(loaded.GetPathId(path.c_str()), id);
    }
    // Gaps stay gaps, and a new path gets an id above every stored one.
    EXPECT_EQ(loaded.GetPath(6), nullptr);
    // GetPathId gives an unknown path the next id. For the gapped table that is 70002, not the
    // first gap.
    EXPECT_EQ(loaded.GetPathId("/a new directory"), expected.GetNextId());
}

TEST(PathHash, IdRules) {
    ZUM_PathHash table;
    ASSERT_EQ(table.IsValid(), 1);
    // An unknown path takes the next id, starting at 0; a known one gives back its old id and uses
    // up none.
    EXPECT_EQ(table.GetPathId("/data/a"), 0u);
    EXPECT_EQ(table.GetPathId("/data/b"), 1u);
    EXPECT_EQ(table.GetPathId("/data/a"), 0u);
    EXPECT_EQ(table.GetPathId("/data/A"), 2u); // case matters
    // Two paths in one bucket can be told apart just by their text, so asking for "ab" again after
    // "ba" was added must still give 3.
    EXPECT_EQ(table.GetPathId("ab"), 3u);      // same bucket as "ba"
    EXPECT_EQ(table.GetPathId("ba"), 4u);
    EXPECT_EQ(table.GetPathId("ab"), 3u);
    // An empty path is a path like others and gets an id; a null one gets ZOA_NO_ID and leaves the
    // count at 6.
    EXPECT_EQ(table.GetPathId(""), 5u);
    EXPECT_EQ(table.GetPathId(nullptr), ZOA_NO_ID);
    EXPECT_EQ(table.GetPathCount(), 6u);
    EXPECT_STREQ(table.GetPath(2), "/data/A");
    EXPECT_STREQ(table.GetPath(5), "");
    EXPECT_EQ(table.GetPath(6), nullptr);
    EXPECT_EQ(table.GetPath(ZOA_NO_ID), nullptr);

    // AddPath: each sequence on a fresh table, then the id a new path gets.
    const struct {
        // The next id is one above the highest added: {10, 4} gives 11, since a lower id does not
        // pull it back. {7, 7} is accepted and counts as two entries. After 0xFFFFFFFE the next
        // value is ZOA_NO_ID itself, so the table is used up.
        std::vector<uint32_t> added;
        uint32_t nextId;
    } cases[] = {{{0, 1, 2}, 3}, {{10}, 11}, {{10, 4}, 11}, {{7, 7}, 8}, {{0xFFFFFFFEu}, ZOA_NO_ID}};
    for (const auto& c : cases) {
        ZUM_PathHash fresh;
        for (uint32_t id : c.added)
            ASSERT_EQ(fresh.AddPath(id, ("/p" + std::to_string(id)).c_str()), 1);
        // Read before GetPathId, which moves the next id on when it adds a path.
        EXPECT_EQ(fresh.GetNextId(), c.nextId);
        norv::ReportCapture capture; // the used-up case reports
        EXPECT_EQ(fresh.GetPathId("/new"), c.nextId);
        // A new path adds one entry, so {7, 7} ends with 3; in the used-up case nothing is added
        // and the count stays 1.
        EXPECT_EQ(fresh.GetPathCount(), c.added.size() + (c.nextId == ZOA_NO_ID ? 0 : 1));
    }

    norv::ReportCapture capture;
    EXPECT_EQ(table.AddPath(20, nullptr), 0);
    EXPECT_TRUE(capture.Contains("ZUM_PathHash::AddPath: cannot add path to the hash", 5));
    EXPECT_EQ(table.AddPath(ZOA_NO_ID, "/all/ones"), 0);
    EXPECT_TRUE(capture.Contains("ZUM_PathHash::AddPath: cannot add path ID to the hash", 5));
    EXPECT_EQ(table.GetPathCount(), 6u);
    EXPECT_EQ(table.GetNextId(), 6u);
    // The refused adds left no trace: the count and the next id are still 6, and the path refused
    // above now gets that id as a new one.
    EXPECT_EQ(table.GetPathId("/all/ones"), 6u);

    table.ClearAll();
    EXPECT_EQ(table.GetPathCount(), 0u);
    EXPECT_EQ(table.GetPath(0), nullptr);
    // Clearing restarts the numbering as well: this path had id 1 before and now gets 0.
    EXPECT_EQ(table.GetPathId("/data/b"), 0u);
}

TEST(PathHash, BuildFullNameJoinsWithOneSlash) {
    ZUM_PathHash table;
    const uint32_t home = table.GetPathId("/home/u");
    const uint32_t homeSlash = table.GetPathId("/home/u/");
    const uint32_t root = table.GetPathId("/");
    const uint32_t empty = table.GetPathId("");
    // One slash joins the parts whether the directory ends in one, the name starts with one, both
    // or neither. An empty directory adds no slash, so "f" stays relative; an empty or null name
    // gives the directory alone. A backslash is an ordinary character.
    const struct {
        uint32_t dir;
        const char* name;
        const char* full;
    } cases[] = {{home, "f.txt", "/home/u/f.txt"},
                 {homeSlash, "f.txt", "/home/u/f.txt"},
                 {homeSlash, "/f", "/home/u/f"},
                 {home, "/f", "/home/u/f"},
                 {root, "f", "/f"},
                 {root, "/f", "/f"},
                 {empty, "f", "f"},
                 {home, "", "/home/u"},
                 {home, nullptr, "/home/u"},
                 {home, "a\\b", "/home/u/a\\b"}};
    for (const auto& c : cases) {
        char buffer[ZOA_MAX_PATH] = "x";
        ASSERT_EQ(table.BuildFullName(c.dir, c.name, buffer, sizeof buffer), 1) << c.full;
        EXPECT_STREQ(buffer, c.full);
    }
    char buffer[16] = "x";
    // Id 99 was not given out. The buffer starts as "x", so the empty string after the call shows
    // that a failure clears it.
    EXPECT_EQ(table.BuildFullName(99, "f", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    // "/home/u/f.txt" is 13 bytes: it needs 14 with the terminator.
    EXPECT_EQ(table.BuildFullName(home, "f.txt", buffer, 14), 1);
    // One byte short fails as a whole: the caller gets an empty string, not a shortened path that
    // might name another file.
    EXPECT_EQ(table.BuildFullName(home, "f.txt", buffer, 13), 0);
    EXPECT_STREQ(buffer, "");
}

TEST(PathHash, SetContentCopiesIdsAndOrder) {
    ZUM_PathHash source, copy;
    FillGappedTable(&source);
    // The stale path takes id 0, which the source uses for "/", so content left over from before
    // would show as a wrong entry.
    copy.GetPathId("/stale");
    ASSERT_EQ(copy.SetContent(&source), 1);
    ExpectSameTable(source, copy);
    // Source and target are the same table here, and the call must still succeed.
    ASSERT_EQ(copy.SetContent(&copy), 1);
    EXPECT_EQ(copy.SetContent(nullptr), 0);
    ZUM_PathHash empty;
    ASSERT_EQ(copy.SetContent(&empty), 1);
    EXPECT_EQ(copy.GetPathCount(), 0u);
    // Taking over an empty table also resets the next id, not just the entries.
    EXPECT_EQ(copy.GetNextId(), 0u);
}

TEST(PathHash, ConfigObjFormKeepsIdsWithGaps) {
    ZUM_PathHash table, loaded;
    FillGappedTable(&table);
    ZOA_ConfigObj obj("PathHash");
    ASSERT_EQ(table.Serialize(&obj), 1);
    // Through the binary codec as well, as it travels in messages.
    std::vector<uint8_t> bytes;
    ASSERT_EQ(obj.Serialize(bytes), 1);
    ZOA_ConfigObj received;
    ASSERT_EQ(received.Deserialize(bytes.data(), bytes.size()), 1);
    loaded.GetPathId("/stale");
    ASSERT_EQ(loaded.Deserialize(&received), 1);
    ExpectSameTable(table, loaded);

    norv::ReportCapture capture;
    // The unary plus turns each lambda into a plain function pointer, which gives the list one
    // element type. The four additions are a nested object, an id that is not a number, the
    // reserved id 4294967295 and a repeated id.
    for (auto add :
         {+[](ZOA_ConfigObj* o) { o->AddConfigObj("1"); }, +[](ZOA_ConfigObj* o) { o->AddField("x1", "/a"); },
          +[](ZOA_ConfigObj* o) { o->AddField("4294967295", "/a"); },
          +[](ZOA_ConfigObj* o) { o->AddField("7", "/a"); }}) {
        ZOA_ConfigObj bad("PathHash");
        bad.AddField("7", "/first");
        add(&bad);
        // The good entry "7" comes first, so the load fails partway; the table must then be empty,
        // with neither that entry nor older content.
        EXPECT_EQ(loaded.Deserialize(&bad), 0);
        EXPECT_EQ(loaded.GetPathCount(), 0u);
    }
    EXPECT_TRUE(capture.Contains("ZUM_PathHash::Deserialize: duplicate path id - 7", 5));
}

TEST(PathHash, StringStoreFormIsASectionOfTheFile) {
    norv::test::TempDir dir;
    const std::string path = dir / "paths.kvr";
    ZUM_PathHash table, loaded;
    FillGappedTable(&table);
    uint32_t error = 0;
    {
        ZOA_StringStor store;
        ASSERT_EQ(store.Create(path.c_str(), &error), 1);
        // The foreign lines before and after the table show that it reads from the store's current
        // position and takes no more than its own section.
        ASSERT_EQ(store.WriteLine("users before"), 1);
        ASSERT_EQ(table.Serialize(&store), 1);
        ASSERT_EQ(store.WriteLine("1"), 1); // the set count that follows in a report
        ASSERT_EQ(store.Close(&error), 1);
    }
    ZOA_StringStor store;
    ASSERT_EQ(store.Open(path.c_str(), &error), 1);
    const char* line = nullptr;
    ASSERT_EQ(store.GetNextString(&line), 1);
    ASSERT_EQ(loaded.Deserialize(&store), 1);
    // The next string must be the line written after the table; one entry read too many or too few
    // would give another.
    ASSERT_EQ(store.GetNextString(&line), 1);
    EXPECT_STREQ(line, "1");
    ExpectSameTable(table, loaded);
}

TEST(PathHash, DamagedStringStoreSectionsAreRefused) {
    norv::test::TempDir dir;
    // In order: no header, a first header number other than 1, a negative count, fewer entries
    // than the count, an id that is not a number, no blank after the id, the reserved id, and a
    // repeated id.
    const std::vector<std::vector<std::string>> files = {
        {},
        {"#pathhash 2 0"},
        {"#pathhash 1 -1"},
        {"#pathhash 1 2", "0 /a"},
        {"#pathhash 1 1", "x /a"},
        {"#pathhash 1 1", "0/a"},
        {"#pathhash 1 1", "4294967295 /a"},
        {"#pathhash 1 2", "3 /a", "3 /b"},
    };
    for (size_t n = 0; n < files.size(); ++n) {
        const std::string path = dir / ("bad" + std::to_string(n));
        uint32_t error = 0;
        {
            ZOA_StringStor store;
            ASSERT_EQ(store.Create(path.c_str(), &error), 1);
            for (const std::string& line : files[n])
                store.WriteLine(line.c_str());
            ASSERT_EQ(store.Close(&error), 1);
        }
        ZOA_StringStor store;
        ASSERT_EQ(store.Open(path.c_str(), &error), 1);
        ZUM_PathHash table;
        // This entry must be gone after the failed load, and the next id back at 0.
        table.GetPathId("/before");
        norv::ReportCapture capture;
        EXPECT_EQ(table.Deserialize(&store), 0) << n;
        EXPECT_EQ(table.GetPathCount(), 0u) << n;
        EXPECT_EQ(table.GetNextId(), 0u) << n;
        EXPECT_TRUE(capture.Contains("ZUM_PathHash::Deserialize: ", 5)) << n;
    }
}

TEST(PathHash, SqlFormKeepsIdsWithGaps) {
    norv::test::TempDir dir;
    ZOA_SqlManager sql(nullptr, nullptr, nullptr);
    char error[1024] = "";
    ASSERT_EQ(sql.ConnectEmbedded((dir / "reports.db").c_str(), error, sizeof error), 1) << error;
    const std::string name = ZOA_SqlManager::BuildReportTableName(1, "_dirs");
    ASSERT_EQ(sql.CreateTable("PathHash", name.c_str()), 1);
    ZUM_PathHash table, loaded;
    FillGappedTable(&table);
    ASSERT_EQ(table.Serialize(&sql, name.c_str()), 1);
    loaded.GetPathId("/stale");
    ASSERT_EQ(loaded.Deserialize(&sql, name.c_str()), 1);
    ExpectSameTable(table, loaded);

    norv::ReportCapture capture;
    EXPECT_EQ(table.Serialize(&sql, "rp_1_dirs; DROP TABLE x"), 0);
    EXPECT_EQ(loaded.Deserialize(&sql, "rp_9_dirs"), 0); // no such table
    EXPECT_EQ(loaded.GetPathCount(), 0u);
    // A second copy of the rows repeats every id.
    ASSERT_EQ(table.Serialize(&sql, name.c_str()), 1);
    // Serialize adds rows without removing those already stored, so each id is now there twice.
    // Loading refuses that, although AddPath by itself accepts a repeated id.
    EXPECT_EQ(loaded.Deserialize(&sql, name.c_str()), 0);
    EXPECT_TRUE(capture.Contains("ZUM_PathHash::Deserialize: duplicate path id", 5));
    EXPECT_EQ(loaded.GetPathCount(), 0u);
}

} // namespace norv_pathtest
