#pragma once
// The table of images built into the program: entries 1 to 14 are the particle shapes (64 × 64
// DDS images in DXT5, white with the shape in the alpha), entry 0 an empty image of that size,
// entry 15 the debug font's 256 × 128 sheet (DebugFont.h). The images are drawn by our own code
// when the table is set up.
#include <cstddef>
#include <cstdint>

struct SD3DTexture;

// Builds the table (start-up); later calls keep it.
void EmbeddedImage_SetTable();
// The data and size of entry n; null and 0 past the table.
const uint8_t* EmbeddedImage_Data(int n, size_t* size);
// A device texture of entry n; an index past the table gives a texture from no data.
SD3DTexture* EmbeddedImage_CreateTexture(int n);
