// Clearing the bound targets, by the device or, on adapters that need it, by drawing.
#include <initializer_list>

#include "Files/Graphics_API/Graphics_API.h"
#include "Files/Graphics/RenderStateCache.h"

namespace {

// Clears the bound targets either through the device or by drawing a quad over each, as
// manualClears selects. Both ways take the colour with its red and blue bytes swapped: 0xFF0000FF
// becomes 0xFFFF0000. The drawn way borrows the normal batch, so it first sets aside the matrices,
// render states and shader, and puts them back once the last quad is drawn.
uint32_t ToVertexColour(uint32_t colour) {
    return (colour & 0xFF00FF00u) | (colour & 0xFF) << 16 | (colour >> 16 & 0xFF);
}

void DrawClearQuad(float depth, uint32_t colour) {
    // Four vertices of a triangle strip; with all three matrices at identity, corners from -1 to 1
    // cover the whole viewport.
    auto* v = static_cast<SVertex2DColour*>(GraphicsAPI_ReserveVertices(5, nullptr, 16, 4));
    if (!v) return;
    v[0] = {-1, -1, depth, colour};
    v[1] = {-1, 1, depth, colour};
    v[2] = {1, -1, depth, colour};
    v[3] = {1, 1, depth, colour};
    // The quad must be drawn now, while the target it is meant for is still bound.
    GraphicsAPI_FlushBatch();
}

void ManualClear(uint32_t colour, float depth, uint32_t flags) {
    const SGraphicsDevice& g = g_GraphicsDevice;
    HostGraphics::Surface* targets[4] = {};
    int taken = 0;
    // Empty slots are skipped, so the array has no gaps. It has room for four targets, which
    // renderTargetCount must not exceed.
    for (int slot = 0; slot < g.renderTargetCount; ++slot)
        if (HostGraphics::Surface* s = HostGraphics::GetRenderTarget(slot)) targets[taken++] = s;
    HostGraphics::Surface* depthSurface = HostGraphics::GetDepthStencilSurface();
    float saved[3][16];
    for (int m = 0; m < 3; ++m) GraphicsAPI_GetMatrix(m, saved[m]);
    g_RenderStateCache.Save();
    SShaderBinding shader = GraphicsAPI_SuspendShader();
    g_RenderStateCache.SetRenderState(1, 1);
    g_RenderStateCache.SetRenderState(9, 8);
    g_RenderStateCache.SetRenderState(12, 0);
    g_RenderStateCache.SetRenderState(5, 0);
    g_RenderStateCache.SetRenderState(21, 0);
    g_RenderStateCache.SetRenderState(8, 0);
    g_RenderStateCache.SetRenderState(24, flags & 1 ? 15 : 0);
    g_RenderStateCache.SetRenderState(4, flags & 2 ? 1 : 0);
    GraphicsAPI_SetHalfPixel(false);
    static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int m : {2, 0, 1}) GraphicsAPI_SetMatrix(m, kIdentity);
    bool several = taken > 1;
    // With several targets each takes its turn in slot 0 while the other slots are unbound; the
    // push and pop bring the bindings back.
    if (several) {
        GraphicsAPI_PushRenderTarget();
        for (int slot = 1; slot < g.renderTargetCount; ++slot) HostGraphics::SetRenderTarget(slot, nullptr);
    }
    for (int i = 0; i < taken; ++i) {
        if (several) {
            HostGraphics::SetRenderTarget(0, targets[i]);
            // Depth is attached for the first target only, so it is written once.
            HostGraphics::SetDepthStencilSurface(i == 0 ? depthSurface : nullptr);
        }
        DrawClearQuad(depth, colour);
    }
    if (several) GraphicsAPI_PopRenderTarget();
    for (int i = 0; i < taken; ++i) HostGraphics::Release(targets[i]);
    HostGraphics::Release(depthSurface);
    g_RenderStateCache.Restore();
    for (int m : {2, 0, 1}) GraphicsAPI_SetMatrix(m, saved[m]);
    GraphicsAPI_ResumeShader(shader);
    GraphicsAPI_SetHalfPixel(true);
}

}  // namespace

void GraphicsAPI_Clear(uint32_t colour, float depth, uint32_t stencil, uint32_t flags) {
    (void)stencil;  // the stencil buffer is always cleared to 0
    if (!HostGraphics::HasDevice() || flags == 0) return;
    // Drawings queued earlier must reach the target before the clear, or they would show up on top
    // of it.
    GraphicsAPI_FlushBatch();
    uint32_t vertexColour = ToVertexColour(colour);
    if (g_GraphicsDevice.manualClears)
        ManualClear(vertexColour, depth, flags);
    else
        HostGraphics::Clear(flags & 7, vertexColour, 1.0f, 0);
}
