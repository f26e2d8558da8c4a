/*
 * Gives a font its glyphs from a byte table, a font file, a sprite's frames or an entry in the
 * game file. The routes end in an array of pointers ascending by character, which the binary
 * search in FindGlyph depends on. A game-file font points at records inside the file image, while
 * the other kinds point into m_records. Glyphs of a file font start with metrics and no pixels,
 * and looking one up rasterises it into a cell of the cache texture, so even measuring text can
 * change the cache. Clear leaves glyphs and cache slots alone, so refilling a font also takes
 * CGlyphCache::Release and FreeGlyphs.
 */
#include "Files/Font/Font_Class.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

#include "Files/Base/Common.h"
#include "Files/Base/LittleEndian.h"
#include "Files/Base/UTF8.h"
#include "Files/Base/VCL.h"
#include "Files/Font/Font_FreeType.h"
#include "Files/Font/Font_Main.h"
#include "Files/Graphics/Graphics_TPE.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/IO/LoadSave.h"
#include "Files/Runner/GameImage.h"
#include "Files/Runner/Runner_Textures.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Platform/MemoryManager.h"

namespace {

// The fixed part of an entry is 11 words of 32 bits, so the table of glyph offsets starts 44 bytes
// after the entry.
constexpr uint32_t kEntryWords = 11;
// A glyph lacks a cell when both x and y hold this value. The drawing code tests for the same -1
// pair, so the two must change together.
constexpr int16_t kNoCell = -1;

}  // namespace

CFontZX::CFontZX() { Clear(); }

CFontZX::CFontZX(const uint8_t* table, int32_t first, int32_t last, int32_t texture) {
    Clear();
    name = String_Duplicate("debug");
    size = 10;
    this->first = first;
    this->last = last;
    this->texture = texture;
    NewGlyphs(last - first + 1);
    for (int32_t i = 0; i < glyphCount; ++i) {
        const uint8_t* box = table + 4 * size_t(i);
        // Four bytes describe a character, and the width byte box[2] also serves as the advance.
        // With first = 32, record 33 is character 65 and reads table bytes 132 to 135. Characters
        // rise with i, so no sort is needed.
        m_records[i] = {uint16_t(first + i), box[0], box[1], box[2], box[3], box[2], 0};
        lineHeight = std::max<int32_t>(lineHeight, box[3]);
    }
    // The entry covers the whole 256 by 128 sheet from its origin, so glyph coordinates count from
    // the sheet's corner and drawing takes the page-entry path. Clear does not delete it; the
    // destructor does.
    m_ownTPE = new TPE{0, 0, 256, 128, 0, 0, 256, 128, 256, 128, int16_t(texture)};
    tpe = m_ownTPE;
}

CFontZX::CFontZX(const char* file, int32_t size, bool bold, bool italic, int32_t first, int32_t last) {
    Clear();
    name = String_Duplicate(file);
    this->size = size;
    this->bold = bold;
    this->italic = italic;
    // The range is clamped to 0..255 and stored, but it does not limit the glyphs: OpenFace makes
    // one for each character the face maps.
    this->first = std::max(first, 0);
    this->last = std::min(last, 255);
    charset = 0;
    antialias = 3;
    OpenFace();
    if (texture < 0) CreateTexture();
}

CFontZX::~CFontZX() {
    Clear();
    cache.Release();
    FreeGlyphs();
    delete m_ownTPE;
}

// Constructors can call this first because the default member initialisers have already set the
// pointers to null and the texture to -1. The glyph arrays, the cache slots and tpe stay as they
// are.
void CFontZX::Clear() {
    MemoryManager::Free(name);
    MemoryManager::Free(fontFile);
    MemoryManager::Free(alphaMap);
    if (cache.face) FT_Done_Face(cache.face);
    cache.face = nullptr;
    FreeTexture();
    name = nullptr;
    fontFile = nullptr;
    fontFileSize = 0;
    alphaMap = nullptr;
    alphaMapSize = 0;
    size = 12;
    bold = italic = 0;
    first = 32;
    last = 128;
    xscale = yscale = 1.0f;
    halfPixel = 0.5f;
    sprite = -1;
    lineHeight = 0;
}

void CFontZX::FreeGlyphs() {
    MemoryManager::Free(m_records);
    MemoryManager::Free(glyphs);
    m_records = nullptr;
    glyphs = nullptr;
    glyphCount = 0;
}

// Allocates room for at least one element, so a count of 0 still gives valid arrays. Earlier
// arrays are not freed here, so the caller must have none or call FreeGlyphs first.
void CFontZX::NewGlyphs(int32_t count) {
    glyphCount = count;
    glyphs = static_cast<SFontGlyph**>(MEM_ALLOC(sizeof(SFontGlyph*) * size_t(count > 0 ? count : 1), true));
    m_records = static_cast<SFontGlyph*>(MEM_ALLOC(sizeof(SFontGlyph) * size_t(count > 0 ? count : 1), true));
    for (int32_t i = 0; i < count; ++i) glyphs[i] = &m_records[i];
}

void CFontZX::SortGlyphs() {
    // Only the pointers move; m_records keeps the order in which it was built. Glyphs with equal
    // characters stay in their previous relative order.
    std::stable_sort(glyphs, glyphs + glyphCount,
                     [](const SFontGlyph* a, const SFontGlyph* b) { return a->character < b->character; });
}

// Fills the fields in step with the checks, so a false return can leave the font partly filled.
bool CFontZX::LoadFromChunk(GameImage& image, uint32_t entry) {
    Clear();
    cache.Release();
    FreeGlyphs();
    const uint8_t* p = image.At(entry, 4 * kEntryWords, "a font entry lies outside the file");
    if (!p) return false;
    bool ok;
    // A null entry is accepted as long as ok is set; the texture size is then 0.
    tpe = TPE_AtOffset(image, ReadU32(p + 28), &ok);
    if (!ok) return false;
    size = int32_t(ReadU32(p + 8));
    bold = ReadU32(p + 12) != 0;
    italic = ReadU32(p + 16) != 0;
    // Packs three values: the low 16 bits are the first character, the next byte the charset, the
    // top byte antialias plus one. 0x04010020 gives first 32, charset 1 and antialias 3. A zero
    // byte leaves its field as it was.
    uint32_t range = ReadU32(p + 20);
    first = int32_t(range & 0xFFFF);
    if (range >> 16 & 0xFF) charset = int32_t(range >> 16 & 0xFF);
    if (range >> 24) antialias = int32_t(range >> 24) - 1;
    last = int32_t(ReadU32(p + 24));
    textureWidth = tpe ? tpe->w : 0;
    textureHeight = tpe ? tpe->h : 0;
    uint32_t scaleX = ReadU32(p + 32), scaleY = ReadU32(p + 36);
    // The scales are stored as float bit patterns, so the bits are copied and not converted from
    // integers.
    std::memcpy(&xscale, &scaleX, 4);
    std::memcpy(&yscale, &scaleY, 4);
    uint32_t count = ReadU32(p + 40);
    // A glyph needs a 4-byte offset, so a larger count cannot fit. The bound also keeps count * 4
    // below from exceeding the file size.
    if (count > image.Size() / 4) {
        image.Damage(entry + 40, "a font's glyph count is larger than the file");
        return false;
    }
    const uint8_t* offsets = image.At(entry + 4 * kEntryWords, count * 4, "a font's glyph table runs past the file");
    if (!offsets) return false;
    // Only the pointer array is allocated. The records stay in the image, which must therefore
    // outlive the font's use of them.
    glyphs = static_cast<SFontGlyph**>(MEM_ALLOC(sizeof(SFontGlyph*) * size_t(count > 0 ? count : 1), true));
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = ReadU32(offsets + 4 * i);
        // Glyph records are read in place as 16-bit fields.
        if (at == 0 || (at & 1)) {
            image.Damage(entry + 4 * kEntryWords + 4 * i, "a font's glyph offset is 0 or odd");
            return false;
        }
        uint8_t* record = image.At(at, sizeof(SFontGlyph), "a font's glyph lies outside the file");
        if (!record) return false;
        glyphs[i] = reinterpret_cast<SFontGlyph*>(record);
        // The count grows with the accepted glyphs, so after an early return it covers just the
        // pointers that were set.
        glyphCount = int32_t(i + 1);
        lineHeight = std::max<int32_t>(lineHeight, glyphs[i]->height);
    }
    SortGlyphs();
    const char* face = image.Text(ReadU32(p + 4), "a font's face name lies outside the file");
    if (face) name = String_Duplicate(face);
    return !image.Damaged();
}

// For a file font the lookup may take a cell from another glyph and reset that glyph's x and y, so
// coordinates read earlier can be stale after a later call.
SFontGlyph* CFontZX::FindGlyph(uint16_t character) {
    int32_t low = 0, high = glyphCount - 1;
    while (low <= high) {
        int32_t mid = low + (high - low) / 2;
        SFontGlyph* glyph = glyphs[mid];
        if (glyph->character == character) {
            // Testing the face keeps fonts without one from asking the cache for cells.
            if (cache.face && glyph->x == kNoCell && glyph->y == kNoCell) cache.Upload(glyph);
            return glyph;
        }
        if (character < glyph->character) high = mid - 1;
        else low = mid + 1;
    }
    return nullptr;
}

int32_t CFontZX::GetCharShift(uint16_t character) {
    const SFontGlyph* glyph = FindGlyph(character);
    return glyph ? glyph->shift : 0;
}

int32_t CFontZX::TextWidth(const char16_t* text) {
    int32_t width = 0;
    for (; text && *text; ++text) width += GetCharShift(*text);
    return width;
}

void CFontZX::OpenFace() {
    int bytes = 0;
    void* data = nullptr;
    // The save area is tried first, so a saved file takes precedence over a bundled one with the
    // same name.
    if (LoadSave_SaveFileExists(name)) data = LoadSave_ReadSaveFile(name, &bytes);
    else if (LoadSave_BundleFileExists(name)) data = LoadSave_ReadBundleFile(name, &bytes);
    else {
        DebugConsole->Output("FreeType :: unable to find font file %s\n", name);
        return;
    }
    fontFile = static_cast<uint8_t*>(data);
    fontFileSize = data ? size_t(bytes) : 0;
    FT_Face face = FreeType_OpenFace(Font_FreeTypeLibrary(), fontFile, fontFileSize, size, name);
    if (!face) return;
    cache.face = face;
    FT_ULong characterCount = 0;
    FT_UInt index;
    // A first pass counts the mapped characters so that the arrays can be sized once; FreeType
    // sets index to 0 at the end of the map.
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index))
        ++characterCount;
    NewGlyphs(int32_t(characterCount + 1));
    // Glyph 0 is a space that needs no cell.
    SFontGlyph space{32, 0, 0, 0, 0, 0, 0};
    SFontGlyph metrics{};
    // The space takes its advance from the face; if the metrics cannot be read, it stays 0.
    if (FreeType_GlyphMetrics(face, FT_Get_Char_Index(face, 32), SGlyphStyle{}, &metrics)) space.shift = metrics.shift;
    m_records[0] = space;
    int32_t n = 1;
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0 && n < glyphCount;
         c = FT_Get_Next_Char(face, c, &index), ++n) {
        // Metrics are read now so that text can be measured, while the missing cell defers
        // rasterising until FindGlyph meets the glyph.
        SFontGlyph glyph{uint16_t(c), kNoCell, kNoCell, 0, 0, 0, 0};
        FreeType_GlyphMetrics(face, index, SGlyphStyle{}, &glyph);
        m_records[n] = glyph;
    }
    SortGlyphs();
    cache.Init(512, 512, face);
    // Both fields now name the same texture, which is why FreeTexture resets the two together.
    texture = cache.texture;
    lineHeight = FreeType_LineHeight(face);
    halfPixel = 0.0f;
}

CFontZX::CFontZX(int32_t sprite, const char* map, bool proportional, int32_t separation) {
    Clear();
    const CSprite* s = Sprite_Get(sprite);
    if (!s) return;
    this->sprite = sprite;
    int32_t total = map ? utf8_char_count(map) : 0;
    // Characters beyond the sprite's last frame are dropped, since a glyph needs a frame to draw.
    int32_t kept = std::min(total, s->frameCount);
    bool hasSpace = false;
    const char* at = map;
    for (int32_t i = 0; i < total; ++i) hasSpace |= utf8_decode_char(at) == 32;
    // A map without a space gets one extra glyph for it, placed last.
    NewGlyphs(kept + (hasSpace ? 0 : 1));
    at = map;
    int32_t widest = -999;
    for (int32_t i = 0; i < glyphCount; ++i) {
        uint16_t character = i < kept ? utf8_decode_char(at) : uint16_t(32);
        int32_t left = 0, right = s->width;
        // A proportional glyph is measured by its frame's trimmed area, or by the sprite's
        // bounding box when there is no page entry. With targetX 3, w 10 and separation 2 the
        // shift is 12 and the offset -3, which puts the frame's visible left edge at the pen.
        if (i < s->frameCount && proportional) {
            if (const TPE* frame = s->GetTPE(i)) left = frame->targetX, right = frame->targetX + frame->w;
            else left = s->bboxLeft, right = s->bboxRight + 1;
        }
        int32_t shift = right - left + separation;
        m_records[i] = {character, 0, 0, int16_t(i), int16_t(s->height), int16_t(shift), int16_t(-left)};
        if (i < kept) widest = std::max(widest, shift);
    }
    // The added space is as wide as the widest kept character.
    if (!hasSpace) m_records[glyphCount - 1].shift = int16_t(widest);
    SortGlyphs();
    first = glyphs[0]->character;
    last = first + glyphCount;
    lineHeight = s->height;
}

void CFontZX::CreateTexture() {
    // Only a font that brings its sheet as an alpha map has a texture of its own to make.
    if (sprite >= 0 || !name || !*name || !alphaMap) return;
    FreeTexture();
    texture = GR_Texture_Create_From_Alpha(textureWidth, textureHeight, alphaMap);
}

void CFontZX::FreeTexture() {
    GR_Texture_Free(texture);
    // The comparison must come before texture is reset, or the cache would keep the handle of a
    // freed texture.
    if (cache.texture == texture) cache.texture = -1;
    texture = -1;
}

void CGlyphCache::Init(int32_t width, int32_t height, FT_FaceRec_* face) {
    Release();
    this->face = face;
    textureWidth = width;
    textureHeight = height;
    texture = GR_Texture_Create_Empty(width, height, false);
    SD3DTexture* record = GR_Texture_Get_API_Texture(texture);
    if (record && record->pixels) {
        auto* pixels = reinterpret_cast<uint32_t*>(record->pixels);
        std::fill(pixels, pixels + size_t(record->Width()) * size_t(record->Height()), 0x00FFFFFFu);
        GraphicsAPI_UpdateTextureRegion(record, 0, 0, record->Width(), record->Height());
    }
    cellWidth = FreeType_MaxAdvance(face);
    cellHeight = FreeType_LineHeight(face);
    gapX = gapY = 2;
    // Leaves a margin of 2 on each side, and the tests avoid dividing by zero. On a 512 by 512
    // texture, cells of 18 by 20 give 508 / 22 = 23 rows and 508 / 20 = 25 columns, so 575 slots.
    int32_t rows = cellHeight + gapY > 0 ? (height - 4) / (cellHeight + gapY) : 0;
    int32_t columns = cellWidth + gapX > 0 ? (width - 4) / (cellWidth + gapX) : 0;
    slotCount = rows > 0 && columns > 0 ? rows * columns : 0;
    int32_t x = 2, y = 2;
    for (int32_t i = 0; i < slotCount; ++i) {
        auto* slot = new SGlyphSlot{nullptr, tail, nullptr, x, y};
        (tail ? tail->next : head) = slot;
        tail = slot;
        x += cellWidth + gapX;
        if (x > width - cellWidth) {
            x = 2;
            y += cellHeight + gapY;
        }
    }
}

// Slots A, B, C are handed out as C, B, A, then C again, because the used tail becomes the head.
// Being looked up again does not move a glyph's slot.
void CGlyphCache::Upload(SFontGlyph* glyph) {
    if (!tail) return;
    SGlyphSlot* slot = tail;
    // A lone slot is both head and tail and needs no relinking.
    if (slot != head) {
        tail = slot->previous;
        tail->next = nullptr;
        slot->previous = nullptr;
        slot->next = head;
        head->previous = slot;
        head = slot;
    }
    // The previous owner must lose its coordinates, or it would be drawn with the new glyph's
    // pixels. Marked this way, it gets a fresh cell at its next lookup.
    if (slot->glyph) slot->glyph->x = slot->glyph->y = kNoCell;
    slot->glyph = glyph;
    glyph->x = int16_t(slot->x);
    glyph->y = int16_t(slot->y);
    SD3DTexture* record = GR_Texture_Get_API_Texture(texture);
    if (!record || !record->pixels) return;
    int32_t pitch = record->Width();
    // The cell is clipped to the texture's actual size so that rendering stays inside the pixel
    // buffer.
    int32_t w = std::min(cellWidth, pitch - slot->x), h = std::min(cellHeight, record->Height() - slot->y);
    FreeType_RenderCell(face, glyph->character, SGlyphStyle{}, reinterpret_cast<uint32_t*>(record->pixels), pitch,
                        slot->x, slot->y, w, h);
    GraphicsAPI_UpdateTextureRegion(record, slot->x, slot->y, w, h);
}

// Glyphs keep the coordinates of their former cells, so callers must also discard or rebuild the
// glyphs.
void CGlyphCache::Release() {
    while (head) {
        SGlyphSlot* next = head->next;
        delete head;
        head = next;
    }
    tail = nullptr;
    slotCount = 0;
}

int32_t CFontZX::GetTexture() const { return tpe ? TPE_Handle(tpe) : texture; }
