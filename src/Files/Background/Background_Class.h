#pragma once
// A background: one image used for the room's background layers, tiles and the drawing
// built-ins. A game-file background draws from its texture page entry.
#include <cstdint>

class GameImage;
struct TPE;

class CBackground {
public:
    // Reads the "BGND" entry at offset entry: the flags and the page entry; the size is the
    // entry's untrimmed size (0 without one). False (damage reported) when it lies outside.
    bool LoadFromChunk(GameImage& image, uint32_t entry);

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

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }

    int32_t width = 0, height = 0;
    uint8_t transparent = 0, smooth = 0, preload = 0;
    int32_t texture = -1;
    const TPE* tpe = nullptr;
};
