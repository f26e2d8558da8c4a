// Whole frames of packed games: each project under tests/data/RoomFrames is packed, the runner
// starts it as the process would and runs frames, and the back buffer is compared with golden
// images in tests/golden.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Files/Base/VCL.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Host/Window/HostWindow.h"
#include "Win32/MainWindow.h"
#include "unit/Graphics/GoldenImage.h"
#include "unit/Run/PackedGameFixture.h"

namespace {

class RoomFrameTest : public PackedGameTest {
protected:
    static std::string Project(const std::string& name) {
        return std::string(ZORVEX_TEST_DATA) + "/RoomFrames/" + name;
    }
    // Packs tests/data/RoomFrames/NAME and starts the runner on it.
    void Start(const std::string& name) { PackedGameTest::Start(Project(name), "-noerrors"); }
    // Packs the project and runs the start-up up to the loading of the game.
    void Begin(const std::string& name) { PackedGameTest::Begin(Project(name), "-noerrors"); }
    // The last frame's back buffer against tests/golden/NAME.png.
    void ExpectFrame(const std::string& name) {
        int width = 0, height = 0;
        HostWindow::GetClientSize(MainWindow_Handle(), &width, &height);
        golden::Expect(name, golden::Screen(width, height), width, height);
    }
    // One pixel of the last frame's back buffer as 0xRRGGBB.
    static uint32_t ScreenPixel(int x, int y) {
        std::vector<uint32_t> pixels = golden::Screen(x + 1, y + 1);
        return pixels.empty() ? 0xDEADBEEFu : pixels.back() & 0xFFFFFFu;
    }
};

// A close request while the game loads (the window's close button, SIGTERM and SIGINT all come
// as a quit message) stops the loading: the game does not start.
TEST_F(RoomFrameTest, ACloseRequestWhileLoadingStopsTheStart) {
    Begin("views");
    HostWindow::PostQuitMessage();
    ::testing::internal::CaptureStdout();
    StartRunner();
    std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(Runner_Started());
    EXPECT_NE(printed.find("Loading stopped by a close request"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("Run_Start"), std::string::npos);
}

// Two views side by side, the second following the player; a background layer, tiles in front
// of and behind instances (an instance before a tile of equal depth), instances drawn by their
// sprites and by Draw events with the sprite and background built-ins, and the GUI layer.
TEST_F(RoomFrameTest, ViewsDepthOrderAndTheGuiLayer) {
    Start("views");
    Frames(2);
    ExpectFrame("frame_views");
}

// A view following a moving instance; then the player makes the window larger: the next frame
// resets the graphics to the new size and the application surface is drawn scaled into the
// window, letterboxed to keep its aspect ratio.
TEST_F(RoomFrameTest, FollowingAnInstanceAndTheApplicationSurfaceScaledIntoALargerWindow) {
    Start("resized");
    Frames(8);
    // The room's colour 0x603020 (BGR) shows as red 0x20, green 0x30, blue 0x60 above the posts.
    const uint32_t kRoomColour = 0x203060;  // 0xRRGGBB
    EXPECT_EQ(ScreenPixel(1, 2), kRoomColour);
    EXPECT_EQ(ScreenPixel(78, 2), kRoomColour);
    ExpectFrame("frame_following");
    // The window layer passes over the first size message after creation, the one a desktop
    // sends when the window appears; the offscreen driver sends none, so a first change stands in.
    HostWindow::SetClientSize(MainWindow_Handle(), 81, 60);
    PumpMessages();
    HostWindow::SetClientSize(MainWindow_Handle(), 200, 100);
    Frames(2);
    int width = 0, height = 0;
    HostWindow::GetClientSize(MainWindow_Handle(), &width, &height);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);
    EXPECT_EQ(ScreenPixel(100, 2), kRoomColour);
    ExpectFrame("frame_scaled");
}

// The sprite and background drawing built-ins, with the frame and index rules of their
// arguments; missing resources are reported and draw nothing.
TEST_F(RoomFrameTest, SpriteAndBackgroundBuiltins) {
    Start("sprites");
    ::testing::internal::CaptureStdout();
    Frames(2);
    std::string printed = ::testing::internal::GetCapturedStdout();
    ExpectFrame("frame_sprite_builtins");
    EXPECT_NE(printed.find("Trying to draw non-existing sprite."), std::string::npos);
    EXPECT_NE(printed.find("Trying to draw non-existing background."), std::string::npos);
}

// A particle system at depth 0 between an instance at depth 10 and one at -10: the green square
// (about 52..108 × 32..88 about (80, 60)) covers the red rectangle and lies under the blue one;
// a particle of a sprite type is drawn through the sprite, scaled by its size.
TEST_F(RoomFrameTest, AParticleSystemIsDrawnBetweenTheInstancesAroundItsDepth) {
    Start("particles");
    Frames(2);
    EXPECT_EQ(ScreenPixel(30, 60), 0xFF0000u);  // red alone
    EXPECT_EQ(ScreenPixel(70, 60), 0x00FF00u);  // the particle over the red
    EXPECT_EQ(ScreenPixel(95, 60), 0x0000FFu);  // the blue over the particle
    EXPECT_EQ(ScreenPixel(80, 36), 0x00FF00u);  // the particle alone
    EXPECT_EQ(ScreenPixel(120, 60), 0x0000FFu);
    // The 8 x 8 sprite of grey 0xF0F0F0 at size 2 from (20, 100), blended yellow: 0xF0F000 over
    // 20..35 × 100..115.
    EXPECT_EQ(ScreenPixel(21, 101), 0xF0F000u);
    EXPECT_EQ(ScreenPixel(34, 114), 0xF0F000u);
    EXPECT_EQ(ScreenPixel(37, 108), 0x000000u);
    EXPECT_EQ(ScreenPixel(28, 117), 0x000000u);
}

// A surface left as the target skips the post-draw, the application surface's copy and the
// GUI layer, with one message a frame; the frame after the reset is whole again.
TEST_F(RoomFrameTest, AnUnbalancedSurfaceStackSkipsTheEndOfTheFrame) {
    Start("views");
    Frames(1);
    ASSERT_TRUE(GR_Surface_Set_Target(GR_Surface_Create(8, 8, -1)));
    ::testing::internal::CaptureStdout();
    Frames(1);
    std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Unbalanced surface stack. You MUST use surface_reset_target() for each set."),
              std::string::npos);
    EXPECT_TRUE(GR_Surface_Reset_Target());
    ::testing::internal::CaptureStdout();
    Frames(1);
    printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("Unbalanced"), std::string::npos);
    ExpectFrame("frame_views");
}

// A message box over a game in full screen first puts the game back into its window, so that
// the box can be seen.
TEST_F(RoomFrameTest, AMessageBoxLeavesFullScreenFirst) {
    Start("views");
    Frames(1);
    g_GraphicsDevice.fullscreenRequested = true;
    ShowMessageBox("A box over the game");
    EXPECT_FALSE(g_GraphicsDevice.fullscreenRequested);
    Frames(1);
    EXPECT_EQ(RunFlag, 1);
}

}  // namespace
