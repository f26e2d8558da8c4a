#include "Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <fstream>
#include <iterator>

#include "Files/Font/Font_Class.h"
#include "Files/Font/Font_FreeType.h"

namespace {

constexpr int kSheetWidth = 1024;
constexpr int kGap = 2;  // empty pixels between glyphs

struct Glyph {
    SFontGlyph record;
    std::vector<uint32_t> pixels;  // width × height
};

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Renders the glyph into a cell of the size the run-time glyph cache gives the face and keeps
// the part of its box inside the cell: a run-time font shows nothing beyond its cell either.
void Rasterise(FT_Face face, uint32_t character, const SGlyphStyle& style, Glyph* glyph) {
    SFontGlyph& g = glyph->record;
    int cellWidth = FreeType_MaxAdvance(face), cellHeight = FreeType_LineHeight(face);
    g.width = int16_t(std::min<int>(g.width, cellWidth));
    g.height = int16_t(std::min<int>(g.height, cellHeight));
    if (g.width <= 0 || g.height <= 0) return;
    std::vector<uint32_t> cell(size_t(cellWidth) * size_t(cellHeight));
    FreeType_RenderCell(face, character, style, cell.data(), cellWidth, 0, 0, cellWidth, cellHeight);
    for (int y = 0; y < g.height; ++y)
        glyph->pixels.insert(glyph->pixels.end(), cell.begin() + ptrdiff_t(y) * cellWidth,
                             cell.begin() + ptrdiff_t(y) * cellWidth + g.width);
}

// Places the glyphs in rows on one sheet and sets their positions. The sheet's first columns
// stay clear: glyphs without pixels (the space) stand there, so that a game-file font, whose
// glyphs are widened by half a pixel, samples nothing for them.
void Lay(std::vector<Glyph>& glyphs, BakedFont* font) {
    int x = kGap, y = 0, row = 0;
    for (Glyph& glyph : glyphs) {
        SFontGlyph& g = glyph.record;
        if (glyph.pixels.empty()) continue;
        if (x > kGap && x + g.width > kSheetWidth) {
            x = kGap;
            y += row + kGap;
            row = 0;
        }
        g.x = int16_t(x);
        g.y = int16_t(y);
        font->width = std::max(font->width, x + g.width);
        font->height = std::max(font->height, y + g.height);
        x += g.width + kGap;
        row = std::max<int>(row, g.height);
    }
    for (const Glyph& glyph : glyphs) font->height = std::max<int>(font->height, glyph.record.height);
    font->width = std::max(font->width, kGap);
    font->height = std::max(font->height, 1);
    font->sheet.assign(size_t(font->width) * size_t(font->height), 0);
    for (const Glyph& glyph : glyphs) {
        const SFontGlyph& g = glyph.record;
        for (int r = 0; r < g.height && !glyph.pixels.empty(); ++r)
            std::copy_n(glyph.pixels.begin() + ptrdiff_t(r) * g.width, g.width,
                        font->sheet.begin() + ptrdiff_t(g.y + r) * font->width + g.x);
    }
}

bool Bake(FT_Library library, const Project& project, const ProjectFont& source, BakedFont* font,
          std::string* error) {
    std::string path = source.fontFile[0] == '/' ? source.fontFile : project.folder + "/" + source.fontFile;
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, &bytes)) {
        *error = source.file + ": " + source.fontFile + " cannot be read";
        return false;
    }
    FT_Face face = FreeType_OpenFace(library, bytes.data(), bytes.size(), source.size, source.fontFile.c_str());
    if (!face) {
        *error = source.file + ": " + source.fontFile + " is not a font file FreeType opens at that size";
        return false;
    }
    // Bold and slant the file lacks are made by FreeType.
    SGlyphStyle style;
    style.embolden = source.bold && !(face->style_flags & FT_STYLE_FLAG_BOLD);
    style.oblique = source.italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
    style.monochrome = source.antialias == 0;
    std::vector<Glyph> glyphs;
    for (int32_t c = source.first; c <= source.last; ++c) {
        FT_UInt index = FT_Get_Char_Index(face, FT_ULong(c));
        if (index == 0 && c != 32) continue;
        Glyph glyph;
        glyph.record = SFontGlyph{uint16_t(c), 0, 0, 0, 0, 0, 0};
        if (!FreeType_GlyphMetrics(face, index, style, &glyph.record)) continue;
        // The space draws nothing; as tall as a line, it makes the font's line height (its
        // tallest glyph) the run-time font's.
        if (c == 32) glyph.record.width = 0, glyph.record.height = int16_t(FreeType_LineHeight(face));
        else Rasterise(face, uint32_t(c), style, &glyph);
        glyphs.push_back(std::move(glyph));
    }
    Lay(glyphs, font);
    FontSpec& spec = font->spec;
    spec.name = source.name;
    spec.faceName = face->family_name ? face->family_name : "";
    spec.size = source.size;
    spec.bold = source.bold;
    spec.italic = source.italic;
    spec.first = source.first;
    spec.last = source.last;
    spec.antialias = source.antialias;
    for (const Glyph& glyph : glyphs) {
        const SFontGlyph& g = glyph.record;
        spec.glyphs.push_back({int16_t(g.character), g.x, g.y, g.width, g.height, g.shift, g.offset});
    }
    FT_Done_Face(face);
    return true;
}

}  // namespace

bool Fonts_Bake(const Project& project, std::vector<BakedFont>* out, std::string* error) {
    if (project.fonts.empty()) return true;
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        *error = "FreeType cannot be started";
        return false;
    }
    bool ok = true;
    for (const ProjectFont& source : project.fonts) {
        out->emplace_back();
        if (!(ok = Bake(library, project, source, &out->back(), error))) break;
    }
    FT_Done_FreeType(library);
    return ok;
}
