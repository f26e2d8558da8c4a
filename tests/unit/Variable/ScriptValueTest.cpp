/*
 * Exercises the script value type: copying, array storage with shared ownership, text conversion
 * and equality. Arrays are counted by reference and have at most one owning slot; the owner writes
 * in place, while another holder takes a clone first. The helpers write through the assign path
 * and read through the element path, so the tests go through the ownership rules too. Tests that
 * change global settings or error flags put them back, and values holding texts or arrays are
 * released by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Files/Code/Code_Error.h"
#include "Files/Variable/ScriptArray.h"
#include "Files/Variable/ScriptValue.h"
#include "Platform/MemoryManager.h"
#include "unit/Variable/ValueFixtures.h"

namespace {

// The conversion returns a buffer that the caller must free, so the text is copied into a string
// first.
std::string Text(const ScriptValue& value) {
    char* text = ScriptValue_ToText(value);
    std::string result = text;
    MemoryManager::Free(text);
    return result;
}

// a[index] = number through the variable store path.
void Store(ScriptValue& slot, int32_t index, double number) {
    ScriptValue source = RealValue(number);
    ScriptValue_Assign(slot, source, index);
}

// The slot is not const because a read can change ownership: an array without an owner is taken
// over by the slot it is read through. The preset -999 exposes a read that succeeds without
// writing its result.
double Element(ScriptValue& slot, int32_t index) {
    ScriptValue result = RealValue(-999);
    EXPECT_TRUE(ScriptValue_GetArrayElement(result, slot, index)) << index;
    return result.real;
}

TEST(ScriptValue, CopyDuplicatesTextsSharesArraysAndReleasesWhatTheTargetHeld) {
    ScriptValue target = StringValue("old");
    ScriptValue source = StringValue("new");
    ScriptValue_Copy(target, source);
    EXPECT_STREQ(target.str, "new");
    // Equal text at a different address: each value owns its string and can be released on its
    // own.
    EXPECT_NE(target.str, source.str);

    ScriptValue array = KindValue(VALUE_UNDEFINED);
    Store(array, 0, 1);
    ScriptValue_Copy(target, array);  // the string is released, the array shared
    EXPECT_EQ(array.arr->refCount, 2);
    ScriptValue other = KindValue(VALUE_UNDEFINED);
    Store(other, 0, 2);
    ScriptValue_Copy(target, other);  // the first array is given up, not leaked
    EXPECT_EQ(array.arr->refCount, 1);
    EXPECT_EQ(other.arr->refCount, 2);

    ScriptValue flagged = RealValue(3);
    flagged.kind |= VALUE_FLAG_MAP;
    ScriptValue_Copy(target, flagged);
    // Flag bits in the kind word travel with the copy, and the payload is copied as for a plain
    // real.
    EXPECT_EQ(target.kind, VALUE_REAL | VALUE_FLAG_MAP);
    EXPECT_EQ(target.real, 3);

    for (ScriptValue* value : {&target, &source, &array, &other}) ScriptValue_Free(*value);
    // A released value is left as undefined, so it no longer refers to the text or array it held.
    EXPECT_EQ(target.kind, VALUE_UNDEFINED);
}

TEST(ScriptValue, CopyFromAnElementOfTheTargetsOwnArray) {
    ScriptValue a = KindValue(VALUE_UNDEFINED);
    ScriptValue inner = StringValue("kept");
    ScriptValue_Assign(a, inner, 0);
    // The source lies inside the array that the target is about to release. As the target is the
    // only holder, the text has to be secured before the release, or the copy would read freed
    // memory.
    ScriptValue_Copy(a, a.arr->rows[0].items[0]);  // a = a[0]: the array dies, the text survives
    EXPECT_EQ(a.Kind(), VALUE_STRING);
    EXPECT_STREQ(a.str, "kept");
    ScriptValue_Free(a);
    ScriptValue_Free(inner);
}

TEST(ScriptValue, ElementIndicesSplitIntoRowAndColumn) {
    ScriptValue a = KindValue(VALUE_UNDEFINED);
    // 40000 is 1 * 32000 + 8000, so the write lands in row 1, column 8000, and that row gets 8001
    // items. Row 0 comes into being only as an empty row before it.
    Store(a, 40000, 7);
    ASSERT_EQ(a.arr->rowCount, 2);
    EXPECT_EQ(a.arr->rows[0].length, 0);
    EXPECT_EQ(a.arr->rows[1].length, 8001);
    EXPECT_EQ(Element(a, 40000), 7);

    struct Case { int32_t index; int32_t row, column, rowCount, rowLength; };
    ScriptValue b = KindValue(VALUE_UNDEFINED);
    for (int i = 0; i < 3; ++i) Store(b, i, i);
    // The array has one row of three items. Index 5 misses by column; -1 stays in row 0 with
    // column -1 instead of moving to a row before it; two strides address row 2, which does not
    // exist, so its length is reported as -1.
    const Case failures[] = {
        {5, 0, 5, 1, 3},
        {-1, 0, -1, 1, 3},
        {2 * ARRAY_ROW_STRIDE, 2, 0, 1, -1},
    };
    for (const Case& c : failures) {
        ScriptValue result = KindValue(VALUE_UNDEFINED);
        EXPECT_FALSE(ScriptValue_GetArrayElement(result, b, c.index));
        // A failed read still writes its result: the undefined value becomes a real 0.
        EXPECT_EQ(result.kind, VALUE_REAL);
        EXPECT_EQ(result.real, 0.0);
        EXPECT_TRUE(ArrayAccessError.failed);
        EXPECT_EQ(ArrayAccessError.row, c.row);
        EXPECT_EQ(ArrayAccessError.column, c.column);
        EXPECT_EQ(ArrayAccessError.rowCount, c.rowCount);
        EXPECT_EQ(ArrayAccessError.rowLength, c.rowLength);
    }

    // The failed reads above left the flag set, so it is cleared to show that the write sets it by
    // itself.
    ArrayAccessError.failed = false;
    Store(b, -5, 1);  // a negative column writes nothing
    EXPECT_TRUE(ArrayAccessError.failed);
    EXPECT_EQ(b.arr->rows[0].length, 3);
    ScriptValue_Free(a);
    ScriptValue_Free(b);
}

TEST(ScriptValue, WritingPastTheEndGrowsByExactlyWhatIsNeeded) {
    ScriptValue a = KindValue(VALUE_UNDEFINED);
    Store(a, 5, 1);
    ASSERT_EQ(a.arr->rowCount, 1);
    ASSERT_EQ(a.arr->rows[0].length, 6);
    // The gap below the written index is filled with real zeros, so those elements can be read
    // without an error.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Element(a, i), 0.0);
    EXPECT_EQ(Element(a, 5), 1);

    ScriptValue s = StringValue("text");  // a string written with an index becomes an array
    Store(s, 0, 4);
    EXPECT_EQ(s.Kind(), VALUE_ARRAY);
    EXPECT_EQ(Element(s, 0), 4);
    ScriptValue_Free(a);
    ScriptValue_Free(s);
}

TEST(ScriptValue, SharedArraysCopyOnWriteExceptForTheOwner) {
    ScriptValue a = KindValue(VALUE_UNDEFINED);
    Store(a, 0, 1);
    ScriptValue b = KindValue(VALUE_UNDEFINED);
    ScriptValue_Assign(b, a, ARRAY_NO_INDEX);  // b = a
    // Assigning without an index replaces the whole slot and shares the array. Nothing is cloned
    // until a holder that is not the owner writes.
    ASSERT_EQ(b.arr, a.arr);

    Store(b, 0, 2);  // b is not the owner: it takes a clone
    EXPECT_NE(b.arr, a.arr);
    EXPECT_EQ(Element(a, 0), 1);
    EXPECT_EQ(Element(b, 0), 2);
    // Taking the clone gave up b's share of the first array, which leaves a as its only holder.
    EXPECT_EQ(a.arr->refCount, 1);

    ScriptValue c = KindValue(VALUE_UNDEFINED);
    ScriptValue_Assign(c, a, ARRAY_NO_INDEX);
    Store(a, 0, 3);  // the owner writes in place: c sees it
    EXPECT_EQ(c.arr, a.arr);
    EXPECT_EQ(Element(c, 0), 3);

    for (ScriptValue* value : {&a, &b, &c}) ScriptValue_Free(*value);
}

TEST(ScriptValue, OwnershipFollowsASlotMovedInMemory) {
    // A value stack that grows moves its slots byte for byte; the owner must stay the owner
    // and a slot that takes the old address must not become one.
    auto* stack = static_cast<ScriptValue*>(MEM_ALLOC(sizeof(ScriptValue) * 2, true));
    Store(stack[0], 0, 1);
    ScriptValue sharer = KindValue(VALUE_UNDEFINED);
    ScriptValue_Copy(sharer, stack[0]);

    // The old block is still allocated here, so the new one is sure to have a different address.
    auto* grown = static_cast<ScriptValue*>(MEM_ALLOC(sizeof(ScriptValue) * 4096, true));
    std::memcpy(static_cast<void*>(grown), stack, sizeof(ScriptValue) * 2);
    // The byte copy bypasses reference counting. Clearing the old slots leaves just one slot
    // standing for the moved reference, so the count of two, owner and sharer, stays right.
    std::memset(static_cast<void*>(stack), 0, sizeof(ScriptValue) * 2);
    ScriptValue* old = stack;
    stack = grown;
    ScriptValue_Copy(old[0], sharer);  // a new sharer where the owner used to be
    // The slot has the address the owner had when the array was created, so a check by that
    // address alone would wrongly accept it.
    EXPECT_FALSE(ScriptArray_IsOwner(old[0].arr, &old[0]));
    ScriptValue_Free(old[0]);
    MemoryManager::Free(old);
    Store(stack[0], 0, 2);
    EXPECT_EQ(stack[0].arr, sharer.arr);  // still the owner: written in place
    EXPECT_EQ(Element(sharer, 0), 2);

    Store(sharer, 0, 5);  // the sharer still copies on write
    EXPECT_NE(stack[0].arr, sharer.arr);
    EXPECT_EQ(Element(stack[0], 0), 2);

    ScriptValue_Free(stack[0]);
    ScriptValue_Free(sharer);
    MemoryManager::Free(stack);
}

TEST(ScriptValue, ReleasingTheOwnerLetsTheNextReaderOwn) {
    ScriptValue a = KindValue(VALUE_UNDEFINED);
    Store(a, 0, 1);
    ScriptValue b = KindValue(VALUE_UNDEFINED);
    ScriptValue_Copy(b, a);
    ScriptValue_Free(a);
    // Zero means that the array has no owner. Releasing a dropped its reference and its ownership
    // together, while b still holds the array.
    EXPECT_EQ(b.arr->owner, 0u);
    EXPECT_EQ(Element(b, 0), 1);  // reading makes b the owner
    EXPECT_TRUE(ScriptArray_IsOwner(b.arr, &b));
    ScriptArray* before = b.arr;
    Store(b, 0, 2);
    // Having become the owner through the read, b writes in place and the array pointer does not
    // change.
    EXPECT_EQ(b.arr, before);
    ScriptValue_Free(b);
}

TEST(ScriptValue, DeepCopyGivesTheCopyItsOwnArray) {
    ScriptValue a = KindValue(VALUE_UNDEFINED);
    Store(a, 0, 1);
    ScriptValue text = StringValue("t");
    ScriptValue_Assign(a, text, 1);
    ScriptValue copy{};
    ScriptValue_DeepCopy(copy, a);
    EXPECT_NE(copy.arr, a.arr);
    // The source's count stays at one because the deep copy takes no share in it. The strings
    // inside are duplicated as well, as the next check shows.
    EXPECT_EQ(a.arr->refCount, 1);
    EXPECT_NE(copy.arr->rows[0].items[1].str, a.arr->rows[0].items[1].str);
    Store(copy, 0, 9);
    Store(a, 0, 8);
    EXPECT_EQ(Element(copy, 0), 9);
    EXPECT_EQ(Element(a, 0), 8);
    for (ScriptValue* value : {&a, &text, &copy}) ScriptValue_Free(*value);
}

TEST(ScriptValue, TextForms) {
    struct Case { ScriptValue value; const char* text; };
    ScriptValue int64 = KindValue(VALUE_INT64);
    int64.v64 = -9000000000LL;
    ScriptValue int32 = KindValue(VALUE_INT32);
    int32.v32 = -12;
    ScriptValue nullText = KindValue(VALUE_STRING);
    // Whole numbers within the signed 64-bit range print without decimals, other finite reals with
    // two. 1e20 is whole but out of range, so it gets \".00\"; -7.125 has an exact binary form and
    // lies halfway, so it goes to the even digit, -7.12.
    const Case cases[] = {
        {RealValue(3.0), "3"},
        {RealValue(2.5), "2.50"},
        {RealValue(1e20), "100000000000000000000.00"},
        {RealValue(-9223372036854775808.0), "-9223372036854775808"},  // -2^63: the range's low end
        {RealValue(9223372036854775808.0), "9223372036854775808.00"},  // 2^63 lies outside
        {RealValue(-0.0), "0"},
        {RealValue(std::nan("")), "NaN"},
        {RealValue(-7.125), "-7.12"},  // ties to even
        {int64, "-9000000000"},
        {int32, "-12"},
        {KindValue(VALUE_UNDEFINED), "undefined"},
        {nullText, ""},
        {KindValue(VALUE_VEC3), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(c.value), c.text);

    ScriptValue a = KindValue(VALUE_UNDEFINED);
    Store(a, 0, 1);
    Store(a, 1, 2);
    Store(a, ARRAY_ROW_STRIDE, 3);
    EXPECT_EQ(Text(a), "{ 1,23 }");  // nothing between rows
    ScriptValue nullArray = KindValue(VALUE_ARRAY);
    // An array value with a null array pointer prints as empty braces instead of being followed.
    EXPECT_EQ(Text(nullArray), "{  }");
    ScriptValue_Free(a);
}

TEST(ScriptValue, TextBufferGrowsByDoubling) {
    int32_t capacity = 4;
    char* start = static_cast<char*>(MEM_ALLOC(capacity, true));
    char* cursor = start;
    // Two characters and the terminator take 3 of the 4 bytes, so the buffer does not grow.
    TextBuffer_Append(cursor, start, capacity, "ab");
    EXPECT_EQ(capacity, 4);
    TextBuffer_Append(cursor, start, capacity, "cd");  // 3 + 2 > 4: doubles to 8
    EXPECT_EQ(capacity, 8);
    TextBuffer_Append(cursor, start, capacity, "0123456789");  // 5 + 10 >= 16: exactly 16
    EXPECT_EQ(capacity, 16);
    EXPECT_STREQ(start, "abcd0123456789");
    // Growing may move the block, so cursor and start must both refer to the new one. Their
    // distance is the text length, 4 + 10 = 14, without the terminator.
    EXPECT_EQ(cursor - start, 14);
    MemoryManager::Free(start);
}

TEST(ScriptValue, CyclicArraysPrintWithoutEndlessRecursion) {
    ScriptValue a = KindValue(VALUE_UNDEFINED);
    Store(a, 0, 1);
    // The element becomes a second holder of the array that contains it, so releasing a alone
    // would only lower the count from two to one.
    ScriptValue_Assign(a, a, 1);  // a[1] = a
    std::string text = Text(a);
    // Only the beginning is compared: two nested levels prove that the cycle is followed, while
    // the depth at which printing stops is left open.
    EXPECT_EQ(text.rfind("{ 1,{ 1,", 0), 0u);
    // The cycle keeps the array alive; break it so the test ends clean.
    ScriptValue_Free(a.arr->rows[0].items[1]);
    ScriptValue_Free(a);
}

TEST(ScriptValue, Equality) {
    // The tolerance is a global that other comparisons use too, so it is saved here and restored
    // below.
    double epsilon = MathEpsilon;
    ScriptValue a = StringValue("same");
    ScriptValue b = StringValue("same");
    ScriptValue c = StringValue("other");
    ScriptValue nullText = KindValue(VALUE_STRING);
    ScriptValue array = KindValue(VALUE_UNDEFINED);
    Store(array, 0, 1);
    ScriptValue i32 = KindValue(VALUE_INT32);
    i32.v32 = 1;
    // In binary, 0.1 + 0.2 differs from 0.3 in the last bits, which the tolerance absorbs. The
    // difference of 0.00002 in the next check is already too large.
    EXPECT_TRUE(ScriptValue_Equals(RealValue(0.1 + 0.2), RealValue(0.3)));
    EXPECT_FALSE(ScriptValue_Equals(RealValue(1), RealValue(1.00002)));
    EXPECT_FALSE(ScriptValue_Equals(RealValue(std::nan("")), RealValue(std::nan(""))));
    EXPECT_TRUE(ScriptValue_Equals(a, b));
    EXPECT_FALSE(ScriptValue_Equals(a, c));
    EXPECT_FALSE(ScriptValue_Equals(a, nullText));
    EXPECT_TRUE(ScriptValue_Equals(nullText, nullText));
    // An array does not even equal itself, although both sides hold the same pointer.
    EXPECT_FALSE(ScriptValue_Equals(array, array));
    EXPECT_TRUE(ScriptValue_Equals(KindValue(VALUE_UNDEFINED), KindValue(VALUE_UNDEFINED)));
    // Equality does not convert between kinds: a 32-bit integer 1 and a real 1 are different.
    EXPECT_FALSE(ScriptValue_Equals(i32, RealValue(1)));
    MathEpsilon = 0.5;
    // The difference of 0.4 is below the new tolerance of 0.5, so the comparison uses the current
    // setting and not a fixed constant.
    EXPECT_TRUE(ScriptValue_Equals(RealValue(1), RealValue(1.4)));
    MathEpsilon = epsilon;
    for (ScriptValue* value : {&a, &b, &c, &array}) ScriptValue_Free(*value);
}

TEST(ScriptValue, IndexingAPlainValueWhileQuietMarksTheRunAndReadsTheWholeValue) {
    Code_QuietErrors = true;
    Code_ErrorFlag = false;
    ScriptValue plain = RealValue(4);
    ScriptValue result = KindValue(VALUE_UNDEFINED);
    // A plain value has no elements, so index 3 is ignored and the whole value 4 is returned. The
    // call reports success, and only the error flag records the misuse.
    EXPECT_TRUE(ScriptValue_GetArrayElement(result, plain, 3));
    EXPECT_TRUE(Code_ErrorFlag);
    EXPECT_EQ(result.real, 4);
    // Both globals are reset, as quiet mode would otherwise carry over into later tests.
    Code_QuietErrors = false;
    Code_ErrorFlag = false;
}

}  // namespace
