#pragma once
// What the debugger does to the running game: status polls, pause, run and restart.
#include <cstdint>

class DebugReply;

// Frame-rate samples since the last status reply.
void Debug_AddFrameRateSample(float fps);
// The C heap's bytes in use.
uint32_t Debug_GetHeapUsage();
// Status (1): paused, the echo word, the average frame rate, heap bytes, console text, profile.
void Debug_HandleStatus(DebugReply* reply, uint32_t echo, uint32_t flags);
void Debug_Pause();
void Debug_Run();
void Debug_Restart();
// The paused flag as a disconnection sets it (the profiler follows).
void Debugger_SetPaused(bool flag);
// Selected instance (14): the id the user clicked while paused, 0xFFFFFFFF for none.
void Debug_HandleSelectedInstance(DebugReply* reply);
