#pragma once
// The debugger's looks into the game: instances by id (7), watches it compiled itself (9),
// script arrays (11), data structures (12), binary buffers (15), surfaces and textures as pixels
// (17), and the change of one data-structure entry (16). Each reads its request's payload and
// writes its reply after the header; false when the payload is malformed (a count or length
// beyond the bytes sent, an offset outside the watch's bytecode).
#include <cstdint>

class DebugReply;
class DebugRequest;

bool Debug_HandleInstances(DebugRequest& request, DebugReply* reply);
bool Debug_HandleWatches(DebugRequest& request, DebugReply* reply);
bool Debug_HandleArrays(DebugRequest& request, DebugReply* reply);
bool Debug_HandleDataStructures(DebugRequest& request, DebugReply* reply);
bool Debug_HandleBuffers(DebugRequest& request, DebugReply* reply);
bool Debug_HandleSetEntry(DebugRequest& request, DebugReply* reply);
bool Debug_HandleImages(DebugRequest& request, DebugReply* reply);

// Page header of a data structure: u32 size; u32 n, the entries sent from *start (a negative
// start becomes 0 and sends all of at most 50 entries, else none).
int32_t Debug_WritePageHeader(DebugReply* reply, int32_t size, int32_t* start);
// The entries of a container kind (0 list, 1 map, 2 stack, 3 queue, 4 priority, 5 grid) from
// start; 0xFFFFFFFF alone for a handle that names no container of the kind.
void Debug_WriteEntries(DebugReply* reply, uint32_t kind, int32_t handle, int32_t start);
// Stores a copy of the value at position (and row, for a grid); false for a bad kind, handle or
// position.
bool Debug_SetEntry(uint32_t kind, int32_t handle, int32_t position, int32_t row, const struct ScriptValue& value);
