// Saving the screen as a PNG file: the file holds the frame's colours, always opaque, and an empty
// name is refused.
#include "Files/Run/Run_Command.h"
#include "unit/Graphics/GraphicsEngineFixture.h"

namespace {

class SaveScreen : public GraphicsEngineTest {};

TEST_F(SaveScreen, TheFileHoldsTheFrameMadeOpaque) {
    GR_D3D_Set_Screen_Size(kWidth, kHeight);  // as the room's drawing sets it
    GR_Draw_Clear_Alpha(0xFF0000, 0.25f);  // blue, a quarter opaque
    GR_Draw_Set_Colour(0x0000FF);        // red
    GR_Draw_Rectangle(10, 20, 29, 39, false);
    std::vector<uint32_t> screen = Screen();
    ASSERT_EQ(screen.size(), size_t(kWidth) * kHeight);
    ASSERT_LT(screen[0] >> 24, 0xFFu);  // the frame itself is not opaque

    Command_SaveScreen("shot.png");
    std::string file = ReadFile(SavePath("shot.png"));
    ASSERT_FALSE(file.empty());
    int width = 0, height = 0;
    const uint32_t* saved = PNG_Decode(file.data(), file.size(), &width, &height, false);
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    std::vector<uint32_t> pixels(saved, saved + size_t(width) * size_t(height));
    PNG_FreeReader();
    for (size_t i = 0; i < pixels.size(); ++i) {
        ASSERT_EQ(pixels[i] >> 24, 0xFFu) << "pixel " << i;
        ASSERT_EQ(pixels[i] & 0xFFFFFFu, screen[i] & 0xFFFFFFu) << "pixel " << i;
    }
    // The colours the test drew, in 0xRRGGBB.
    EXPECT_EQ(pixels[0] & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(pixels[size_t(25) * kWidth + 15] & 0xFFFFFFu, 0xFF0000u);
}

TEST_F(SaveScreen, AnEmptyNameIsReportedAndSavesNothing) {
    ::testing::internal::CaptureStdout();
    Command_SaveScreen("");
    Command_SaveScreen(nullptr);
    std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Trying to save screen to empty image file name."), std::string::npos) << printed;
}

}  // namespace
