// Reading rectangles and single pixels back from the current render target.
#include <algorithm>
#include <cstring>

#include "Files/Graphics/Graphics_Frame.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/Platform/TBitmap.h"
#include "Platform/MemoryManager.h"

// The source rows are packed, w * 4 bytes each, while the bitmap's rows lie stride bytes apart, so
// one copy of the whole block would not do.
void GR_Bitmap_CopyPixels(IBitmap* bitmap, const uint32_t* pixels, int w, int h) {
    int stride = 0;
    uint8_t* base = bitmap->Lock(0, nullptr, &stride);
    for (int row = 0; row < h && base; ++row)
        std::memcpy(base + size_t(row) * size_t(stride), pixels + size_t(row) * size_t(w), size_t(w) * 4);
    bitmap->Unlock(base);
}

IBitmap* GR_Screen_Grab_Bitmap(int x, int y, int w, int h) {
    x = std::max(x, 0);
    y = std::max(y, 0);
    int limitWidth = g_CullRectangle.right - g_CullRectangle.left;
    int limitHeight = g_CullRectangle.bottom - g_CullRectangle.top;
    // With a limit of 640 and x at 600, a width of 100 is cut to 40; an x of 640 or more leaves
    // nothing and gives null.
    w = std::min(w, limitWidth - x);
    h = std::min(h, limitHeight - y);
    if (w < 1 || h < 1) return nullptr;
    IBitmap* bitmap = TBitmap::Create();
    bitmap->SetWidth(w);
    bitmap->SetHeight(h);
    bitmap->SetFormat(7);
    // The size goes in by pointer, so the copy below uses w and h as the read left them. The
    // pixels belong to this function, which frees them.
    uint32_t* pixels = GraphicsAPI_ReadScreenPixels(limitWidth, limitHeight, x, y, &w, &h);
    if (pixels) {
        GR_Bitmap_CopyPixels(bitmap, pixels, w, h);
        MemoryManager::Free(pixels);
    }
    return bitmap;
}

uint32_t GR_Screen_Get_Pixel(int x, int y) {
    int screenWidth, screenHeight, w = 1, h = 1;
    GR_D3D_Get_Screen_Size(&screenWidth, &screenHeight);
    uint32_t* pixel = GraphicsAPI_ReadScreenPixels(screenWidth, screenHeight, x, y, &w, &h);
    if (!pixel) return 0;
    uint32_t p = *pixel;
    MemoryManager::Free(pixel);
    // Swaps the lowest and third bytes and keeps the other two: 0xFF112233 becomes 0xFF332211.
    return (p & 0xFF00FF00u) | (p & 0xFF) << 16 | (p >> 16 & 0xFF);
}
