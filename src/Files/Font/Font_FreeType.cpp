/*
 * Opens faces from font bytes in memory, measures their glyphs and rasterises them into cells of a
 * larger pixel sheet. Measuring and drawing both go through LoadStyled, so the same slant and bold
 * are applied before either. The result of a load sits in the face's single glyph slot, so each
 * load replaces the glyph before it and metrics must be read before the next call on that face.
 * Sizes stay in 26.6 fixed point until FreeType_Ceil turns them into pixels.
 */
#include "Files/Font/Font_FreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include "Files/Base/VCL.h"
#include "Files/Font/Font_Class.h"

namespace {

// Loads the glyph with the style's changes applied to its outline.
bool LoadStyled(FT_Face face, uint32_t glyphIndex, const SGlyphStyle& style) {
    // No render flag is passed, so a scalable glyph is still an outline here, which the next two
    // steps need. The mono target only changes the hinting to suit one-bit output.
    if (FT_Load_Glyph(face, glyphIndex, style.monochrome ? FT_LOAD_TARGET_MONO : FT_LOAD_DEFAULT) != 0) return false;
    if (style.oblique) FT_GlyphSlot_Oblique(face->glyph);
    if (style.embolden) FT_GlyphSlot_Embolden(face->glyph);
    return true;
}

}  // namespace

// 64 units make a pixel: 64 gives 1, 65 gives 128 >> 6 = 2, and -65 gives -2 >> 6 = -1, so
// negative values round up as well.
int32_t FreeType_Ceil(long value) { return int32_t((value + 63) >> 6); }

FT_FaceRec_* FreeType_OpenFace(FT_LibraryRec_* library, const uint8_t* bytes, size_t size, int32_t pixelSize,
                               const char* name) {
    FT_Face face = nullptr;
    // A null library becomes an ordinary FreeType error, so it takes the same reporting path as
    // unreadable bytes.
    FT_Error e = library ? FT_New_Memory_Face(library, bytes, FT_Long(size), 0, &face) : FT_Err_Invalid_Library_Handle;
    if (e != 0) {
        DebugConsole->Output("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", unsigned(e), int(e), name);
        return nullptr;
    }
    // Zero width means "same as the height" and zero resolution means 72 dpi, where a point is a
    // pixel: pixelSize 16 is passed as 1024.
    e = FT_Set_Char_Size(face, 0, FT_F26Dot6(pixelSize) * 64, 0, 0);
    if (e != 0) {
        DebugConsole->Output("FreeType :: error = %08x(%d) :: Unable to set font pixel size\n", unsigned(e), int(e));
        // The caller only gets null, so the face has to be released here, as after a failed
        // charmap selection.
        FT_Done_Face(face);
        return nullptr;
    }
    e = FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    if (e != 0) {
        DebugConsole->Output("FreeType :: error = %08x(%d) :: Unable to select unicode font character map\n",
                             unsigned(e), int(e));
        FT_Done_Face(face);
        return nullptr;
    }
    return face;
}

bool FreeType_GlyphMetrics(FT_FaceRec_* face, uint32_t glyphIndex, const SGlyphStyle& style, SFontGlyph* glyph) {
    if (!LoadStyled(face, glyphIndex, style)) return false;
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    glyph->width = int16_t(FreeType_Ceil(m.width));
    // The gap above the glyph (ascender minus bearing) plus its own height: 704 - 640 + 768 = 832
    // units, or 13 pixels.
    glyph->height = int16_t(FreeType_Ceil(m.height - m.horiBearingY + face->size->metrics.ascender));
    glyph->shift = int16_t(FreeType_Ceil(m.horiAdvance));
    glyph->offset = int16_t(FreeType_Ceil(m.horiBearingX));
    return true;
}

void FreeType_RenderCell(FT_FaceRec_* face, uint32_t character, const SGlyphStyle& style, uint32_t* pixels,
                         int32_t pitch, int32_t cellX, int32_t cellY, int32_t cellWidth, int32_t cellHeight) {
    // Clearing comes before loading, so a glyph that fails to load or render leaves a blank cell.
    for (int32_t row = 0; row < cellHeight; ++row)
        for (int32_t column = 0; column < cellWidth; ++column)
            pixels[size_t(cellY + row) * size_t(pitch) + size_t(cellX + column)] = 0x00FFFFFFu;
    if (!LoadStyled(face, FT_Get_Char_Index(face, character), style)) return;
    if (FT_Render_Glyph(face->glyph, style.monochrome ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    int32_t top = FreeType_Ceil(face->size->metrics.ascender - face->glyph->metrics.horiBearingY);
    for (int32_t r = 0; r < int32_t(bitmap.rows); ++r) {
        int32_t y = top + r;
        if (y < 0 || y >= cellHeight) continue;
        // bitmap.pitch counts bytes, unlike the pitch parameter.
        const uint8_t* line = bitmap.buffer + ptrdiff_t(r) * bitmap.pitch;
        // The left bearing is not applied: column 0 of the bitmap lands on the cell's left edge,
        // and the bearing is reported as offset by FreeType_GlyphMetrics.
        for (int32_t k = 0; k < int32_t(bitmap.width) && k < cellWidth; ++k) {
            // One-bit rows pack eight pixels to a byte, highest bit first: k = 10 reads bit 5 of
            // byte 1 and becomes 0 or 255.
            uint32_t coverage = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((line[k >> 3] >> (7 - (k & 7))) & 1) * 255u
                                                                          : line[k];
            pixels[size_t(cellY + y) * size_t(pitch) + size_t(cellX + k)] = coverage << 24 | 0x00FFFFFFu;
        }
    }
}

int32_t FreeType_Ascender(FT_FaceRec_* face) { return FreeType_Ceil(face->size->metrics.ascender); }
int32_t FreeType_LineHeight(FT_FaceRec_* face) { return FreeType_Ceil(face->size->metrics.height); }
int32_t FreeType_MaxAdvance(FT_FaceRec_* face) { return FreeType_Ceil(face->size->metrics.max_advance); }
