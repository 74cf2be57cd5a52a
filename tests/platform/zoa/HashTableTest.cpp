/*
 * Checks the name and id hash tables in three ways: which bucket a key falls into, whether
 * colliding keys are still told apart, and whether the fast lookup gives the same item as a walk
 * over the bucket's list. The last check is one randomized template that runs on both tables;
 * NameTable and IdTable give them the common interface it needs. A table keeps elements as plain
 * values and leaves what they point to alone.
 */
#include "zoa/core/ZOA_IdHashTable.h"
#include "zoa/core/ZOA_NameHashTable.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace norv_hashtest {

// A second, independent computation of the bucket: the sum of the name's bytes modulo 256. The
// bytes must be read as unsigned, since a signed 0xff would count as -1. "\xff\x01" sums to 256
// and falls into bucket 0; 5000 bytes of 0xff sum to 1275000 and fall into bucket 120.
uint32_t ByteSumBucket(const std::string& name) {
    uint32_t sum = 0;
    for (unsigned char c : name)
        sum += c;
    return sum % 256;
}

TEST(HashTable, NameBucketsStayInRangeForAnyBytes) {
    const std::vector<std::string> names = {
        "",
        "a",
        "\xff",
        "\xff\x01",
        "\xc3\xa9t\xc3\xa9",                 // UTF-8 "été"
        "\xe6\xbc\xa2\xe5\xad\x97",          // UTF-8 CJK
        "\xf0\x9f\x98\x80 and \x80\xfe\xfd", // emoji and stray high bytes
        std::string(5000, '\xff'),
    };
    ZOA_NameHashTable<uintptr_t> table;
    for (size_t i = 0; i < names.size(); ++i) {
        uint32_t bucket = ZOA_NameHashTable<uintptr_t>::GetBucketIndex(names[i].c_str());
        EXPECT_EQ(bucket, ByteSumBucket(names[i])) << i;
        EXPECT_LT(bucket, 256u);
        ASSERT_EQ(table.AddItem(i, names[i].c_str()), 1);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        // 99 is not an index in use here, so an output left unwritten shows up.
        uintptr_t out = 99;
        ASSERT_EQ(table.GetItem(names[i].c_str(), &out), 1) << i;
        EXPECT_EQ(out, i);
        const ZOA_List<uintptr_t>* bucket = table.GetBucket(ByteSumBucket(names[i]));
        ASSERT_NE(bucket, nullptr);
        bool there = false;
        for (const ZOA_ListItem<uintptr_t>& item : *bucket)
            there = there || item.GetData() == i;
        EXPECT_TRUE(there) << "element " << i << " sits in its byte-sum bucket";
    }
    EXPECT_EQ(table.GetItemCount(), names.size());
    // A null name is refused, whereas the empty name above is an ordinary key in bucket 0.
    EXPECT_EQ(table.AddItem(1, nullptr), 0);
}

TEST(HashTable, SameBytesInAnotherOrderShareABucketButNotAName) {
    ZOA_NameHashTable<int> table;
    // The bytes of the first two names sum to 1065 and 2089, and both leave 41 modulo 256. "ab"
    // and "ba" share bucket 195, so four items use two buckets.
    ASSERT_EQ(table.AddItem(1, "GetDebugLog"), 1);
    ASSERT_EQ(table.AddItem(2, "DeleteAllPeriodicJobs"), 1);
    ASSERT_EQ(table.AddItem(3, "ab"), 1);
    ASSERT_EQ(table.AddItem(4, "ba"), 1);
    EXPECT_EQ(table.GetBucketIndex("GetDebugLog"), table.GetBucketIndex("DeleteAllPeriodicJobs"));
    EXPECT_EQ(table.GetBucketIndex("ab"), table.GetBucketIndex("ba"));
    int out = 0;
    for (auto [name, want] :
         {std::pair{"GetDebugLog", 1}, {"DeleteAllPeriodicJobs", 2}, {"ab", 3}, {"ba", 4}}) {
        ASSERT_EQ(table.GetItem(name, &out), 1) << name;
        EXPECT_EQ(out, want) << name;
    }
    EXPECT_EQ(table.GetItem("Ab", &out), 0) << "exact, case-sensitive";
    EXPECT_EQ(table.GetUsedBuckets(), 2u);
    EXPECT_EQ(table.GetBucket(table.GetBucketIndex("ab"))->Count(), 2u);
}

TEST(HashTable, IdsOfOneBucketAreAllFound) {
    ZOA_IdHashTable<int> table;
    ASSERT_EQ(table.AddItem(50, 5), 1);
    // 1029 is 5 + 1024, so both ids land in bucket 5. The id 2053 looked up below belongs there
    // too but was not added, so sharing the bucket must not be enough for a match.
    ASSERT_EQ(table.AddItem(60, 1029), 1);
    EXPECT_EQ(table.GetBucketIndex(5), table.GetBucketIndex(1029));
    EXPECT_EQ(table.GetUsedBuckets(), 1u);
    int out = 0;
    ASSERT_EQ(table.GetItem(5, &out), 1);
    EXPECT_EQ(out, 50);
    ASSERT_EQ(table.GetItem(1029, &out), 1);
    EXPECT_EQ(out, 60);
    EXPECT_EQ(table.GetItem(2053, &out), 0);
    const ZOA_List<int>* bucket = table.GetBucket(5);
    ASSERT_NE(bucket, nullptr);
    // Items of one bucket stay in the order they were added.
    EXPECT_EQ(bucket->GetHead()->GetId(), 5u);
    EXPECT_EQ(bucket->GetTail()->GetId(), 1029u);
}

TEST(HashTable, DestroyingATableLeavesItsElementsAlive) {
    std::vector<std::string*> elements;
    {
        ZOA_IdHashTable<std::string*> ids;
        ZOA_NameHashTable<std::string*> names;
        for (int i = 0; i < 10; ++i) {
            elements.push_back(new std::string("element " + std::to_string(i)));
            ids.AddItem(elements.back(), static_cast<uint32_t>(i));
            names.AddItem(elements.back(), elements.back()->c_str());
        }
    }
    // Both tables are gone by now. Reading the strings shows they were not freed, and deleting
    // them is left to the test.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(*elements[i], "element " + std::to_string(i));
        delete elements[i];
    }
}

// The index must answer exactly what walking the bucket from its head answers: the first item of
// the key, and after deleting it, the next one. Few keys, so that keys repeat and buckets share.
template <class Table, class KeyFn>
void CheckIndexAgainstBucketWalk(Table& table, uint32_t seed, uint32_t keyCount, KeyFn keyOf) {
    using Key = decltype(keyOf(0u));
    std::mt19937 rng(seed);
    std::vector<std::vector<uintptr_t>> expected(keyCount); // elements of each key, in add order
    // Values count up from 1 and don't repeat, so a value tells exactly which add it came from.
    uintptr_t next = 1;
    // The slow reference answer: the first item from the head of the bucket whose key matches, or
    // null. A bucket may also hold items of other keys, which are passed over.
    auto walk = [&](const Key& key) -> const ZOA_ListItem<uintptr_t>* {
        const ZOA_List<uintptr_t>* bucket = table.GetBucket(table.GetBucketIndex(key));
        if (!bucket) return nullptr;
        for (const ZOA_ListItem<uintptr_t>& item : *bucket)
            if (Table::Matches(item, key)) return &item;
        return nullptr;
    };
    for (int step = 0; step < 1500; ++step) {
        uint32_t k = rng() % keyCount;
        Key key = keyOf(k);
        // About two of three steps add and the rest delete, so keys collect several items while
        // deletes still hit empty keys now and then.
        if (rng() % 3) {
            ZOA_ListItem<uintptr_t>* item = nullptr;
            ASSERT_EQ(table.AddItem(next, key, &item), 1);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->GetData(), next);
            expected[k].push_back(next++);
        } else {
            // A delete takes the oldest item of the key, hence the erase at the front. With no
            // such item it returns 0 and changes nothing.
            ASSERT_EQ(table.DeleteItem(key), expected[k].empty() ? 0 : 1);
            if (!expected[k].empty()) expected[k].erase(expected[k].begin());
        }
        // Check a few keys each step, and every key now and then.
        for (uint32_t j = 0; j < keyCount; ++j) {
            // The changed key and the one after it, wrapping at the end, are checked in each step;
            // the full set is checked when the step is a multiple of 100.
            if (step % 100 != 0 && j != k && j != (k + 1) % keyCount) continue;
            Key other = keyOf(j);
            ZOA_ListItem<uintptr_t>* found = table.GetListItem(other);
            // Compares item pointers, not just values: the index must hand out the very node the
            // walk finds.
            ASSERT_EQ(found, walk(other)) << "step " << step << " key " << j;
            std::vector<uintptr_t> chain;
            // Following the chain must give the key's items in add order and skip other keys in
            // the same bucket.
            for (auto* i = found; i; i = table.GetNextListItem(i))
                chain.push_back(i->GetData());
            ASSERT_EQ(chain, expected[j]) << "step " << step << " key " << j;
        }
    }
    size_t total = 0;
    for (const auto& e : expected)
        total += e.size();
    EXPECT_EQ(table.GetItemCount(), total);
    // Clear has to empty the index together with the buckets; a leftover entry would still be
    // found below.
    table.Clear();
    EXPECT_EQ(table.GetUsedBuckets(), 0u);
    EXPECT_EQ(table.GetListItem(keyOf(0)), nullptr);
}

// Hides the base functions with versions taking std::string, so the template can store and compare
// keys by value. The key is passed on as a C string, so a test key must not contain a zero byte.
struct NameTable : ZOA_NameHashTable<uintptr_t> {
    static bool Matches(const ZOA_ListItem<uintptr_t>& item, const std::string& key) {
        return item.HasName(key.c_str());
    }
    static uint32_t GetBucketIndex(const std::string& key) {
        return ZOA_NameHashTable<uintptr_t>::GetBucketIndex(key.c_str());
    }
    int AddItem(uintptr_t v, const std::string& key, ZOA_ListItem<uintptr_t>** out) {
        return ZOA_NameHashTable<uintptr_t>::AddItem(v, key.c_str(), out);
    }
    ZOA_ListItem<uintptr_t>* GetListItem(const std::string& key) const {
        return ZOA_NameHashTable<uintptr_t>::GetListItem(key.c_str());
    }
    int DeleteItem(const std::string& key) { return ZOA_NameHashTable<uintptr_t>::DeleteItem(key.c_str()); }
};

// The base already takes uint32_t keys, so just the match rule has to be added.
struct IdTable : ZOA_IdHashTable<uintptr_t> {
    static bool Matches(const ZOA_ListItem<uintptr_t>& item, uint32_t key) { return item.GetId() == key; }
};

TEST(HashTable, NameIndexAnswersLikeTheBucketWalk) {
    NameTable table;
    // "ab"/"ba" and "a\x02"/"c" share buckets; "" is a name too.
    const std::vector<std::string> keys = {"ab", "ba", "a\x02", "c", "", "\xc3\xa9", "x", "yy"};
    CheckIndexAgainstBucketWalk(table, 7, static_cast<uint32_t>(keys.size()),
                                [&](uint32_t k) { return keys[k]; });
}

TEST(HashTable, IdIndexAnswersLikeTheBucketWalk) {
    // The nine keys give the ids 0, 1024, 2048, then 1, 1025, 2049, then 2, 1026, 2050: three
    // buckets with three ids each.
    IdTable table;
    // Ids 1024 apart share a bucket.
    CheckIndexAgainstBucketWalk(table, 11, 9u, [](uint32_t k) { return (k % 3) * 1024u + k / 3; });
}

} // namespace norv_hashtest
