#pragma once
// Splitting received bytes into payloads. At each place a packet header starts a framed payload;
// anything else is one payload of all the bytes that remain. A stream keeps a packet cut by the
// end of what arrived (and a header begun) for the next read; a datagram is whole or dropped.
#include <cstdint>

enum class PacketStep : uint8_t {
    Payload,  // bytes[offset, offset + length) is one payload (length 0: nothing to deliver)
    Wait,     // the rest of a packet has not arrived yet
    Garbage,  // not ours: a header announcing too much, or a datagram shorter than its header says
};

struct PacketCut {
    PacketStep step;
    int32_t offset;
    int32_t length;
    int32_t consumed;  // bytes this step uses up
};

// The first step over count (at least 1) received bytes.
PacketCut Packet_Next(const uint8_t* bytes, int32_t count, bool stream);

// Writes the 12-byte header for a payload of length bytes.
void Packet_WriteHeader(uint8_t* header, uint32_t length);
