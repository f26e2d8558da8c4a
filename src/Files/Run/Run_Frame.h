#pragma once
// One turn of the game loop: keeps the current room's frame rate by waiting out the rest of the
// frame's budget, counts the frame rate, ticks the sound, performs one step between the graphics
// frame's begin and end, and then acts on the pending room change.
#include <cstdint>

// Runs one frame; returns the frame rate to aim for next (the current room's speed, 60 without a
// room, and 60 when the frame stopped the game).
int32_t DoAFrame();
// The frame and step clocks start again from now; fps and the frame count become 0.
void MainLoop_ResetTimers();
// Acts on new_room after a step: -1 nothing, -100 and -400 stop the game loop (false), -200
// restarts the game, -300 queues the named saved game, any other value goes to that room.
bool Run_RoomStateMachine();
