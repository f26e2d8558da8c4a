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

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }

    int32_t width = 0, height = 0;
    uint8_t transparent = 0, smooth = 0, preload = 0;
    int32_t texture = -1;
    const TPE* tpe = nullptr;
};
