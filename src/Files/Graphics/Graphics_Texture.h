#pragma once
// The texture table: every device texture the engine owns, named by its index (the texture
// id), and the textured quads drawn from whole textures, parts of them and texture page
// entries. Quads go into the vertex batch at the current drawing depth. Angles are radians.
#include <cstddef>
#include <cstdint>

namespace HostGraphics {
struct Texture;
}

struct SD3DTexture;
struct TPE;
class CBitmap32;

struct STextureEntry {
    SD3DTexture* texture;  // null when the slot is free
    uint16_t width, height;  // of the image
    float uScale, vScale;    // 1 / the device texture's width and height
    uint8_t valid;
};

// A script colour (BGR) and an alpha 0..1 as a vertex colour 0xAARRGGBB.
uint32_t ColourToARGB(int32_t colour, float alpha);
// An alpha 0..1 as a byte: × 255 truncated toward zero, clamped to 0..255 (not a number gives 0).
constexpr uint32_t Colour_AlphaByte(float alpha) {
    float a = alpha * 255.0f;
    return a >= 255.0f ? 255u : a > 0.0f ? uint32_t(a) : 0u;
}
// A script colour with an alpha byte as a vertex colour 0xAARRGGBB.
constexpr uint32_t Colour_BGRToARGB(int32_t colour, uint32_t alphaByte) {
    uint32_t c = uint32_t(colour);
    return alphaByte << 24 | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

int GR_Texture_Alloc_Slot();
int GR_Texture_Create_Empty(int width, int height, bool renderTarget);
// size = width × height × 4: 32-bit pixels; otherwise an encoded image of size bytes.
int GR_Texture_Create_From_Pixels(int width, int height, const void* data, size_t size);
int GR_Texture_Create_From_Encoded(const void* data, size_t size);
// A PNG image decoded ahead (PNG_DecodeOwned), as GR_Texture_Create_From_Encoded makes it; its
// pixels go into madeAhead (GraphicsAPI_MakeImageTexture, taken over) when that is given.
int GR_Texture_Create_From_Decoded_PNG(const uint32_t* pixels, int width, int height,
                                       HostGraphics::Texture* madeAhead = nullptr);
int GR_Texture_Create_From_Bitmap32(const CBitmap32* bitmap);
int GR_Texture_Create_From_Alpha(int width, int height, const uint8_t* alphaMap);
int GR_Texture_Wrap(SD3DTexture* texture, int width, int height);
void GR_Texture_Free(int id);
void GR_Texture_Free_All();
bool GR_Texture_Exists(int id);
// Slots of the texture table, free ones included.
int GR_Texture_Slot_Count();
// The entry of a valid id, null otherwise.
STextureEntry* GR_Texture_Get(int id);
SD3DTexture* GR_Texture_Get_API_Texture(int id);
float GR_Texture_Get_UV_Width(int id);
float GR_Texture_Get_UV_Height(int id);
void GR_Texture_Preload(int id);
void GR_Texture_Set_Priority(int id, uint32_t priority);
// While on, every quad's vertex colours carry their corner number in bits 0 and 16.
void GR_Texture_Set_Corner_Ids(bool on);
// The vertex colour of a corner (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left): with
// corner ids on, bit 0 of the number in bit 0 and bit 1 in bit 16.
uint32_t GR_Texture_Corner_Colour(uint32_t colour, int number);

bool GR_Texture_Draw(int id, float x, float y);
bool GR_Texture_Draw_TPE(const TPE* tpe, float x, float y);
bool GR_Texture_Draw_TPE_Pos(const TPE* tpe, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                             float y4, int32_t colour, float alpha);
bool GR_Texture_Draw_Ext(int id, float xorig, float yorig, float x, float y, float xscale, float yscale, float angle,
                         int32_t colour, float alpha);
bool GR_Texture_Draw_TPE_Ext(const TPE* tpe, float xorig, float yorig, float x, float y, float xscale, float yscale,
                             float angle, int32_t colour, float alpha);
bool GR_Texture_Draw_Part(int id, float left, float top, float width, float height, float x, float y, float xscale,
                          float yscale, float angle, int32_t colour, float alpha);
bool GR_Texture_Draw_TPE_Part(const TPE* tpe, float left, float top, float width, float height, float x, float y,
                              float xscale, float yscale, float angle, int32_t colour, float alpha);
bool GR_Texture_Draw_General(int id, float left, float top, float width, float height, float x, float y, float xscale,
                             float yscale, float angle, int32_t c1, int32_t c2, int32_t c3, int32_t c4, float alpha);
bool GR_Texture_Draw_TPE_General(const TPE* tpe, float left, float top, float width, float height, float x, float y,
                                 float xscale, float yscale, float angle, int32_t c1, int32_t c2, int32_t c3,
                                 int32_t c4, float alpha);
bool GR_Texture_Draw_Tiled(int id, float xorig, float yorig, float x, float y, float xscale, float yscale, bool htiled,
                           bool vtiled, float areaX, float areaY, float areaW, float areaH, int32_t colour,
                           float alpha);
bool GR_Texture_Draw_TPE_Tiled(const TPE* tpe, float xorig, float yorig, float x, float y, float xscale, float yscale,
                               bool htiled, bool vtiled, float areaX, float areaY, float areaW, float areaH,
                               int32_t colour, float alpha);
