#pragma once
// The object table: every object by its index, read from the "OBJT" chunk and changed at run
// time by object_add and object_delete. Indices are never reused; a deleted object leaves its
// index empty.
#include <cstdint>

#include "Platform/Hash.h"

class CObject;

// The table, 512 buckets keyed by object index (iteration order is the table order).
Hash<CObject>& Object_Table();
// The number of index slots ever used (the chunk's count plus the objects added since).
extern int32_t Object_NextIndex;
// Set when an OBJT sprite word carried the mark bit (shown by the debug screen).
extern uint8_t Object_SpriteMark;
// Changes whenever an object is added or deleted or a parent is set: an event looked up through
// an object's parents stays found (or missing) while this holds still.
extern uint32_t Object_ChainVersion;

void Object_InitTable();
// Reads the "OBJT" payload of the game file image (through g_GameFile); false with damage
// reported when the chunk is damaged or a parent chain loops.
bool Object_Load(const uint8_t* payload, uint32_t size);
void Object_LinkParents();
bool Object_Prepare();
bool Object_Exists(int32_t index);
CObject* Object_FindByIndex(int32_t index);
// Whether any object has the event, its own or a parent's.
bool Object_AnyHasEvent(int type, int subtype);
const char* Object_GetName(int32_t index);
// The object's parent index; -1 for none or for an index that names no object.
int32_t Object_GetParentIndex(int32_t index);
int32_t Object_Find(const char* name);
int32_t Object_Add();
// Removes and destroys the object. Its instances, its children and the per-event lists are told
// first, so that nothing keeps pointing at it.
bool Object_Delete(int32_t index);
void Object_ClearAllInstanceLists();
void Object_FreeAll();
void Object_Shutdown();
