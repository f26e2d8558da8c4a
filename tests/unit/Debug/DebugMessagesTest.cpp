// The framing of the debugger's messages: what a message at the front of the received bytes
// uses, and the status and selected-instance replies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "Files/Base/LittleEndian.h"
#include "Files/Debug/Debug_Messages.h"
#include "Files/Run/Run_Global.h"

namespace {

// Lays the words out little-endian from offset 0. The buffer is the larger of the words' size and
// total, so total can only add zero bytes and never cuts a word off: three words with total 44
// give 12 written bytes and 32 zeros.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words, size_t total = 0) {
    std::vector<uint8_t> bytes(std::max(words.size() * 4, total));
    size_t at = 0;
    for (uint32_t word : words) WriteU32(bytes.data() + 4 * at++, word);
    return bytes;
}

TEST(DebugMessages, ConsumedBytesFollowTheCommandAndItsLength) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // A positive value is the whole message's size, 0 means that it has not all arrived, and
        // -1 that its stated length is out of range. In the variable-length cases the fourth word
        // decides, not the 44 in the second.
        int32_t consumed;
    } cases[] = {
        {"fixed-length command", Words({kDebugMagic, 44, kDebugPause}, 44), 44},
        {"fixed-length command not whole", Words({kDebugMagic, 44, kDebugPause}, 43), 0},
        {"unknown command", Words({kDebugMagic, 44, 99}, 44), 44},
        {"variable length of 32", Words({kDebugMagic, 44, kDebugBreakpoints, 32}, 32), 32},
        {"variable length not whole", Words({kDebugMagic, 44, kDebugBreakpoints, 32}, 31), 0},
        {"variable length below 16", Words({kDebugMagic, 44, kDebugInstances, 15}, 44), -1},
        {"variable length of 0", Words({kDebugMagic, 44, kDebugWatches, 0}, 44), -1},
        {"variable length above 64 MiB", Words({kDebugMagic, 44, kDebugImages, (64u << 20) + 1}, 44), -1},
        {"header words only", Words({kDebugMagic, 44}), 0},
    };
    DebugReply reply;
    for (const Case& c : cases)
        EXPECT_EQ(Debug_ProcessMessage(c.bytes.data(), int32_t(c.bytes.size()), &reply).consumed, c.consumed)
            << c.what;
}

TEST(DebugMessages, StatusEchoesItsWordAndStatesItsLength) {
    // Set so that the 1 expected at offset 12 comes from this global.
    Run_Paused = 1;
    std::vector<uint8_t> bytes = Words({kDebugMagic, 44, kDebugStatus, 0xA1B2C3D4, 0}, 44);
    DebugReply reply;
    ASSERT_EQ(Debug_ProcessMessage(bytes.data(), 44, &reply).consumed, 44);
    const std::vector<uint8_t>& out = reply.Finish();
    // The length word at 36 ends at byte 40 and the empty text adds its zero byte, hence 41.
    // Asserting it first keeps the reads below inside the buffer.
    ASSERT_GE(out.size(), 41u);
    EXPECT_EQ(ReadU32(out.data()), kDebugMagic);
    EXPECT_EQ(ReadU32(out.data() + 4), out.size());
    EXPECT_EQ(ReadU32(out.data() + 8), uint32_t(kDebugStatus));
    EXPECT_EQ(ReadU32(out.data() + 12), 1u);           // paused
    EXPECT_EQ(ReadU32(out.data() + 16), 0xA1B2C3D4u);  // echoed
    EXPECT_EQ(ReadI32(out.data() + 20), 0);            // no frame-rate samples: average 0
    EXPECT_EQ(ReadU64(out.data() + 28), 0u);
    EXPECT_EQ(ReadU32(out.data() + 36), 1u);           // empty console text: its zero only
    Run_Paused = 0;
}

TEST(DebugMessages, NoInstanceSelectedAnswersAllOnes) {
    std::vector<uint8_t> bytes = Words({kDebugMagic, 44, kDebugSelectedInstance}, 44);
    DebugReply reply;
    Debug_ProcessMessage(bytes.data(), 44, &reply);
    const std::vector<uint8_t>& out = reply.Finish();
    // Three header words, as in the status reply, and one word of answer at offset 12.
    ASSERT_EQ(out.size(), 16u);
    EXPECT_EQ(ReadU32(out.data() + 12), 0xFFFFFFFFu);
}

}  // namespace
