/*
 * Feeds hand-built byte buffers to the packet splitter and checks how it cuts off the next piece.
 * Header and Join build the input, and a table gives the expected step, payload position and
 * number of bytes used up. The same bytes can lead to different answers for a stream, where the
 * rest may still arrive, and for a datagram, where it cannot. A last test compares the header
 * writer with the independently built header.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Files/Networking/Networking_Packet.h"

namespace {

// Writes each word low byte first whatever the host's byte order, so 0xDEADC0DE becomes DE C0 AD
// DE.
std::vector<uint8_t> Header(uint32_t magic, uint32_t size, uint32_t length) {
    std::vector<uint8_t> bytes;
    for (uint32_t word : {magic, size, length})
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(word >> (8 * i)));
    return bytes;
}

std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// For a payload, offset and length mark it within the buffer, and consumed also counts the header:
// 12 + 5 = 17. Wait consumes nothing, so the same bytes can be offered again once more have come.
struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool stream;
    PacketStep step;
    int32_t offset, length, consumed;
};

TEST(Packet, EachStepOfTheWalk) {
    const std::vector<uint8_t> five = {'h', 'e', 'l', 'l', 'o'};
    const std::vector<uint8_t> framed = Join(Header(0xDEADC0DE, 12, 5), five);
    // The announced length may be at most 0x4000000. One more is garbage, and then only the 12
    // header bytes are dropped, whereas a cut datagram is dropped whole.
    const Case cases[] = {
        {"a whole frame", framed, true, PacketStep::Payload, 12, 5, 17},
        {"a frame with more behind it", Join(framed, five), true, PacketStep::Payload, 12, 5, 17},
        {"bytes without a header", five, true, PacketStep::Payload, 0, 5, 5},
        {"a wrong header size word", Join(Header(0xDEADC0DE, 13, 5), five), true, PacketStep::Payload, 0, 17, 17},
        {"a stream frame cut short", {framed.begin(), framed.end() - 1}, true, PacketStep::Wait, 0, 0, 0},
        {"a stream header begun", {0xDE, 0xC0, 0xAD}, true, PacketStep::Wait, 0, 0, 0},
        {"a stream header without its length", {framed.begin(), framed.begin() + 10}, true, PacketStep::Wait, 0, 0, 0},
        {"a datagram cut short", {framed.begin(), framed.end() - 1}, false, PacketStep::Garbage, 0, 0, 16},
        {"a datagram of the header's first bytes", {0xDE, 0xC0, 0xAD}, false, PacketStep::Payload, 0, 3, 3},
        {"an empty payload", Header(0xDEADC0DE, 12, 0), true, PacketStep::Payload, 12, 0, 12},
        {"the largest payload announced", Header(0xDEADC0DE, 12, 0x4000000), true, PacketStep::Wait, 0, 0, 0},
        {"one byte more announced", Header(0xDEADC0DE, 12, 0x4000001), true, PacketStep::Garbage, 0, 0, 12},
        {"a length past the 32-bit range", Header(0xDEADC0DE, 12, 0xFFFFFFFF), false, PacketStep::Garbage, 0, 0, 12},
    };
    for (const Case& c : cases) {
        PacketCut cut = Packet_Next(c.bytes.data(), int32_t(c.bytes.size()), c.stream);
        EXPECT_EQ(cut.step, c.step) << c.what;
        EXPECT_EQ(cut.offset, c.offset) << c.what;
        EXPECT_EQ(cut.length, c.length) << c.what;
        EXPECT_EQ(cut.consumed, c.consumed) << c.what;
    }
}

TEST(Packet, TheHeaderIsThreeLittleEndianWords) {
    uint8_t header[12];
    Packet_WriteHeader(header, 0x01020304);
    const std::vector<uint8_t> expected = Header(0xDEADC0DE, 12, 0x01020304);
    EXPECT_EQ(std::vector<uint8_t>(header, header + 12), expected);
    EXPECT_EQ(header[0], 0xDE);
    // The low byte of the length comes first. The magic could not show this at header[0], as it
    // begins and ends with DE.
    EXPECT_EQ(header[8], 0x04);
}

}  // namespace
