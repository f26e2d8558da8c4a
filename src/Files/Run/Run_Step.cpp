/*
 * Carries out one step of the game: clock, queued load, input, then the event passes in a fixed
 * order, movement, collisions and drawing. Events do not rearrange the instance lists directly;
 * relinks, depth changes and activations wait in queues that are applied between passes. After
 * each pass the step also checks for a pending room change and, if there is one, returns at once,
 * skipping everything that would have followed.
 */
#include "Files/Debug/Profiler.h"
#include "Files/Room/Room_Draw.h"
#include "Files/Run/Run_Step.h"

#include <cmath>

#include "Files/Base/Timing.h"
#include "Files/Debug/DebugForm.h"
#include "Files/Function/Win32/Vornak_FunctionsM.h"
#include "Files/IO/IO_Input.h"
#include "Files/Networking/Networking_Manager.h"
#include "Files/Object/Event_Perform.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Lists.h"
#include "Files/Option/Option.h"
#include "Files/Particle/Particle_Update.h"
#include "Files/Physics/Physics_World.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Events.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_SaveGame.h"
#include "Files/Steam/steam_init.h"
#include "Win32/MainWindow.h"
#include "Zorvex.h"

namespace {

constexpr int kEventAnimationEnd = 7;
constexpr int kEventEndOfPath = 8;
constexpr int kEventWindowResize = 65;

int64_t g_previousStepStart;
bool g_windowResized;

void ApplyPendingRelinks() {
    // The count is read again on every round, so a change queued while another is being applied is
    // still handled in this loop.
    for (int32_t i = 0; i < RelinkQueue.count; ++i) RelinkQueue.items[i]->ApplyObjectChange();
    RelinkQueue.count = 0;
}

void ApplyPendingDepthSorts() {
    if (Run_Room) {
        SInstanceList& list = Run_Room->active;
        // All queued instances leave the list before any is put back. Inserting one while another
        // still sat at the position of its old depth would search a list that is out of order.
        for (int32_t i = 0; i < DepthSortQueue.count; ++i)
            if (!DepthSortQueue.items[i]->i_deactivated) InstanceList_Remove(list, DepthSortQueue.items[i]);
        for (int32_t i = 0; i < DepthSortQueue.count; ++i) {
            CInstance* instance = DepthSortQueue.items[i];
            // An instance that was in no active list (a carried copy) stays out of it.
            if (!instance->i_deactivated && !instance->i_list) InstanceList_InsertByDepth(list, instance);
        }
    }
    DepthSortQueue.count = 0;
}

void ApplyPendingActivation() {
    if (Run_Room) Run_Room->UpdateActivation();
    ActivationQueue.count = 0;
}

// After a pass: the pending changes are applied; a pending room change ends the step.
bool Settle() {
    UpdateActiveLists();
    return New_Room == -1;
}

bool GameWindowInactive() {
    return (g_GameOptions.flags & kOptionPauseWhenInactive) && !MainWindow_HasFocus();
}

}  // namespace

void UpdateActiveLists() {
    ProfileScope profile(PROF_UpdateActiveLists);
    if (RelinkQueue.count) ApplyPendingRelinks();
    if (DepthSortQueue.count) ApplyPendingDepthSorts();
    if (ActivationQueue.count) ApplyPendingActivation();
}

void Run_NotifyWindowResized() { g_windowResized = true; }

// Makes the next Delta_Time count from this moment, leaving out whatever time passed before the
// call.
void Step_ResetClock() { g_previousStepStart = Timing_GetTime(); }

// With 4 frames, 3.8 plus a speed of 0.5 gives 4.3 and wraps to 0.3; running backwards, 0.2 minus
// 0.5 gives -0.3 and wraps to 3.7. The frame count is added or subtracted only once per step, so a
// speed of 9 from 0 leaves the index at 5, to be reduced further in later steps.
void Instance_AdvanceAnimation(CInstance* instance) {
    instance->i_imageindex += instance->i_imagespeed;
    int32_t frames = instance->GetImageNumber();
    // Compared as a whole real: an infinite speed (a float overflowed by a script or a saved game)
    // has no integer.
    bool wrapped = true;
    if (std::trunc(double(instance->i_imageindex)) >= double(frames))
        instance->i_imageindex -= float(frames);
    else if (instance->i_imageindex < 0)
        instance->i_imageindex += float(frames);
    else
        wrapped = false;
    // The object lists name every object with the event: most games have none to look up.
    if (wrapped && ObjectListCounts[EV_OTHER][kEventAnimationEnd] > 0)
        PerformInstanceEvent(instance, instance, EV_OTHER, kEventAnimationEnd);
}

// Returns true when a physics world moved the instances, which tells DoAStep to leave out its own
// collision pass. anyPath matters only to that world; the plain loop asks each instance to advance
// its path.
bool HandleInstanceMovement(bool anyPath) {
    ProfileScope profile(PROF_HandleInstanceMovement);
    if (!Run_Room) return false;
    if (Run_Room->physics_world) {
        Run_Room->physics_world->Step(Run_Room->speed, anyPath);
        return true;
    }
    // Instances created from here on (by an End Of Path event) are younger than the limit.
    int64_t limit = Instance_CreationCounter++;
    for (CInstance* instance = Run_Room->active.head; instance;) {
        CInstance* next = instance->i_next;
        instance->ApplyFrictionGravity();
        if (instance->AdvancePath() && instance->i_creationstamp <= limit)
            PerformInstanceEvent(instance, instance, EV_OTHER, kEventEndOfPath);
        // The speeds are read after the End Of Path event, so a speed set in that event already
        // moves the instance in this step.
        instance->SetPosition(instance->i_x + instance->i_hspeed, instance->i_y + instance->i_vspeed);
        instance = next;
    }
    return false;
}

void DoAStep() {
    int64_t now = Timing_GetTime();
    // Measured before the inactive-window check, so the clock keeps running while the game is held
    // and the first active step does not see one huge delta.
    Delta_Time = now - g_previousStepStart;
    g_previousStepStart = now;
    // Comes before Run_Room is used, because a load replaces the room and all its instances.
    GameLoad_ProcessQueued();
    IO_UpdateStep();
    Platform_Update();
    if (GameWindowInactive() || !Run_Room) return;

    // The flag survives steps that returned above, so a resize while the window is inactive is
    // reported once play resumes. Marked instances are removed before the event so that they do
    // not receive it, and again afterwards for those it destroyed.
    if (g_windowResized) {
        g_windowResized = false;
        Run_Room->RemoveMarked();
        PerformEventAll(EV_DRAW, kEventWindowResize);
        Run_Room->RemoveMarked();
    }
    bool anyTimeLine = false, anyPath = false;
    for (CInstance* instance = Run_Room->active.head; instance;) {
        CInstance* next = instance->i_next;
        // The previous values are taken before the animation advances, because an Animation End
        // event may already move the instance.
        instance->i_xprevious = instance->i_x;
        instance->i_yprevious = instance->i_y;
        instance->i_pathpositionprevious = instance->i_pathposition;
        Instance_AdvanceAnimation(instance);
        // Read after the animation event, so a timeline started there counts. If none is running
        // by the end of this loop, one started in Begin Step waits until the next step.
        anyTimeLine |= instance->i_timelinerunning != 0;
        anyPath |= instance->i_pathindex >= 0;
        instance = next;
    }

    HandleStep(kStepBegin);
    if (!Settle()) return;
    Network_Update();
    Steam_Update();
    if (!Settle()) return;
    if (anyTimeLine) HandleTimelines();
    if (!Settle()) return;
    HandleAlarm();
    if (!Settle()) return;
    HandleKeyboard();
    if (!Settle()) return;
    HandleJoystick();
    if (!Settle()) return;
    HandleMouse();
    if (!Settle()) return;
    HandleStep(kStepNormal);
    if (!Settle()) return;
    bool physicsStepped = HandleInstanceMovement(anyPath);
    if (!Settle()) return;
    HandleOther();
    if (!Settle()) return;
    HandleAsync();
    if (!Settle()) return;
    if (!physicsStepped) HandleCollision();
    if (!Settle()) return;
    HandleStep(kStepEnd);
    if (!Settle()) return;
    ParticleSystem_UpdateAll();

    // Instances destroyed during the passes are removed here, before drawing.
    Run_Room->RemoveMarked();
    // Turning drawing off skips only this block; backgrounds still scroll and the step is still
    // counted.
    if (Run_DrawEnabled) {
        DrawRoom();
        UpdateActiveLists();
    }
    Run_Room->ScrollBackgrounds();
    UpdateActiveLists();
    // Reached only by steps that ran to the end: one cut short by a room change or an inactive
    // window is not counted.
    ++Step_Counter;
    if (Switches.debugMode) DebugForm_Update();
}
