/*
 * Runs scenes of chosen length on a hand-moved clock, with no device, and checks the frame rates,
 * statistics, flags and text widths that result. A scene is opened, the clock is advanced, and the
 * draw call closes the measurement and handles the taps found in the input state. Clock, input,
 * flags and statistics are globals, so the fixture resets them before a test and puts the timing
 * host back afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "Files/Base/Timing.h"
#include "Files/Base/VCL.h"
#include "Files/Debug/DebugFont_Draw.h"
#include "Files/Debug/DebugOverlay.h"
#include "Files/Graphics/Graphics_ViewMapping.h"
#include "Files/IO/IO_Input.h"

namespace {

// Time moves only when a test adds to now; sleeping does not advance it. The members are static
// because the timing host is given plain functions.
struct ManualClock {
    static inline int64_t now = 0;
    static int64_t Now() { return now; }
    static void Sleep(int64_t) {}
    static void Pump() {}
};

struct TextConsole : tagIConsole {
    // Appends, so a test has to clear text before it checks a second log by itself.
    void OutputV(const char* format, va_list args) override { text += FormatText(format, args); }
    std::string text;
};

class DebugOverlay : public ::testing::Test {
protected:
    void SetUp() override {
        ManualClock::now = 0;
        // The fake clock goes in before Timing_Init, so that timing starts from its 0. The host it
        // replaces is kept for TearDown.
        m_saved = Timing_SetHost({ManualClock::Now, ManualClock::Sleep, ManualClock::Pump});
        Timing_Init();
        DebugOverlay_ResetStats();
        DebugOverlay_SetFlags(0);
        GR_Set_Port_Size(200, 100);
        InputStep = SInputStep{};
    }
    void TearDown() override {
        Timing_SetHost(m_saved);
        InputStep = SInputStep{};
        DebugOverlay_SetFlags(0);
    }
    // One scene of frameTime µs (no present on a device-less run).
    static void Frame(int64_t frameTime) {
        // The clock has to move between these two calls, since the rate is 1,000,000 / frameTime:
        // 2000 µs gives 500 fps.
        DebugOverlay_StartTotal();
        ManualClock::now += frameTime;
        DebugOverlay_Draw();
    }
    static void Tap(int x, int y) {
        InputStep.mouseX = x;
        InputStep.mouseY = y;
        InputStep.buttonReleased[0][0] = 1;
        Frame(1000);
        // Cleared after one frame, or the next frame would see the same release as another tap.
        InputStep.buttonReleased[0][0] = 0;
    }
    TimingHost m_saved;
};

TEST_F(DebugOverlay, FpsRealIsTheRateOfTheTotalMarker) {
    Frame(2000);
    EXPECT_FLOAT_EQ(DebugOverlay_GetFPSReal(), 500.0f);
    // Nested markers do not change the frame's time.
    DebugOverlay_StartTotal();
    FrameTimer_Begin(0xFF00FF00u, "Update");
    ManualClock::now += 400;
    FrameTimer_End();
    // 400 µs inside the marker and 100 after it make a 500 µs frame, so 2000 fps.
    ManualClock::now += 100;
    DebugOverlay_Draw();
    EXPECT_FLOAT_EQ(DebugOverlay_GetFPSReal(), 2000.0f);
    // A frame measured as 0 µs counts as 1 µs.
    Frame(0);
    EXPECT_FLOAT_EQ(DebugOverlay_GetFPSReal(), 1000000.0f);
    // A marker opened before the scene starts the frame itself.
    FrameTimer_Begin(0x00FFFF00u, "Text");
    ManualClock::now += 250;
    FrameTimer_End();
    DebugOverlay_Draw();
    EXPECT_FLOAT_EQ(DebugOverlay_GetFPSReal(), 4000.0f);
}

TEST_F(DebugOverlay, StatisticsStartAfterTheFirst101Frames) {
    for (int i = 0; i < 101; ++i) Frame(1000);
    DebugOverlayStats s = DebugOverlay_GetStats();
    EXPECT_EQ(s.frameCount, 101);
    // The extremes still hold their starting values, which the first counted frame is bound to
    // replace, and the average still holds its starting 30, though 101 frames ran at 1000 fps.
    EXPECT_EQ(s.minFps, 2147483647);
    EXPECT_EQ(s.maxFps, -2147483647 - 1);
    EXPECT_EQ(s.avgFps, 30);

    TextConsole console;
    tagIConsole* saved = DebugConsole;
    DebugConsole = &console;
    DebugOverlay_LogFPS();
    const std::string dashes = "---------------------------------------------------------------\n";
    EXPECT_EQ(console.text, dashes + "minFPS, maxFPS, avgFPS\n2147483647, -2147483648, 30\n" + dashes);

    // Each counted frame is averaged with the previous average, not with the whole history, and
    // the half is dropped: (30 + 61) / 2 = 45, then (45 + 30) / 2 = 37.
    Frame(16393);  // 61 fps: the average of 30 and 61 is 45
    s = DebugOverlay_GetStats();
    EXPECT_EQ(s.avgFps, 45);
    EXPECT_EQ(s.minFps, 61);
    EXPECT_EQ(s.maxFps, 61);
    Frame(33333);  // 30 fps
    s = DebugOverlay_GetStats();
    EXPECT_EQ(s.avgFps, 37);
    EXPECT_EQ(s.minFps, 30);
    EXPECT_EQ(s.maxFps, 61);
    console.text.clear();
    DebugOverlay_LogFPS();
    // The global points at a local console, so it is put back before that goes out of scope.
    DebugConsole = saved;
    EXPECT_EQ(console.text, dashes + "minFPS, maxFPS, avgFPS\n30, 61, 37\n" + dashes);
}

TEST_F(DebugOverlay, TapsOpenThePanelItsSwitchAndClose) {
    // Cells are tenths of the 200 × 100 drawing area.
    const int panel[7][2] = {{5, 5}, {195, 5}, {195, 95}, {5, 95}, {5, 5}, {195, 95}, {105, 55}};
    // Six correct taps must leave the flags alone; only the seventh, in cell (5, 5), opens the
    // panel.
    for (int i = 0; i < 6; ++i) Tap(panel[i][0], panel[i][1]);
    EXPECT_EQ(DebugOverlay_GetFlags(), 0u);
    Tap(panel[6][0], panel[6][1]);
    EXPECT_EQ(DebugOverlay_GetFlags(), kOverlayPanel);

    // A wrong tap restarts the sequence.
    Tap(5, 95);
    Tap(105, 55);
    const int fpsSwitch[8][2] = {{5, 95}, {195, 95}, {5, 95}, {195, 95}, {5, 5}, {195, 5}, {5, 5}, {195, 5}};
    for (const auto& t : fpsSwitch) Tap(t[0], t[1]);
    EXPECT_EQ(DebugOverlay_GetFlags(), kOverlayPanel | kOverlayFpsSwitch);
    Tap(40, 20);  // "FPS"
    EXPECT_EQ(DebugOverlay_GetFlags(), kOverlayPanel | kOverlayFpsSwitch | kOverlayTiming);
    Tap(40, 20);
    EXPECT_EQ(DebugOverlay_GetFlags(), kOverlayPanel | kOverlayFpsSwitch);
    Tap(150, 90);  // "CLOSE" hides the panel and its switch
    EXPECT_EQ(DebugOverlay_GetFlags(), 0u);
}

TEST_F(DebugOverlay, TabsMoveToTheNextMultipleOf64) {
    EXPECT_EQ(DebugFont_DrawText(0, 0, 1, 1, 0xFFFFFFFFu, "\t", -1), 0);
    // A position already on a multiple of 64 stays where it is; from 1 the tab advances by 64 - 1
    // = 63.
    EXPECT_EQ(DebugFont_DrawText(64, 0, 1, 1, 0xFFFFFFFFu, "\t", -1), 0);
    EXPECT_EQ(DebugFont_DrawText(1, 0, 1, 1, 0xFFFFFFFFu, "\t", -1), 63);
    const int a = DebugFont_TextWidth("A");
    EXPECT_GT(a, 0);
    // Two of the three letters at double width give 2 * 2 * a; the fractional start does not
    // change the result.
    EXPECT_EQ(DebugFont_DrawText(1.9f, 0, 2, 1, 0xFFFFFFFFu, "AAA", 2), 4 * a);
    EXPECT_EQ(DebugFont_DrawText(0, 0, 1, 1, 0xFFFFFFFFu, "A\tA", -1), 64 + a);
}

}  // namespace
