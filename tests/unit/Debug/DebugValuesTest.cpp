// How the debugger link writes values, variable lists and page headers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Files/Base/Common.h"
#include "Files/Base/LittleEndian.h"
#include "Files/Debug/Debug_Lookups.h"
#include "Files/Debug/Debug_Messages.h"
#include "Files/Debug/Debug_Values.h"
#include "Files/Variable/CVariableList.h"
#include "Files/Variable/ScriptArray.h"
#include "Files/Variable/ScriptValue.h"

namespace {

// Little-endian words and bytes, written as the test expects them.
struct Expected {
    std::vector<uint8_t> bytes;
    // Takes the lowest byte first and returns the object, so that a whole expected message can be
    // chained in one expression.
    Expected& U32(uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(value >> shift));
        return *this;
    }
    Expected& F64(double value) {
        uint64_t bits;
        // Copies the bit pattern rather than converting the number; the low half then goes out
        // before the high half.
        std::memcpy(&bits, &value, 8);
        return U32(uint32_t(bits)).U32(uint32_t(bits >> 32));
    }
    Expected& Text(const std::string& text) {
        // The length counts the closing zero: "a" is written as 2, 'a', 0.
        U32(uint32_t(text.size() + 1));
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return *this;
    }
};

ScriptValue Real(double value) {
    ScriptValue v{};
    ScriptValue_SetReal(v, value);
    return v;
}

TEST(DebugValues, EachKindWritesItsWordAndPayload) {
    ScriptValue text{}, missing{}, undefined{}, listed = Real(2.0), small{}, large{}, vector{};
    ScriptValue_SetString(text, String_Duplicate("a"));
    // Still of string kind but with no text behind it; the writer is expected to send "<null>" in
    // its place.
    ScriptValue_SetString(missing, nullptr);
    undefined.kind = VALUE_UNDEFINED;
    // The flag is added to the real's kind, so the payload stays the double and only the kind word
    // changes, to 0x40000000.
    listed.kind |= VALUE_FLAG_LIST;
    small.kind = VALUE_INT32;
    small.v32 = -3;
    large.kind = VALUE_INT64;
    // Eight different bytes, so that swapped halves would show: 0x05060708 is expected first.
    large.v64 = 0x0102030405060708LL;
    // Expected to go out as its kind word 7 alone, with no payload.
    vector.kind = VALUE_VEC3;
    struct Case {
        const char* what;
        ScriptValue value;
        Expected expected;
    } cases[] = {
        {"real 1.5", Real(1.5), Expected().U32(0).F64(1.5)},
        {"text \"a\"", text, Expected().U32(1).Text("a")},
        {"a string holding no text", missing, Expected().U32(1).Text("<null>")},
        {"undefined", undefined, Expected().U32(5)},
        {"a real marked as a ds_list", listed, Expected().U32(0x40000000).F64(2.0)},
        {"int32 -3", small, Expected().U32(4).U32(0xFFFFFFFD)},
        {"int64", large, Expected().U32(3).U32(0x05060708).U32(0x01020304)},
        {"a vector", vector, Expected().U32(7)},
    };
    for (const Case& c : cases) {
        DebugReply reply;
        Debug_WriteValue(&reply, c.value);
        EXPECT_EQ(reply.Bytes(), c.expected.bytes) << c.what;
    }
    // The only value here that was given a string of its own.
    ScriptValue_Free(text);
}

TEST(DebugValues, ArraysGoOutAsHandlesThatNameThemUntilForgotten) {
    // Handles outlive a test, so earlier ones are dropped to make the numbering start at 1.
    Debug_ForgetHandles();
    ScriptValue held{};
    held.kind = VALUE_ARRAY;
    held.arr = ScriptArray_New(&held);
    DebugReply reply;
    Debug_WriteValue(&reply, held);
    Debug_WriteValue(&reply, held);  // the same array: the same handle
    // Each write gives kind 2, then the handle as low word 1 and high word 0.
    EXPECT_EQ(reply.Bytes(), Expected().U32(2).U32(1).U32(0).U32(2).U32(1).U32(0).bytes);
    EXPECT_EQ(Debug_ArrayOfHandle(1), held.arr);
    EXPECT_EQ(Debug_ArrayOfHandle(2), nullptr);
    Debug_ForgetHandles();
    EXPECT_EQ(Debug_ArrayOfHandle(1), nullptr);
    // Forgetting the handles only removed the name; the array still belongs to held and is
    // released here.
    ScriptValue_Free(held);
}

TEST(DebugValues, VariableListsWriteTheirCountFirst) {
    DebugReply missing;
    Debug_WriteVariableList(&missing, nullptr);
    // A null list reads the same as an empty one: a count of 0 and nothing after it.
    EXPECT_EQ(missing.Bytes(), Expected().U32(0).bytes);
    CVariableList list;
    ScriptValue two = Real(2.0);
    list.Set(100000, ARRAY_NO_INDEX, two);
    DebugReply one;
    Debug_WriteVariableList(&one, &list);
    // After the count comes the variable's number, then its value in the usual form: kind 0 and
    // the double.
    EXPECT_EQ(one.Bytes(), Expected().U32(1).U32(100000).U32(0).F64(2.0).bytes);
}

// The count is what remains after start, capped at 50: 120 - 100 = 20, 120 - 50 = 70 becomes 50,
// and a start of 130 gives 0 rather than a negative count. A negative start becomes 0, and then
// all entries go out if they fit, as 30 do.
TEST(DebugValues, PagesSendAtMostFiftyEntries) {
    struct Case {
        int32_t size, start;
        uint32_t n;
        int32_t startAfter;
    } cases[] = {
        {120, 100, 20, 100}, {120, 50, 50, 50}, {120, 130, 0, 130},
        {120, -1, 0, 0},  // too many to send from a negative start: the size alone
        {30, -1, 30, 0},
    };
    for (const Case& c : cases) {
        DebugReply reply;
        // A copy, because the call may change it; the caller learns from it where the page really
        // starts.
        int32_t start = c.start;
        EXPECT_EQ(Debug_WritePageHeader(&reply, c.size, &start), int32_t(c.n)) << c.size << " from " << c.start;
        EXPECT_EQ(start, c.startAfter);
        // The reply carries the full size before the page's count, and that count is also the
        // return value.
        EXPECT_EQ(reply.Bytes(), Expected().U32(uint32_t(c.size)).U32(c.n).bytes);
    }
}

}  // namespace
