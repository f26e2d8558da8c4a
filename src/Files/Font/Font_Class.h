#pragma once
// A font: glyphs (character, rectangle on a texture, advance and left bearing), the texture they
// are cut from and the drawing of one line of 16-bit text with them. Fonts come from the game
// file's "FONT" chunk (glyphs on a texture page entry), from a font file opened through
// FreeType (glyphs rasterised on demand into a glyph cache), from a sprite (one frame per
// character) and from the built-in debug-font sheet.
#include <cstddef>
#include <cstdint>

struct TPE;
struct FT_FaceRec_;
class GameImage;

// Seven 16-bit values, in the order the "FONT" chunk stores them. x = y = -1 (0xFFFF) marks a
// file-font glyph that holds no cache cell. In sprite fonts width is the frame index and height
// the sprite height.
struct SFontGlyph {
    uint16_t character;
    int16_t x, y;
    int16_t width, height;
    int16_t shift;   // advance to the next character
    int16_t offset;  // left bearing added to the pen position
};
static_assert(sizeof(SFontGlyph) == 14);

struct SGlyphSlot {
    SGlyphSlot* next;
    SGlyphSlot* previous;
    SFontGlyph* glyph;  // null while free
    int32_t x, y;       // the cell on the cache texture
};

// The cells of a file font's cache texture. Cells are handed out from the tail, which moves to
// the head, so that once the cache is full each new glyph takes the cell filled longest ago.
class CGlyphCache {
public:
    CGlyphCache() = default;
    ~CGlyphCache() { Release(); }
    CGlyphCache(const CGlyphCache&) = delete;
    CGlyphCache& operator=(const CGlyphCache&) = delete;

    // Makes the texture and the cells for the face's size metrics.
    void Init(int32_t width, int32_t height, FT_FaceRec_* face);
    // Gives the glyph a cell and rasterises it there; a cache without cells leaves it blank.
    void Upload(SFontGlyph* glyph);
    // Frees every slot (not the face or the texture).
    void Release();

    SGlyphSlot* head = nullptr;
    SGlyphSlot* tail = nullptr;
    int32_t texture = -1;
    int32_t slotCount = 0;
    FT_FaceRec_* face = nullptr;
    int32_t cellWidth = 0, cellHeight = 0;
    int32_t textureWidth = 512, textureHeight = 512;
    int32_t gapX = 2, gapY = 2;
};

class CFontZX {
public:
    CFontZX();
    // The built-in default font: table holds {x, y, width, height} per character first..last.
    CFontZX(const uint8_t* table, int32_t first, int32_t last, int32_t texture);
    // A file font: the file is read from the save area or the game's folder.
    CFontZX(const char* file, int32_t size, bool bold, bool italic, int32_t first, int32_t last);
    // A sprite font of the characters of a UTF-8 map, one per frame.
    CFontZX(int32_t sprite, const char* map, bool proportional, int32_t separation);
    virtual ~CFontZX();
    CFontZX(const CFontZX&) = delete;
    CFontZX& operator=(const CFontZX&) = delete;

    // Fills the font from its "FONT" entry at that offset; false (damage reported) when any of
    // it lies outside the image.
    bool LoadFromChunk(GameImage& image, uint32_t entry);
    // Frees the name, font file, face, own texture and alpha map and restores the defaults.
    void Clear();

    // Binary search by character; a file-font glyph without a cell gets one.
    SFontGlyph* FindGlyph(uint16_t character);
    int32_t GetCharShift(uint16_t character);
    // The sum of the shifts of the characters that have glyphs; unscaled.
    int32_t TextWidth(const char16_t* text);
    int32_t TextHeight() const { return lineHeight; }

    // Text is NUL-terminated; colours are script colours, alpha 0..1, angles degrees.
    void Draw(float x, float y, const char16_t* text, int32_t colour, float alpha);
    void DrawTransformed(float x, float y, const char16_t* text, float xscale, float yscale, float angle,
                         int32_t colour, float alpha);
    void DrawColour(float x, float y, const char16_t* text, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
                    float alpha);
    void DrawTransformedColour(float x, float y, const char16_t* text, float xscale, float yscale, float angle,
                               int32_t c1, int32_t c2, int32_t c3, int32_t c4, float alpha);

    void CreateTexture();
    void FreeTexture();
    // The texture handle scripts get: its page entry's handle when it has one, else its texture.
    int32_t GetTexture() const;

    char* name = nullptr;
    int32_t size = 12;
    uint8_t bold = 0, italic = 0;
    int32_t charset = 0, antialias = 3;
    int32_t first = 32, last = 128;
    int32_t sprite = -1;
    int32_t textureWidth = 0, textureHeight = 0;
    int32_t lineHeight = 0;
    int32_t alphaMapSize = 0;
    uint8_t* alphaMap = nullptr;
    int32_t texture = -1;
    const TPE* tpe = nullptr;
    int32_t glyphCount = 0;
    SFontGlyph** glyphs = nullptr;
    float xscale = 1.0f, yscale = 1.0f;
    float halfPixel = 0.5f;
    uint8_t* fontFile = nullptr;
    size_t fontFileSize = 0;
    CGlyphCache cache;

private:
    void OpenFace();
    void FreeGlyphs();
    // count owned glyph records, each pointed at in order.
    void NewGlyphs(int32_t count);
    // The glyph pointers sorted by character and the line height their tallest one gives.
    void SortGlyphs();
    void DrawSprite(float x, float y, const char16_t* text, float xscale, float yscale, float angle, int32_t colour,
                    float alpha);

    SFontGlyph* m_records = nullptr;  // the glyphs the font owns; a chunk font's lie in the file
    TPE* m_ownTPE = nullptr;  // the default font's entry over its sheet
};
