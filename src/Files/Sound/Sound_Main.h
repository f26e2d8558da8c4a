#pragma once
// The start-up, frame and end steps both sound engines share.

// Before the game file is read; nothing to do.
void Sound_StartUp();
// Opens the sound device and starts the audio engine (the sound step of preparing a game).
bool Sound_InitSystem();
// PrepareGame's sound step: the device, the legacy sounds, then the audio engine's sounds.
bool Sound_PrepareAll();
// At the end of the game: shuts both engines and the device down.
bool Sound_Quit();
