#pragma once
// Layouts of the image chunks: sprites ("SPRT"), backgrounds ("BGND"), fonts ("FONT"), texture
// page entries ("TPAG") and texture pages ("TXTR"). Sprites, backgrounds and fonts name their
// page entries by index into the entry list; the writer turns indices into file offsets.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class GameFileWriter;

// One placed image: eleven 16-bit fields (source x, y, w, h; target x, y, w, h; untrimmed
// w, h; page index).
using TexturePageEntrySpec = std::array<int16_t, 11>;

struct TexturePageSpec {
    uint32_t flags = 0;
    std::vector<uint8_t> data;  // an encoded image (PNG) or a "RAW " block
};

struct SpriteSpec {
    bool present = true;  // false leaves the index empty
    std::string name = "sprite";
    int32_t width = 1, height = 1;
    int32_t bboxLeft = 0, bboxRight = 0, bboxBottom = 0, bboxTop = 0;
    bool transparent = true, smooth = false, preload = true;
    int32_t bboxMode = 0;
    bool precise = false;
    int32_t originX = 0, originY = 0;
    int32_t type = 0;                 // 1 vector, 2 skeleton: written with the -1 marker
    std::vector<uint8_t> typeData;    // what a type 1 or 2 entry holds from word 18 (padded to 4)
    std::vector<int32_t> frames;      // page entry indices, -1 for none
    // Masks as width × height bytes (non-zero = solid); packed to bits by the writer.
    std::vector<std::vector<uint8_t>> masks;
};

struct BackgroundSpec {
    bool present = true;
    std::string name = "background";
    bool transparent = false, smooth = false, preload = true;
    int32_t entry = -1;  // page entry index, -1 for none
};

// A glyph: character, x, y (on the font's page entry), width, height, shift, offset.
using FontGlyphSpec = std::array<int16_t, 7>;

struct FontSpec {
    bool present = true;
    std::string name = "font";
    std::string faceName;      // empty: none
    int32_t size = 12;
    bool bold = false, italic = false;
    int32_t first = 32, last = 127;
    int32_t charset = 0;       // 0 keeps the runner's default
    int32_t antialias = -1;    // -1 keeps the runner's default
    int32_t entry = -1;        // page entry index, -1 for none
    float xscale = 1, yscale = 1;
    std::vector<FontGlyphSpec> glyphs;
};

// Page entries are written by WriteTexturePageEntries; the sprites and backgrounds written
// before it refer to them through the labels that NewEntryLabels makes.
std::vector<int> NewEntryLabels(GameFileWriter& writer, size_t count);
void WriteSprites(GameFileWriter& writer, const std::vector<SpriteSpec>& sprites, const std::vector<int>& entryLabels);
void WriteBackgrounds(GameFileWriter& writer, const std::vector<BackgroundSpec>& backgrounds,
                      const std::vector<int>& entryLabels);
// "FONT": the fonts, then the 256 code points of 8-bit character codes (ISO 8859-1 when none
// are given).
void WriteFonts(GameFileWriter& writer, const std::vector<FontSpec>& fonts, const std::vector<int>& entryLabels,
                const std::vector<uint16_t>& codePoints = {});
void WriteTexturePageEntries(GameFileWriter& writer, const std::vector<TexturePageEntrySpec>& entries,
                             const std::vector<int>& entryLabels);
void WriteTextures(GameFileWriter& writer, const std::vector<TexturePageSpec>& pages);

// A "RAW " page block of format 0 from 0xAARRGGBB pixels, rows top to bottom (stored as bytes
// red, green, blue, alpha).
std::vector<uint8_t> RawPage(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels);
