// Render-target resolve, pixel read-back from textures and from the current target, and copies
// between targets.
#include <algorithm>

#include "Files/Graphics_API/Graphics_API.h"
#include "Platform/MemoryManager.h"

// A render target draws straight into its texture: what was drawn is there already.
void GraphicsAPI_ResolveTexture(SD3DTexture* record) { record->flags &= ~0x1u; }

uint32_t* GraphicsAPI_ReadTexturePixels(SD3DTexture* record, int x, int y, int width, int height) {
    // Draws still queued could change what is read, so they go out first.
    GraphicsAPI_FlushBatch();
    if (!record || !record->texture || !HostGraphics::HasDevice()) return nullptr;
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (width <= 0 || height <= 0) return nullptr;
    int clippedWidth = std::min(width, record->Width() - x);
    int clippedHeight = std::min(height, record->Height() - y);
    if (clippedWidth < 1 || clippedHeight < 1) return nullptr;
    // The block has the size asked for, not the clipped one, and its rows keep that spacing.
    // Reading 64 x 64 at x 240 of a 256-wide texture fills 16 pixels of each 64-pixel row. The
    // caller frees the block with MemoryManager::Free.
    auto* block = static_cast<uint32_t*>(MEM_ALLOC(size_t(width) * size_t(height) * 4, true));
    bool read;
    // GraphicsAPI_CreateTexture gives a depth surface to render targets alone, so its presence
    // tells them from plain textures.
    if (record->targetSurface && record->depthSurface) {
        // A render target: what was drawn into its surface.
        read = HostGraphics::ReadSurface(record->targetSurface, x, y, clippedWidth, clippedHeight, block, width * 4);
    } else {
        read = HostGraphics::ReadTexture(record->texture, x, y, clippedWidth, clippedHeight, block, width * 4);
    }
    if (!read) {
        MemoryManager::Free(block);
        return nullptr;
    }
    return block;
}

uint32_t* GraphicsAPI_ReadSurfacePixels(SD3DTexture* record, int x, int y, int width, int height) {
    return GraphicsAPI_ReadTexturePixels(record, x, y, width, height);
}

// On entry width and height hold the size wanted; on success they hold the size read, and on
// failure they are unchanged. The block is packed to the size read, unlike that of
// GraphicsAPI_ReadTexturePixels, and the caller frees it.
uint32_t* GraphicsAPI_ReadScreenPixels(int limitWidth, int limitHeight, int x, int y, int* width, int* height) {
    GraphicsAPI_FlushBatch();
    x = std::max(x, 0);
    y = std::max(y, 0);
    // First cut to the caller's limits: a width of 100 at x 600 with a limit of 640 leaves 40.
    int w = std::min(*width, limitWidth - x), h = std::min(*height, limitHeight - y);
    if (w < 1 || h < 1 || !HostGraphics::HasDevice()) return nullptr;
    // The current slot-0 target: a surface being drawn to, else the back buffer.
    HostGraphics::Surface* source = HostGraphics::GetRenderTarget(0);
    if (!source) return nullptr;
    int sourceWidth, sourceHeight;
    HostGraphics::SurfaceSize(source, &sourceWidth, &sourceHeight);
    // Cut again to the real surface, which may be smaller than the limits when a texture is the
    // current target.
    w = std::min(w, sourceWidth - x);
    h = std::min(h, sourceHeight - y);
    uint32_t* block = nullptr;
    if (w >= 1 && h >= 1) {
        block = static_cast<uint32_t*>(MEM_ALLOC(size_t(w) * size_t(h) * 4, false));
        if (!HostGraphics::ReadSurface(source, x, y, w, h, block, w * 4)) {
            MemoryManager::Free(block);
            block = nullptr;
        } else {
            *width = w;
            *height = h;
        }
    }
    // GetRenderTarget handed out a reference, so it is given back whether or not the read worked.
    HostGraphics::Release(source);
    return block;
}

void GraphicsAPI_CopyTextureRegion(SD3DTexture* destination, int dx, int dy, SD3DTexture* source, int sx, int sy,
                                   int width, int height) {
    GraphicsAPI_FlushBatch();
    if (!destination || !source) return;
    sx = std::max(sx, 0);
    sy = std::max(sy, 0);
    if (width <= 0 || height <= 0) return;
    // One size serves both sides, so the copy never scales. A width of 100 into a 64-wide texture
    // at 0, from x 200 of a 256-wide one, becomes min(100, 64, 56) = 56.
    width = std::min({width, destination->Width() - dx, source->Width() - sx});
    height = std::min({height, destination->Height() - dy, source->Height() - sy});
    if (width < 1 || height < 1) return;
    // Right and bottom are exclusive, one past the last pixel copied.
    HostGraphics::Rect from{sx, sy, sx + width, sy + height};
    HostGraphics::Rect to{dx, dy, dx + width, dy + height};
    if (HostGraphics::StretchRect(source->targetSurface, &from, destination->targetSurface, &to, true) &&
        destination->depthSurface)
        destination->flags |= 0x1;  // the copy lies in the target surface until the next resolve
}
