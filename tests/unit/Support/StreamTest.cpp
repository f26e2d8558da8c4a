/*
 * Exercises a growable byte stream: typed values, strings, hex text, copies and borrowed views,
 * compressed blocks and the reordering of bytes. Reads and writes share one position that moves
 * along with them, so the tests rewind with SetPosition before reading back what they wrote.
 * Decompression is checked both on the stream's own output and on zlib fixtures, whose expected
 * content is rebuilt in code.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

#include "Files/Support/Support_Stream.h"
#include "Platform/MemoryManager.h"

namespace {

// ToHexString hands over allocated text, which is freed here; an empty stream gives null, shown as
// "(null)".
std::string Hex(const CStream& stream) {
    char* text;
    stream.ToHexString(&text);
    std::string result = text ? text : "(null)";
    MemoryManager::Free(text);
    return result;
}

// A file that cannot be opened gives an empty vector, so callers must check for that before using
// the bytes.
std::vector<uint8_t> ReadFixture(const char* name) {
    std::ifstream in(std::string(ZORVEX_TEST_DATA) + "/Support/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Must match the content packed in the fixtures byte for byte. The 256 byte values at the end
// include zero, so comparisons go by length and not by terminator.
std::string PythonPayload() {
    std::string payload;
    for (int i = 0; i < 2000; ++i) payload += "Zorvex line " + std::to_string(i) + "\n";
    for (int i = 0; i < 256; ++i) payload += static_cast<char>(i);
    return payload;
}

// A stream holding one compressed block: length, the zlib bytes, then padding zeros.
std::unique_ptr<CStream> BlockOf(const std::vector<uint8_t>& zlibBytes, int padding) {
    auto stream = std::make_unique<CStream>(0);
    // The stored length covers the padding too, so a reader that trusts it must accept zeros after
    // the end of the zlib data.
    stream->WriteInteger(static_cast<int32_t>(zlibBytes.size()) + padding);
    stream->WriteBuffer(zlibBytes.data(), static_cast<int64_t>(zlibBytes.size()));
    std::vector<uint8_t> zeros(static_cast<size_t>(padding));
    stream->WriteBuffer(zeros.data(), padding);
    stream->SetPosition(0);
    return stream;
}

}  // namespace

TEST(Stream, IntegerWriteGrowsAnEmptyStreamAndShowsAsHex) {
    CStream stream(0);
    stream.WriteInteger(1);
    EXPECT_EQ(stream.GetSize(), 4);
    EXPECT_EQ(stream.GetPosition(), 4);
    EXPECT_EQ(Hex(stream), "01000000");
    CStream empty(0);
    EXPECT_EQ(Hex(empty), "(null)");
}

TEST(Stream, ValuesRoundTripLittleEndian) {
    CStream stream(0);
    stream.WriteInteger(-2);
    stream.WriteReal(0.1);
    stream.WriteBoolean(true);
    stream.WriteString("héllo");
    stream.WriteString(nullptr);
    // -2 is 0xFFFFFFFE, and the lowest byte comes first.
    EXPECT_EQ(Hex(stream).substr(0, 8), "FEFFFFFF");
    stream.SetPosition(0);
    EXPECT_EQ(stream.ReadInteger(), -2);
    EXPECT_EQ(stream.ReadReal(), 0.1);
    EXPECT_TRUE(stream.ReadBoolean());
    char* text = stream.ReadStringNew();
    EXPECT_STREQ(text, "héllo");
    MemoryManager::Free(text);
    EXPECT_EQ(stream.ReadStringNew(), nullptr);  // the null text was written as four zero bytes
    // Integer 4, real 8, boolean 4, string length 4, then 6 bytes of text because é takes two in
    // UTF-8, and 4 for the null string: 30 in all. No terminator is stored.
    EXPECT_EQ(stream.GetPosition(), 4 + 8 + 4 + 4 + 6 + 4);
}

TEST(Stream, ReadsAtOrPastTheEndGiveZeroAndCutValuesMoveToTheEnd) {
    CStream empty(0);
    EXPECT_EQ(empty.ReadInteger(), 0);
    EXPECT_EQ(empty.GetPosition(), 0);
    EXPECT_EQ(empty.ReadReal(), 0.0);
    EXPECT_FALSE(empty.ReadBoolean());

    CStream cut(0);
    cut.WriteInteger(0x01020304);
    cut.SetPosition(1);
    EXPECT_EQ(cut.ReadInteger(), 0);  // three bytes left: not a whole integer
    EXPECT_EQ(cut.GetPosition(), 4);

    uint8_t byte;
    cut.Seek(-10, 1);
    EXPECT_EQ(cut.ReadBuffer(&byte, 1), 0);  // a negative position reads nothing
    EXPECT_EQ(cut.WriteBuffer(&byte, 1), 0);
}

TEST(Stream, LengthsFromTheDataAreCheckedAgainstWhatRemains) {
    // Seven bytes hold exactly the length and "abc". A stream that had to grow could end in spare
    // zeros, and the 3 bytes expected below would no longer be certain.
    CStream stream(7);
    stream.WriteInteger(0x7FFFFFF0);  // a string length far beyond the data
    stream.WriteBuffer("abc", 3);
    stream.SetPosition(0);
    // Starts as a non-null junk pointer to prove that a refused read sets it to null.
    char* text = reinterpret_cast<char*>(1);
    EXPECT_EQ(stream.ReadString(&text), 0);
    EXPECT_EQ(text, nullptr);

    stream.SetPosition(0);
    CStream* nested = stream.ReadStream();  // takes only what is there
    EXPECT_EQ(nested->GetSize(), 3);
    CStream_Delete(nested);

    CStream negative(0);
    negative.WriteInteger(-5);
    negative.SetPosition(0);
    EXPECT_EQ(negative.ReadStringNew(), nullptr);
}

TEST(Stream, HexTextDecodesValidPairsAndIgnoresAnOddLastCharacter) {
    CStream stream(0);
    stream.FromHexString("0a1B");
    ASSERT_EQ(stream.GetSize(), 2);
    EXPECT_EQ(stream.GetPosition(), 0);
    EXPECT_EQ(stream.GetData()[0], 0x0A);
    EXPECT_EQ(stream.GetData()[1], 0x1B);

    // Decoding replaces the earlier content, so the size drops from 2 to 1; the 7 has no partner
    // and adds nothing.
    stream.FromHexString("FF7");
    EXPECT_EQ(stream.GetSize(), 1);
    EXPECT_EQ(stream.GetData()[0], 0xFF);
}

TEST(Stream, CopyFromCopiesBorrowsAndTakesTheWholeBlockForCountZero) {
    CStream source(0);
    source.WriteBuffer("abcdef", 6);
    source.SetPosition(2);

    CStream copy(0);
    // From position 2 of 6 only 4 bytes remain, so the request for 100 is cut to 4.
    EXPECT_EQ(copy.CopyFromCount(&source, 100), 4);  // only what remains
    EXPECT_EQ(source.GetPosition(), 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(copy.GetData()), 4), "cdef");

    source.SetPosition(1);
    CStream view(0);
    // With true the view points into the source's own block, so the source must outlive it for as
    // long as it borrows.
    EXPECT_EQ(view.CopyFrom(&source, 3, true), 3);
    EXPECT_EQ(view.GetData(), source.GetData() + 1);
    EXPECT_EQ(source.GetPosition(), 4);
    // Position 3 is the end of the view, so the next write has to grow it. Written in place, the
    // "!" would replace the source's "e" at index 4.
    view.SetPosition(3);
    view.WriteBuffer("!", 1);  // growing a view copies it first; the source is untouched
    EXPECT_EQ(std::string(reinterpret_cast<char*>(source.GetData()), 6), "abcdef");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(view.GetData()), 4), "bcd!");

    CStream whole(0);
    // A count of zero ignores this position: the copy covers the whole block and leaves the source
    // at its end.
    source.SetPosition(3);
    EXPECT_EQ(whole.CopyFrom(&source, 0, false), source.GetSize());
    EXPECT_EQ(source.GetPosition(), source.GetSize());
}

TEST(Stream, CompressedBlockRoundTrips) {
    CStream source(0);
    std::string payload = PythonPayload();
    source.WriteBuffer(payload.data(), static_cast<int64_t>(payload.size()));
    // An odd position shows that packing starts from the beginning of the block regardless and
    // puts the position back afterwards.
    source.SetPosition(7);

    CStream packed(0);
    packed.WriteCompressed(&source);
    EXPECT_EQ(source.GetPosition(), 7);
    packed.SetPosition(0);
    CStream* out = packed.ZDecompressStream();
    ASSERT_NE(out, nullptr);
    // The source's whole block is packed, including the zeros of its growth.
    ASSERT_EQ(out->GetSize() >= static_cast<int64_t>(payload.size()), true);
    EXPECT_TRUE(std::string(reinterpret_cast<char*>(out->GetData()), payload.size()) == payload);
    EXPECT_EQ(out->GetPosition(), 0);
    CStream_Delete(out);
}

TEST(Stream, InflatesPythonZlibAndRejectsBrokenStreams) {
    for (const char* name : {"python_zlib.z", "python_zlib_level9.z"}) {
        std::vector<uint8_t> bytes = ReadFixture(name);
        ASSERT_FALSE(bytes.empty()) << name;
        auto block = BlockOf(bytes, 3);
        CStream* out = block->ZDecompressStream();
        ASSERT_NE(out, nullptr) << name;
        std::string payload = PythonPayload();
        ASSERT_GE(out->GetSize(), static_cast<int64_t>(payload.size()));  // the size is the grown capacity
        EXPECT_TRUE(std::string(reinterpret_cast<char*>(out->GetData()), payload.size()) == payload);
        // The whole block is consumed, padding included, so whatever follows it in a stream can be
        // read next.
        EXPECT_EQ(block->GetPosition(), 4 + static_cast<int64_t>(bytes.size()) + 3);
        CStream_Delete(out);

        std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
        EXPECT_EQ(BlockOf(truncated, 0)->ZDecompressStream(), nullptr) << name;

        std::vector<uint8_t> corrupt = bytes;
        // Damaged bytes may still inflate to something; zlib's checksum at the end of the data
        // then exposes the change.
        corrupt[corrupt.size() / 2] ^= 0xFF;
        corrupt[corrupt.size() / 2 + 1] ^= 0x5A;
        EXPECT_EQ(BlockOf(corrupt, 0)->ZDecompressStream(), nullptr) << name;
    }
    CStream lying(0);
    lying.WriteInteger(1000);  // claims more bytes than the stream holds
    lying.WriteBuffer("x", 1);
    lying.SetPosition(0);
    EXPECT_EQ(lying.ZDecompressStream(), nullptr);
}

TEST(Stream, UnscrambleIsAPermutationOverTheRangeOnly) {
    CStream stream(0);
    // Holds the values 0 to 255 once each at index 1 to 256, with a guard byte on either side to
    // reveal any write outside the range.
    uint8_t bytes[258];
    for (int i = 0; i < 256; ++i) bytes[i + 1] = static_cast<uint8_t>(i);
    bytes[0] = bytes[257] = 0xAA;
    stream.WriteBuffer(bytes, sizeof bytes);
    stream.Unscramble(123456, 1, 256);
    bool seen[256] = {};
    int moved = 0;
    // 256 bytes without a repeat must be all the values once each. Counting the moved ones rules
    // out a call that changes nothing.
    for (int i = 0; i < 256; ++i) {
        uint8_t value = stream.GetData()[i + 1];
        EXPECT_FALSE(seen[value]);
        seen[value] = true;
        moved += value != i;
    }
    EXPECT_GT(moved, 0);
    EXPECT_EQ(stream.GetData()[0], 0xAA);
    EXPECT_EQ(stream.GetData()[257], 0xAA);

    CStream again(0);
    again.WriteBuffer(bytes, sizeof bytes);
    again.Unscramble(123456, 1, 0);  // a count below 1 runs to the end
    // The open-ended run goes past index 256 as well, so only the 256 bytes both runs cover are
    // compared.
    EXPECT_EQ(std::memcmp(again.GetData() + 1, stream.GetData() + 1, 256), 0);
}
