#pragma once
// What the debugger does to the running game: status polls, pause, run, step, restart,
// breakpoints, updates and the instance clicked while paused.
#include <cstdint>

class DebugReply;
class DebugRequest;

// Frame-rate samples since the last status reply.
void Debug_AddFrameRateSample(float fps);
// The C heap's bytes in use.
uint32_t Debug_GetHeapUsage();
// Status (1): paused, the echo word, the average frame rate, heap bytes, console text, profile.
void Debug_HandleStatus(DebugReply* reply, uint32_t echo, uint32_t flags);
void Debug_Pause();
void Debug_Run();
void Debug_Restart();
// Step (6): 0 into, 1 over, 2 out, from where the stopped code stands (or from no code).
void Debug_HandleStep(int32_t mode);
// Breakpoints (8): count, then {u64 instruction identity; u32 set}. False when malformed.
bool Debug_HandleBreakpoints(DebugRequest& request);
// Update (10): paused, heap bytes, u64 0 and, while paused, the paused state.
void Debug_GetUpdate(DebugReply* reply, uint32_t flags);
// The paused flag as a disconnection sets it (the profiler follows).
void Debugger_SetPaused(bool flag);
// Selected instance (14): the id the user clicked while paused, 0xFFFFFFFF for none.
void Debug_HandleSelectedInstance(DebugReply* reply);
// A press of the left button while paused selects the first instance of the room under it.
void Debug_HighlightInstance();
