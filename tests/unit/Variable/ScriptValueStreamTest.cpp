/*
 * Writes script values to a memory stream and reads them back, checking the round trip, the exact
 * bytes and the refusal of damaged input. Values follow one another in the stream without
 * separators, so each read must consume exactly what the matching write produced. A failed read
 * must still leave a value that can be released.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Files/Variable/ScriptArray.h"
#include "Files/Variable/ScriptValue.h"
#include "Files/Variable/ValueStream.h"
#include "Platform/MemoryManager.h"
#include "unit/Variable/ValueFixtures.h"

namespace {

TEST(ScriptValueStream, ArraysRoundTripWithRowsOfTheirOwnLength) {
    ScriptValue a = KindValue(VALUE_UNDEFINED);
    ScriptValue one = RealValue(1);
    ScriptValue letter = StringValue("x");
    ScriptValue_Assign(a, one, 0);
    ScriptValue_Assign(a, letter, 1);
    ScriptValue_Assign(a, one, ARRAY_ROW_STRIDE);
    // The row is emptied by hand. Its one item is a real, which owns nothing, so freeing the item
    // block is enough; the pointer is then cleared so that releasing the array does not free it
    // again.
    a.arr->rows[1].length = 0;  // an empty second row
    MemoryManager::Free(a.arr->rows[1].items);
    a.arr->rows[1].items = nullptr;

    CMemoryValueStream stream;
    ScriptValue_Serialise(a, stream);
    ScriptValue int64 = KindValue(VALUE_INT64);
    int64.v64 = 77;
    ScriptValue_Serialise(int64, stream);
    ScriptValue nullText = KindValue(VALUE_STRING);
    ScriptValue_Serialise(nullText, stream);

    ScriptValue back{};
    ASSERT_TRUE(ScriptValue_Deserialise(back, stream));
    ASSERT_EQ(back.Kind(), VALUE_ARRAY);
    ASSERT_EQ(back.arr->rowCount, 2);
    ASSERT_EQ(back.arr->rows[0].length, 2);
    EXPECT_EQ(back.arr->rows[1].length, 0);
    EXPECT_EQ(back.arr->rows[0].items[0].real, 1);
    EXPECT_STREQ(back.arr->rows[0].items[1].str, "x");
    // The array read back belongs to the slot it was read into, so a later write through that slot
    // needs no clone.
    EXPECT_TRUE(ScriptArray_IsOwner(back.arr, &back));

    ScriptValue backInt{};
    ASSERT_TRUE(ScriptValue_Deserialise(backInt, stream));
    EXPECT_EQ(backInt.kind, VALUE_INT64);
    EXPECT_EQ(backInt.v64, 0);  // only the kind travels
    ScriptValue backText{};
    ASSERT_TRUE(ScriptValue_Deserialise(backText, stream));
    EXPECT_EQ(backText.kind, VALUE_STRING);
    EXPECT_EQ(backText.str, nullptr);
    // Nothing is left over, so all three values were read at the length they were written.
    EXPECT_EQ(stream.Remaining(), 0u);

    for (ScriptValue* value : {&a, &letter, &back}) ScriptValue_Free(*value);
}

TEST(ScriptValueStream, TheBytesAreTheKindWordThenThePayload) {
    CMemoryValueStream stream;
    ScriptValue flagged = RealValue(2);
    flagged.kind |= VALUE_FLAG_LIST;
    ScriptValue_Serialise(flagged, stream);  // flagged values keep only the kind word
    ScriptValue_Serialise(RealValue(0.5), stream);
    // The first word is the real kind, 0, with the list flag, 0x40000000, lowest byte first. Next
    // come a plain kind word of 0 and the eight bytes of 0.5, 0x3FE0000000000000, which makes 4 +
    // 4 + 8 = 16 bytes.
    const uint8_t expected[] = {0x00, 0x00, 0x00, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F};
    ASSERT_EQ(stream.Size(), sizeof expected);
    EXPECT_EQ(std::memcmp(stream.Bytes(), expected, sizeof expected), 0);
}

TEST(ScriptValueStream, DamagedFormsFailAndStaySafeToRelease) {
    struct Case { const char* what; std::vector<int32_t> words; };
    // Each case is a list of 32-bit words: the kind, then for an array the row count, and for each
    // row its length and items. In the fourth case the row announces two items, but a single word
    // follows.
    const Case cases[] = {
        {"row count beyond the stream", {VALUE_ARRAY, 1000000}},
        {"negative row count", {VALUE_ARRAY, -1}},
        {"row length beyond the stream", {VALUE_ARRAY, 1, 0x7FFFFFFF}},
        {"stream ends inside a row", {VALUE_ARRAY, 1, 2, VALUE_UNDEFINED}},
        {"real without its number", {VALUE_REAL}},
        {"nothing at all", {}},
    };
    for (const Case& c : cases) {
        CMemoryValueStream stream(reinterpret_cast<const uint8_t*>(c.words.data()), c.words.size() * 4);
        ScriptValue value{};
        EXPECT_FALSE(ScriptValue_Deserialise(value, stream)) << c.what;
        ScriptValue_Free(value);
    }

    CMemoryValueStream deep;  // arrays nested far deeper than any game makes them
    // Each level is an array of one row with one item, and that item is the next level. The stream
    // ends where the innermost item should be, so the read has to fail, and it must do so without
    // exhausting the call stack.
    for (int i = 0; i < 10000; ++i) {
        deep.WriteS32(VALUE_ARRAY);
        deep.WriteS32(1);
        deep.WriteS32(1);
    }
    ScriptValue value{};
    EXPECT_FALSE(ScriptValue_Deserialise(value, deep));
    ScriptValue_Free(value);
}

}  // namespace
