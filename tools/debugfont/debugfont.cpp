// Writes the runner's debug-font sheet and glyph table as a source file: the characters 32 to
// 136 of a monospaced TrueType font rasterised with FreeType into one 256 × 128 sheet of 4-bit
// alpha values, one cell per character with an empty pixel between cells.
//
//     debugfont FONT_FILE OUTPUT.cpp
//
// The runner's sheet is made from DejaVu Sans Mono (Debian's fonts-dejavu-core), whose licence
// allows this use: /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 256, kHeight = 128;
constexpr int kFirst = 32, kLast = 136;
constexpr int kPixelSize = 12;

int Ceil(long value) { return int((value + 63) >> 6); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: debugfont FONT_FILE OUTPUT.cpp\n");
        return 2;
    }
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face) ||
        FT_Set_Pixel_Sizes(face, 0, kPixelSize) || FT_Select_Charmap(face, FT_ENCODING_UNICODE)) {
        std::fprintf(stderr, "debugfont: %s cannot be opened as a font\n", argv[1]);
        return 1;
    }
    const int ascender = Ceil(face->size->metrics.ascender);
    const int cellHeight = ascender + Ceil(-face->size->metrics.descender);
    const int cellWidth = Ceil(face->size->metrics.max_advance);
    std::vector<uint8_t> sheet(size_t(kWidth) * kHeight, 0);
    std::vector<uint8_t> table;
    int x = 0, y = 0;
    for (int c = kFirst; c <= kLast; ++c) {
        if (x + cellWidth > kWidth) {
            x = 0;
            y += cellHeight + 1;
        }
        if (y + cellHeight > kHeight) {
            std::fprintf(stderr, "debugfont: the characters do not fit the sheet\n");
            return 1;
        }
        table.insert(table.end(), {uint8_t(x), uint8_t(y), uint8_t(cellWidth), uint8_t(cellHeight)});
        if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER) == 0) {
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            for (int r = 0; r < int(bitmap.rows); ++r)
                for (int k = 0; k < int(bitmap.width); ++k) {
                    int px = face->glyph->bitmap_left + k, py = ascender - face->glyph->bitmap_top + r;
                    if (px < 0 || px >= cellWidth || py < 0 || py >= cellHeight) continue;
                    sheet[size_t(y + py) * kWidth + size_t(x + px)] = bitmap.buffer[r * bitmap.pitch + k];
                }
        }
        x += cellWidth + 1;
    }
    FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::fprintf(stderr, "debugfont: %s cannot be written\n", argv[2]);
        return 1;
    }
    std::fprintf(out, "// Written by tools/debugfont from DejaVu Sans Mono at %d pixels; do not edit.\n", kPixelSize);
    std::fprintf(out, "#include \"Files/Base/DebugFont.h\"\n\n");
    std::fprintf(out, "const uint8_t kDebugFontGlyphs[kDebugFontLast - kDebugFontFirst + 1][4] = {\n");
    for (size_t i = 0; i < table.size(); i += 4)
        std::fprintf(out, "    {%d, %d, %d, %d},  // %d\n", table[i], table[i + 1], table[i + 2], table[i + 3],
                     int(i / 4) + kFirst);
    std::fprintf(out, "};\n\nconst char* const kDebugFontSheet[kDebugFontSheetHeight] = {\n");
    for (int row = 0; row < kHeight; ++row) {
        std::fprintf(out, "    \"");
        for (int column = 0; column < kWidth; ++column)
            std::fputc("0123456789abcdef"[(sheet[size_t(row) * kWidth + size_t(column)] + 8) / 17], out);
        std::fprintf(out, "\",\n");
    }
    std::fprintf(out, "};\n");
    std::fclose(out);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
