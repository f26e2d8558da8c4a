#pragma once
// A 16 × 16 back buffer in a hidden window, set up as the engine's start-up leaves it: default
// states, modulated texturing and a projection that maps pixel coordinates to the target.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Files/Graphics_API/Graphics_API.h"
#include "Platform/MemoryManager.h"

class GraphicsDeviceTest : public ::testing::Test {
protected:
    static constexpr int kSize = 16;

    void SetUp() override {
        HostWindow::CreateParams params{"test", 0, 0, 0, kSize, kSize, nullptr};
        window = HostWindow::CreateWindow(params);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(GraphicsAPI_CreateDevice(window, kSize, kSize, 0)) << HostGraphics::LastError();
        GraphicsAPI_InitDeviceState();
        GraphicsAPI_SetDefaultRenderStates();
        GraphicsAPI_SetTextureBlending(true);
        GraphicsAPI_SetRenderState(1, 0);   // no depth test
        GraphicsAPI_SetRenderState(21, 0);  // no lighting
        SetPixelProjection(kSize, kSize);
        GraphicsAPI_BeginScene();
        GraphicsAPI_Clear(0xFF000000u, 1.0f, 0, 7);
    }
    void TearDown() override {
        GraphicsAPI_EndScene();
        GraphicsAPI_FreeBatchBuffers();
        GraphicsAPI_ReleaseDevice();
        HostWindow::DestroyWindow(window);
        HostWindow::StopVideo();
    }
    static void SetPixelProjection(int width, int height) {
        const float projection[16] = {2.0f / float(width), 0, 0, 0, 0, -2.0f / float(height), 0, 0,
                                      0, 0, 1, 0, -1, 1, 0, 1};
        GraphicsAPI_SetMatrix(1, projection);
    }
    // A kSize square target made the render target and cleared to background, with the state
    // sprites are drawn in: point sampling and normal alpha blending. Null where it cannot be made.
    static SD3DTexture* SpriteTarget(uint32_t background) {
        SD3DTexture* target = GraphicsAPI_CreateTexture(kSize, kSize, 1, 1, kTexFormatA8R8G8B8);
        if (!target) return nullptr;
        if (!GraphicsAPI_PushRenderTarget() || !GraphicsAPI_SetRenderTarget(0, target)) {
            GraphicsAPI_FreeTexture(target);
            return nullptr;
        }
        SetPixelProjection(kSize, kSize);
        GraphicsAPI_Clear(background, 1.0f, 0, 7);
        GraphicsAPI_SetSamplerState(0, 0, 1);
        GraphicsAPI_SetSamplerState(0, 1, 1);
        GraphicsAPI_SetRenderState(12, 1);
        GraphicsAPI_SetRenderState(6, 5);  // source alpha
        GraphicsAPI_SetRenderState(7, 6);  // inverse source alpha
        return target;
    }
    // A quad from (x0, y0) to (x1, y1) in pixels as two triangles of layout 24.
    static void Quad(float x0, float y0, float x1, float y1, uint32_t colour, SD3DTexture* texture = nullptr) {
        auto* v = static_cast<SVertex2DTexture*>(GraphicsAPI_ReserveVertices(4, texture, 24, 6));
        ASSERT_NE(v, nullptr);
        v[0] = {x0, y0, 0, colour, 0, 0};
        v[1] = {x1, y0, 0, colour, 1, 0};
        v[2] = {x0, y1, 0, colour, 0, 1};
        v[3] = {x1, y0, 0, colour, 1, 0};
        v[4] = {x1, y1, 0, colour, 1, 1};
        v[5] = {x0, y1, 0, colour, 0, 1};
    }
    // The current target's pixels, rows top to bottom.
    static std::vector<uint32_t> Screen() {
        int width = kSize, height = kSize;
        uint32_t* block = GraphicsAPI_ReadScreenPixels(kSize, kSize, 0, 0, &width, &height);
        std::vector<uint32_t> pixels;
        if (block) pixels.assign(block, block + size_t(width) * size_t(height));
        MemoryManager::Free(block);
        return pixels;
    }
    static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) {
        return pixels.at(size_t(y) * kSize + size_t(x));
    }

    HostWindow::Handle window = 0;
};
