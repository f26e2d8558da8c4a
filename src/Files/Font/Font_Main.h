#pragma once
// The game's fonts: the "FONT" chunk fills the list; fonts made at run time from font files or
// sprites are appended. The list owns the FreeType library that file fonts open their faces
// with, and the chunk's table of code points for fonts made from sprites.
#include <cstdint>

#include "Files/Font/Font_Class.h"
#include "Files/Runner/ResourceList.h"

struct FT_LibraryRec_;

extern ResourceList<CFontZX> Fonts;

// Makes the FreeType library when there is none, then deletes every font and name (before the
// chunks are read).
void Font_Init();
// Reads the "FONT" chunk: u32 count, count entry offsets (0: an empty slot), and in its last 512
// bytes 256 code points. False (damage reported) for a chunk that does not hold them.
bool Font_Load(const uint8_t* payload, uint32_t size);
void Font_InitTextures();
void Font_FreeTextures();
// Shutdown: the textures, every font and last the FreeType library.
void Font_Free();
FT_LibraryRec_* Font_FreeTypeLibrary();

bool Font_Exists(int32_t index);
CFontZX* Font_Get(int32_t index);
const char* Font_GetName(int32_t index);
int32_t Font_Find(const char* name);

// A file font appended even when the file cannot be opened; its index.
int32_t Font_Add(const char* file, int32_t size, bool bold, bool italic, int32_t first, int32_t last);
// A sprite font of the characters the code-point table holds at first, first + 1, ... (one per
// frame); positions past the table, or without a table, stand for themselves.
int32_t Font_AddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation);
int32_t Font_AddSpriteExt(int32_t sprite, const char* map, bool proportional, int32_t separation);
// The replacements keep the slot's index and name; false for an index outside the list.
bool Font_Replace(int32_t index, const char* file, int32_t size, bool bold, bool italic, int32_t first, int32_t last);
// The characters first, first + 1, ... taken directly.
bool Font_ReplaceSprite(int32_t index, int32_t sprite, int32_t first, bool proportional, int32_t separation);
bool Font_ReplaceSpriteExt(int32_t index, int32_t sprite, const char* map, bool proportional, int32_t separation);
bool Font_Delete(int32_t index);
