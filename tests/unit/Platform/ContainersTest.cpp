/*
 * Fixes the order, growth and ownership rules of the pointer containers, the value array and the
 * string list. Ownership is the recurring theme: the same element may be kept, deleted as an
 * object or freed as a memory block, depending on a dispose mode or on the array's class. Tests
 * observe this through a live-instance counter, the memory manager's block count, or the
 * sanitizer. Stack objects therefore appear only where the container must leave its elements
 * alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Files/Base/TStringList.h"
#include "Files/Platform/cARRAY.h"
#include "Platform/Hash.h"
#include "Platform/List.h"
#include "Platform/SLinkedList.h"

namespace {

// Counts its live instances, so the tests see exactly which elements a container deletes.
struct Tracked {
    // Shared by the tests, so each must bring it back to 0, or exact counts such as the 9 in
    // DisposeModesReleaseValues would fail.
    static inline int live = 0;
    int id;
    explicit Tracked(int i) : id(i) { ++live; }
    ~Tracked() { --live; }
};

TEST(Hash, DuplicateKeysFindTheOldestAndDeleteOneAtATime) {
    Hash<Tracked> hash(8);
    Tracked a(1), b(2);
    hash.Insert(5, &a);
    hash.Insert(5, &b);
    EXPECT_EQ(hash.Count(), 2);
    EXPECT_EQ(hash.Find(5), &a);
    // Only the older entry goes, which uncovers b under the same key. Keep is required because
    // both values live on the stack.
    EXPECT_TRUE(hash.Delete(5, DisposeMode::Keep));
    EXPECT_EQ(hash.Find(5), &b);
    EXPECT_EQ(hash.Count(), 1);
    EXPECT_FALSE(hash.Delete(6, DisposeMode::Keep));
}

TEST(Hash, IteratesInBucketThenInsertionOrder) {
    Hash<void> hash(4);
    // With 4 buckets, 1, 9 and 5 fall into bucket 1 and 6 and 2 into bucket 2, each in insertion
    // order. The keys double as values and are never dereferenced.
    for (uint32_t key : {6u, 1u, 2u, 9u, 5u}) hash.Insert(key, reinterpret_cast<void*>(uintptr_t{key}));
    std::vector<uint32_t> seen;
    for (auto it = hash.Begin(); !it.AtEnd(); it.Next()) seen.push_back(it.Key());
    EXPECT_EQ(seen, (std::vector<uint32_t>{1, 9, 5, 6, 2}));
}

TEST(Hash, EmptyIteratorIsAtItsEnd) {
    Hash<void> hash(16);
    auto it = hash.Begin();
    EXPECT_TRUE(it.AtEnd());
    EXPECT_EQ(it.BucketIndex(), -1);
    EXPECT_EQ(it.Value(), nullptr);
}

TEST(Hash, DisposeModesReleaseValues) {
    Hash<Tracked> objects(16);
    for (int i = 0; i < 10; ++i) objects.Insert(i, new Tracked(i));
    EXPECT_TRUE(objects.Delete(3, DisposeMode::DeleteObject));
    EXPECT_EQ(Tracked::live, 9);
    objects.Clear(DisposeMode::DeleteObject);
    EXPECT_EQ(Tracked::live, 0);
    EXPECT_EQ(objects.Count(), 0);

    Hash<char> blocks(2);
    // Blocks from MEM_ALLOC carry a header in front, so they must go back through the memory
    // manager and not through delete.
    blocks.Insert(1, static_cast<char*>(MEM_ALLOC(10, false)));
    blocks.Insert(2, static_cast<char*>(MEM_ALLOC(10, false)));
    EXPECT_TRUE(blocks.Delete(1, DisposeMode::FreeBlock));
    blocks.Clear(DisposeMode::FreeBlock);  // leaks show under the sanitizer
}

TEST(List, AddUniqueDoublesAndIgnoresRepeats) {
    List<int> list;
    std::vector<int> values(40);
    EXPECT_EQ(list.Capacity(), 32);
    // Uniqueness goes by address: the 40 ints are all 0, yet all are added. The 33rd exceeds the
    // capacity of 32 and doubles it to 64.
    for (int& v : values) list.AddUnique(&v);
    list.AddUnique(&values[7]);
    EXPECT_EQ(list.Count(), 40);
    EXPECT_EQ(list.Capacity(), 64);
    EXPECT_EQ(list[39], &values[39]);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 64);
}

TEST(SLinkedList, RemovesTheFirstMatchingItem) {
    SLinkedList<Tracked> list;
    Tracked a(1);
    list.Add(&a);
    list.Add(new Tracked(2));
    list.Add(&a);
    // The list a, 2, a becomes 2, a: only the first match is unlinked, and the tail still points
    // at the second one.
    EXPECT_TRUE(list.Remove(&a, DisposeMode::Keep));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Head()->item->id, 2);
    EXPECT_EQ(list.Tail()->item, &a);
    EXPECT_TRUE(list.Remove(list.Head()->item, DisposeMode::DeleteObject));
    EXPECT_EQ(Tracked::live, 1);
    EXPECT_FALSE(list.Remove(nullptr, DisposeMode::Keep));
}

TEST(cARRAY, SetLengthCases) {
    {
        cARRAY_CLASS<Tracked> empty;
        empty.SetLength(0);
        EXPECT_EQ(empty.Count(), 0);
        EXPECT_EQ(empty.Items(), nullptr);
    }
    cARRAY_CLASS<Tracked> array;
    array.SetLength(3);
    for (int i = 0; i < 3; ++i) array.Set(i, new Tracked(i));
    Tracked** block = array.Items();
    // An unchanged length must not reallocate, so pointers into the block stay good.
    array.SetLength(3);
    EXPECT_EQ(array.Items(), block);
    // Shrinking above 0 keeps the block and leaves the elements past the count alone.
    array.SetLength(1);
    EXPECT_EQ(array.Items(), block);
    EXPECT_EQ(Tracked::live, 3);
    EXPECT_EQ(array.Get(1), nullptr);
    // Growing back within the old block shows the earlier elements again, neither cleared nor
    // replaced.
    array.SetLength(3);
    EXPECT_EQ(array.Get(2)->id, 2);
    // Length 0 is the case that deletes the elements and releases the block.
    array.SetLength(0);
    EXPECT_EQ(Tracked::live, 0);
    EXPECT_EQ(array.Items(), nullptr);
}

TEST(cARRAY, InsertMovesLaterElementsUp) {
    cARRAY_CLASS_NO_DELETE<Tracked> array;
    Tracked a(1), b(2), c(3);
    array.Insert(0, &a);
    array.Insert(1, &c);
    // Inserting at the count appends, as the first two calls do. Inserting at 1 here moves c from
    // 1 to 2.
    array.Insert(1, &b);
    ASSERT_EQ(array.Count(), 3);
    EXPECT_EQ(array.Get(0), &a);
    EXPECT_EQ(array.Get(1), &b);
    EXPECT_EQ(array.Get(2), &c);
    EXPECT_EQ(array.Get(3), nullptr);
    array.SetLength(0);
    EXPECT_EQ(Tracked::live, 3);  // borrowed elements survive
}

TEST(cARRAY, MemoryArrayFreesOnlyManagedBlocks) {
    static char notABlock[8];
    cARRAY_MEMORY<char> array;
    array.Insert(0, static_cast<char*>(MEM_ALLOC(16, false)));
    // MemoryManager::Free hands foreign pointers to the C runtime, which would be wrong for a
    // static array, so the container has to recognise this element and skip it.
    array.Insert(1, notABlock);
    uint32_t blocks = MemoryManager::BlockCount();
    array.SetLength(0);
    EXPECT_EQ(MemoryManager::BlockCount(), blocks - 2);  // the element and the items block
}

TEST(cARRAY, StructureArrayResizesByValue) {
    struct Pair {
        int a, b;
    };
    cARRAY_STRUCTURE<Pair> array;
    array.SetLength(2);
    array[1] = {3, 4};
    // Growth from 2 to 5 carries the existing structures over and zeroes the new ones.
    array.SetLength(5);
    EXPECT_EQ(array[1].b, 4);
    EXPECT_EQ(array[4].a, 0);
    array.SetLength(0);
    EXPECT_EQ(array.Items(), nullptr);
}

TEST(TStringList, NodesPointIntoTheOwnedText) {
    TStringList list;
    auto* text = static_cast<char16_t*>(MEM_ALLOC(sizeof(char16_t) * 6, true));
    const char16_t source[] = u"ab\0cd";
    std::copy(source, source + 6, text);
    // The list takes over the block, so the test never frees it. The six characters are a, b,
    // null, c, d, null, and text + 3 is therefore the string "cd". After Clear, pointers taken
    // from the nodes would dangle.
    list.SetText(text);
    list.Add(text);
    list.Add(text + 3);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Head()->next->text[0], u'c');
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Head(), nullptr);
    EXPECT_EQ(list.Text(), nullptr);
}

}  // namespace
