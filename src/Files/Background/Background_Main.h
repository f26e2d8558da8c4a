#pragma once
// The game's backgrounds: the "BGND" chunk fills the list; scripts name backgrounds by index.
#include <cstdint>

#include "Files/Background/Background_Class.h"
#include "Files/Runner/ResourceList.h"

extern ResourceList<CBackground> Backgrounds;

// Deletes every background and its name (before the chunks are read).
void Background_Init();
// Reads the "BGND" chunk: u32 count, then one entry offset per background (0: an empty slot).
bool Background_Load(const uint8_t* payload, uint32_t size);
// Shutdown: deletes every background and name.
void Background_Free();
// Textures for every background with a bitmap of its own (graphics start-up).
void Background_InitTextures();

bool Background_Exists(int32_t index);
// Null for a bad index or an empty slot.
CBackground* Background_Get(int32_t index);
const char* Background_GetName(int32_t index);
int32_t Background_Find(const char* name);

// Appends an empty background named "__newbackground" followed by its index; returns the index.
int32_t Background_AddEmpty();
// A new background from an image file (save area first, then the game's folder); its index, or
// -1 when the file exists in neither. A web address gives a new empty background at once,
// filled when the image arrives (the image-loaded event follows).
int32_t Background_Add(const char* path, bool removeBack, bool smooth, bool preload);
// Loads the file into the background at index (an empty slot gets a new background); false for
// an index outside the list or a missing file. A web address starts the fetch and gives false.
bool Background_Replace(int32_t index, const char* path, bool removeBack, bool smooth, bool preload);
// Fetches the image at the web address for the background at index; the image-loaded event
// reports it, and the image fills the background when it decodes.
void Background_RequestImage(int32_t index, const char* url, bool removeBack, bool smooth, bool preload);
bool Background_Delete(int32_t index);
// Appends a copy whose pixels are a bitmap of its own; the new index, or -1.
int32_t Background_Duplicate(int32_t index);
// Copies the source into the destination (an empty destination slot gets a new background).
bool Background_Assign(int32_t destination, int32_t source);
