// Texture stages, stage 0's combining, extra render targets and the stack of saved targets.
#include "Files/Graphics_API/Graphics_API.h"

uint32_t GraphicsAPI_TextureSwapCount;

namespace {

constexpr int kFrames = 8;
constexpr int kSlots = 4;

struct STargetFrame {
    HostGraphics::Surface* targets[kSlots];
    HostGraphics::Surface* depth;
};

STargetFrame g_stack[kFrames];
int g_depth;
// Shared by the texture stages, so binding one texture to two stages in a row counts as one swap.
HostGraphics::Texture* g_lastTexture;

}  // namespace

// Clearing a stage with a null record leaves both the swap count and g_lastTexture alone, so
// binding the same texture again afterwards is not counted.
void GraphicsAPI_SetTexture(int stage, SD3DTexture* record) {
    if (stage > 8 || !HostGraphics::HasDevice()) return;
    if (!record) {
        HostGraphics::SetTexture(stage, nullptr);
        return;
    }
    // Flag 0x1 marks a target drawn to since its last resolve; it is cleared before the texture is
    // sampled.
    if (record->flags & 0x1) GraphicsAPI_ResolveTexture(record);
    HostGraphics::SetTexture(stage, record->texture);
    if (record->texture != g_lastTexture) ++GraphicsAPI_TextureSwapCount;
    g_lastTexture = record->texture;
}

void GraphicsAPI_SetTextureBlending(bool on) {
    enum { kColourOp = 1, kColourArg1, kColourArg2, kAlphaOp, kAlphaArg1, kAlphaArg2 };
    enum { kSelectArg1 = 2, kModulate = 4, kDiffuse = 0, kTexture = 2 };
    if (on) {
        HostGraphics::SetTextureStageState(0, kColourOp, kModulate);
        HostGraphics::SetTextureStageState(0, kColourArg1, kTexture);
        HostGraphics::SetTextureStageState(0, kColourArg2, kDiffuse);
        HostGraphics::SetTextureStageState(0, kAlphaOp, kModulate);
        HostGraphics::SetTextureStageState(0, kAlphaArg1, kTexture);
        HostGraphics::SetTextureStageState(0, kAlphaArg2, kDiffuse);
    } else {
        // Only the operations change here. The arguments stay as last set, so after an earlier
        // call with true the stage passes the texture through without the diffuse colour.
        HostGraphics::SetTextureStageState(0, kColourOp, kSelectArg1);
        HostGraphics::SetTextureStageState(0, kAlphaOp, kSelectArg1);
    }
}

bool GraphicsAPI_SetRenderTarget(int slot, SD3DTexture* record) {
    if (!HostGraphics::HasDevice()) return false;
    // Queued draws belong to the old target, so they must go out before it is replaced.
    GraphicsAPI_FlushBatch();
    if (slot < 0 || slot >= g_GraphicsDevice.renderTargetCount) return false;
    bool ok = HostGraphics::SetRenderTarget(slot, record ? record->targetSurface : nullptr);
    // Depth follows slot 0 alone; extra slots, or a null record in slot 0, leave the current depth
    // surface bound.
    if (slot == 0 && record) HostGraphics::SetDepthStencilSurface(record->depthSurface);
    if (record) record->flags |= 0x1;
    return ok;
}

// Saves the current targets without changing them. A false result means that nothing was saved, so
// it must not be matched by a pop.
bool GraphicsAPI_PushRenderTarget() {
    if (g_depth >= kFrames) return false;
    STargetFrame& frame = g_stack[g_depth];
    for (int slot = 0; slot < g_GraphicsDevice.renderTargetCount; ++slot)
        frame.targets[slot] = HostGraphics::GetRenderTarget(slot);
    frame.depth = HostGraphics::GetDepthStencilSurface();
    ++g_depth;
    return true;
}

bool GraphicsAPI_PopRenderTarget() {
    if (!HostGraphics::HasDevice() || g_depth == 0) return false;
    GraphicsAPI_FlushBatch();
    // The depth drops before anything is restored, so after a failure the unfinished frame is
    // g_stack[g_depth], where GraphicsAPI_PopAllRenderTargets looks for it.
    STargetFrame& frame = g_stack[--g_depth];
    for (int slot = 0; slot < kSlots; ++slot) {
        HostGraphics::Surface* surface = frame.targets[slot];
        if (slot >= g_GraphicsDevice.renderTargetCount) continue;
        if (!HostGraphics::SetRenderTarget(slot, surface)) return false;
        HostGraphics::Release(surface);
        // Cleared once released, so that ReleaseFrame does not release the same surface again when
        // a later slot fails.
        frame.targets[slot] = nullptr;
    }
    HostGraphics::SetDepthStencilSurface(frame.depth);
    HostGraphics::Release(frame.depth);
    frame.depth = nullptr;
    return true;
}

namespace {

void ReleaseFrame(STargetFrame& frame) {
    for (HostGraphics::Surface*& s : frame.targets) HostGraphics::Release(s), s = nullptr;
    HostGraphics::Release(frame.depth);
    frame.depth = nullptr;
}

}  // namespace

void GraphicsAPI_PopAllRenderTargets() {
    // Each pass takes one frame off, restored or not, so the loop ends; the bottom frame is
    // restored last.
    while (g_depth > 0 && HostGraphics::HasDevice())
        if (!GraphicsAPI_PopRenderTarget()) ReleaseFrame(g_stack[g_depth]);  // cannot be restored
}

// Gives up the saved surfaces without binding them, and so works without a device.
void GraphicsAPI_DropRenderTargets() {
    while (g_depth > 0) ReleaseFrame(g_stack[--g_depth]);
}

int GraphicsAPI_RenderTargetDepth() { return g_depth; }

// The device keeps textures resident itself; there is nothing to load ahead or rank.
void GraphicsAPI_PreloadTexture(SD3DTexture*) {}
void GraphicsAPI_SetTexturePriority(SD3DTexture*, uint32_t) {}
