#pragma once
// Hands out in-memory bitmaps made from decoded pixels: a loader holds one image and gives
// each caller its own copy.
#include <cstdint>

class IBitmap;

class BitmapLoader {
public:
    // A loader holding one 32-bit image of the pixels (0xAARRGGBB words, rows top to bottom);
    // null for a size below 1 or pixels that a 32-bit byte count cannot hold.
    static BitmapLoader* CreateFromPixels(const uint32_t* pixels, int width, int height);
    ~BitmapLoader();
    BitmapLoader(const BitmapLoader&) = delete;
    BitmapLoader& operator=(const BitmapLoader&) = delete;

    // The number of images held (0 or 1).
    int Count() const { return m_image ? 1 : 0; }
    // A new copy of the image at the index; null past the count.
    IBitmap* GetImage(int index) const;

private:
    BitmapLoader() = default;
    IBitmap* m_image = nullptr;
};
