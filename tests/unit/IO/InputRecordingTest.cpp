#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Files/Base/Common.h"
#include "Files/Base/VCL.h"
#include "Files/IO/IO_Input.h"
#include "Zorvex.h"

namespace {

// Records steps to a temporary file, then plays them back through a fresh input state.
class InputRecording : public ::testing::Test {
protected:
    // One file per test: ctest runs the cases side by side.
    void SetUp() override {
        m_path = ::testing::TempDir() + "zx_recording_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bin";
    }
    void TearDown() override {
        IO_CloseRecording();
        Switches.record = Switches.playback = false;
        Switches.recordFile = nullptr;
        std::remove(m_path.c_str());
        IO_Init();
    }
    void Start(bool playback) {
        Switches.record = !playback;
        Switches.playback = playback;
        Switches.recordFile = m_path.data();
        IO_Init();
        IO_UpdateStep();  // the first step, before any event: a frame of its own
    }
    std::vector<uint8_t> FileBytes() {
        std::vector<uint8_t> bytes;
        std::FILE* f = std::fopen(m_path.c_str(), "rb");
        for (int c; f && (c = std::fgetc(f)) != EOF;) bytes.push_back(uint8_t(c));
        if (f) std::fclose(f);
        return bytes;
    }
    void WriteFile(const std::vector<uint8_t>& bytes) {
        std::FILE* f = std::fopen(m_path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::string m_path;
};

constexpr int kA = 'A';

TEST_F(InputRecording, AFrameHoldsTheStepStateAtItsOffsets) {
    Start(false);
    IO_OnChar(u'x');
    IO_OnKeyDown(kA, 0, 0);
    IO_OnMouseMove(300, -2);
    IO_UpdateStep();
    IO_CloseRecording();
    std::vector<uint8_t> bytes = FileBytes();
    ASSERT_EQ(bytes.size(), 2 * 3034u);
    bytes.erase(bytes.begin(), bytes.begin() + 3034);
    auto u32 = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24; };
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 'x');  // the last character
    EXPECT_EQ(bytes[2] | bytes[3] << 8, 'x');  // keyboard_string's first slot
    EXPECT_EQ(u32(2052), uint32_t(kA));        // last key
    EXPECT_EQ(u32(2056), uint32_t(kA));        // key
    EXPECT_EQ(bytes[2060 + kA], 1);            // down
    EXPECT_EQ(bytes[2572 + kA], 1);            // pressed
    EXPECT_EQ(u32(3026), 300u);
    EXPECT_EQ(u32(3030), uint32_t(-2));
}

TEST_F(InputRecording, PlaybackRepeatsTheRecordedStepsAndHoldsTheLastKeys) {
    Start(false);
    IO_OnKeyDown(kA, 0, 0);
    IO_UpdateStep();
    IO_UpdateStep();
    IO_CloseRecording();

    Start(true);
    IO_OnKeyDown('B', 0, 0);  // the devices are not read during playback
    IO_UpdateStep();
    EXPECT_TRUE(IO_CheckKeyPressed(kA));
    EXPECT_FALSE(IO_CheckKey('B'));
    IO_UpdateStep();
    EXPECT_TRUE(IO_CheckKey(kA));
    EXPECT_FALSE(IO_CheckKeyPressed(kA));
    IO_UpdateStep();  // past the end: held keys stay held, edges stay clear
    EXPECT_TRUE(IO_CheckKey(kA));
    EXPECT_FALSE(IO_CheckKeyPressed(kA));
}

TEST_F(InputRecording, BadFramesPlayCleanly) {
    std::vector<uint8_t> frame(3034, 0xFF);  // every value out of range, no string end
    frame.push_back(1);                        // and a second frame cut short
    WriteFile(frame);
    Start(true);
    EXPECT_EQ(IO_GetKey(), 0);
    EXPECT_TRUE(IO_CheckKey(kA));  // flags read as set
    EXPECT_EQ(KeyboardStringLength, 1024u);
    EXPECT_EQ(InputStep.keyboardString[1024], 0);
    EXPECT_EQ(InputStep.mouseButton[0], 0u);
    IO_UpdateStep();  // the short frame is not applied
    EXPECT_TRUE(IO_CheckKey(kA));
}

struct TextConsole : tagIConsole {
    void OutputV(const char* format, va_list args) override { text += FormatText(format, args); }
    std::string text;
};

TEST_F(InputRecording, AFailedWriteIsReportedOnceAndStopsRecording) {
    std::string full = "/dev/full";  // opens, but takes no byte
    TextConsole console;
    tagIConsole* saved = DebugConsole;
    DebugConsole = &console;
    Switches.record = true;
    Switches.recordFile = full.data();
    IO_Init();
    IO_UpdateStep();
    IO_OnKeyDown(kA, 0, 0);
    IO_UpdateStep();
    IO_UpdateStep();
    DebugConsole = saved;
    EXPECT_EQ(console.text, "Input recording stopped: the file \"/dev/full\" could not be written\n");
    EXPECT_FALSE(Switches.record);
    EXPECT_TRUE(IO_CheckKey(kA));  // the game's input goes on
}

}  // namespace
