/*
 * Paces frames against planned end times: DoAFrame records now plus budget, and both the next wait
 * and the FPS count work from that value. Room changes requested during the step stay in New_Room
 * until the frame is finished, when Run_RoomStateMachine acts on them. MainLoop_ResetTimers seeds
 * the clocks before the loop runs.
 */
#include "Files/Run/Run_Frame.h"

#include "Files/Base/Timing.h"
#include "Files/Base/VCL.h"
#include "Files/Debug/DebugOverlay_VirtualKeys.h"
#include "Files/Debug/Debug_NetworkInterface.h"
#include "Files/Debug/Profiler.h"
#include "Files/Graphics/Graphics_Frame.h"
#include "Files/IO/IO_Input.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_Room.h"
#include "Files/Run/Run_SaveGame.h"
#include "Files/Run/Run_Step.h"
#include "Files/Sound/Sound_Main.h"
#include "Win32/ZorvexM.h"

namespace {

constexpr int32_t kRateWithoutRoom = 60;
constexpr int64_t kSecond = 1000000;

int64_t g_lastFrameEnd;     // when the previous frame's wait was planned to end
int64_t g_frameRateMark;    // the frame end at which the current one-second count began
int32_t g_framesThisSecond;

// The current room's speed; a speed below 1 is corrected in the room itself.
int32_t TargetRate() {
    if (!Run_Room) return kRateWithoutRoom;
    if (Run_Room->speed < 1) Run_Room->speed = 1;
    return Run_Room->speed;
}

void CountFrame() {
    if (g_lastFrameEnd < g_frameRateMark) g_frameRateMark = g_lastFrameEnd;
    // Compares whole clock seconds, not elapsed time: a mark at 1,900,000 and a frame end at
    // 2,050,000 close the count after 0.15 s. The first figure after a reset can therefore be low.
    if (g_lastFrameEnd / kSecond > g_frameRateMark / kSecond) {
        Run_FPS = g_framesThisSecond;
        g_framesThisSecond = 0;
        g_frameRateMark = g_lastFrameEnd;
    }
    ++g_framesThisSecond;
}

// The saved game recorded by name is read and queued for the next step.
void GameLoad_QueueNamed() {
    // Cleared first, so the request is not acted on again at the next frame.
    New_Room = -1;
    IO_Clear();
    GameLoad_FromFile(Run_LoadName);
}

}  // namespace

bool Run_RoomStateMachine() {
    switch (New_Room) {
    case -1:
        return true;
    case -100:
    case -400:
        RunFlag = 0;
        return false;
    case -200:
        EndGame();
        StartGame();
        return true;
    case -300:
        GameLoad_QueueNamed();
        return true;
    default:
        GotoRoom(New_Room);
        return true;
    }
}

int32_t DoAFrame() {
    Profiler_FrameBegin();
    int64_t now = Timing_GetTime();
    if (now < g_lastFrameEnd) g_lastFrameEnd = now;
    int32_t rate = TargetRate();
    int64_t elapsed = now - g_lastFrameEnd;
    if (ProfilerActive) elapsed -= int64_t(ProfilerLastOverhead);
    // At 60 frames with 4,000 microseconds already spent, 16,666.7 - 4,000 leaves a budget of
    // 12,666. A frame that ran late gets 0.
    double wanted = double(kSecond) / double(rate) - double(elapsed);
    int64_t budget = wanted < 0 ? 0 : int64_t(wanted);
    if (float(budget) >= float(kSecond)) budget = kSecond;
    if (Run_FrameWait) {
        ProfileScope wait(PROF_RoomSpeedSync);
        Timing_Wait(budget);
    }
    if (RunFlag == 0) {
        Profiler_FrameEnd();
        return kRateWithoutRoom;
    }
    // The planned end, not the measured one: if the wait oversleeps by 500 microseconds, they
    // count as elapsed next time and shorten that wait, so the error does not add up.
    g_lastFrameEnd = now + budget;
    CountFrame();
    Sound_Tick();
    if (!Run_Paused) {
        if (Run_GraphicsResetPending) {
            Graphics::Reset();
            Run_GraphicsResetPending = 0;
        }
        GR_D3D_Start_Frame();
        if (ProfilerActive) Profiler_StepBegin();
        DoAStep();
        if (ProfilerActive) Profiler_StepEnd();
        IO_DrawVirtualKeys();
        GR_D3D_Finish_Frame(New_Room < 0 && Run_DrawEnabled);
        if (Run_OtherGameRequest) New_Room = -400;
        if (!Run_RoomStateMachine()) return kRateWithoutRoom;
    }
    Profiler_FrameEnd();
    Debugger_Poll();
    return TargetRate();
}

void MainLoop_ResetTimers() {
    g_lastFrameEnd = g_frameRateMark = Timing_GetTime();
    Run_FPS = 0;
    g_framesThisSecond = 0;
    PumpMessages();
    DebugConsole->Output("**********************************.\n");
    DebugConsole->Output("Entering main loop.\n");
    DebugConsole->Output("**********************************.\n");
    Step_ResetClock();
}
