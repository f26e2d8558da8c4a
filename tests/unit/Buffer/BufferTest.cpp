// The buffer objects: typed values, growth, alignment, wrapping, the kinds' own rules and the
// range operations, with expected bytes worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Files/Buffer/Buffer.h"
#include "Platform/MemoryManager.h"

namespace {

ScriptValue Num(double number) {
    ScriptValue value{};
    ScriptValue_SetReal(value, number);
    return value;
}

ScriptValue Text(const char* text) {
    ScriptValue value{};
    ScriptValue_SetString(value, const_cast<char*>(text));
    return value;
}

// Copies the whole size, not just the written part, so bytes that were left alone are compared
// too.
std::vector<uint8_t> Bytes(const IBuffer& buffer) {
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

// Returns the value that was read and hands the result code out separately, because some failures
// show in one and some in the other. The value must be a real even when the read fails.
double ReadReal(IBuffer& buffer, int32_t type, int32_t* code = nullptr) {
    ScriptValue value{};
    int32_t result = buffer.Read(type, value);
    if (code) *code = result;
    EXPECT_EQ(value.Kind(), VALUE_REAL);
    return value.real;
}

}  // namespace

TEST(Buffer, FixedRefusesWhatDoesNotFit) {
    Buffer_Standard buffer(4, BUFFER_FIXED, 1);
    EXPECT_EQ(buffer.Write(BUFFER_U32, Num(0xDEADBEEF)), 0);
    // -2 means no room; the bytes written before stay as they were.
    EXPECT_EQ(buffer.Write(BUFFER_U32, Num(1)), -2);
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0xEF, 0xBE, 0xAD, 0xDE}));
    // Types 4 and 9 behave as fixed.
    for (int32_t type : {4, 9}) {
        Buffer_Standard other(2, type, 1);
        EXPECT_EQ(other.Write(BUFFER_U16, Num(7)), 0);
        EXPECT_EQ(other.Write(BUFFER_U8, Num(7)), -2) << type;
    }
}

TEST(Buffer, GrowDoublesUntilTheValueFits) {
    Buffer_Standard buffer(1, BUFFER_GROW, 1);
    ASSERT_EQ(buffer.Write(BUFFER_U8, Num(1)), 0);
    // The writes need 3, 5, 7 and 9 bytes. Size 1 doubles by way of 2 to 4, then to 8, which also
    // holds 7, then to 16.
    const int32_t sizes[] = {4, 8, 8, 16};
    for (int32_t expected : sizes) {
        ASSERT_EQ(buffer.Write(BUFFER_U16, Num(0x0102)), 0);
        EXPECT_EQ(buffer.Size(), expected);
    }
    EXPECT_EQ(buffer.UsedSize(), 9);
    // From size 0 the size starts at what the value needs.
    Buffer_Standard empty;
    // Doubling zero would not get anywhere, hence the separate start.
    EXPECT_EQ(empty.Write(BUFFER_F64, Num(2.5)), 0);
    EXPECT_EQ(empty.Size(), 8);
    empty.Resize(-5);
    EXPECT_EQ(empty.Size(), 0);
    EXPECT_EQ(empty.Write(BUFFER_TEXT, Text("abc")), 0);
    // Three letters and the NUL. The size would be larger if the position had survived the resize
    // to 0.
    EXPECT_EQ(empty.Size(), 4);
}

TEST(Buffer, AlignmentSkipsToTheNextMultiple) {
    Buffer_Standard buffer(16, BUFFER_FIXED, 3);  // rounded up to 4
    EXPECT_EQ(buffer.Alignment(), 4);
    buffer.Write(BUFFER_U8, Num(0xAA));
    buffer.Write(BUFFER_U32, Num(0x11223344));
    // The byte leaves the position at 1; the next multiple of 4 is 4, and four bytes end at 8. The
    // skipped bytes are zero.
    EXPECT_EQ(buffer.Position(), 8);
    std::vector<uint8_t> bytes = Bytes(buffer);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<uint8_t>{0xAA, 0, 0, 0, 0x44, 0x33, 0x22, 0x11}));
    // The storage address is aligned as well, not just the offsets inside it.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.Data()) % 4, 0u);
    // The alignment is held within 1 to 1024.
    EXPECT_EQ(Buffer_Standard(4, 0, 5000).Alignment(), 1024);
    EXPECT_EQ(Buffer_Standard(4, 0, -3).Alignment(), 1);
}

TEST(Buffer, WrapKeepsAligningTheContinuousStream) {
    // Size 6 is not a multiple of 4, so after a turn the position alone no longer tells what is
    // aligned. The alignment base carries the stream's remainder over the wrap.
    Buffer_Standard buffer(6, BUFFER_WRAP, 4);
    buffer.Write(BUFFER_U32, Num(0x01010101));  // 0..3
    buffer.Write(BUFFER_U16, Num(0x0202));      // 4..5, then wraps: base 6 mod 4 = 2
    EXPECT_EQ(buffer.Position(), 0);
    EXPECT_EQ(buffer.AlignmentBase(), 2);
    buffer.Write(BUFFER_U8, Num(0x03));  // stream offset 6 is not aligned: goes to 8, position 2
    EXPECT_EQ(buffer.Position(), 3);
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0x01, 0x01, 0x03, 0x01, 0x02, 0x02}));
    // A value straddles the end.
    buffer.Seek(0, 4);
    buffer.Write(BUFFER_U32, Num(0xA1A2A3A4));
    // The low bytes A4 A3 land at 4 and 5, the high ones A2 A1 at 0 and 1. That the value starts
    // at 4 shows that the absolute seek cleared the alignment base of 2.
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0xA2, 0xA1, 0x03, 0x01, 0xA4, 0xA3}));
    buffer.Seek(0, 4);
    EXPECT_EQ(ReadReal(buffer, BUFFER_U32), double(0xA1A2A3A4));
    EXPECT_EQ(buffer.Position(), 2);
}

TEST(Buffer, TypedValuesRoundTrip) {
    struct Case {
        int32_t type;
        // The two differ where the type cannot hold the number: the fraction is cut off and small
        // integers keep their low bits, so 300.7 becomes 300 and reads as 300 - 256 = 44, and
        // 70000 - 65536 = 4464.
        double written, read;
        int32_t width;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Numbers too large for the conversion saturate first, so 1e300 as a byte is the low byte of a
    // largest integer, 255. NaN becomes 0. A bool is true above one half, so 0.5 itself is false.
    const Case cases[] = {
        {BUFFER_U8, 300.7, 44, 1},        {BUFFER_S8, -1.9, -1, 1},
        {BUFFER_U16, 70000, 4464, 2},     {BUFFER_S16, -32769, 32767, 2},
        {BUFFER_U32, 4294967295.0, 4294967295.0, 4}, {BUFFER_U32, -1, 4294967295.0, 4},
        {BUFFER_S32, 1e12, 2147483647, 4}, {BUFFER_S32, nan, 0, 4},
        {BUFFER_F32, 0.1, double(0.1f), 4}, {BUFFER_F64, 0.1, 0.1, 8},
        {BUFFER_BOOL, 0.6, 1, 1},         {BUFFER_BOOL, 0.5, 0, 1},
        {BUFFER_U64, -123.25, -123.25, 8}, {BUFFER_U8, 1e300, 255, 1},
    };
    for (const Case& c : cases) {
        Buffer_Standard buffer(8, BUFFER_FIXED, 1);
        ASSERT_EQ(buffer.Write(c.type, Num(c.written)), 0) << c.type;
        EXPECT_EQ(buffer.Position(), c.width);
        buffer.Seek(0, 0);
        EXPECT_EQ(ReadReal(buffer, c.type), c.read) << c.type << " " << c.written;
    }
    // u64 stores the double's own bits.
    Buffer_Standard buffer(8, BUFFER_FIXED, 1);
    buffer.Write(BUFFER_U64, Num(1.0));
    // The bits of 1.0 are 0x3FF0000000000000, stored lowest byte first.
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    // A bool byte reads as it stands.
    buffer.Poke(0, BUFFER_U8, Num(7));
    ScriptValue value{};
    buffer.Peek(0, BUFFER_BOOL, value);
    // It is not reduced to 0 or 1.
    EXPECT_EQ(value.real, 7);
}

TEST(Buffer, BadTypesAndTheEnd) {
    Buffer_Standard buffer(4, BUFFER_FIXED, 1);
    // -1 refuses the type: f16 cannot be written, 13 is no known type, and a text type needs a
    // text value.
    EXPECT_EQ(buffer.Write(BUFFER_F16, Num(1)), -1);
    EXPECT_EQ(buffer.Write(13, Num(1)), -1);
    EXPECT_EQ(buffer.Write(BUFFER_TEXT, Num(1)), -1);
    int32_t code;
    EXPECT_EQ(ReadReal(buffer, BUFFER_F16, &code), 0);  // f16 consumes its width
    EXPECT_EQ(code, -1);
    EXPECT_EQ(buffer.Position(), 2);
    // Two bytes are left and four are needed. The code stays 0 and the failure shows as the value
    // -3, so a caller that tests just the code misses it.
    EXPECT_EQ(ReadReal(buffer, BUFFER_U32, &code), -3);
    EXPECT_EQ(code, 0);
    buffer.Seek(0, 4);
    EXPECT_EQ(ReadReal(buffer, BUFFER_U8, &code), -3);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Buffer_SizeOf(BUFFER_F16), 2);
    EXPECT_EQ(Buffer_SizeOf(0), 0);
    EXPECT_EQ(Buffer_SizeOf(13), 0);
}

TEST(Buffer, TextsAndTheNullText) {
    Buffer_Standard buffer(1, BUFFER_GROW, 1);
    // Null is stored as the two bytes 4 and 0, which keeps it apart from the empty text, a single
    // NUL, when read back.
    EXPECT_EQ(buffer.WriteString(nullptr), 0);
    EXPECT_EQ(buffer.WriteString(""), 0);
    EXPECT_EQ(buffer.WriteString("héllo"), 0);
    // The accented letter takes two bytes in UTF-8, so the last text needs 6 and its NUL.
    EXPECT_EQ(buffer.Position(), 2 + 1 + 7);
    EXPECT_EQ(buffer.Data()[0], 0x04);
    EXPECT_EQ(buffer.Data()[1], 0x00);
    buffer.Seek(0, 0);
    EXPECT_EQ(buffer.ReadString(), nullptr);
    char* empty = buffer.ReadString();
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    char* text = buffer.ReadString();
    EXPECT_STREQ(text, "héllo");
    // The texts that ReadString returns belong to the caller.
    MemoryManager::Free(empty);
    MemoryManager::Free(text);
    buffer.Seek(2, 0);
    EXPECT_EQ(buffer.ReadString(), nullptr);  // past the end
    // No NUL before the end: read as past the end, never beyond the data.
    Buffer_Standard unterminated(3, BUFFER_FIXED, 1);
    // A size of -1 fills to the end, so no NUL is left anywhere.
    unterminated.Fill(0, -1, BUFFER_U8, Num('x'));
    ScriptValue value{};
    unterminated.Read(BUFFER_TEXT, value);
    EXPECT_EQ(value.Kind(), VALUE_REAL);
    EXPECT_EQ(value.real, -3);
}

TEST(Buffer, Seek) {
    Buffer_Standard buffer(10, BUFFER_FIXED, 1);
    EXPECT_EQ(buffer.Seek(0, -5), 0);
    EXPECT_EQ(buffer.Seek(0, 20), 20);  // no upper clamp
    // Origin 0 counts from the start, 1 from the current position and 2 back from the end. The
    // result is the new position, held at 0 from below.
    EXPECT_EQ(buffer.Seek(1, -100), 0);
    EXPECT_EQ(buffer.Seek(2, 0), 10);
    // Measured backwards: 10 - 3.
    EXPECT_EQ(buffer.Seek(2, 3), 7);
    EXPECT_EQ(buffer.Seek(2, 50), 0);
    EXPECT_EQ(buffer.Seek(7, 3), 0);
    buffer.Seek(0, INT32_MAX);
    // The sum does not fit an int32_t and is held at the largest one instead of turning negative.
    EXPECT_EQ(buffer.Seek(1, INT32_MAX), INT32_MAX);
    Buffer_Standard wrap(6, BUFFER_WRAP, 4);
    EXPECT_EQ(wrap.Seek(1, -1), 5);
    EXPECT_EQ(wrap.AlignmentBase(), 2);  // one turn back: (0 + 4 - 6 mod 4) mod 4
    // 5 + 14 = 19, and 19 modulo 6 is 1.
    EXPECT_EQ(wrap.Seek(1, 14), 1);
    // 1 - 2000000000 is -1999999999; its remainder is brought into 0 to 5, giving 5.
    EXPECT_EQ(wrap.Seek(1, -2000000000), 5);
    wrap.Seek(0, 5);
    EXPECT_EQ(wrap.Seek(1, INT32_MAX), (5 + int64_t(INT32_MAX)) % 6);  // past the largest int32, still inside
}

TEST(Buffer, PeekAndPokeStayInside) {
    Buffer_Standard buffer(4, BUFFER_FIXED, 1);
    // Poke and Peek take their own offset and leave the position alone, as checked further down. A
    // refused poke changes nothing, not even the bytes that would have fitted.
    buffer.Poke(2, BUFFER_U16, Num(0xBBAA));
    buffer.Poke(3, BUFFER_U16, Num(0xFFFF));   // does not fit
    buffer.Poke(-1, BUFFER_U8, Num(1));
    buffer.Poke(0, BUFFER_U64, Num(1));         // never poked
    buffer.Poke(0, BUFFER_F16, Num(1));
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0, 0, 0xAA, 0xBB}));
    buffer.Poke(0, BUFFER_TEXT, Text("hi"));
    // Four letters and the NUL need five bytes, and two are left.
    buffer.Poke(2, BUFFER_TEXT, Text("long"));  // does not fit
    buffer.Poke(0, BUFFER_TEXT, Num(5));        // a real is not a text
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{'h', 'i', 0, 0xBB}));
    ScriptValue value{};
    buffer.Peek(3, BUFFER_U16, value);
    // A peek that does not fit gives 0, unlike a read, which gives -3.
    EXPECT_EQ(value.real, 0);
    buffer.Peek(2, BUFFER_U16, value);
    EXPECT_EQ(value.real, 0xBB00);
    buffer.Peek(0, BUFFER_TEXT, value);
    EXPECT_EQ(value.real, 0);
    // Adding the width to this offset would overflow an int32_t, so the bounds check must not do
    // so.
    buffer.Peek(INT32_MAX, BUFFER_U8, value);
    EXPECT_EQ(value.real, 0);
    EXPECT_EQ(buffer.Position(), 0);
    // A wrap buffer pokes and peeks across its end, offsets taken modulo the size.
    Buffer_Standard wrap(4, BUFFER_WRAP, 1);
    wrap.Poke(7, BUFFER_U16, Num(0x2211));
    // Offset 7 is 3 modulo 4: the low byte goes to 3, the high byte to 0.
    EXPECT_EQ(Bytes(wrap), (std::vector<uint8_t>{0x22, 0, 0, 0x11}));
    wrap.Peek(3, BUFFER_U16, value);
    EXPECT_EQ(value.real, 0x2211);
}

TEST(Buffer, Fill) {
    Buffer_Standard buffer(10, BUFFER_FIXED, 4);
    buffer.Fill(0, -1, BUFFER_U8, Num(0xAB));  // aligned points get the value, the rest zero
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0xAB, 0, 0, 0, 0xAB, 0, 0, 0, 0xAB, 0}));
    buffer.Fill(1, 100, BUFFER_U32, Num(0x01020304));  // starts unaligned, clipped to the end
    // The first multiple of 4 from offset 1 is 4. The next, 8, has two bytes left for a value of
    // four, so both are zeroed, which clears the 0xAB that was there.
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0xAB, 0, 0, 0, 4, 3, 2, 1, 0, 0}));
    // These three calls change nothing: the offset is at the end, the offset is negative, and u64
    // is not a type that can be filled.
    buffer.Fill(10, 5, BUFFER_U8, Num(9));
    buffer.Fill(-1, 5, BUFFER_U8, Num(9));
    buffer.Fill(0, 4, BUFFER_U64, Num(9));
    EXPECT_EQ(buffer.Data()[0], 0xAB);
    EXPECT_EQ(buffer.Position(), 0);
    // A wrap buffer fills across its end, a huge span included.
    Buffer_Standard wrap(5, BUFFER_WRAP, 1);
    wrap.Fill(3, 4, BUFFER_U16, Num(0x0201));
    // Values go to 3 and 4, then to 5 and 6, which are 0 and 1. Byte 2 is outside the span and
    // stays zero.
    EXPECT_EQ(Bytes(wrap), (std::vector<uint8_t>{1, 2, 0, 1, 2}));
    wrap.Fill(-1, INT32_MAX, BUFFER_U16, Num(0x0807));
    // Offset -1 is 4; the span ends at unwrapped 2147483651. Values start at even points from 4:
    // the last at 2147483648 (bytes 3 and 4), the one before at 2147483646 (1 and 2); 2147483650
    // (byte 0) is zeroed as no value fits there.
    EXPECT_EQ(Bytes(wrap), (std::vector<uint8_t>{0, 7, 8, 7, 8}));
}

TEST(Buffer, ResizeKeepsTheFirstBytes) {
    Buffer_Standard buffer(4, BUFFER_FIXED, 8);
    buffer.Write(BUFFER_U32, Num(0x04030201));
    buffer.Resize(6);
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{1, 2, 3, 4, 0, 0}));
    EXPECT_EQ(buffer.Position(), 4);
    buffer.Resize(2);
    // The old position 4 lies outside the two remaining bytes, so it goes back to the start, while
    // the used size is cut to the new size.
    EXPECT_EQ(buffer.Position(), 0);
    EXPECT_EQ(buffer.UsedSize(), 2);
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{1, 2}));
    // Resizing must keep the storage aligned, even if the block has moved.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.Data()) % 8, 0u);
}

TEST(Buffer, CopyAcrossWrapEnds) {
    Buffer_Standard source(4, BUFFER_WRAP, 1);
    for (int i = 0; i < 4; ++i) source.Write(BUFFER_U8, Num(i + 1));
    Buffer_Standard wrapTarget(5, BUFFER_WRAP, 1);
    source.Copy(2, 4, &wrapTarget, 3);  // source 3 4 1 2 into 3, 4, 0, 1
    EXPECT_EQ(Bytes(wrapTarget), (std::vector<uint8_t>{1, 2, 0, 3, 4}));
    Buffer_Standard fixed(3, BUFFER_FIXED, 1);
    source.Copy(3, 10, &fixed, 1);  // clipped at the destination's end
    // From source offset 3 the stream is 4, 1, 2 and so on; two bytes fit from position 1.
    EXPECT_EQ(Bytes(fixed), (std::vector<uint8_t>{0, 4, 1}));
    Buffer_Standard grow(1, BUFFER_GROW, 1);
    source.Copy(-7, -1, &grow, 2);  // source offset -7 is 1 modulo 4
    // A size of -1 copies one whole turn of four bytes. The destination grows to 6, and the gap
    // before offset 2 is zero.
    EXPECT_EQ(Bytes(grow), (std::vector<uint8_t>{0, 0, 2, 3, 4, 1}));
    // A huge count into a wrap destination keeps only the last turn.
    Buffer_Standard target(3, BUFFER_WRAP, 1);
    source.Copy(0, 1000000001, &target, 0);
    // Byte k of the stream is source[k mod 4]; the last write to target[j] is the last k with
    // k mod 3 = j: k = 999999998 (j 2), 999999999 (j 0), 1000000000 (j 1).
    EXPECT_EQ(Bytes(target), (std::vector<uint8_t>{4, 1, 3}));
    // A fixed source clamps its offset into the data.
    Buffer_Standard flat(4, BUFFER_FIXED, 1);
    flat.Poke(3, BUFFER_U8, Num(9));
    Buffer_Standard into(2, BUFFER_FIXED, 1);
    flat.Copy(100, 2, &into, -4);
    // Offset 100 is held at 3, the last byte, so one byte is copied, and the negative destination
    // offset counts as 0.
    EXPECT_EQ(Bytes(into), (std::vector<uint8_t>{9, 0}));
    Buffer_Standard none(0, BUFFER_FIXED, 1);
    // An empty destination is no error, while a null source is.
    EXPECT_EQ(none.CopyFromMemory(flat.Data(), 4, 0, 4, 0, false, false, false), 0);
    EXPECT_EQ(none.CopyFromMemory(nullptr, 4, 0, 4, 0, true, false, false), -1);
}

TEST(Buffer, RawBytes) {
    Buffer_Standard grow(2, BUFFER_GROW, 4);
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(grow.WriteBytes(bytes, 1, 5), 5);
    // Raw bytes grow the buffer to exactly what they need; doubling from 2 would have given 8.
    EXPECT_EQ(grow.Size(), 5);
    Buffer_Standard wrap(3, BUFFER_WRAP, 1);
    wrap.Seek(0, 2);
    EXPECT_EQ(wrap.WriteBytes(bytes, 1, 4), 4);
    // Byte 1 goes to index 2, then 2 and 3 to 0 and 1, and 4 overwrites the 1.
    EXPECT_EQ(Bytes(wrap), (std::vector<uint8_t>{2, 3, 4}));
    EXPECT_EQ(wrap.Position(), 0);
    uint8_t out[6] = {};
    wrap.Seek(0, 1);
    // Two items of two bytes: the result counts bytes, not items.
    EXPECT_EQ(wrap.ReadBytes(out, 2, 2), 4);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{3, 4, 2, 3}));
    Buffer_Standard fixed(3, BUFFER_FIXED, 1);
    fixed.Seek(0, 1);
    // Raw writes store what fits and report it, where a typed value is refused as a whole.
    EXPECT_EQ(fixed.WriteBytes(bytes, 1, 5), 2);
    EXPECT_EQ(fixed.WriteBytes(bytes, 1, 5), 0);
    EXPECT_EQ(fixed.WriteBytes(nullptr, 1, 5), 0);
    fixed.Seek(0, 0);
    EXPECT_EQ(fixed.ReadBytes(out, 1, 6), 3);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{0, 1, 2}));
}

TEST(Buffer, FastTakesBytesOnly) {
    Buffer_Fast buffer(2, BUFFER_FAST, 1);
    // -4 refuses a type other than u8, for reading as well as writing.
    EXPECT_EQ(buffer.Write(BUFFER_U16, Num(1)), -4);
    // 258 keeps its low byte, 2.
    EXPECT_EQ(buffer.Write(BUFFER_U8, Num(258)), 0);
    EXPECT_EQ(buffer.Write(BUFFER_U8, Num(3)), 0);
    EXPECT_EQ(buffer.Write(BUFFER_U8, Num(4)), -2);
    buffer.Seek(0, 0);
    int32_t code;
    EXPECT_EQ(ReadReal(buffer, BUFFER_U8, &code), 2);
    EXPECT_EQ(ReadReal(buffer, BUFFER_U8, &code), 3);
    // Past the end the value is 0 and the code is -2, whereas the standard buffer reports -3 in
    // the value and 0 as the code.
    EXPECT_EQ(ReadReal(buffer, BUFFER_U8, &code), 0);
    EXPECT_EQ(code, -2);
    EXPECT_EQ(ReadReal(buffer, BUFFER_S8, &code), 0);
    EXPECT_EQ(code, -4);
    buffer.Poke(1, BUFFER_U8, Num(9));
    // Offset 2 is just past the end, so this is ignored.
    buffer.Poke(2, BUFFER_U8, Num(9));
    ScriptValue value{};
    buffer.Peek(1, BUFFER_U8, value);
    EXPECT_EQ(value.real, 9);
    buffer.Peek(0, BUFFER_U16, value);
    EXPECT_EQ(value.real, 0);
}

TEST(Buffer, NetworkByteOrder) {
    Buffer_Network buffer(1, BUFFER_NETWORK, 1);
    buffer.Write(BUFFER_U16, Num(0x0102));
    buffer.Write(BUFFER_S32, Num(-2));
    buffer.Write(BUFFER_F64, Num(1.0));
    buffer.Write(BUFFER_U64, Num(0x0000000500000006));
    // Values are stored highest byte first, but the 8-byte ones as two 4-byte halves with the low
    // half in front: 1.0 is 0x3FF00000 and 0, written as 0 and then 3F F0 00 00. Unlike in the
    // standard buffer, u64 holds the integer value here, not the double's bits.
    const std::vector<uint8_t> expected = {0x01, 0x02, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 0, 0x3F, 0xF0, 0, 0,
                                           0, 0, 0, 6, 0, 0, 0, 5};
    EXPECT_EQ(std::vector<uint8_t>(buffer.Data(), buffer.Data() + 22), expected);
    EXPECT_GT(buffer.Size(), 22);  // values end before the end
    buffer.Seek(0, 0);
    EXPECT_EQ(ReadReal(buffer, BUFFER_U16), 0x0102);
    EXPECT_EQ(ReadReal(buffer, BUFFER_S32), -2);
    EXPECT_EQ(ReadReal(buffer, BUFFER_F64), 1.0);
    EXPECT_EQ(ReadReal(buffer, BUFFER_U64), double(0x0000000500000006));
    ScriptValue value{};
    buffer.Peek(2, BUFFER_S32, value);
    EXPECT_EQ(value.real, -2);
    buffer.Poke(0, BUFFER_U16, Num(0xA0B0));
    EXPECT_EQ(buffer.Data()[0], 0xA0);
    buffer.Seek(0, buffer.Size());
    int32_t code;
    // A read that starts at the end gives 0 with the code -2; one that starts inside but runs over
    // the end gives -3.
    EXPECT_EQ(ReadReal(buffer, BUFFER_U8, &code), 0);
    EXPECT_EQ(code, -2);
    buffer.Seek(0, buffer.Size() - 1);
    EXPECT_EQ(ReadReal(buffer, BUFFER_U32, &code), -3);
    // The failed read still moves on by its four bytes, from Size() - 1 to Size() + 3.
    EXPECT_EQ(buffer.Position(), buffer.Size() + 3);
}

// Runs the range operations over 147 combinations of kind, offset and size around the limits of a
// 4-byte buffer and of int32_t. The results are mostly not compared: the point is that each call
// returns without touching memory outside the buffers, which a crash or a memory checker would
// show.
TEST(Buffer, HostileOffsetsAndSizes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int32_t offsets[] = {INT32_MIN, -1, 0, 3, 4, 5, INT32_MAX};
    const int32_t sizes[] = {INT32_MIN, -1, 0, 1, 4, 5, INT32_MAX};
    for (int32_t type : {BUFFER_FIXED, BUFFER_GROW, BUFFER_WRAP}) {
        for (int32_t offset : offsets) {
            for (int32_t size : sizes) {
                // New buffers for each combination, so that growth or a moved position does not
                // carry over to the next.
                Buffer_Standard buffer(4, type, 2);
                Buffer_Standard other(4, type, 1);
                buffer.Fill(offset, size, BUFFER_U16, Num(nan));
                buffer.Poke(offset, BUFFER_F64, Num(-nan));
                ScriptValue value{};
                buffer.Peek(offset, BUFFER_F64, value);
                buffer.Copy(offset, size, &other, offset);
                other.CopyFromMemory(buffer.Data(), buffer.Size(), offset, size, offset, false, type == BUFFER_WRAP,
                                     type == BUFFER_WRAP);
                ScriptValue digest{};
                // The largest size is replaced by 9, which still runs past the end of the four
                // original bytes.
                buffer.Md5(digest, offset, size == INT32_MAX ? 9 : size);
                // The same value receives the next result, so the text it holds is released first.
                ScriptValue_Free(digest);
                buffer.Base64Encode(digest, offset, size);
                ScriptValue_Free(digest);
                buffer.Seek(1, offset);
                buffer.Seek(0, offset);
                // Both seeks came first so that this write starts from the extreme position. Its
                // result is ignored, since it depends on the kind and the offset.
                buffer.Write(BUFFER_U8, Num(1e300));
                buffer.Read(BUFFER_U32, value);
                buffer.Seek(2, offset);
                // Must hold whatever was refused, clipped or grown before.
                EXPECT_LE(buffer.UsedSize(), buffer.Size());
            }
        }
    }
}
