#pragma once
// FreeType faces as fonts use them: a face opened from font file bytes at an em size in pixels,
// the metrics of one glyph and its coverage rasterised into a cell of 32-bit pixels. The packer
// bakes fonts with the same operations, so that a baked font and a run-time font of one file
// draw alike. Values in 26.6 fixed point are rounded up to whole pixels: (v + 63) >> 6.
#include <cstddef>
#include <cstdint>

struct FT_FaceRec_;
struct FT_LibraryRec_;
struct SFontGlyph;

// What the packer asks beyond the file's own face: bold and slant made by FreeType, and
// coverage of 0 or 255 only.
struct SGlyphStyle {
    bool embolden = false;
    bool oblique = false;
    bool monochrome = false;
};

int32_t FreeType_Ceil(long value);
// Opens face 0 of the bytes (which must outlive the face), sets the size and selects the Unicode
// map; the messages of each failure go to the debug console, naming the file. Null on failure.
FT_FaceRec_* FreeType_OpenFace(FT_LibraryRec_* library, const uint8_t* bytes, size_t size, int32_t pixelSize,
                               const char* name);
// The glyph's width, height (from the line's top), shift and offset; false when the glyph
// cannot be loaded.
bool FreeType_GlyphMetrics(FT_FaceRec_* face, uint32_t glyphIndex, const SGlyphStyle& style, SFontGlyph* glyph);
// Clears the cell to transparent white and draws the character's coverage into it as white
// pixels with the coverage as alpha, its top at the line's top; what lies outside the cell is
// dropped. pitch is in pixels.
void FreeType_RenderCell(FT_FaceRec_* face, uint32_t character, const SGlyphStyle& style, uint32_t* pixels,
                         int32_t pitch, int32_t cellX, int32_t cellY, int32_t cellWidth, int32_t cellHeight);
// The size's ascender, height and largest advance in whole pixels.
int32_t FreeType_Ascender(FT_FaceRec_* face);
int32_t FreeType_LineHeight(FT_FaceRec_* face);
int32_t FreeType_MaxAdvance(FT_FaceRec_* face);
