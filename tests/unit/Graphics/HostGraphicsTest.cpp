// The OpenGL device on its own: clears, read-back order, copies and the draw call.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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

// A depth-stencil surface is cleared again whenever a draw may have written to it or a clear
// covered only part of it: each draw below passes a "less" depth test only where the clear
// before it took effect.
TEST_F(HostGraphicsTest, DepthClearsAreRedoneAfterDepthWritesAndPartialClears) {
    SetRenderState(137, 0);  // no lighting
    SetRenderState(22, 1);   // no culling
    SetRenderState(7, 1);    // depth test
    SetRenderState(14, 1);   // depth writes
    SetRenderState(23, 2);   // less
    VertexBuffer* buffer = CreateVertexBuffer(4 * 16, true);
    ASSERT_NE(buffer, nullptr);
    auto draw = [buffer](float z, uint32_t colour) {
        struct Vertex {
            float x, y, z;
            uint32_t colour;
        } quad[4] = {{-1, 1, z, colour}, {1, 1, z, colour}, {-1, -1, z, colour}, {1, -1, z, colour}};
        void* memory = LockVertexBuffer(buffer, 0, sizeof quad, true);
        ASSERT_NE(memory, nullptr);
        std::memcpy(memory, quad, sizeof quad);
        UnlockVertexBuffer(buffer, sizeof quad);
        SetFVF(0x42);
        SetStreamSource(buffer, 0, 16);
        DrawPrimitive(5, 0, 2);
    };
    Surface* back = BackBuffer();
    Clear(7, 0xFF000000u, 1.0f, 0);
    draw(0.5f, 0xFFFF0000u);
    Clear(2, 0, 1.0f, 0);  // after the depth writes at 0.5
    draw(0.75f, 0xFF00FF00u);
    EXPECT_EQ(Read(back, 8, 4, 1, 1)[0], 0xFF00FF00u);
    SetViewport(0, 0, 4, 2, 0, 1);
    Clear(2, 0, 1.0f, 0);  // the top-left corner only
    SetViewport(0, 0, 16, 8, 0, 1);
    draw(0.9f, 0xFF0000FFu);
    std::vector<uint32_t> pixels = Read(back, 0, 0, 16, 8);
    EXPECT_EQ(pixels[1 * 16 + 2], 0xFF0000FFu);  // inside the corner (the quad starts half a pixel in)
    EXPECT_EQ(pixels[4 * 16 + 8], 0xFF00FF00u);
    Clear(2, 0, 1.0f, 0);  // the whole surface, not known to hold 1 everywhere
    draw(0.9f, 0xFFFFFFFFu);
    EXPECT_EQ(Read(back, 8, 4, 1, 1)[0], 0xFFFFFFFFu);
    Clear(2, 0, 1.0f, 0);
    Clear(2, 0, 1.0f, 0);  // nothing wrote in between
    draw(0.95f, 0xFF808080u);
    EXPECT_EQ(Read(back, 8, 4, 1, 1)[0], 0xFF808080u);
    Release(back);
    Release(buffer);
}

}  // namespace
