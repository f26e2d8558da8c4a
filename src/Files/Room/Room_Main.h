#pragma once
// The room list: rooms by index with their names, read from the "ROOM" chunk, the room order from
// the general header, and the rooms added, duplicated and replaced at run time.
#include <cstdint>

class CRoom;

void Room_InitGlobals();
// Reads the "ROOM" payload of the game file image (through g_GameFile); false with damage
// reported when the chunk is damaged.
bool Room_Load(const uint8_t* payload, uint32_t size);
// Reads the room order from the general header (g_GameHeader).
bool Room_LoadOrder();
bool Room_Prepare();
int32_t Room_Count();
bool Room_Exists(int32_t index);
CRoom* Room_Data(int32_t index);
const char* Room_GetName(int32_t index);
int32_t Room_Find(const char* name);
// The first and last entries of the room order; -1 when the order is empty.
int32_t Room_First();
int32_t Room_Last();
int32_t Room_Previous(int32_t room);
int32_t Room_Next(int32_t room);
int32_t Room_Add();
int32_t Room_Duplicate(int32_t room);
bool Room_Assign(int32_t a, int32_t b);
void Room_FreeAll();
