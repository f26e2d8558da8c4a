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
// Textures for every sprite with frames of its own (graphics start-up).
void Sprite_InitTextures();

bool Sprite_Exists(int32_t index);
// Null for a bad index or an empty slot.
inline CSprite* Sprite_Get(int32_t index) { return Sprites.Get(index); }
// The name, or "<undefined>".
const char* Sprite_GetName(int32_t index);
int32_t Sprite_Find(const char* name);

// Appends an empty sprite named "__newsprite" followed by its index; returns the index.
int32_t Sprite_CreateEmpty();
// A new sprite from a PNG strip file (save area first, then the game's folder); its index, or
// -1 (the list unchanged) when the file is missing or does not load. A web address gives a new
// empty sprite at once, filled when the image arrives (the image-loaded event follows).
int32_t Sprite_Add(const char* path, int32_t frames, bool precise, bool transparent, bool smooth, bool preload,
                   int32_t xorigin, int32_t yorigin);
// Loads the file into the sprite at index (an empty slot gets a new sprite); false for an index
// outside the list, a missing file or a failed load. A web address starts the fetch and gives
// false; the image fills the sprite when it arrives.
bool Sprite_Replace(int32_t index, const char* path, int32_t frames, bool precise, bool transparent, bool smooth,
                    bool preload, int32_t xorigin, int32_t yorigin);
// Fetches the image at the web address for the sprite at index; the image-loaded event reports
// it, and the image replaces the sprite's frames when it decodes.
void Sprite_RequestImage(int32_t index, const char* url, int32_t frames, bool precise, bool transparent, bool smooth,
                         bool preload, int32_t xorigin, int32_t yorigin);
// Deletes the sprite and its name; the slot stays empty. False for a bad index or an empty slot.
bool Sprite_Delete(int32_t index);
// Appends a copy with frames of its own; the new index, or -1.
int32_t Sprite_Duplicate(int32_t index);
// Copies the source into the destination (an empty destination slot gets a new sprite).
bool Sprite_Assign(int32_t destination, int32_t source);
// Marks the box of every instance of the current room (active or not) that uses the sprite as
// out of date.
void Sprite_MarkInstancesDirty(int32_t index);
