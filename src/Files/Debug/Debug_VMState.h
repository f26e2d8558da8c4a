#pragma once
// The paused state an update reply carries: the stopped run (its code position, self, other,
// locals, self's record and call stack), the globals, the console text, the container counts,
// the room's instances, the graphics state, the surfaces and the pending error text.
#include <cstdint>

class DebugReply;
struct VMRunState;

// flags: bit 0 the instance list, bit 1 the graphics state, bit 2 the surfaces.
void Debug_WriteVMState(DebugReply* reply, uint32_t flags);
// The running code's arguments, then its callers' frames from the innermost outward.
void Debug_WriteCallStack(DebugReply* reply, const VMRunState* run);
// The handle slots of ds_list, ds_stack, ds_map, ds_queue, ds_priority and ds_grid.
void Debug_WriteContainerCounts(DebugReply* reply);
void Debug_WriteInstanceList(DebugReply* reply, bool listed);
void Debug_WriteGraphicsState(DebugReply* reply, bool listed);
void Debug_WriteSurfaceList(DebugReply* reply, bool listed);
