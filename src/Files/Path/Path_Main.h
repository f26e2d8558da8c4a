#pragma once
// The game's paths: the "PATH" chunk fills the list, the path built-ins and motion planning add
// to it; scripts name paths by index. A deleted path leaves an empty slot.
#include <cstdint>

#include "Files/Path/Path_Class.h"
#include "Files/Runner/ResourceList.h"

extern ResourceList<CPath> Paths;

// Start-up: an empty list.
void Path_Init();
// Deletes every path and name (before the chunks are read and when the game data is freed).
void Path_DeleteAll();
// Reads the "PATH" chunk: u32 count, then one entry offset per path (0: an empty slot).
bool Path_Load(const uint8_t* payload, uint32_t size);

bool Path_Exists(int32_t index);
// Null for a bad index or an empty slot.
CPath* Path_Get(int32_t index);
int32_t Path_Find(const char* name);
const char* Path_GetName(int32_t index);

// Appends an empty path named "__newpath" followed by its index; returns the index.
int32_t Path_Add();
// Appends a copy named in the same way; -1 when the path does not exist.
int32_t Path_Duplicate(int32_t index);
// Copies the source into the destination (an empty destination slot gets a new path); false
// when the source does not exist, the destination lies outside the list, or both are one path
// (reported).
bool Path_Assign(int32_t destination, int32_t source);
bool Path_Delete(int32_t index);
