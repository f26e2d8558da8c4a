/*
 * Carries out debugger commands on the running game and writes the replies field by field in a
 * fixed order. Run_Paused is the shared switch: pause, run and step set it, and the status and
 * update replies report it. Frame-rate samples and the clicked instance are collected between
 * requests in variables here, for a later reply to read.
 */
#include "Files/Debug/Debug_ExecutionControl.h"

#include <malloc.h>

#include "Files/Code/VM.h"
#include "Files/Code/VM_Breakpoints.h"
#include "Files/Code/VM_CodeIdentity.h"
#include "Files/Debug/Debug_Messages.h"
#include "Files/Debug/Debug_NetworkInterface.h"
#include "Files/Debug/Debug_VMState.h"
#include "Files/Debug/Profiler.h"
#include "Files/Graphics/Graphics_ViewMapping.h"
#include "Files/IO/IO_Input.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Command.h"
#include "Files/Run/Run_Global.h"
#include "Host/Window/HostWindow.h"
#include "Win32/MainWindow.h"

namespace {

float g_fpsSum = 0.0f;
int32_t g_fpsCount = 0;
int32_t g_selectedInstance = -1;
// The button as last seen, so that a held button counts as one press.
bool g_buttonDown = false;

// The heap figure leaves out the link's own blocks.
uint32_t HeapInUse() { return Debug_GetHeapUsage() - Debug_LinkMemory(); }

}  // namespace

void Debug_AddFrameRateSample(float fps) {
    g_fpsSum += fps;
    ++g_fpsCount;
}

// The cast keeps the low 32 bits, so a heap of 5 GiB would read as 1 GiB.
uint32_t Debug_GetHeapUsage() { return uint32_t(mallinfo2().uordblks); }

void Debug_HandleStatus(DebugReply* reply, uint32_t echo, uint32_t flags) {
    reply->Begin(kDebugStatus);
    reply->U32(Run_Paused ? 1 : 0);
    reply->U32(echo);
    // No samples since the last reply (the game stayed paused): an average of 0.
    const int32_t average = g_fpsCount ? int32_t(double(g_fpsSum) / double(float(g_fpsCount))) : 0;
    // The fraction is dropped: samples of 59.9 and 60.0 are sent as 59.
    reply->U32(uint32_t(average));
    // Sum and count are cleared together, so the next reply averages only its own interval.
    g_fpsSum = 0.0f;
    g_fpsCount = 0;
    reply->U32(HeapInUse());
    reply->U64(0);
    Debug_WriteConsoleText(reply);
    Profiler_SetEnabled(flags & 1);
    // Bit 0 of the flags switches the profiler; bit 1 sets the frame wait to 0.
    Run_FrameWait = (flags & 2) ? 0 : 1;
    Profiler_WriteToBuffer(reply->Bytes());
}

// Sets the same three things as Debugger_SetPaused(true).
void Debug_Pause() {
    Profiler_SetPaused(true);
    VM_ClearStepOrigin();
    Run_Paused = 1;
}

void Debug_Run() { Debugger_SetPaused(false); }

void Debugger_SetPaused(bool flag) {
    Profiler_SetPaused(flag);
    Run_Paused = flag ? 1 : 0;
    VM_ClearStepOrigin();
    // The game's window comes to the front only on resuming.
    if (!flag) HostWindow::RaiseWindow(MainWindow_Handle());
}

void Debug_Restart() { Command_GameRestart(); }

void Debug_HandleStep(int32_t mode) {
    // The step is set up before the pause is lifted, so the game does not go on without it.
    VM_StartStep(mode, VM_CurrentState);
    Run_Paused = 0;
}

bool Debug_HandleBreakpoints(DebugRequest& request) {
    uint32_t count;
    // An entry takes 12 bytes, 8 for the identity and 4 for the set word. Dividing what is left,
    // instead of multiplying the count, cannot overflow: 30 bytes allow at most 2 entries.
    if (!request.U32(&count) || count > request.Left() / 12) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t identity;
        uint32_t set;
        if (!request.U64(&identity) || !request.U32(&set)) return false;
        // An identity that names no instruction of live code is ignored.
        VMBuffer* block;
        uint32_t offset;
        // Both fields have been read by now, so skipping an entry keeps the request aligned on the
        // next one.
        if (!VM_FindCodeIdentity(uint32_t(identity), &block, &offset)) continue;
        if (set) VM_AddBreakpoint(block, offset);
        else VM_RemoveBreakpoint(block, offset);
    }
    return true;
}

void Debug_GetUpdate(DebugReply* reply, uint32_t flags) {
    reply->Begin(kDebugUpdate);
    reply->U32(Run_Paused ? 1 : 0);
    reply->U32(HeapInUse());
    reply->U64(0);
    if (Run_Paused) Debug_WriteVMState(reply, flags);
}

void Debug_HandleSelectedInstance(DebugReply* reply) {
    reply->Begin(kDebugSelectedInstance);
    reply->U32(uint32_t(g_selectedInstance));
}

void Debug_HighlightInstance() {
    bool down = IO_RawButtonDown(0);
    // Only a change of the button goes further, and only a press gets past the test below.
    if (down == g_buttonDown) return;
    g_buttonDown = down;
    if (!down) return;
    // Cleared before the search, so a press on an empty spot or without a room deselects.
    g_selectedInstance = -1;
    if (!Run_Room) return;
    int windowX, windowY, x, y;
    IO_RawMousePosition(&windowX, &windowY);
    GR_Mouse_To_Room(windowX, windowY, &x, &y);
    // The first hit in the order of the active list wins, even where several instances overlap.
    for (CInstance* instance = Run_Room->active.head; instance; instance = instance->i_next) {
        if (instance->i_marked || instance->i_deactivated) continue;
        if (instance->CollisionPoint(float(x), float(y), true)) {
            g_selectedInstance = instance->i_id;
            return;
        }
    }
}
