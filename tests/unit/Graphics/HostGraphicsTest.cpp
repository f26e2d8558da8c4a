// The OpenGL device on its own: clears, read-back order, copies and the draw call.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "Host/Graphics/HostGraphics.h"
#include "Host/Graphics/gl/GlDevice.h"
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
    // A quad over the whole viewport in one vertex colour, textured by what stage 0 holds.
    void DrawQuad(uint32_t colour) {
        struct Vertex {
            float x, y, z;
            uint32_t colour;
            float u, v;
        } quad[4] = {{-1, 1, 0, colour, 0, 0}, {1, 1, 0, colour, 1, 0}, {-1, -1, 0, colour, 0, 1},
                     {1, -1, 0, colour, 1, 1}};
        if (!buffer) buffer = CreateVertexBuffer(sizeof quad, true);
        void* memory = LockVertexBuffer(buffer, 0, sizeof quad);
        ASSERT_NE(memory, nullptr);
        std::memcpy(memory, quad, sizeof quad);
        UnlockVertexBuffer(buffer, sizeof quad);
        SetRenderState(137, 0);  // no lighting
        SetRenderState(22, 1);   // no culling
        SetRenderState(7, 0);    // no depth test
        SetFVF(0x142);
        SetStreamSource(buffer, 0, 24);
        DrawPrimitive(5, 0, 2);
    }
    void TearDownBuffer() { Release(buffer), buffer = nullptr; }
    HostWindow::Handle window = 0;
    VertexBuffer* buffer = nullptr;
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
        void* memory = LockVertexBuffer(buffer, 0, sizeof quad);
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

// A clear to the colour a target already holds everywhere is skipped, and so is a draw that
// would leave every pixel as it was. Each case writes to the back buffer or to the texture
// drawn after both were cleared to white; the clear and the draw that follow must take effect.
TEST_F(HostGraphicsTest, SkippedClearsAndDrawsNeverHideAWrite) {
    constexpr uint32_t kWhite = 0xFFFFFFFFu, kRed = 0xFFFF0000u;
    Surface* back = BackBuffer();
    Texture* texture = CreateTexture(2, 2, Format::A8R8G8B8);
    ASSERT_NE(texture, nullptr);
    Surface* image = TextureSurface(texture);
    const uint32_t red[4] = {kRed, kRed, kRed, kRed};
    struct Case {
        const char* name;
        std::function<void()> write;
        uint32_t vertexColour, expected;
    };
    const Case cases[] = {
        {"nothing written", [] {}, kWhite, kWhite},
        {"grey vertices", [] {}, 0xFF808080u, 0xFF808080u},
        {"texture uploaded", [&] { UploadTexture(texture, 0, 0, 2, 2, red, 8); }, kWhite, kRed},
        {"back buffer copied into", [&] { StretchRect(image, nullptr, back, nullptr, false); }, kWhite, kWhite},
        {"corner cleared", [] {
             SetViewport(0, 0, 4, 2, 0, 1);
             Clear(1, 0xFF0000FFu, 1.0f, 0);
             SetViewport(0, 0, 16, 8, 0, 1);
         }, kWhite, kWhite},
        {"back buffer drawn into", [this] {
             SetTexture(0, nullptr);
             DrawQuad(0xFF00FF00u);
         }, kWhite, kWhite},
    };
    for (const Case& c : cases) {
        SetTexture(0, nullptr);
        SetRenderTarget(0, image);
        Clear(1, kWhite, 1.0f, 0);
        SetRenderTarget(0, back);
        Clear(1, kWhite, 1.0f, 0);
        c.write();
        Clear(1, kWhite, 1.0f, 0);
        SetTexture(0, texture);
        DrawQuad(c.vertexColour);
        std::vector<uint32_t> pixels = Read(back, 0, 0, 16, 8);
        EXPECT_EQ(pixels[1 * 16 + 1], c.expected) << c.name;  // the quad starts half a pixel in
        EXPECT_EQ(pixels[4 * 16 + 8], c.expected) << c.name;
    }
    SetTexture(0, nullptr);
    TearDownBuffer();
    Release(image);
    Release(texture);
    Release(back);
}

// A window that keeps its one buffer is copied into only when the back buffer changed since it
// was last shown, and every change shows at the next present.
TEST_F(HostGraphicsTest, TheWindowShowsEveryChangeOfTheBackBuffer) {
    if (!Gl::State().singleBuffered) GTEST_SKIP() << "the window swaps its buffers";
    auto shown = [] {
        uint32_t pixel = 0;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(1, 1, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &pixel);
        return pixel;
    };
    Clear(1, 0xFFFF0000u, 1.0f, 0);
    ASSERT_TRUE(Present());
    EXPECT_EQ(shown(), 0xFFFF0000u);
    Clear(1, 0xFFFF0000u, 1.0f, 0);
    ASSERT_TRUE(Present());
    EXPECT_EQ(shown(), 0xFFFF0000u);
    Clear(1, 0xFF0000FFu, 1.0f, 0);
    ASSERT_TRUE(Present());
    EXPECT_EQ(shown(), 0xFF0000FFu);
    DrawQuad(0xFF00FF00u);
    ASSERT_TRUE(Present());
    EXPECT_EQ(shown(), 0xFF00FF00u);
    TearDownBuffer();
}

// A back buffer the window's size shows in it row for row, upside down (the window's first row
// is its bottom), every pixel its own colour; the device's viewport and stage-0 texture are as
// they were for the draws after it.
TEST_F(HostGraphicsTest, AWindowOfTheBackBuffersSizeShowsItPixelForPixel) {
    constexpr int kWidth = 64, kHeight = 32;
    PresentParams present;
    present.width = kWidth;
    present.height = kHeight;
    ASSERT_TRUE(ResetDevice(present));
    if (!Gl::State().singleBuffered) GTEST_SKIP() << "the window swaps its buffers";
    auto colourAt = [](int x, int y) { return 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 8) << 8 | uint32_t(x + y); };
    std::vector<uint32_t> pattern;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) pattern.push_back(colourAt(x, y));
    Texture* image = CreateTexture(kWidth, kHeight, Format::A8R8G8B8, pattern.data());
    Texture* green = CreateTexture(1, 1, Format::A8R8G8B8);
    ASSERT_TRUE(image && green);
    const uint32_t greenTexel = 0xFF00FF00u;
    ASSERT_TRUE(UploadTexture(green, 0, 0, 1, 1, &greenTexel, 4));
    Surface* from = TextureSurface(image);
    Surface* back = BackBuffer();
    ASSERT_TRUE(StretchRect(from, nullptr, back, nullptr, false));
    SetTexture(0, green);
    SetViewport(8, 4, 4, 2, 0, 1);
    ASSERT_TRUE(Present());
    std::vector<uint32_t> shown(size_t(kWidth) * kHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, shown.data());
    for (int row = 0; row < kHeight; ++row)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(shown[size_t(row) * kWidth + x], colourAt(x, kHeight - 1 - row)) << x << "," << row;
    DrawQuad(0xFFFFFFFFu);
    std::vector<uint32_t> drawn = Read(back, 0, 0, kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The quad starts half a pixel down and right: its top edge runs through the centres of
            // row 4, which it leaves out; its left edge through those of column 8, which it takes.
            bool inside = x >= 8 && x < 12 && y == 5;
            ASSERT_EQ(drawn[size_t(y) * kWidth + x], inside ? greenTexel : colourAt(x, y)) << x << "," << y;
        }
    SetTexture(0, nullptr);
    TearDownBuffer();
    Release(back);
    Release(from);
    Release(green);
    Release(image);
}

// A window given a new size after its framebuffer was made (the offscreen driver keeps the
// framebuffer's first size): a back buffer of the new size is drawn whole, past the framebuffer's
// edges too.
TEST_F(HostGraphicsTest, ABackBufferLargerThanTheWindowsFramebufferIsDrawnWhole) {
    constexpr int kWidth = 128, kHeight = 64;
    HostWindow::SetClientSize(window, kWidth, kHeight);
    PresentParams present;
    present.width = kWidth;
    present.height = kHeight;
    ASSERT_TRUE(ResetDevice(present));
    Clear(1, 0xFFFF0000u, 1.0f, 0);
    ASSERT_TRUE(Present());
    Clear(1, 0xFF0000FFu, 1.0f, 0);
    ASSERT_TRUE(Present());
    Surface* back = BackBuffer();
    for (uint32_t pixel : Read(back, kWidth - 8, kHeight - 4, 8, 4)) EXPECT_EQ(pixel, 0xFF0000FFu);
    Release(back);
}

}  // namespace
