#pragma once
// The game's time lines: the "TMLN" chunk fills the list, timeline_add appends to it; scripts
// name time lines by index. Deleting a time line moves the later ones down one index.
#include <cstdint>

#include "Files/Runner/ResourceList.h"
#include "Files/Timeline/TimeLine_Class.h"

extern ResourceList<CTimeLine> TimeLines;

// Empties the list (before the chunks are read).
void TimeLine_Init();
// Deletes every time line (when the game data is freed) / at shutdown.
void TimeLine_FreeData();
void TimeLine_Free();
// Reads the "TMLN" chunk: u32 count, then one entry offset per time line (0: an empty slot).
bool TimeLine_Load(const uint8_t* payload, uint32_t size);
// Compiles the moments of every time line, the current event object set to its index; false
// at the first failure (reported).
bool TimeLine_Prepare();

int32_t TimeLine_Count();
bool TimeLine_Exists(int32_t index);
// Null for a bad index or an empty slot.
CTimeLine* TimeLine_Get(int32_t index);
// The name, or "<undefined>".
const char* TimeLine_GetName(int32_t index);
int32_t TimeLine_Find(const char* name);
// Appends an empty time line named "__newtimeline" followed by its index; returns the index.
int32_t TimeLine_Add();
// False for a bad index or an empty slot; otherwise the time line goes and later ones move down.
bool TimeLine_Delete(int32_t index);
