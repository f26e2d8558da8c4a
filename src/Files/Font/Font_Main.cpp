/*
 * Keeps the fonts in a list by index, filled from the game's chunk and then changed by the add,
 * replace and delete calls. Font_Init has to run before Font_Load, because it empties the list and
 * forgets the old code-point table. The table pointer set by Font_Load refers to the chunk's own
 * memory, so that memory must stay in place as long as Font_AddSprite may be called. Textures are
 * made and freed in passes of their own over the filled slots, apart from loading.
 */
#include "Files/Font/Font_Main.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "Files/Base/LittleEndian.h"
#include "Files/Base/UTF8.h"
#include "Files/Base/VCL.h"
#include "Files/Runner/GameFile.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Main.h"

ResourceList<CFontZX> Fonts;

namespace {

constexpr const char* kNewFont = "__newfont";
constexpr uint32_t kCodePointTableSize = 512;

// Outlives Font_Init, which creates it only when it is null; Font_Free alone releases it.
FT_Library g_library;
const uint8_t* g_codePoints;  // 256 little-endian u16 values in the game file image

// A UTF-8 map of one character per frame of the sprite, from first on.
std::string CharacterMap(const CSprite& sprite, int32_t first, bool throughTable) {
    std::string map;
    for (int32_t i = 0; i < sprite.frameCount; ++i) {
        // 64 bits keep first + i from overflowing when first is near the int32 limit.
        int64_t position = int64_t(first) + i;
        // Outside the table the position is cut to 16 bits: 65601 becomes 65.
        uint16_t code = uint16_t(position);
        if (throughTable && g_codePoints && position >= 0 && position < 256)
            code = ReadU16(g_codePoints + 2 * size_t(position));
        char bytes[4];
        char* out = bytes;
        utf8_encode_char(out, code);
        map.append(bytes, size_t(out - bytes));
    }
    return map;
}

// The caller has checked the index.
bool ReplaceSlot(int32_t index, CFontZX* font) {
    // The callers build the new font before this deletes the old one. An empty slot holds null,
    // which delete accepts.
    delete Fonts.items[index];
    Fonts.items[index] = font;
    return true;
}

}  // namespace

void Font_Init() {
    if (!g_library) {
        FT_Error e = FT_Init_FreeType(&g_library);
        if (e != 0) {
            DebugConsole->Output("Error while initialising FreeType %d\n", int(e));
            // Back to null, so that the next Font_Init tries again and Font_Free has nothing to
            // release.
            g_library = nullptr;
        }
    }
    Fonts.Clear();
    g_codePoints = nullptr;
}

bool Font_Load(const uint8_t* payload, uint32_t size) {
    GameImage& image = g_GameFile.image;
    int count;
    const uint8_t* entries = image.Table(GameChunk{ChunkTag("FONT"), 0, size, const_cast<uint8_t*>(payload)}, &count,
                                         "the font table runs past its chunk");
    if (!entries) return false;
    // What is left after the count and the offsets must hold the table: 1024 bytes with 10 fonts
    // leave 1024 - 4 - 40 = 980, which is enough. The subtraction is unsigned and relies on Table
    // having accepted the count first.
    if (size - 4 - 4 * uint32_t(count) < kCodePointTableSize) {
        image.Damage(image.OffsetOf(payload) + size, "the font chunk has no room for its code-point table");
        return false;
    }
    Fonts.Reset(count);
    g_codePoints = payload + size - kCodePointTableSize;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t entry = ReadU32(entries + 4 * i);
        // Skipping keeps the slot, so later fonts retain the indices the game refers to.
        if (entry == 0) continue;
        auto* font = new CFontZX();
        // Stored before it is loaded, so a font that fails half-way already belongs to the list
        // and is deleted with it.
        Fonts.items[i] = font;
        if (!font->LoadFromChunk(image, entry)) return false;
        // The entry's first word is the offset of the name. A null name stops the load only if the
        // image is marked as damaged; otherwise the font stays unnamed.
        const char* name = image.Text(ReadU32(image.Base() + entry), "a font's name lies outside the file");
        if (name) Fonts.names[i] = String_Duplicate(name);
        else if (image.Damaged()) return false;
    }
    return true;
}

void Font_InitTextures() {
    for (int32_t i = 0; i < Fonts.count; ++i)
        if (Fonts.items[i]) Fonts.items[i]->CreateTexture();
}

void Font_FreeTextures() {
    for (int32_t i = 0; i < Fonts.count; ++i)
        if (Fonts.items[i]) Fonts.items[i]->FreeTexture();
}

void Font_Free() {
    Font_FreeTextures();
    // Fonts go before the library, since FT_Done_FreeType also destroys the faces still open and
    // closing one afterwards would touch freed memory.
    Fonts.Clear();
    g_codePoints = nullptr;
    if (g_library) FT_Done_FreeType(g_library);
    g_library = nullptr;
}

FT_LibraryRec_* Font_FreeTypeLibrary() { return g_library; }

bool Font_Exists(int32_t index) { return Fonts.Exists(index); }

CFontZX* Font_Get(int32_t index) { return Fonts.Get(index); }

const char* Font_GetName(int32_t index) { return Fonts.GetName(index); }

int32_t Font_Find(const char* name) { return Fonts.Find(name); }

int32_t Font_Add(const char* file, int32_t size, bool bold, bool italic, int32_t first, int32_t last) {
    return Fonts.Append(new CFontZX(file, size, bold, italic, first, last), kNewFont);
}

int32_t Font_AddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation) {
    const CSprite* s = Sprite_Get(sprite);
    // A missing sprite gives an empty map, and a font is still appended.
    std::string map = s ? CharacterMap(*s, first, true) : std::string();
    return Font_AddSpriteExt(sprite, map.c_str(), proportional, separation);
}

int32_t Font_AddSpriteExt(int32_t sprite, const char* map, bool proportional, int32_t separation) {
    return Fonts.Append(new CFontZX(sprite, map, proportional, separation), kNewFont);
}

bool Font_Replace(int32_t index, const char* file, int32_t size, bool bold, bool italic, int32_t first, int32_t last) {
    // Tested before the font is built, because a rejected index would leave nobody to own it.
    if (index < 0 || index >= Fonts.count) return false;
    return ReplaceSlot(index, new CFontZX(file, size, bold, italic, first, last));
}

bool Font_ReplaceSprite(int32_t index, int32_t sprite, int32_t first, bool proportional, int32_t separation) {
    const CSprite* s = Sprite_Get(sprite);
    // With false the code-point table is bypassed: first = 65 and three frames give "ABC" whatever
    // the table holds. The index is checked later, in Font_ReplaceSpriteExt.
    std::string map = s ? CharacterMap(*s, first, false) : std::string();
    return Font_ReplaceSpriteExt(index, sprite, map.c_str(), proportional, separation);
}

bool Font_ReplaceSpriteExt(int32_t index, int32_t sprite, const char* map, bool proportional, int32_t separation) {
    if (index < 0 || index >= Fonts.count) return false;
    return ReplaceSlot(index, new CFontZX(sprite, map, proportional, separation));
}

bool Font_Delete(int32_t index) { return Fonts.Delete(index); }
