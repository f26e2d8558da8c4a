#pragma once
// The frame loop's side of the world until the world is built: a frame that only keeps the
// default 60 frames a second, polls the input and shows the window, and the run-time globals
// the entry and the start-up need.

// One frame: waits out 1/60 s since the previous one, runs the input step, shows the window.
void DoAFrame();
// Ends the game after the frame loop.
void EndGame();
// Resets the frame clock and shows the window again at the next frame.
void MainLoop_ResetTimers();
// Starts the game (once) and sets RunFlag.
void MainLoop_Begin();
void StartGame();
