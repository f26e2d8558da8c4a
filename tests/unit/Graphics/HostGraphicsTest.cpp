// The OpenGL device on its own: clears, read-back order, copies and the draw call.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Host/Graphics/HostGraphics.h"
#include "Host/Window/HostWindow.h"

namespace {

using namespace HostGraphics;

class HostGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostWindow::CreateParams params{"test", 0, 0, 0, 64, 32, nullptr};
        window = HostWindow::CreateWindow(params);
        ASSERT_NE(window, 0u);
        PresentParams present;
        present.width = 16;
        present.height = 8;
        ASSERT_TRUE(CreateDevice(window, present)) << LastError();
    }
    void TearDown() override {
        ReleaseDevice();
        HostWindow::DestroyWindow(window);
        HostWindow::StopVideo();
    }
    std::vector<uint32_t> Read(Surface* surface, int x, int y, int w, int h) {
        std::vector<uint32_t> pixels(size_t(w) * size_t(h));
        EXPECT_TRUE(ReadSurface(surface, x, y, w, h, pixels.data(), w * 4));
        return pixels;
    }
    HostWindow::Handle window = 0;
};

TEST_F(HostGraphicsTest, ClearFillsTheViewportAndReadsBackTopDownInBgra) {
    Clear(1, 0xFF102030u, 1.0f, 0);
    SetViewport(0, 0, 4, 2, 0, 1);  // the top-left corner only
    Clear(1, 0x80FF0000u, 1.0f, 0);
    Surface* back = BackBuffer();
    std::vector<uint32_t> pixels = Read(back, 0, 0, 16, 8);
    EXPECT_EQ(pixels[0], 0x80FF0000u);
    EXPECT_EQ(pixels[1 * 16 + 3], 0x80FF0000u);
    EXPECT_EQ(pixels[2 * 16 + 0], 0xFF102030u);
    EXPECT_EQ(pixels[0 * 16 + 4], 0xFF102030u);
    EXPECT_EQ(pixels[7 * 16 + 15], 0xFF102030u);
    uint8_t bytes[4];
    ASSERT_TRUE(ReadSurface(back, 0, 0, 1, 1, bytes, 4));
    EXPECT_EQ(bytes[0], 0x00);  // blue, green, red, alpha
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(bytes[3], 0x80);
    EXPECT_TRUE(Present());
    Release(back);
}

}  // namespace
