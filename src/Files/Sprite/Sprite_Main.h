#pragma once
// The game's sprites: the "SPRT" chunk fills the list; scripts name sprites by index.
#include <cstdint>

#include "Files/Runner/ResourceList.h"
#include "Files/Sprite/Sprite_Class.h"

extern ResourceList<CSprite> Sprites;

// Reads the "SPRT" chunk: u32 count, then one entry offset per sprite (0: an empty slot).
bool Sprite_Load(const uint8_t* payload, uint32_t size);
// Deletes every sprite and name and empties the list (before the chunks are read).
void Sprite_DeleteAll();
// Shutdown: deletes every sprite and name.
void Sprite_Free();
void Sprite_Shutdown();

bool Sprite_Exists(int32_t index);
// Null for a bad index or an empty slot.
CSprite* Sprite_Get(int32_t index);
// The name, or "<undefined>".
const char* Sprite_GetName(int32_t index);
int32_t Sprite_Find(const char* name);
