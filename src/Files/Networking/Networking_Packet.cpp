/*
 * Cuts received bytes into payloads one step at a time and writes the matching header; the caller
 * advances by consumed and calls again for what remains.
 */
#include "Files/Networking/Networking_Packet.h"

#include <cstring>

#include "Files/Base/LittleEndian.h"
#include "Files/Networking/Networking_Protocol.h"

namespace {

// The first two header words as they travel.
constexpr uint8_t kHeaderStart[8] = {0xDE, 0xC0, 0xAD, 0xDE, 0x0C, 0x00, 0x00, 0x00};

}  // namespace

PacketCut Packet_Next(const uint8_t* bytes, int32_t count, bool stream) {
    const PacketCut whole{PacketStep::Payload, 0, count, count};
    if (count < int32_t(sizeof kHeaderStart)) {
        // Too short to tell: a stream waits if the bytes match the header so far, while a datagram
        // is delivered whole.
        bool begun = std::memcmp(bytes, kHeaderStart, size_t(count)) == 0;
        return stream && begun ? PacketCut{PacketStep::Wait, 0, 0, 0} : whole;
    }
    if (std::memcmp(bytes, kHeaderStart, sizeof kHeaderStart) != 0) return whole;
    const PacketCut missing{stream ? PacketStep::Wait : PacketStep::Garbage, 0, 0, stream ? 0 : count};
    if (count < int32_t(kPacketHeaderSize)) return missing;
    uint32_t length = ReadU32(bytes + 8);
    // Checked before completeness, so a stream never waits for an oversized payload.
    if (length > kPacketMaxPayload) return PacketCut{PacketStep::Garbage, 0, 0, count};
    if (int64_t(kPacketHeaderSize) + length > count) return missing;
    // With length 5 and 20 bytes received, the payload starts at 12 and 17 are consumed, leaving
    // 3.
    return PacketCut{PacketStep::Payload, int32_t(kPacketHeaderSize), int32_t(length),
                     int32_t(kPacketHeaderSize + length)};
}

void Packet_WriteHeader(uint8_t* header, uint32_t length) {
    WriteU32(header, kPacketMagic);
    WriteU32(header + 4, kPacketHeaderSize);
    WriteU32(header + 8, length);
}
