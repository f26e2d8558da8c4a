// The frame-timing overlay drawn over a started device on a fake clock: the bars where their
// markers' times put them, and the panel opened by taps, each checked at computed pixels and
// against a golden image.
#include "Files/Base/Timing.h"
#include "Files/Debug/DebugOverlay.h"
#include "Files/Graphics/Graphics_ViewMapping.h"
#include "Files/IO/IO_Input.h"
#include "unit/Graphics/GraphicsEngineFixture.h"

namespace {

struct FakeClock {
    static inline int64_t now = 0;
    static int64_t Now() { return now; }
    static void Sleep(int64_t) {}
    static void Pump() {}
};

class DebugOverlayDraw : public GraphicsEngineTest {
protected:
    static constexpr uint32_t kGrey = 0x808080;
    void SetUp() override {
        GraphicsEngineTest::SetUp();
        FakeClock::now = 0;
        m_saved = Timing_SetHost({FakeClock::Now, FakeClock::Sleep, FakeClock::Pump});
        Timing_Init();
        // A frame ended on the fake clock: the last present took no time.
        GR_D3D_Finish_Frame(false);
        ASSERT_TRUE(GR_D3D_Start_Frame());
        m_portWidth = GR_Get_Port_Width();
        m_portHeight = GR_Get_Port_Height();
        GR_Set_Port_Size(kWidth, kHeight);  // the overlay covers a drawing area as big as the window
        DebugOverlay_ResetStats();
        InputStep = SInputStep{};
        GR_Draw_Clear(kGrey);
    }
    void TearDown() override {
        DebugOverlay_SetFlags(0);
        InputStep = SInputStep{};
        GR_Set_Port_Size(m_portWidth, m_portHeight);
        Timing_SetHost(m_saved);
        GraphicsEngineTest::TearDown();
    }
    // The channel values of a pixel, red first.
    static std::array<int, 3> Rgb(const std::vector<uint32_t>& screen, int x, int y) {
        const uint32_t p = At(screen, x, y);
        return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
    }
    TimingHost m_saved;
    int m_portWidth = 0, m_portHeight = 0;
};

// The bars span 1/15 s across the width, from y 10 to 20: "Total" (dark red) for the whole
// 40 ms frame, a green marker from 10 ms to 30 ms drawn over it.
TEST_F(DebugOverlayDraw, BarsSitWhereTheMarkersTimesPutThem) {
    DebugOverlay_SetFlags(kOverlayTiming);
    DebugOverlay_StartTotal();
    FakeClock::now = 10000;
    FrameTimer_Begin(0xFF00FF00u, "Marker");
    FakeClock::now = 30000;
    FrameTimer_End();
    FakeClock::now = 40000;
    DebugOverlay_Draw();
    const std::vector<uint32_t> screen = Screen();
    ASSERT_FALSE(screen.empty());
    const double span = 1e6 / 15.0;
    const int totalEnd = int(40000 / span * kWidth), markStart = int(10000 / span * kWidth),
              markEnd = int(30000 / span * kWidth);  // 96, 24, 72
    const int y = 18;  // under the frame rate's text
    const std::array<int, 3> red{0x80, 0, 0}, green{0, 0xFF, 0}, grey{0x80, 0x80, 0x80};
    EXPECT_EQ(Rgb(screen, markStart + 1, y), green);
    EXPECT_EQ(Rgb(screen, markEnd - 1, y), green);
    EXPECT_EQ(Rgb(screen, markEnd + 1, y), red);
    EXPECT_EQ(Rgb(screen, totalEnd - 1, y), red);
    EXPECT_EQ(Rgb(screen, totalEnd + 1, y), grey);
    EXPECT_EQ(Rgb(screen, markStart + 1, 21), grey);
    EXPECT_EQ(DebugOverlay_GetFPSReal(), 25.0f);  // 1 / 40 ms
    ExpectGolden("overlay_bars");
}

// Seven taps in the cells of the sequence (tenths of the drawing area) open the panel: a black
// sheet three quarters opaque over the top 100 rows, with "CLOSE" in white at (width - 80, 80).
TEST_F(DebugOverlayDraw, TappedPanelDarkensTheTopAndShowsClose) {
    const int cells[7][2] = {{0, 0}, {9, 0}, {9, 9}, {0, 9}, {0, 0}, {9, 9}, {5, 5}};
    for (const auto& cell : cells) {
        GR_Draw_Clear(kGrey);
        InputStep.mouseX = cell[0] * kWidth / 10 + kWidth / 20;
        InputStep.mouseY = cell[1] * kHeight / 10 + kHeight / 20;
        InputStep.buttonReleased[0][0] = 1;
        DebugOverlay_StartTotal();
        FakeClock::now += 1000;
        DebugOverlay_Draw();
    }
    InputStep.buttonReleased[0][0] = 0;
    EXPECT_EQ(DebugOverlay_GetFlags(), kOverlayPanel);
    const std::vector<uint32_t> screen = Screen();
    ASSERT_FALSE(screen.empty());
    const int shaded = 0x80 * (255 - 0xC0) / 255;  // 31
    for (int c : Rgb(screen, 2, 99)) EXPECT_NEAR(c, shaded, 1);
    for (int c : Rgb(screen, 2, 101)) EXPECT_EQ(c, 0x80);
    bool white = false;
    for (int x = kWidth - 80; x < kWidth - 40; ++x)
        for (int y = 80; y < 90; ++y) white = white || At(screen, x, y) == 0xFFFFFFu;
    EXPECT_TRUE(white) << "CLOSE";
    ExpectGolden("overlay_panel");
}

}  // namespace
