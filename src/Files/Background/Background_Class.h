#pragma once
// A background: one image used for the room's background layers, tiles and the drawing
// built-ins. A game-file background draws from its texture page entry.
#include <cstddef>
#include <cstdint>

class CBitmap32;
class GameImage;
class IBitmap;
struct TPE;

class CBackground {
public:
    CBackground() = default;
    ~CBackground();
    CBackground(const CBackground&) = delete;
    CBackground& operator=(const CBackground&) = delete;

    // Reads the "BGND" entry at offset entry: the flags and the page entry; the size is the
    // entry's untrimmed size (0 without one). False (damage reported) when it lies outside.
    bool LoadFromChunk(GameImage& image, uint32_t entry);

    // Run-time images (Background_Image.cpp). Each makes the background's bitmap, its texture
    // and a page entry of its own that names the texture.
    // An image made into the bitmap (constructor choice 1: the 32-bit form that keeps the
    // alpha); an image larger than the largest texture becomes opaque blue of the clamped size.
    void CreateFromBitmap(const IBitmap* image, bool removeBack, bool smooth, bool preload, int choice);
    void CreateColour(int w, int h, int32_t colour, bool preload);
    void CreateGradient(int w, int h, int32_t colour1, int32_t colour2, int kind, bool preload);
    // Reads the file (save area first, then the game's folder) and decodes it; true in every case.
    bool LoadFromFile(const char* path, bool removeBack, bool smooth, bool preload, int choice);
    // PNG, JPEG or GIF by the first bytes; false (with a message naming name) when none decodes.
    bool LoadFromData(const char* name, const void* data, size_t size, bool removeBack, bool smooth, bool preload,
                      int choice);
    // Copies the other background (its bitmap too when it has one).
    void Assign(const CBackground& other);
    // Turns a page-entry background into one with a bitmap read back from the page; false when
    // it already has a bitmap or the read fails.
    bool MakeBitmapFromPage();
    // Lowers the alpha to the other's grey levels; both need bitmaps.
    void SetAlphaFromBackground(const CBackground& other);
    // Writes the bitmap as a PNG file into the save area; false without a bitmap.
    bool Save(const char* path) const;

    // Drawing from the page entry; angles in degrees, colours are script colours.
    void Draw(float x, float y) const;
    void DrawExt(float x, float y, float xscale, float yscale, float angle, int32_t colour, float alpha) const;
    // Nothing unless w, h and the background's size are all above 0.
    void DrawStretched(float x, float y, float w, float h, int32_t colour, float alpha) const;
    void DrawPart(float left, float top, float w, float h, float x, float y, float xscale, float yscale,
                  int32_t colour, float alpha) const;
    void DrawGeneral(float left, float top, float w, float h, float x, float y, float xscale, float yscale,
                     float angle, int32_t c1, int32_t c2, int32_t c3, int32_t c4, float alpha) const;
    void DrawTiled(float x, float y, float xscale, float yscale, bool htiled, bool vtiled, float areaX, float areaY,
                   float areaW, float areaH, int32_t colour, float alpha) const;

    // The texture handle scripts get: its page entry's handle when it has one, else its texture.
    int32_t GetTexture() const;
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }

    int32_t width = 0, height = 0;
    uint8_t transparent = 0, smooth = 0, preload = 0;
    int32_t texture = -1;
    CBitmap32* bitmap = nullptr;
    const TPE* tpe = nullptr;

    // The texture and the page entry naming it, made anew from the bitmap (a background with a
    // bitmap of its own).
    void CreateTexture();

private:
    void Release();
    TPE* ownEntry = nullptr;
};
