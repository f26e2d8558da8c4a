#pragma once
// One step of the game world: a queued game load, the input poll, the event passes in their
// fixed order with the pending instance-list changes applied after each, the motion of the
// instances, the particles, the drawing of the room and the scrolling of its backgrounds. A room
// change requested by game code ends the step at the next settle point.
#include <cstdint>

class CInstance;

void DoAStep();
// Applies the pending object changes, depth re-sorts and (de)activations, in that order.
void UpdateActiveLists();
// The motion pass: friction, gravity, paths and speeds of every active instance; true when the
// room's physics world stepped instead.
bool HandleInstanceMovement(bool anyPath);
// Image index and Animation End of one instance.
void Instance_AdvanceAnimation(CInstance* instance);
// The window was resized: the next step performs the window-resize Draw event for all.
void Run_NotifyWindowResized();
// The previous step start becomes now (delta_time counts from here).
void Step_ResetClock();
