/*
 * Exercises value comparison and the list, map, stack, queue and priority containers, mostly by
 * comparing contents rendered as text. Values are made by the test, handed to a container that
 * keeps its own copy of their texts, and freed by the test, as are values popped into out.
 * Comparison depends on one global precision, which tests change and the fixture puts back
 * afterwards. Shuffling draws from the shared random generator, so the test seeds it before
 * counting draws.
 */
#include <cmath>
#include <string>
#include <vector>

#include "Files/Base/Random.h"
#include "Files/Support/DS_List.h"
#include "Files/Support/DS_Map.h"
#include "Files/Support/DS_Priority.h"
#include "Files/Support/DS_Queue.h"
#include "Files/Support/DS_Stack.h"
#include "unit/Support/DsFixture.h"

namespace {

// Values made for a call and released after it.
struct Values {
    std::vector<ScriptValue> items;
    Values(std::initializer_list<ScriptValue> list) : items(list) {}
    // The items belong to this struct once listed, so a test must not also free a value it passed
    // in.
    ~Values() {
        for (ScriptValue& value : items) ScriptValue_Free(value);
    }
    const ScriptValue& operator[](size_t i) const { return items[i]; }
};

std::string Contents(const CDS_List& list) {
    std::string text;
    for (int32_t i = 0; i < list.Size(); ++i) text += (i ? " " : "") + Show(*list.Get(i));
    return text;
}

void AddAll(CDS_List& list, std::initializer_list<ScriptValue> values) {
    // The texts are freed when owned goes out of scope, so what a test reads from the list
    // afterwards must be the list's own copies.
    Values owned(values);
    for (const ScriptValue& value : owned.items) list.Add(value);
}

// The keys in walk order.
std::string Walk(const CDS_Map& map) {
    std::string text;
    // Show gives at least one character for each key, so an empty text reliably means the first
    // key.
    for (auto it = map.Begin(); !it.AtEnd(); it.Next()) text += (text.empty() ? "" : " ") + Show(it.Value()->key);
    return text;
}

void AddKeys(CDS_Map& map, std::initializer_list<ScriptValue> keys) {
    Values owned(keys);
    // The keys are what these tests look at, so the entries share a plain 0.
    ScriptValue zero = Num(0);
    for (const ScriptValue& key : owned.items) map.Add(key, zero);
}

using DsValues = DsTest;

TEST_F(DsValues, CompareValuesTable) {
    // In the row "one float apart" 16777217 is 2^24 + 1, which a float rounds to 16777216, so the
    // pair must compare equal although the doubles differ by 1. The precision itself is exclusive:
    // with 0.5, a difference of 0.4 is equal and one of 0.5 is not.
    struct Case {
        const char* name;
        ScriptValue a, b;
        double precision;
        int expected;
    } cases[] = {
        {"equal reals", Num(2), Num(2), 1e-08, 0},
        {"below the precision", Num(0.1), Num(0.1 + 1e-9), 1e-08, 0},
        {"one float apart", Num(16777216), Num(16777217), 1e-08, 0},
        {"lower real", Num(1), Num(2), 1e-08, -1},
        {"greater real", Num(2), Num(1), 1e-08, 1},
        {"within a wide precision", Num(1), Num(1.4), 0.5, 0},
        {"at the precision", Num(1), Num(1.5), 0.5, -1},
        {"texts equal", Str("ab"), Str("ab"), 1e-08, 0},
        {"text lower", Str("ab"), Str("b"), 1e-08, -1},
        {"text by unsigned bytes", Str("\xC3\xA9"), Str("z"), 1e-08, 1},
        {"missing text", Str(nullptr), Str("a"), 1e-08, 1},
        {"real before text", Num(5), Str("a"), 1e-08, -1},
        {"text after real", Str("a"), Num(5), 1e-08, 1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The precision is global, so it has to be set before each comparison.
        DS_SetPrecision(c.precision);
        EXPECT_EQ(DS_CompareValues(c.a, c.b), c.expected);
        ScriptValue_Free(c.a);
        ScriptValue_Free(c.b);
    }
    ScriptValue undefinedA{}, undefinedB{};
    undefinedA.kind = undefinedB.kind = VALUE_UNDEFINED;
    EXPECT_EQ(DS_CompareValues(undefinedA, undefinedB), 1);  // never equal
    ScriptValue marked = Num(3);
    marked.kind |= VALUE_FLAG_LIST;
    EXPECT_EQ(DS_CompareValues(marked, Num(3)), 1);  // neither a real nor a text
    // A negative precision is stored as its magnitude.
    DS_SetPrecision(-0.5);
    EXPECT_EQ(DS_Precision, 0.5);
}

using DsListTest = DsTest;

TEST_F(DsListTest, InsertSetAndDeleteEdges) {
    CDS_List list;
    AddAll(list, {Num(1), Num(2), Num(5)});
    Values v{Num(7), Num(9), Str("x")};
    list.Insert(4, v[1]);  // past count: nothing
    list.Insert(3, v[1]);  // at count: appends
    EXPECT_EQ(Contents(list), "1 2 5 9");
    // After these two deletions the count is 2, which puts index 2 outside for the third.
    list.Delete(3);
    list.Delete(2);
    list.Delete(2);  // outside: nothing
    // Setting index 3 of a two-value list grows it to four and fills the skipped index 2 with real
    // 0.
    list.SetAt(3, v[0], nullptr);
    EXPECT_EQ(Contents(list), "1 2 0 7");
    list.Replace(4, v[2]);  // outside: nothing
    list.Replace(0, v[2]);
    EXPECT_EQ(Contents(list), "\"x\" 2 0 7");

    CDS_List sparse;
    ScriptValue old = Num(42);
    // old receives what the slot held before. This slot has just been created, so that is the
    // filler 0 and the initial 42 is overwritten.
    sparse.SetAt(5, v[2], &old);
    EXPECT_EQ(Contents(sparse), "0 0 0 0 0 \"x\"");
    EXPECT_EQ(Show(old), "0");
    sparse.SetAt(5, v[0], &old);
    EXPECT_EQ(Show(old), "\"x\"");
    // old now holds the replaced text, which the test has to free.
    ScriptValue_Free(old);
    // A negative index changes nothing, so the size stays at 6.
    sparse.SetAt(-1, v[0], nullptr);
    EXPECT_EQ(sparse.Size(), 6);
}

TEST_F(DsListTest, AppendingGrowsBySixteenOrAnEighth) {
    CDS_List list;
    ScriptValue one = Num(1);
    list.Add(one);
    EXPECT_EQ(list.Capacity(), 16);
    for (int i = 1; i < 17; ++i) list.Add(one);
    EXPECT_EQ(list.Capacity(), 32);
    // 16, 32, ... 144, then + capacity / 8: 162, 182, 204, 229, 257, 289, 325.
    for (int i = 17; i < 300; ++i) list.Add(one);
    // An eighth takes over once it exceeds 16, which first happens at 144 (144 / 8 = 18). The
    // division rounds down: 162 / 8 is 20, giving 182.
    EXPECT_EQ(list.Capacity(), 325);
    CDS_List inserted;  // inserting and setting grow to count + 16
    inserted.Insert(0, one);
    EXPECT_EQ(inserted.Capacity(), 16);
    // Index 20 needs a count of 21, and 21 + 16 = 37. The insertion above added 16 to the count
    // before it, 0 + 16.
    inserted.SetAt(20, one, nullptr);
    EXPECT_EQ(inserted.Capacity(), 37);
}

TEST_F(DsListTest, SortShuffleAndFind) {
    CDS_List list;
    AddAll(list, {Num(2), Str("b"), Num(1), Str("a")});
    // Ascending order puts reals before texts; descending order reverses that too.
    list.Sort(true);
    EXPECT_EQ(Contents(list), "1 2 \"a\" \"b\"");
    list.Sort(false);
    EXPECT_EQ(Contents(list), "\"b\" \"a\" 2 1");

    // Values that compare equal keep their order ascending and reverse it descending.
    DS_SetPrecision(0.5);
    CDS_List ties;
    AddAll(ties, {Num(1.1), Num(1.2), Num(1.3)});
    ties.Sort(true);
    EXPECT_EQ(Contents(ties), "1.1 1.2 1.3");
    ties.Sort(false);
    EXPECT_EQ(Contents(ties), "1.3 1.2 1.1");
    DS_SetPrecision(1e-08);

    CDS_List found;
    AddAll(found, {Str("0.3"), Num(0.30000000001), Num(0.3)});
    Values probe{Num(0.3), Num(7)};
    // Index 0 is a text and cannot equal a real. Index 1 differs from 0.3 by 1e-11, within the
    // precision, so it is found before the exact match at index 2.
    EXPECT_EQ(found.FindIndex(probe[0]), 1);
    EXPECT_EQ(found.FindIndex(probe[1]), -1);

    CDS_List single, empty;
    AddAll(single, {Num(4)});
    // Lists with one value or none must survive a shuffle unchanged.
    single.Shuffle();
    empty.Shuffle();
    EXPECT_EQ(Contents(single), "4");
    EXPECT_EQ(empty.Size(), 0);

    // Shuffling draws 2 x 8 x count random positions and keeps every value.
    CDS_List many;
    AddAll(many, {Num(1), Num(2), Num(3), Num(4), Num(5)});
    Random_Seed(7);
    many.Shuffle();
    // Seeding again and discarding 80 numbers (2 x 8 x 5) must lead to the same next number. A
    // different draw count would shift every later result of a seeded run.
    uint32_t after = Random_Next();
    Random_Seed(7);
    for (int i = 0; i < 80; ++i) Random_Next();
    EXPECT_EQ(after, Random_Next());
    double sum = 0;
    for (int32_t i = 0; i < many.Size(); ++i) sum += many.Get(i)->real;
    // 1 + 2 + 3 + 4 + 5, a check that does not depend on the shuffled order.
    EXPECT_EQ(sum, 15);
}

TEST_F(DsListTest, CopiesShareMarkedHandlesAndOwnTheirTexts) {
    CDS_List source, copy;
    AddAll(source, {Str("text"), Num(3)});
    source.Get(1)->kind |= VALUE_FLAG_MAP;
    copy.CopyFrom(source);
    // Replacing the source's text must not affect the copy, which would fail if both pointed to
    // the same characters.
    source.Replace(0, Num(1));
    EXPECT_EQ(Show(*copy.Get(0)), "\"text\"");
    EXPECT_EQ(copy.Get(1)->kind, VALUE_REAL | VALUE_FLAG_MAP);
    // Copying a list onto itself must not empty it before it is read.
    copy.CopyFrom(copy);
    EXPECT_EQ(copy.Size(), 2);
}

using DsMapTest = DsTest;

TEST_F(DsMapTest, WalkFollowsTheKeysHashes) {
    // Buckets from Python's zlib.crc32 of each key, complemented and masked.
    CDS_Map map;
    AddKeys(map, {Str("apple"), Str("banana"), Str("cherry"), Str("date"), Str("elderberry"), Str("fig"), Str("grape")});
    // The walk visits buckets in index order, so the keys' hashes decide the sequence and not the
    // order of adding.
    EXPECT_EQ(Walk(map), "\"fig\" \"elderberry\" \"grape\" \"cherry\" \"banana\" \"date\" \"apple\"");

    CDS_Map small(3);  // rounded up to 4 buckets: keys that share one come in insertion order
    EXPECT_EQ(small.BucketCount(), 4u);
    AddKeys(small, {Str("apple"), Str("banana"), Str("cherry"), Str("date"), Str("elderberry"), Str("fig"), Str("grape")});
    EXPECT_EQ(Walk(small), "\"banana\" \"date\" \"elderberry\" \"fig\" \"grape\" \"apple\" \"cherry\"");

    CDS_Map reals;  // reals hash their eight bytes
    AddKeys(reals, {Num(1), Num(2), Num(3), Num(0.5), Num(100), Num(-1)});
    EXPECT_EQ(Walk(reals), "2 100 3 1 0.5 -1");

    // Zero and negative sizes select 4096 buckets. Other sizes round up to a power of two, so that
    // masking a hash gives a valid bucket number.
    EXPECT_EQ(CDS_Map(0).BucketCount(), 4096u);
    EXPECT_EQ(CDS_Map(-5).BucketCount(), 4096u);
    EXPECT_EQ(CDS_Map(1000).BucketCount(), 1024u);
}

TEST_F(DsMapTest, NeighboursInTheWalk) {
    CDS_Map map;
    AddKeys(map, {Str("apple"), Str("fig"), Num(2)});
    // Walk: 2 (bucket 262), "fig" (1386), "apple" (4015).
    Values keys{Str("fig"), Num(2), Str("apple"), Str("none"), Num(2.0000001)};
    EXPECT_EQ(Show(map.FindFirst()->key), "2");
    EXPECT_EQ(Show(map.FindLast()->key), "\"apple\"");
    EXPECT_EQ(Show(map.FindNext(keys[0])->key), "\"apple\"");
    EXPECT_EQ(Show(map.FindPrevious(keys[0])->key), "2");
    EXPECT_EQ(map.FindPrevious(keys[1]), nullptr);
    EXPECT_EQ(map.FindNext(keys[2]), nullptr);
    // A missing key gives null just as the end of the walk does, so null alone does not tell the
    // two apart.
    EXPECT_EQ(map.FindNext(keys[3]), nullptr);
    EXPECT_EQ(map.FindNext(keys[4]), nullptr);  // exact, not within the tolerance
    EXPECT_EQ(map.Find(keys[4]), nullptr);       // Find reaches only keys of the same hash
}

TEST_F(DsMapTest, AddSetReplaceAndDelete) {
    CDS_Map map;
    Values v{Str("a"), Num(1), Num(2), Str("b"), Num(1), Num(1.0000000001)};
    EXPECT_TRUE(map.Add(v[0], v[1]));
    // Adding an existing key is refused and keeps the first value, 1.
    EXPECT_FALSE(map.Add(v[0], v[2]));
    EXPECT_EQ(Show(map.Find(v[0])->value), "1");
    EXPECT_TRUE(map.Replace(v[0], v[2]));
    // Replace returns false for a missing key but still stores the entry: "b" now maps to 1, which
    // makes the size 2 and is what Set reports as the old value further down.
    EXPECT_FALSE(map.Replace(v[3], v[1]));
    EXPECT_EQ(map.Size(), 2);

    // The text 1 and the real 1 are different keys; so are 1 and 1.0000000001 (different bits).
    ScriptValue textOne = Str("1");
    EXPECT_TRUE(map.Add(textOne, v[1]));
    // Map keys match by hash and exact value, so the list's tolerance of 1e-08 does not merge
    // these two reals.
    EXPECT_TRUE(map.Add(v[4], v[1]));
    EXPECT_TRUE(map.Add(v[5], v[1]));
    EXPECT_EQ(map.Size(), 5);
    ScriptValue_Free(textOne);

    ScriptValue old = Num(0);
    map.Set(v[3], v[2], &old);
    EXPECT_EQ(Show(old), "1");
    ScriptValue fresh = Str("fresh");
    // For a key that was not in the map, old ends up with the value just stored, here "b".
    map.Set(fresh, v[3], &old);
    EXPECT_EQ(Show(old), "\"b\"");
    EXPECT_TRUE(map.Delete(fresh));
    EXPECT_FALSE(map.Delete(fresh));
    ScriptValue_Free(fresh);
    ScriptValue_Free(old);
}

TEST_F(DsMapTest, KeysWithOneHashStaySeparate) {
    // "kysbfM" and "v6nRiT" have the same CRC-32 (Python's zlib.crc32: 0x2e203db4).
    Values keys{Str("kysbfM"), Str("v6nRiT"), Num(1), Num(2)};
    // The rest tests a collision only if the hashes really are equal, so the test stops here
    // otherwise.
    ASSERT_EQ(CDS_Map::KeyHash(keys[0]), CDS_Map::KeyHash(keys[1]));
    CDS_Map map;
    map.Set(keys[0], keys[2], nullptr);
    map.Set(keys[1], keys[3], nullptr);
    // A map that told keys apart by hash alone would have overwritten the first entry and hold
    // one.
    EXPECT_EQ(map.Size(), 2);
    EXPECT_EQ(Show(map.Find(keys[0])->value), "1");
    EXPECT_EQ(Show(map.Find(keys[1])->value), "2");
    // Deleting must compare the key itself, or it could remove the other entry with the same hash.
    EXPECT_TRUE(map.Delete(keys[1]));
    EXPECT_EQ(Show(map.Find(keys[0])->value), "1");
    EXPECT_FALSE(map.Delete(keys[1]));
}

TEST_F(DsMapTest, BuildFromArgs) {
    // A null text selects the number; otherwise the text is stored and the number is ignored, as
    // with "status".
    const DsMapArg pairs[] = {{"id", 5, nullptr}, {"status", 0, "done"}, {"id", 6, nullptr}};
    // The map belongs to the handle table, so the fixture's teardown destroys it and the test
    // frees nothing.
    int32_t handle = DsMap_BuildFromArgs(3, pairs);
    CDS_Map* map = DsMaps.Get(handle);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Size(), 2);
    Values keys{Str("id"), Str("status")};
    EXPECT_EQ(Show(map->Find(keys[0])->value), "5");  // of two equal keys the first wins
    EXPECT_EQ(Show(map->Find(keys[1])->value), "\"done\"");
    EXPECT_TRUE(DsMap_AddTextReal(handle, "x", 2));
    EXPECT_TRUE(DsMap_AddTextText(handle, "y", "why"));
    EXPECT_FALSE(DsMap_AddTextText(handle, "y", "again"));
    EXPECT_EQ(map->Size(), 4);
    EXPECT_EQ(DsMaps.Get(DsMap_BuildFromArgs(0, nullptr))->Size(), 0);
}

using DsSequenceTest = DsTest;

TEST_F(DsSequenceTest, StackPopsTheLastPushed) {
    CDS_Stack stack;
    Values v{Num(1), Num(2), Str("three")};
    for (const ScriptValue& value : v.items) stack.Push(value);
    ScriptValue out = Num(0);
    EXPECT_EQ(Show(*stack.Top()), "\"three\"");
    EXPECT_TRUE(stack.Pop(out));
    EXPECT_EQ(Show(out), "\"three\"");
    CDS_Stack copy;
    // The copy is taken with 1 and 2 left and must keep both while the original is emptied.
    copy.CopyFrom(stack);
    EXPECT_TRUE(stack.Pop(out));
    EXPECT_TRUE(stack.Pop(out));
    EXPECT_EQ(Show(out), "1");
    // Popping an empty stack returns false and leaves out as it was, still 1.
    EXPECT_FALSE(stack.Pop(out));
    EXPECT_EQ(Show(out), "1");
    EXPECT_EQ(copy.Size(), 2);
    EXPECT_EQ(Show(*copy.Top()), "2");
    ScriptValue_Free(out);
}

TEST_F(DsSequenceTest, QueueCompactsAfterTheTwentiethDequeue) {
    CDS_Queue queue;
    for (int i = 1; i <= 40; ++i) {
        ScriptValue text = Str(std::to_string(i).c_str());
        queue.Enqueue(text);
        // The text is freed straight after queuing, so the queue has to hold its own copy.
        ScriptValue_Free(text);
    }
    ScriptValue out = Num(0);
    for (int i = 1; i <= 21; ++i) {
        ASSERT_TRUE(queue.Dequeue(out));
        EXPECT_EQ(Show(out), "\"" + std::to_string(i) + "\"");
        if (i >= 17 && i <= 20) {
            // Dequeuing normally only advances the read index and leaves the remaining values in
            // place.
            EXPECT_EQ(queue.ReadIndex(), i);  // 17..20 are not above 40 / 2
        }
        EXPECT_EQ(queue.Size(), 40 - i);
        EXPECT_EQ(Show(*queue.Head()), "\"" + std::to_string(i + 1) + "\"");
        EXPECT_EQ(Show(*queue.Tail()), "\"40\"");
    }
    // At the 21st dequeue the read index 21 exceeds 40 / 2 = 20, so the 19 values left move to the
    // front: they occupy slots 0 to 18 and the next write goes to 19.
    EXPECT_EQ(queue.ReadIndex(), 0);
    EXPECT_EQ(queue.WriteIndex(), 19);
    // Compaction leaves each value in one slot: a copy and a full drain release each once.
    CDS_Queue copy;
    copy.CopyFrom(queue);
    while (queue.Dequeue(out)) {}
    EXPECT_EQ(Show(out), "\"40\"");
    EXPECT_EQ(copy.Size(), 19);
    EXPECT_EQ(Show(*copy.Head()), "\"22\"");
    ScriptValue_Free(out);

    CDS_Queue full, fullCopy;
    // Sixteen values fill the first storage block exactly, so the copy is made with no spare slot
    // behind the tail.
    for (int i = 0; i < 16; ++i) full.Enqueue(Num(i));
    fullCopy.CopyFrom(full);
    EXPECT_EQ(fullCopy.Size(), 16);
    EXPECT_EQ(Show(*fullCopy.Tail()), "15");
}

TEST_F(DsSequenceTest, PriorityTiesGoToTheFirstEntry) {
    CDS_Priority queue;
    // Items 0 to 3 are the queued values, items 4 to 7 the priorities 2, 1, 1 and 3.
    Values v{Str("a"), Str("b"), Str("c"), Str("d"), Num(2), Num(1), Num(1), Num(3)};
    queue.Add(v[0], v[4]);
    queue.Add(v[1], v[5]);
    queue.Add(v[2], v[6]);
    ScriptValue out = Num(0);
    EXPECT_EQ(Show(*queue.FindMin()), "\"b\"");
    EXPECT_TRUE(queue.DeleteMin(out));
    EXPECT_EQ(Show(out), "\"b\"");
    EXPECT_TRUE(queue.DeleteMin(out));
    EXPECT_EQ(Show(out), "\"c\"");

    // Removing entry 0 of four moves the last entry to position 0, which then wins the tie.
    CDS_Priority ties;
    ties.Add(v[0], v[5]);
    ties.Add(v[1], v[4]);
    ties.Add(v[2], v[4]);
    ties.Add(v[3], v[4]);
    // The order afterwards is d, b, c, all with priority 2, so d is both the first minimum and the
    // first maximum.
    EXPECT_TRUE(ties.DeleteMin(out));
    EXPECT_EQ(Show(out), "\"a\"");
    EXPECT_EQ(Show(*ties.FindMin()), "\"d\"");
    EXPECT_EQ(Show(*ties.FindMax()), "\"d\"");

    ties.ChangePriority(v[2], v[7]);
    EXPECT_EQ(Show(*ties.FindMax()), "\"c\"");
    EXPECT_EQ(Show(*ties.FindPriority(v[2])), "3");
    // "a" left the queue with DeleteMin, and a value that is not queued has no priority to return.
    EXPECT_EQ(ties.FindPriority(v[0]), nullptr);
    ties.DeleteValue(v[2]);
    EXPECT_EQ(ties.Size(), 2);
    EXPECT_EQ(ties.FindPriority(v[2]), nullptr);
    CDS_Priority copy;
    copy.CopyFrom(ties);
    // Clearing the original must leave the copy's two entries intact.
    ties.Clear();
    EXPECT_EQ(copy.Size(), 2);
    EXPECT_TRUE(copy.DeleteMax(out));
    EXPECT_FALSE(ties.DeleteMax(out));
    ScriptValue_Free(out);
}

}  // namespace
