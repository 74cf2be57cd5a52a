/*
 * Tests ZOA_List mainly by running long random sequences of operations on a real list and on a
 * simple vector model, comparing links, ids, names, elements and the next item id after each step.
 * Named examples then spell out single rules with small numbers, and a last test covers
 * ZOA_StringList, which keeps its own copies of texts. The model is the readable statement of the
 * list's rules: a change in list behaviour needs the matching change there.
 */
#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_StringList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

static_assert(!std::is_copy_constructible_v<ZOA_List<int>>, "lists are not copied");
static_assert(!std::is_copy_assignable_v<ZOA_List<int>>, "lists are not assigned");

namespace norv_listtest {

using List = ZOA_List<uint64_t>;
using Item = ZOA_ListItem<uint64_t>;

struct ModelEntry {
    uint32_t id;
    // Empty optional means the item has no name, which the list keeps apart from an empty name.
    std::optional<std::string> name;
    uint64_t element;
};

// The list as the test expects it: entries in order plus the next item id.
struct Model {
    std::vector<ModelEntry> entries;
    // The id given to the next item that asks for one. It moves on just for such adds; an add with
    // a chosen id or without an id leaves it alone.
    uint32_t nextId;
    // Clear sets the next item id back to this value.
    uint32_t firstId;

    // Ids need not be unique, and items added without one share ZOA_NO_ID, so the first match from
    // the head counts. Returns -1 if there is none.
    int FindId(uint32_t id) const {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].id == id) return static_cast<int>(i);
        return -1;
    }
    // A null name finds nothing, not even an unnamed entry, while "" finds an entry whose name is
    // empty. With equal names the first from the head wins.
    int FindName(const char* name) const {
        if (!name) return -1;
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name && *entries[i].name == name) return static_cast<int>(i);
        return -1;
    }
};

// Head, tail, count and both link directions must agree with the model, item by item.
void CheckAgainstModel(const List& list, const Model& m) {
    // A failed ASSERT leaves just this helper, so the caller has to ask HasFatalFailure before
    // going on.
    ASSERT_EQ(list.Count(), m.entries.size());
    ASSERT_EQ(list.GetNextItemId(), m.nextId);
    ASSERT_EQ(list.GetHead() == nullptr, m.entries.empty());
    ASSERT_EQ(list.GetTail() == nullptr, m.entries.empty());
    // Trails one item behind the walk, so it is the value that GetPrev must return, and after the
    // loop the value that GetTail must return. For an empty list both are null.
    const Item* prev = nullptr;
    const Item* item = list.GetHead();
    for (size_t i = 0; i < m.entries.size(); ++i) {
        ASSERT_NE(item, nullptr) << "list ends early at " << i;
        ASSERT_EQ(item->GetPrev(), prev) << "prev link at " << i;
        EXPECT_EQ(item->GetId(), m.entries[i].id) << "id at " << i;
        EXPECT_EQ(item->GetData(), m.entries[i].element) << "element at " << i;
        if (m.entries[i].name) {
            ASSERT_NE(item->GetName(), nullptr) << "name at " << i;
            EXPECT_EQ(std::string(item->GetName()), *m.entries[i].name) << "name at " << i;
        } else {
            EXPECT_EQ(item->GetName(), nullptr) << "no name at " << i;
        }
        prev = item;
        item = item->GetNext();
    }
    EXPECT_EQ(item, nullptr) << "list longer than its count";
    EXPECT_EQ(list.GetTail(), prev);
}

TEST(List, RandomOperationsKeepTheIdRulesAndLinks) {
    // Few names, so that duplicates are common. They include a pair differing in case, names that
    // are prefixes of others, bytes above 127, an empty name and no name.
    const char* names[] = {"a", "A", "b", "ab", "abc", "\xc3\xa9", "", nullptr};
    // A small set so that ids repeat. ZOA_NO_ID is among them because it may be passed like an
    // ordinary id and then matches items added without one.
    const uint32_t ids[] = {0, 1, 2, 5, 100, ZOA_NO_ID};
    // Fixed seeds make a failing run repeatable; the trace names the seed, and the failure message
    // below names the step and operation.
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        // Returns 0 to n - 1. n must not be 0 because it is the divisor, so callers check for an
        // empty list first or add to the count.
        auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
        uint32_t first = pick(2) ? 0 : 5;
        List list(first);
        Model m{{}, first, first};
        // Goes up once per step, whether or not an item was added, so no two adds store the same
        // value and a mixed-up item is noticed.
        uint64_t nextElement = 1;

        auto randomName = [&]() { return names[pick(std::size(names))]; };
        // Half of the time an id from a non-empty list is reused, so lookups often hit; the fixed
        // ids give misses and further duplicates.
        auto randomId = [&]() -> uint32_t {
            if (!m.entries.empty() && pick(2))
                return m.entries[pick(static_cast<uint32_t>(m.entries.size()))].id;
            return ids[pick(std::size(ids))];
        };
        // Takes the element value current at the call, so it has to run before nextElement is
        // raised at the end of the step.
        auto entry = [&](uint32_t id, const char* name) {
            return ModelEntry{id, name ? std::optional<std::string>(name) : std::nullopt, nextElement};
        };
        // pos must be below the count, or the walk would step through a null pointer. It relies on
        // the links that were checked after the previous step.
        auto itemAt = [&](size_t pos) {
            Item* i = list.GetHead();
            while (pos-- > 0)
                i = i->GetNext();
            return i;
        };

        for (int step = 0; step < 3000; ++step) {
            // Operations 0 to 30 have their own case; 31 to 33 fall to the default, which iterates
            // over the list.
            uint32_t op = pick(34);
            size_t n = m.entries.size();
            // A marker value, so that an add which succeeds but doesn't write the id is caught.
            uint32_t outId = 0xABCDu;
            switch (op) {
            case 0: { // head, no id
                ASSERT_EQ(list.AddItemToHead(nextElement), 1);
                m.entries.insert(m.entries.begin(), entry(ZOA_NO_ID, nullptr));
                break;
            }
            case 1: {
                const char* name = randomName();
                ASSERT_EQ(list.AddItemToHead(nextElement, name), 1);
                m.entries.insert(m.entries.begin(), entry(ZOA_NO_ID, name));
                break;
            }
            case 2: {
                ASSERT_EQ(list.AddItemToHead(nextElement, &outId), 1);
                ASSERT_EQ(outId, m.nextId);
                // The entry gets the old value and the counter then moves on, just as the list
                // hands out the id it held.
                m.entries.insert(m.entries.begin(), entry(m.nextId++, nullptr));
                break;
            }
            case 3: {
                uint32_t id = randomId();
                // A chosen id is stored as given, even if it is already in use. The check after
                // the step confirms that the next item id did not move.
                ASSERT_EQ(list.AddItemToHead(nextElement, id), 1);
                m.entries.insert(m.entries.begin(), entry(id, nullptr));
                break;
            }
            case 4: {
                const char* name = randomName();
                if (pick(2)) {
                    ASSERT_EQ(list.AddItemToTail(nextElement, name), 1);
                    m.entries.push_back(entry(ZOA_NO_ID, name));
                } else {
                    ASSERT_EQ(list.AddItemToTail(nextElement), 1);
                    m.entries.push_back(entry(ZOA_NO_ID, nullptr));
                }
                break;
            }
            case 5: {
                const char* name = randomName();
                if (pick(2)) {
                    ASSERT_EQ(list.AddItemToTail(nextElement, name, &outId), 1);
                } else {
                    ASSERT_EQ(list.AddItemToTail(nextElement, &outId), 1);
                    // This overload takes no name, so the random one must not reach the model.
                    name = nullptr;
                }
                ASSERT_EQ(outId, m.nextId);
                m.entries.push_back(entry(m.nextId++, name));
                break;
            }
            case 6: {
                uint32_t id = randomId();
                const char* name = pick(2) ? randomName() : nullptr;
                // A null name selects the overload without a name; both forms have to store the
                // chosen id.
                ASSERT_EQ(name ? list.AddItemToTail(nextElement, name, id)
                               : list.AddItemToTail(nextElement, id),
                          1);
                m.entries.push_back(entry(id, name));
                break;
            }
            case 7: {
                const char* name = randomName();
                Item* out = nullptr;
                ASSERT_EQ(list.AddItemToTail(nextElement, name, &out), 1);
                // The overload returns the new item itself, which must be the tail.
                ASSERT_EQ(out, list.GetTail());
                m.entries.push_back(entry(ZOA_NO_ID, name));
                break;
            }
            case 8: { // by position, sometimes past the end
                // Ranges from 0 to n + 2. Position n appends, and n + 1 and n + 2 must be refused.
                uint32_t pos = pick(static_cast<uint32_t>(n) + 3);
                uint32_t form = pick(4);
                const char* name = randomName();
                uint32_t id = randomId();
                int r = form == 0   ? list.AddItemByPos(nextElement, pos)
                        : form == 1 ? list.AddItemByPos(nextElement, pos, name)
                        : form == 2 ? list.AddItemByPos(nextElement, pos, &outId)
                                    : list.AddItemByPos(nextElement, pos, id);
                // A refused add must not use up an id: the model's counter stays put here, and the
                // comparison after the step would show a difference.
                if (pos > n) {
                    ASSERT_EQ(r, 0);
                    break;
                }
                ASSERT_EQ(r, 1);
                // Just the chosen branch is evaluated, so the counter moves for form 2 alone.
                ModelEntry e = form == 0   ? entry(ZOA_NO_ID, nullptr)
                               : form == 1 ? entry(ZOA_NO_ID, name)
                               : form == 2 ? entry(m.nextId++, nullptr)
                                           : entry(id, nullptr);
                if (form == 2) {
                    ASSERT_EQ(outId, e.id);
                }
                m.entries.insert(m.entries.begin() + pos, e);
                break;
            }
            case 9:
            case 10: { // before / after an anchor, or a null anchor
                bool before = op == 9;
                bool withId = pick(2);
                // With an empty list there is no anchor to pick, so the null case is taken at
                // once; otherwise it comes up one time in eight. A null anchor must return 0,
                // leave the list as it was and use up no id.
                if (n == 0 || pick(8) == 0) {
                    ASSERT_EQ(before ? list.AddItemBefore(nextElement, nullptr)
                                     : list.AddItemAfter(nextElement, nullptr),
                              0);
                    ASSERT_EQ(withId ? list.AddItemAfter(nextElement, nullptr, &outId)
                                     : list.AddItemBefore(nextElement, nullptr, &outId),
                              0);
                    break;
                }
                size_t pos = pick(static_cast<uint32_t>(n));
                Item* anchor = itemAt(pos);
                int r = before ? (withId ? list.AddItemBefore(nextElement, anchor, &outId)
                                         : list.AddItemBefore(nextElement, anchor))
                               : (withId ? list.AddItemAfter(nextElement, anchor, &outId)
                                         : list.AddItemAfter(nextElement, anchor));
                ASSERT_EQ(r, 1);
                ModelEntry e = withId ? entry(m.nextId++, nullptr) : entry(ZOA_NO_ID, nullptr);
                // Before the anchor means its own index, after it the next one. With the anchor at
                // 2, the new entry goes to 2 or 3.
                m.entries.insert(m.entries.begin() + pos + (before ? 0 : 1), e);
                break;
            }
            case 11: { // remove an item and insert it again elsewhere
                // One item is taken out and another must remain as its anchor, so at least two are
                // needed.
                if (n < 2) break;
                size_t from = pick(static_cast<uint32_t>(n));
                Item* item = itemAt(from);
                // RemoveListItem unlinks the item and leaves it usable, unlike DeleteListItem. The
                // same item with its id, name and element is linked in again below.
                ASSERT_EQ(list.RemoveListItem(item), 1);
                ModelEntry e = m.entries[from];
                m.entries.erase(m.entries.begin() + from);
                // Counted in the list without the removed item, so the range is n - 1, in the
                // model as well.
                size_t at = pick(static_cast<uint32_t>(n - 1));
                Item* anchor = itemAt(at);
                bool before = pick(2);
                ASSERT_EQ(before ? list.InsertItemBefore(item, anchor) : list.InsertItemAfter(item, anchor),
                          1);
                m.entries.insert(m.entries.begin() + at + (before ? 0 : 1), e);
                EXPECT_EQ(list.InsertItemBefore(nullptr, anchor), 0);
                // The item is already linked again at this point. The refused call must not touch
                // its links, which the check after the step verifies.
                EXPECT_EQ(list.InsertItemAfter(item, nullptr), 0);
                break;
            }
            case 12: { // lookups by name
                const char* name = randomName();
                int at = m.FindName(name);
                uint64_t out = 0;
                ASSERT_EQ(list.GetItem(name, &out), at >= 0 ? 1 : 0);
                if (at >= 0) {
                    EXPECT_EQ(out, m.entries[at].element);
                }
                EXPECT_EQ(list.GetListItem(name), at >= 0 ? itemAt(at) : nullptr);
                // Stricter than the lookup: an empty name can be found by GetItem but is not
                // reported as valid.
                EXPECT_EQ(list.IsItemValid(name), at >= 0 && name && *name ? 1 : 0);
                break;
            }
            case 13: { // lookups by id
                uint32_t id = randomId();
                int at = m.FindId(id);
                uint64_t out = 0;
                ASSERT_EQ(list.GetItem(id, &out), at >= 0 ? 1 : 0);
                if (at >= 0) {
                    EXPECT_EQ(out, m.entries[at].element);
                }
                EXPECT_EQ(list.GetListItem(id), at >= 0 ? itemAt(at) : nullptr);
                EXPECT_EQ(list.GetItemPos(id), at >= 0 ? static_cast<uint32_t>(at) : ZOA_NO_ID);
                // With an id as argument, GetNextItemId returns the id of the following item;
                // without one it returns the id to hand out next. ZOA_NO_ID comes back for an
                // unknown id and for the last item, and also when the neighbour has no id of its
                // own, so the result alone can't tell these apart.
                uint32_t next = at >= 0 && static_cast<size_t>(at) + 1 < n ? m.entries[at + 1].id : ZOA_NO_ID;
                // The test for above 0 covers both the head and an id that was not found.
                uint32_t prev = at > 0 ? m.entries[at - 1].id : ZOA_NO_ID;
                EXPECT_EQ(list.GetNextItemId(id), next);
                EXPECT_EQ(list.GetPrevItemId(id), prev);
                // Three bytes hold two characters, so "abc" comes back as "ab" and the call still
                // returns 1. An unnamed item gives an empty text with 1, an unknown id an empty
                // text with 0.
                char buf[3] = {'x', 'x', 'x'};
                EXPECT_EQ(list.GetItemName(id, buf, sizeof buf), at >= 0 ? 1 : 0);
                std::string want = at >= 0 && m.entries[at].name ? m.entries[at].name->substr(0, 2) : "";
                EXPECT_EQ(std::string(buf), want);
                // Here null means the id is unknown, while an item without a name gives an empty
                // string.
                const char* byId = list.GetItemNameById(id);
                if (at < 0)
                    EXPECT_EQ(byId, nullptr);
                else
                    EXPECT_EQ(std::string(byId), m.entries[at].name.value_or(""));
                break;
            }
            case 14: { // lookups by position, sometimes past the end
                // Ranges from 0 to n + 1, so an empty list is asked for positions 0 and 1 and must
                // refuse both.
                uint32_t pos = pick(static_cast<uint32_t>(n) + 2);
                uint64_t out = 0;
                Item* item = nullptr;
                ASSERT_EQ(list.GetItemByPos(pos, &out), pos < n ? 1 : 0);
                ASSERT_EQ(list.GetListItemByPos(pos, &item), pos < n ? 1 : 0);
                EXPECT_EQ(list.GetListItemByPos(pos), pos < n ? itemAt(pos) : nullptr);
                const char* name = list.GetItemNameByPos(pos);
                if (pos < n) {
                    EXPECT_EQ(out, m.entries[pos].element);
                    EXPECT_EQ(item, itemAt(pos));
                    EXPECT_EQ(std::string(name), m.entries[pos].name.value_or(""));
                } else {
                    EXPECT_EQ(name, nullptr);
                }
                uint64_t h = 0, t = 0;
                ASSERT_EQ(list.GetHeadItem(&h), n ? 1 : 0);
                ASSERT_EQ(list.GetTailItem(&t), n ? 1 : 0);
                if (n) {
                    EXPECT_EQ(h, m.entries.front().element);
                    EXPECT_EQ(t, m.entries.back().element);
                }
                break;
            }
            case 15: { // SetItemName
                uint32_t id = randomId();
                const char* name = randomName();
                int at = m.FindId(id);
                // A null or empty text is refused, so a name can be replaced this way but not
                // removed.
                int want = at >= 0 && name && *name ? 1 : 0;
                ASSERT_EQ(list.SetItemName(id, name), want);
                if (want) m.entries[at].name = name;
                break;
            }
            case 16: { // RenameItem / ChangeItemName
                const char* from = randomName();
                const char* to = randomName();
                int at = m.FindName(from);
                // The old name may be empty, since an item can be named "", but the new one may
                // not. With duplicates just the first match is renamed.
                int want = from && to && *to && at >= 0 ? 1 : 0;
                // Both functions must follow the same rule, so either one is called at random
                // against the same expectation.
                ASSERT_EQ(pick(2) ? list.RenameItem(from, to) : list.ChangeItemName(from, to), want);
                if (want) m.entries[at].name = to;
                break;
            }
            case 17: { // SetItemId does not touch the next item id
                const char* name = randomName();
                uint32_t id = randomId();
                int at = m.FindName(name);
                ASSERT_EQ(list.SetItemId(name, id), at >= 0 ? 1 : 0);
                if (at >= 0) m.entries[at].id = id;
                break;
            }
            case 18: {
                ASSERT_EQ(list.DeleteHeadItem(), n ? 1 : 0);
                if (n) m.entries.erase(m.entries.begin());
                break;
            }
            case 19: {
                ASSERT_EQ(list.DeleteTailItem(), n ? 1 : 0);
                if (n) m.entries.pop_back();
                break;
            }
            case 20: {
                uint32_t id = randomId();
                int at = m.FindId(id);
                uint64_t out = 0;
                if (pick(2)) {
                    // Delivers the element of the item being removed, so the caller doesn't lose
                    // track of it.
                    ASSERT_EQ(list.DeleteItem(id, &out), at >= 0 ? 1 : 0);
                    if (at >= 0) {
                        EXPECT_EQ(out, m.entries[at].element);
                    }
                } else {
                    ASSERT_EQ(list.DeleteItem(id), at >= 0 ? 1 : 0);
                }
                if (at >= 0) m.entries.erase(m.entries.begin() + at);
                break;
            }
            case 21: {
                const char* name = randomName();
                int at = m.FindName(name);
                ASSERT_EQ(list.DeleteItem(name), at >= 0 ? 1 : 0);
                if (at >= 0) m.entries.erase(m.entries.begin() + at);
                break;
            }
            case 22: {
                uint32_t pos = pick(static_cast<uint32_t>(n) + 2);
                ASSERT_EQ(list.DeleteItemByPos(pos), pos < n ? 1 : 0);
                if (pos < n) m.entries.erase(m.entries.begin() + pos);
                break;
            }
            case 23: {
                if (n == 0) {
                    EXPECT_EQ(list.DeleteListItem(nullptr), 0);
                    EXPECT_EQ(list.RemoveListItem(nullptr), 0);
                    break;
                }
                uint32_t pos = pick(static_cast<uint32_t>(n));
                ASSERT_EQ(list.DeleteListItem(itemAt(pos)), 1);
                m.entries.erase(m.entries.begin() + pos);
                break;
            }
            case 24:
            case 25:
            case 26:
            case 27: { // moves, found by id, by name or given
                // 0 looks the item up by id, 1 by name, and 2 passes the item pointer, which is
                // null for an empty list.
                uint32_t how = pick(3);
                int at = -1;
                int r = 0;
                uint32_t id = randomId();
                const char* name = randomName();
                Item* item = nullptr;
                if (how == 0) {
                    at = m.FindId(id);
                } else if (how == 1) {
                    at = m.FindName(name);
                } else {
                    at = n ? static_cast<int>(pick(static_cast<uint32_t>(n))) : -1;
                    item = at >= 0 ? itemAt(at) : nullptr;
                }
                // The move functions are overloaded and can't be passed by name, so each form
                // arrives wrapped in its own lambda and the one matching how is called.
                auto run = [&](auto byId, auto byName, auto byItem) {
                    return how == 0 ? byId(id) : how == 1 ? byName(name) : byItem(item);
                };
                if (op == 24)
                    r = run([&](uint32_t i) { return list.MoveItemUp(i); },
                            [&](const char* s) { return list.MoveItemUp(s); },
                            [&](Item* i) { return list.MoveItemUp(i); });
                else if (op == 25)
                    r = run([&](uint32_t i) { return list.MoveItemDown(i); },
                            [&](const char* s) { return list.MoveItemDown(s); },
                            [&](Item* i) { return list.MoveItemDown(i); });
                else if (op == 26)
                    r = run([&](uint32_t i) { return list.MoveItemToHead(i); },
                            [&](const char* s) { return list.MoveItemToHead(s); },
                            [&](Item* i) { return list.MoveItemToHead(i); });
                else
                    r = run([&](uint32_t i) { return list.MoveItemToTail(i); },
                            [&](const char* s) { return list.MoveItemToTail(s); },
                            [&](Item* i) { return list.MoveItemToTail(i); });
                // Success means the item was found, not that it moved: moving the head up or the
                // tail down also returns 1 and leaves the order alone.
                ASSERT_EQ(r, at >= 0 ? 1 : 0);
                if (at < 0) break;
                // A move to an end shifts the items between and keeps their order, which a swap
                // would not. With 1, 2, 3, 4, moving index 2 to the head gives 3, 1, 2, 4.
                auto& e = m.entries;
                size_t a = static_cast<size_t>(at);
                if (op == 24 && a > 0)
                    std::swap(e[a], e[a - 1]);
                else if (op == 25 && a + 1 < n)
                    std::swap(e[a], e[a + 1]);
                else if (op == 26)
                    std::rotate(e.begin(), e.begin() + a, e.begin() + a + 1);
                else if (op == 27)
                    std::rotate(e.begin() + a, e.begin() + a + 1, e.end());
                break;
            }
            case 28: { // sort by name: unnamed first, then byte order; equal names keep their order
                ASSERT_EQ(list.SortItemsByName(), 1);
                // Names repeat often, and the list keeps equal names in their old order, so the
                // model needs the stable sort.
                std::stable_sort(m.entries.begin(), m.entries.end(),
                                 [](const ModelEntry& x, const ModelEntry& y) {
                                     // If a name is missing, the entry comes first just when the
                                     // other one has a name. Two unnamed entries count as equal,
                                     // as the sort's ordering rules require.
                                     if (!x.name || !y.name) return !x.name && y.name;
                                     return std::strcmp(x.name->c_str(), y.name->c_str()) < 0;
                                 });
                break;
            }
            case 29: {
                // One time in ten, because clearing more often would keep the list too short for
                // the other operations.
                if (pick(10) == 0) {
                    ASSERT_EQ(list.Clear(), 1);
                    m.entries.clear();
                    m.nextId = m.firstId;
                }
                break;
            }
            case 30: {
                if (pick(10) == 0) {
                    // Starting just below ZOA_NO_ID makes the next ids reach that value and go on
                    // from it. The model simply counts on in uint32_t, and the list must do the
                    // same. Small values make new ids collide with ones already in use.
                    uint32_t id = pick(2) ? ZOA_NO_ID - 1 : pick(50);
                    list.SetNextItemId(id);
                    m.nextId = id;
                }
                break;
            }
            default: { // iteration visits the items in order
                size_t i = 0;
                // The cast makes the loop use the const iteration; other tests here loop over a
                // list that isn't const.
                for (const Item& item : static_cast<const List&>(list)) {
                    ASSERT_LT(i, n);
                    EXPECT_EQ(item.GetData(), m.entries[i++].element);
                }
                EXPECT_EQ(i, n);
                break;
            }
            }
            ++nextElement;
            CheckAgainstModel(list, m);
            // An ASSERT inside CheckAgainstModel ends that helper alone. Without this test the
            // loop would go on with a list and model that no longer agree.
            if (HasFatalFailure()) FAIL() << "after step " << step << ", operation " << op;
            // Keep the list short enough for the model to stay cheap.
            while (m.entries.size() > 60) {
                // Removes from both sides so that they still match at the start of the next step.
                ASSERT_EQ(list.DeleteHeadItem(), 1);
                m.entries.erase(m.entries.begin());
            }
        }
    }
}

// Gives the values from head to tail, so that an example can compare the whole order in one
// assertion.
std::vector<uint64_t> Elements(const List& list) {
    std::vector<uint64_t> out;
    for (const Item& item : list)
        out.push_back(item.GetData());
    return out;
}

struct ListCase {
    const char* what;
    // Returns void because the ASSERT macros leave the function with a plain return. A failure
    // therefore ends one example, and the loop still runs the others.
    std::function<void()> run;
};

TEST(List, NamedExamples) {
    const std::vector<ListCase> cases = {
        {"ids from first id 5, a value, Clear",
         [] {
             List list(5);
             uint32_t id = 0;
             ASSERT_EQ(list.AddItemToTail(1, &id), 1);
             EXPECT_EQ(id, 5u);
             ASSERT_EQ(list.AddItemToTail(2, &id), 1);
             EXPECT_EQ(id, 6u);
             // The chosen id 100 does not disturb the count: the ids handed out are 5, 6 and then
             // 7. After Clear they start at 5 again.
             ASSERT_EQ(list.AddItemToTail(3, 100u), 1);
             EXPECT_EQ(list.GetTail()->GetId(), 100u);
             ASSERT_EQ(list.AddItemToTail(4, &id), 1);
             EXPECT_EQ(id, 7u);
             list.Clear();
             ASSERT_EQ(list.AddItemToTail(5, &id), 1);
             EXPECT_EQ(id, 5u);
         }},
        {"without an id: ZOA_NO_ID, found by GetItemPos",
         [] {
             List list;
             list.AddItemToTail(1, 3u);
             list.AddItemToTail(2);
             list.AddItemToTail(3);
             EXPECT_EQ(list.GetListItemByPos(1)->GetId(), ZOA_NO_ID);
             // Two items have no id, at positions 1 and 2; the first one is reported.
             EXPECT_EQ(list.GetItemPos(ZOA_NO_ID), 1u);
         }},
        {"AddItemByPos at the count appends, above it fails",
         [] {
             List list;
             list.AddItemToTail(1);
             list.AddItemToTail(2);
             // The first argument is the element, the second the position. With two items,
             // position 2 appends; with three, position 4 is past the end and fails.
             EXPECT_EQ(list.AddItemByPos(3, 2u), 1);
             EXPECT_EQ(Elements(list), (std::vector<uint64_t>{1, 2, 3}));
             EXPECT_EQ(list.AddItemByPos(4, 4u), 0);
             EXPECT_EQ(list.Count(), 3u);
         }},
        {"null anchors",
         [] {
             List list;
             list.AddItemToTail(1);
             EXPECT_EQ(list.AddItemBefore(2, nullptr), 0);
             EXPECT_EQ(list.AddItemAfter(2, nullptr), 0);
             EXPECT_EQ(list.Count(), 1u);
         }},
        {"moves to the tail and head",
         [] {
             List list;
             for (uint64_t v : {1, 2, 3})
                 list.AddItemToTail(v, static_cast<uint32_t>(v));
             EXPECT_EQ(list.MoveItemToTail(2u), 1);
             EXPECT_EQ(Elements(list), (std::vector<uint64_t>{1, 3, 2}));
             // The item is already the tail, so this succeeds without changing anything.
             EXPECT_EQ(list.MoveItemToTail(2u), 1);
             EXPECT_EQ(Elements(list), (std::vector<uint64_t>{1, 3, 2}));
             List other;
             for (uint64_t v : {1, 2, 3})
                 other.AddItemToTail(v, static_cast<uint32_t>(v));
             EXPECT_EQ(other.MoveItemToHead(3u), 1);
             EXPECT_EQ(Elements(other), (std::vector<uint64_t>{3, 1, 2}));
         }},
        {"moving up the head and down the tail; unknown ids",
         [] {
             List list;
             for (uint64_t v : {1, 2, 3})
                 list.AddItemToTail(v, static_cast<uint32_t>(v));
             EXPECT_EQ(list.MoveItemUp(1u), 1);
             EXPECT_EQ(list.MoveItemDown(3u), 1);
             EXPECT_EQ(Elements(list), (std::vector<uint64_t>{1, 2, 3}));
             EXPECT_EQ(list.MoveItemUp(9u), 0);
             EXPECT_EQ(list.MoveItemDown(9u), 0);
         }},
        {"names are case-sensitive",
         [] {
             List list;
             list.AddItemToTail(1, "a");
             list.AddItemToTail(2, "A");
             uint64_t out = 0;
             ASSERT_EQ(list.GetItem("A", &out), 1);
             EXPECT_EQ(out, 2u);
         }},
        {"SetItemName with an empty name keeps the old one",
         [] {
             List list;
             list.AddItemToTail(1, "old", 4u);
             // Returns 0 although the id exists, because the new name is empty.
             EXPECT_EQ(list.SetItemName(4u, ""), 0);
             EXPECT_STREQ(list.GetItemNameById(4u), "old");
         }},
        {"GetItemName without a name and for an unknown id",
         [] {
             List list;
             list.AddItemToTail(1, 4u);
             char buf[16] = "junk";
             EXPECT_EQ(list.GetItemName(4u, buf, sizeof buf), 1);
             EXPECT_STREQ(buf, "");
             // The call before emptied the buffer, so it is filled again to show that a failed
             // lookup empties it too.
             std::strcpy(buf, "junk");
             EXPECT_EQ(list.GetItemName(5u, buf, sizeof buf), 0);
             EXPECT_STREQ(buf, "");
         }},
        {"DeleteItem hands out a usable element",
         [] {
             ZOA_List<std::string*> list;
             auto* text = new std::string("kept");
             list.AddItemToTail(text, 1u);
             std::string* out = nullptr;
             // The item is gone from the list, but the string it pointed to is still alive and now
             // has to be deleted by the caller.
             ASSERT_EQ(list.DeleteItem(1u, &out), 1);
             EXPECT_EQ(list.Count(), 0u);
             EXPECT_EQ(*out, "kept");
             delete out;
         }},
        {"sorting an empty list and a list of one",
         [] {
             List list;
             EXPECT_EQ(list.SortItemsByName(), 1);
             list.AddItemToTail(7, "z");
             EXPECT_EQ(list.SortItemsByName(), 1);
             EXPECT_EQ(Elements(list), (std::vector<uint64_t>{7}));
             // With one item, both ends must point to it again after the sort has rebuilt the
             // order.
             EXPECT_EQ(list.GetHead(), list.GetTail());
         }},
        {"sort order: unnamed first, then unsigned bytes",
         [] {
             List list;
             list.AddItemToTail(1, "\xc3\xa9");
             list.AddItemToTail(2, "b");
             list.AddItemToTail(3);
             list.AddItemToTail(4, "B");
             list.AddItemToTail(5, "");
             ASSERT_EQ(list.SortItemsByName(), 1);
             // The unnamed item 3 comes first, then the empty name, then "B" (0x42), "b" (0x62)
             // and the name starting with 0xc3. Read as signed bytes, that last name would sort
             // before the letters.
             EXPECT_EQ(Elements(list), (std::vector<uint64_t>{3, 5, 4, 2, 1}));
         }},
        {"a caller's comparison sees the items",
         [] {
             List list;
             for (uint64_t v : {2, 3, 1})
                 list.AddItemToTail(v);
             // The comparison works as for qsort: it gets pointers to sort records, and the list
             // item is reached through the record's item member. Returning -1 for the larger
             // element sorts downwards, so 2, 3, 1 becomes 3, 2, 1.
             ASSERT_EQ(list.SortItems([](const void* a, const void* b) {
                 auto* x = static_cast<Item*>(static_cast<const norv::ListSortRecord*>(a)->item);
                 auto* y = static_cast<Item*>(static_cast<const norv::ListSortRecord*>(b)->item);
                 return x->GetData() > y->GetData() ? -1 : x->GetData() < y->GetData() ? 1 : 0;
             }),
                       1);
             EXPECT_EQ(Elements(list), (std::vector<uint64_t>{3, 2, 1}));
         }},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.run();
    }
}

TEST(StringList, OwnsCopiesOfItsTexts) {
    ZOA_StringList list;
    char text[] = "first line";
    ASSERT_EQ(list.AddString(text), 1);
    // Changes the caller's buffer after the add; the list must still show "first line", which
    // proves that it stored a copy.
    text[0] = 'X';
    ASSERT_EQ(list.AddString(""), 1);
    // A null text is refused and adds no item, while the empty text above is stored as a line of
    // its own.
    EXPECT_EQ(list.AddString(nullptr), 0);
    std::vector<std::string> lines;
    for (ZOA_ListItem<char*>& item : list)
        lines.emplace_back(item.GetData());
    EXPECT_EQ(lines, (std::vector<std::string>{"first line", ""}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    ASSERT_EQ(list.AddString("again"), 1); // freed by the destructor (LeakSanitizer checks)
}

} // namespace norv_listtest
