// The configuration-object model: order, duplicates, lookups, typed reads, copies, detaching, and
// the free-standing field list.
#include "ConfigObjTestTree.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/config/ZOA_FieldList.h"
#include "zoa/core/ZOA_Report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <pthread.h>
#include <string>
#include <vector>

namespace configobj_test {

using norv::test::BuildGoldenConfigTree;
using norv::test::ConfigTreesEqual;

// Exercises the in-memory configuration tree and the separate field list, without writing anything
// to a file. Most tests build a small object, change it, and walk the sibling links with this
// helper to see which fields are left and in what order. The copy test takes the larger golden
// tree and its structural comparison from the shared header. Ownership runs through much of it: a
// successful add hands the field to the container, while a refused add or a removal leaves it with
// the caller. The deep teardown runs in a child process, because its failure would be a crash.
std::vector<std::string> ChildNames(ZOA_ConfigObj& obj) {
    std::vector<std::string> names;
    for (ZOA_Field* f = obj.GetHead(); f; f = f->GetNext())
        names.push_back(f->GetName());
    return names;
}

// The last argument of AddField switches the duplicate check on. With 1 a name already present is
// refused and reported; with 0 the field is appended whatever its name.
TEST(ConfigObj, DuplicateCheckRefusesAndReportsWithoutItKeepsBothInOrder) {
    norv::ReportCapture capture;
    ZOA_ConfigObj obj("o");
    EXPECT_EQ(obj.AddField("a", "first", 1), 1);
    EXPECT_EQ(obj.AddField("a", "second", 1), 0);
    EXPECT_TRUE(capture.Contains("Duplicate field name - a", ZOA_LEVEL_DIAGNOSTIC));
    EXPECT_EQ(obj.GetFieldCount(), 1u);

    auto* own = new ZOA_ConfigObj("x");
    EXPECT_EQ(obj.AddField("a", own, 1), 0) << "refused: the caller keeps the object";
    EXPECT_EQ(own->GetParent(), nullptr);
    // The refused add left the object without a parent, so nothing else will free it.
    ZOA_Destroy(own);

    EXPECT_EQ(obj.AddField("a", "second", 0), 1);
    EXPECT_EQ(obj.AddField("b", uint32_t(7), 1), 1);
    EXPECT_EQ(obj.AddField("a", 3.0, 0), 1);
    // Order is insertion order, so equal names are not grouped: "b" stays between the second and
    // third "a".
    EXPECT_EQ(ChildNames(obj), (std::vector<std::string>{"a", "a", "b", "a"}));
    char text[16] = "";
    EXPECT_EQ(obj.GetField("a", text, sizeof text), 1);
    EXPECT_STREQ(text, "first") << "lookups give the first match";
    EXPECT_EQ(obj.IsFieldExists("A"), 0) << "names are case-sensitive";
}

TEST(ConfigObj, IndexLookupsCountsAndSizes) {
    ZOA_ConfigObj obj("obj");
    obj.AddField("x", "1", 0);
    obj.AddField("yy", "22", 0);
    ZOA_Field* f = nullptr;
    EXPECT_EQ(obj.GetFieldByIndex(2, &f), 0);
    ASSERT_EQ(obj.GetFieldByIndex(1, &f), 1);
    EXPECT_STREQ(f->GetName(), "yy");
    // The total counts the object itself as well: 1 + 2 fields = 3.
    EXPECT_EQ(obj.GetTotalFieldCount(), 3u);
    // A plain field takes 12 bytes plus its name and value lengths, here 12 + 2 + 2 = 16.
    EXPECT_EQ(f->GetDataSize(), 12u + 2 + 2);
    // The object adds 11 bytes and its own name size to the sum of its fields: 14 + 16 + 11 = 41
    // on top of GetNameSize().
    EXPECT_EQ(obj.GetDataSize(), obj.GetNameSize() + 11u + (12 + 1 + 1) + (12 + 2 + 2));

    ZOA_ConfigObj* child = obj.AddConfigObj("child");
    child->AddField("z", int32_t(5), 0);
    // The child object and its field "z" add two to the earlier 3, so the total descends into
    // subtrees while GetFieldCount does not.
    EXPECT_EQ(obj.GetTotalFieldCount(), 5u);
    EXPECT_EQ(obj.DeleteFieldByIndex(0), 1);
    // Indexes close up after a deletion: "yy" is now 0 and "child" is 1, so 2 is out of range and
    // nothing is deleted.
    EXPECT_EQ(obj.DeleteFieldByIndex(2), 0);
    EXPECT_EQ(ChildNames(obj), (std::vector<std::string>{"yy", "child"}));
    EXPECT_EQ(obj.DeleteFieldByIndex(1), 1) << "deletes the child with its subtree";
    EXPECT_EQ(obj.GetFieldCount(), 1u);
    obj.Clear();
    EXPECT_EQ(obj.GetHead(), nullptr);
    // Clear drops the children but keeps the object's own name.
    EXPECT_STREQ(obj.GetName(), "obj");
}

TEST(ConfigObj, SetIntValueKeepsTwoSpareBytes) {
    ZOA_Field f("n");
    ASSERT_EQ(f.SetIntValue(-12), 1);
    EXPECT_STREQ(f.GetValue(), "-12");
    // The size is the three characters of "-12" plus the two spare bytes; the length counts the
    // text alone. A caller that needs the text length must not use the size.
    EXPECT_EQ(f.GetValueSize(), 5u);
    EXPECT_EQ(f.GetValueLength(), 3u);
    int32_t v = 0;
    EXPECT_EQ(f.GetValue(&v), 1);
    EXPECT_EQ(v, -12);
}

TEST(ConfigObj, AddFieldSetsTheKindOfEachOverload) {
    ZOA_ConfigObj obj("o");
    obj.AddField("s", "t", 0);
    obj.AddField("i", int32_t(-1), 0);
    obj.AddField("u", uint32_t(1), 0);
    obj.AddField("q", int64_t(-1), 0);
    obj.AddField("Q", uint64_t(1), 0);
    // Where int64_t is long, as on 64-bit Linux, long long is a distinct type of the same width.
    // These two calls check that it still lands on the 64-bit kinds.
    obj.AddField("ll", -1LL, 0);
    obj.AddField("ull", 1ULL, 0);
    obj.AddField("d", 0.25, 0);
    obj.AddConfigObj("o");
    std::vector<uint32_t> kinds;
    for (ZOA_Field* f = obj.GetHead(); f; f = f->GetNext())
        kinds.push_back(f->GetKind());
    EXPECT_EQ(kinds, (std::vector<uint32_t>{ZOA_FIELD_TEXT, ZOA_FIELD_INT32, ZOA_FIELD_UINT32,
                                            ZOA_FIELD_INT64, ZOA_FIELD_UINT64, ZOA_FIELD_INT64,
                                            ZOA_FIELD_UINT64, ZOA_FIELD_DOUBLE, ZOA_FIELD_OBJECT}));
}

// Typed reads parse the value text strictly and leave the output alone on any failure.
TEST(ConfigObj, TypedReadsParseStrictly) {
    // One value text and, for each output type, whether the read must succeed.
    struct Case {
        std::string text;
        bool i32, u32, u16, i64, u64, dbl;
    };
    // Rows sit on both sides of a type's limit: 65535 fits uint16_t and 65536 does not, and
    // 2147483648 is one past the int32_t maximum but still fits uint32_t. The last row has an
    // explicit length of 3, so its NUL belongs to the value and must make the read fail, though a
    // C-string parse would stop at a valid "12".
    const Case cases[] = {
        {"12", true, true, true, true, true, true},
        {"-12", true, false, false, true, false, true},
        {"65535", true, true, true, true, true, true},
        {"65536", true, true, false, true, true, true},
        {"2147483648", false, true, false, true, true, true},
        {"4294967295", false, true, false, true, true, true},
        {"4294967296", false, false, false, true, true, true},
        {"18446744073709551615", false, false, false, false, true, true},
        {"18446744073709551616", false, false, false, false, false, true},
        {"-9223372036854775808", false, false, false, true, false, true},
        {"1.5", false, false, false, false, false, true},
        {"1e3", false, false, false, false, false, true},
        {"1,5", false, false, false, false, false, false},
        {"+12", false, false, false, false, false, false},
        {" 12", false, false, false, false, false, false},
        {"12 ", false, false, false, false, false, false},
        {"0x10", false, false, false, false, false, false},
        {"", false, false, false, false, false, false},
        {"abc", false, false, false, false, false, false},
        {std::string("12\0", 3), false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("value '" + c.text + "'");
        ZOA_ConfigObj obj("o");
        // The field is built from a pointer and a length, because the text overload of AddField
        // would lose what follows a NUL.
        obj.AddField("v", norv::test::NewConfigField(c.text), 0);
        // No row has the text 77, so an output that still holds 77 was not written to.
        int32_t i32 = 77;
        uint32_t u32 = 77;
        uint16_t u16 = 77;
        int64_t i64 = 77;
        uint64_t u64 = 77;
        double dbl = 77;
        EXPECT_EQ(obj.GetField("v", &i32), c.i32 ? 1 : 0);
        EXPECT_EQ(obj.GetField("v", &u32), c.u32 ? 1 : 0);
        EXPECT_EQ(obj.GetField("v", &u16), c.u16 ? 1 : 0);
        EXPECT_EQ(obj.GetField("v", &i64), c.i64 ? 1 : 0);
        EXPECT_EQ(obj.GetField("v", &u64), c.u64 ? 1 : 0);
        EXPECT_EQ(obj.GetField("v", &dbl), c.dbl ? 1 : 0);
        // Checked only where the read is expected to fail: the old value must survive.
        EXPECT_TRUE(c.i32 || i32 == 77);
        EXPECT_TRUE(c.u32 || u32 == 77);
        EXPECT_TRUE(c.u16 || u16 == 77);
        EXPECT_TRUE(c.i64 || i64 == 77);
        EXPECT_TRUE(c.u64 || u64 == 77);
        EXPECT_TRUE(c.dbl || dbl == 77);
    }
    ZOA_ConfigObj obj("o");
    obj.AddField("max", std::numeric_limits<uint64_t>::max(), 0);
    uint64_t u64 = 0;
    EXPECT_EQ(obj.GetField("max", &u64), 1);
    EXPECT_EQ(u64, std::numeric_limits<uint64_t>::max());
    obj.AddField("third", 1.0 / 3.0, 0);
    double d = 0;
    EXPECT_EQ(obj.GetField("third", &d), 1);
    // 1/3 has no exact short decimal form, so exact equality requires the stored text to carry
    // enough digits, up to 17 significant ones for a double.
    EXPECT_EQ(d, 1.0 / 3.0) << "doubles come back exactly";
}

TEST(ConfigObj, ReadsOfAbsentValuelessAndObjectEntries) {
    ZOA_ConfigObj obj("o");
    obj.AddField("novalue", new ZOA_Field(), 0);
    obj.AddConfigObj("child");
    obj.AddField("text", "abcdef", 0);
    // Both outputs start with recognisable contents, so that a failed read which still wrote to
    // them would show.
    char buf[8] = "keep";
    uint32_t n = 5;
    EXPECT_EQ(obj.GetField("absent", buf, sizeof buf), 0);
    EXPECT_EQ(obj.GetField("absent", &n), 0);
    EXPECT_STREQ(buf, "keep");
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(obj.GetField(nullptr, &n), 0);
    EXPECT_EQ(obj.GetField("novalue", &n), 0);
    EXPECT_EQ(obj.GetField("novalue", buf, sizeof buf), 1) << "a switch without a value reads as empty text";
    EXPECT_STREQ(buf, "");
    std::strcpy(buf, "keep");
    EXPECT_EQ(obj.GetField("child", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "keep");

    // Text is cut to the capacity and always terminated.
    EXPECT_EQ(obj.GetField("text", buf, 4), 1);
    EXPECT_STREQ(buf, "abc");
    // Capacity counts the terminator: 4 leaves room for "abc", 1 for the terminator alone, and
    // both reads succeed. With 0 not even that fits, so the read fails and the buffer stays as it
    // was.
    EXPECT_EQ(obj.GetField("text", buf, 1), 1);
    EXPECT_STREQ(buf, "");
    std::strcpy(buf, "keep");
    EXPECT_EQ(obj.GetField("text", buf, 0), 0);
    EXPECT_STREQ(buf, "keep");

    ZOA_ConfigObj* child = nullptr;
    EXPECT_EQ(obj.GetField("text", &child), 0) << "a plain field is never handed out as an object";
    EXPECT_EQ(child, nullptr);
    // Asserted rather than expected, since the next line dereferences the pointer.
    ASSERT_EQ(obj.GetField("child", &child), 1);
    EXPECT_EQ(child->GetParent(), &obj) << "lookup leaves it attached";
}

// The protocol pattern: find the object, then detach it; the detacher owns it.
TEST(ConfigObj, RemoveFieldDetachesAndHandsOwnershipOver) {
    ZOA_ConfigObj reply("OK");
    reply.AddField("Status", uint32_t(1), 0);
    ZOA_ConfigObj* result = reply.AddConfigObj("ReportObj");
    result->AddField("Id", uint32_t(9), 0);
    reply.AddField("After", "x", 0);

    ZOA_ConfigObj* found = nullptr;
    // The pointer must be fetched before the removal, because afterwards the name no longer leads
    // to the object.
    ASSERT_EQ(reply.GetField("ReportObj", &found), 1);
    ASSERT_EQ(reply.RemoveField("ReportObj"), 1);
    EXPECT_EQ(reply.RemoveField("ReportObj"), 0);
    EXPECT_EQ(ChildNames(reply), (std::vector<std::string>{"Status", "After"}));
    // Parent and sibling links are all cleared. Stale ones would tie the object to a list it has
    // left and could block a later add.
    EXPECT_EQ(found->GetParent(), nullptr);
    EXPECT_EQ(found->GetNext(), nullptr);
    EXPECT_EQ(found->GetPrevious(), nullptr);
    uint32_t id = 0;
    EXPECT_EQ(found->GetField("Id", &id), 1);
    EXPECT_EQ(id, 9u);

    // Put back under another name: the object is free to join a list again.
    EXPECT_EQ(reply.AddField("Moved", found, 0), 1);
    ZOA_Field* removed = nullptr;
    // This form hands the pointer out with the removal, so no lookup is needed first. That it
    // finds "Moved" also shows that the add renamed the object.
    ASSERT_EQ(reply.RemoveField("Moved", &removed), 1);
    EXPECT_EQ(removed, found);
    // After the removal the test is the owner, so it has to destroy the object itself.
    removed->Destroy();
}

TEST(ConfigObj, RefusesFieldsAlreadyInAListAndObjectsInsideThemselves) {
    ZOA_ConfigObj a("a"), b("b");
    ZOA_ConfigObj* child = a.AddConfigObj("child");
    // The child still belongs to a, and a field can be in one list at a time. Accepting it here
    // would give it two owners.
    EXPECT_EQ(b.AddField("stolen", child, 0), 0);
    EXPECT_EQ(b.AddField(child), 0);
    EXPECT_STREQ(child->GetName(), "child") << "a refused add leaves the name alone";
    ZOA_ConfigObj* grandchild = child->AddConfigObj("grandchild");
    // Detached first, so that the next two refusals can only come from the cycle check and not
    // from the child being in a list already.
    a.RemoveField(child);
    EXPECT_EQ(grandchild->AddField("loop", child, 0), 0);
    EXPECT_EQ(child->AddField(child), 0);
    // The same add succeeds on an unrelated object, and a owns the child and grandchild again.
    EXPECT_EQ(a.AddField(child), 1);
    EXPECT_EQ(a.AddField("null", static_cast<ZOA_Field*>(nullptr), 0), 0);
}

TEST(ConfigObj, DeletingAnAttachedChildUnlinksIt) {
    ZOA_ConfigObj obj("o");
    obj.AddField("a", "1", 0);
    ZOA_ConfigObj* mid = obj.AddConfigObj("mid");
    obj.AddField("c", "3", 0);
    // Destroy is called on a child that is still attached. It must take itself out of the parent's
    // list, or "a" and "c" would keep links to freed memory and the count would stay at 3.
    mid->Destroy();
    EXPECT_EQ(ChildNames(obj), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(obj.GetFieldCount(), 2u);
}

TEST(ConfigObj, CloneAndLoadMakeIndependentDeepCopies) {
    auto tree = BuildGoldenConfigTree();
    // The clone has no parent, so the caller owns it.
    std::unique_ptr<ZOA_ConfigObj> copy(tree->Clone());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(ConfigTreesEqual(tree.get(), copy.get()));
    EXPECT_EQ(copy->GetParent(), nullptr);
    copy->AddField("extra", "1", 0);
    ZOA_ConfigObj* level1 = nullptr;
    ASSERT_EQ(copy->GetField("level1", &level1), 1);
    level1->Clear();
    // Below level1 lie nine more level objects, ten "depth" fields and one "leaf", 20 entries in
    // all. Clear removes these but keeps level1 itself, and "extra" adds one.
    EXPECT_EQ(copy->GetTotalFieldCount(), tree->GetTotalFieldCount() + 1 - 20);
    // The source is compared with a freshly built tree, since the changed copy can no longer serve
    // as a reference.
    EXPECT_TRUE(ConfigTreesEqual(tree.get(), BuildGoldenConfigTree().get())) << "only the copy changed";

    ZOA_ConfigObj target("Target");
    target.AddField("old", "gone", 0);
    ASSERT_EQ(target.Load(tree.get()), 1);
    EXPECT_STREQ(target.GetName(), "Target") << "a copy of the content keeps the object's own name";
    EXPECT_EQ(target.IsFieldExists("old"), 0);
    // The comparison includes names, so the target needs the source's name before the two can be
    // equal.
    target.SetName("Golden");
    EXPECT_TRUE(ConfigTreesEqual(tree.get(), &target));
    // Loading an object from itself must keep its content; emptying the target before copying
    // would lose everything.
    EXPECT_EQ(target.Load(&target), 1);
    EXPECT_TRUE(ConfigTreesEqual(tree.get(), &target));
}

// Builds a tree 200,000 objects deep and destroys it on a thread whose stack (256 KiB) a teardown
// that recursed once per level would overflow. Exit code 0 when the tree was as deep as built and
// its teardown ended, 3 when the tree was not.
[[noreturn]] void BuildAndDestroyDeepTreeOnASmallStack() {
    constexpr int kDepth = 200000;
    auto* root = new ZOA_ConfigObj("root");
    ZOA_ConfigObj* level = root;
    for (int i = 0; i < kDepth; ++i)
        level = level->AddConfigObj("n");
    level->AddField("leaf", "x", 0);
    int depth = 0;
    ZOA_Field* field = root->GetHead();
    // Each object has a single child, so following the heads visits the whole chain. The loop ends
    // at "leaf", the first field that is not an object.
    for (; field && field->IsObject(); field = static_cast<ZOA_ConfigObj*>(field)->GetHead())
        ++depth;
    if (depth != kDepth || !field || std::strcmp(field->GetName(), "leaf") != 0) std::exit(3);

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // 262,144 bytes over 200,000 levels leaves little more than one byte per level, so even the
    // smallest stack frame per level would overflow.
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_t thread;
    auto destroy = [](void* tree) -> void* {
        static_cast<ZOA_ConfigObj*>(tree)->Destroy();
        return nullptr;
    };
    // A separate exit code tells a thread that could not be started from a tree of the wrong
    // depth.
    if (pthread_create(&thread, &attributes, destroy, root) != 0) std::exit(4);
    // The exit code may report success only after the teardown has ended, so the join has to come
    // first.
    pthread_join(thread, nullptr);
    std::exit(0);
}

// A recursive teardown would crash the process that runs it: that process is a child, so a crash
// is a failed assertion here, not a lost test program.
TEST(ConfigObj, VeryDeepTreeIsDestroyedWithoutRecursion) {
    // In this style the child process runs the test binary afresh instead of continuing from a
    // plain fork, which suits a body that starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(BuildAndDestroyDeepTreeOnASmallStack(), testing::ExitedWithCode(0), "");
}

TEST(FieldList, LinksMovesAndOwnsItsFields) {
    ZOA_FieldList list;
    auto names = [&] {
        std::vector<std::string> v;
        for (ZOA_Field* f = list.GetHead(); f; f = f->GetNext())
            v.push_back(f->GetName());
        return v;
    };
    // Kept in a variable because b serves as the insertion anchor and is checked again after its
    // removal.
    auto* b = new ZOA_Field("b");
    EXPECT_EQ(list.AddItemToTail(b), 1);
    EXPECT_EQ(list.AddItemToTail(b), 0) << "already in the list";
    list.AddItemToHead(new ZOA_Field("a"));
    list.AddItemToTail(new ZOA_Field("d"));
    EXPECT_EQ(list.InsertItemAfter(new ZOA_Field("c"), b), 1);
    EXPECT_EQ(list.InsertItemBefore(new ZOA_Field("a0"), list.GetHead()), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"a0", "a", "b", "c", "d"}));
    EXPECT_EQ(list.GetCount(), 5u);

    // "d" is already last and "a0" already first. Such moves count as success, unlike a move of an
    // unknown name.
    EXPECT_EQ(list.MoveItemToTail("d"), 1);
    EXPECT_EQ(list.MoveItemUp("a0"), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"a0", "a", "b", "c", "d"}))
        << "moves to where it is change nothing";
    // Starting from a0 a b c d, the steps give a b c d a0, then a c b d a0, then a c d b a0, then
    // a0 a c d b.
    EXPECT_EQ(list.MoveItemToTail("a0"), 1);
    EXPECT_EQ(list.MoveItemDown("b"), 1);
    EXPECT_EQ(list.MoveItemUp("d"), 1);
    EXPECT_EQ(list.MoveItemToHead("a0"), 1);
    EXPECT_EQ(list.MoveItemToHead("zz"), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"a0", "a", "c", "d", "b"}));
    EXPECT_EQ(list.GetTail(), b);

    EXPECT_STREQ(list.GetNameByPos(2), "c");
    EXPECT_EQ(list.GetNameByPos(5), nullptr);
    EXPECT_EQ(list.IsItemValid("c"), 1);
    EXPECT_EQ(list.IsItemValid(""), 0);
    EXPECT_EQ(list.IsItemValid(nullptr), 0);

    // RemoveItem only unlinks, and the item passes to the caller, hence the delete further down.
    // The Delete calls also free the item.
    EXPECT_EQ(list.RemoveItem("b"), 1);
    EXPECT_EQ(b->GetNext(), nullptr);
    EXPECT_EQ(b->GetPrevious(), nullptr);
    EXPECT_EQ(list.DeleteListItem(b), 0) << "not in the list any more";
    delete b;
    // The list is now a0 a c d. Head and tail go, position 7 is out of range, and deleting "c"
    // leaves "a".
    EXPECT_EQ(list.DeleteHeadItem(), 1);
    EXPECT_EQ(list.DeleteTailItem(), 1);
    EXPECT_EQ(list.DeleteItemByPos(7), 0);
    EXPECT_EQ(list.DeleteItem("c"), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"a"}));
    list.AddItemToTail(new ZOA_Field("left for the destructor"));

    // On an empty list, fetching or deleting the head fails, but Clear succeeds because there is
    // nothing left to do.
    ZOA_FieldList empty;
    ZOA_Field* out = nullptr;
    EXPECT_EQ(empty.GetHeadItem(&out), 0);
    EXPECT_EQ(empty.DeleteHeadItem(), 0);
    EXPECT_EQ(empty.Clear(), 1);
}

} // namespace configobj_test
