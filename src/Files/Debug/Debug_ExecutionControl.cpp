#include "Files/Debug/Debug_ExecutionControl.h"

#include <malloc.h>

#include "Files/Debug/Debug_Messages.h"
#include "Files/Debug/Profiler.h"
#include "Files/Run/Run_Command.h"
#include "Files/Run/Run_Global.h"

namespace {

float g_fpsSum = 0.0f;
int32_t g_fpsCount = 0;
int32_t g_selectedInstance = -1;

}  // namespace

void Debug_AddFrameRateSample(float fps) {
    g_fpsSum += fps;
    ++g_fpsCount;
}

uint32_t Debug_GetHeapUsage() { return uint32_t(mallinfo2().uordblks); }

void Debug_HandleStatus(DebugReply* reply, uint32_t echo, uint32_t flags) {
    reply->Begin(kDebugStatus);
    reply->U32(Run_Paused ? 1 : 0);
    reply->U32(echo);
    // No samples since the last reply (the game stayed paused): an average of 0.
    const int32_t average = g_fpsCount ? int32_t(double(g_fpsSum) / double(float(g_fpsCount))) : 0;
    reply->U32(uint32_t(average));
    g_fpsSum = 0.0f;
    g_fpsCount = 0;
    reply->U32(Debug_GetHeapUsage());
    reply->U64(0);
    reply->Text("");
    Profiler_SetEnabled(flags & 1);
    Profiler_WriteToBuffer(reply->Bytes());
}

void Debug_Pause() {
    Profiler_SetPaused(true);
    Run_Paused = 1;
}

void Debug_Run() { Debugger_SetPaused(false); }

void Debugger_SetPaused(bool flag) {
    Profiler_SetPaused(flag);
    Run_Paused = flag ? 1 : 0;
}

void Debug_Restart() { Command_GameRestart(); }

void Debug_HandleSelectedInstance(DebugReply* reply) {
    reply->Begin(kDebugSelectedInstance);
    reply->U32(uint32_t(g_selectedInstance));
}
