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

bool Background_Exists(int32_t index);
// Null for a bad index or an empty slot.
CBackground* Background_Get(int32_t index);
const char* Background_GetName(int32_t index);
int32_t Background_Find(const char* name);
