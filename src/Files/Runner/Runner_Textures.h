#pragma once
// Texture pages: the "TXTR" chunk's page images become textures, and the page field of every
// texture page entry of the "TPAG" chunk is rewritten to its page's texture id.
#include <cstdint>

struct TPE;
class GameImage;

// Field numbers of a texture page entry (eleven signed 16-bit values).
enum {
    kTPESourceX, kTPESourceY, kTPESourceW, kTPESourceH,
    kTPETargetX, kTPETargetY, kTPETargetW, kTPETargetH,
    kTPEFrameW, kTPEFrameH, kTPEPage,
    kTPEFieldCount
};
constexpr uint32_t kTPESize = 2 * kTPEFieldCount;

// One field of an entry (read byte by byte, so entries in the file image need no alignment).
int16_t TPE_Field(const TPE* tpe, int field);

// The entry at a file offset, checked to lie inside the image (damage reported otherwise);
// offset 0 gives null without complaint. *ok is false on damage.
const TPE* TPE_AtOffset(GameImage& image, uint32_t offset, bool* ok);

// Reads the "TXTR" chunk: creates one texture per page and rewrites the page field of every
// entry of the page table kept from "TPAG". False (damage reported) when the chunk's tables
// or a page's data lie outside the chunk.
bool TXTR_Load(const uint8_t* payload, uint32_t size);
