#pragma once
// The runner's own small protocol over TCP and UDP. A server greets each client it accepts with
// kGreeting (its NUL included), the client answers with kAnswerWords and one unused word, and the
// server confirms with kConfirmWords; a server at its client limit sends kRefusal and closes.
// Packets are {u32 kPacketMagic, u32 kPacketHeaderSize, u32 payload length} then the payload,
// every word little-endian. The test peers read the values below from this file: keep each on
// one line in this form.
#include <cstdint>

constexpr uint32_t kPacketMagic = 0xDEADC0DE;
constexpr uint32_t kPacketHeaderSize = 12;
// A header announcing more than this is not ours: the peer is cut off.
constexpr uint32_t kPacketMaxPayload = 0x4000000;

constexpr char kGreeting[] = "ZX:Zorvex-Connect";
constexpr uint32_t kAnswerWords[3] = {0x5A584E31, 0x0000C0DE, 0x00000001};
constexpr uint32_t kConfirmWords[3] = {0x5A584E32, 0x0000C0DE, 0x00000001};
constexpr char kRefusal[] = "ZX:BYE";

constexpr int32_t kGreetingSize = int32_t(sizeof kGreeting);
constexpr int32_t kAnswerSize = 16;
constexpr int32_t kConfirmSize = 12;
constexpr int32_t kRefusalSize = int32_t(sizeof kRefusal) - 1;
static_assert(kGreetingSize == 18, "the greeting is 17 characters and its NUL");
