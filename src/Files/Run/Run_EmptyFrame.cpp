/*
 * Sleeps away what is left of a 1/60 s slot since the previous frame ended, polls input, and shows
 * the window on the first frame after a timer reset. MainLoop_Begin seeds the clock through
 * MainLoop_ResetTimers before it starts the game.
 */
#include "Files/Run/Run_EmptyFrame.h"

#include "Files/Base/Timing.h"
#include "Files/Base/VCL.h"
#include "Files/IO/IO_Input.h"
#include "Files/Object/Instance_World.h"
#include "Host/Window/HostWindow.h"
#include "Win32/MainWindow.h"
#include "Win32/ZorvexM.h"

namespace {

// In clock ticks, 1,000,000 to the second: the integer division gives 16,666.
constexpr int64_t kFrameTime = 1000000 / 60;
int64_t g_frameEnd;
bool g_windowShown;

}  // namespace

void DoAFrame() {
    int64_t budget = kFrameTime - (Timing_GetTime() - g_frameEnd);
    if (budget > 0) Timing_Wait(budget);
    g_frameEnd = Timing_GetTime();
    IO_UpdateStep();
    if (!g_windowShown) {
        HostWindow::ShowWindow(MainWindow_Handle());
        g_windowShown = true;
    }
}

void EndGame() {}

void MainLoop_ResetTimers() {
    g_windowShown = false;
    g_frameEnd = Timing_GetTime();
}

void MainLoop_Begin() {
    MainLoop_ResetTimers();
    if (RunFlag == 0) {
        RunFlag = 1;
        StartGame();
    }
    RunFlag = 1;
}

void StartGame() {
    DebugConsole->Output("StartGame()\n");
    VM_World = World_VMOps;
}
