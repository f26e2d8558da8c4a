#pragma once
// The game and room life cycle: starting and ending the game, entering and leaving rooms with
// their Room Start and Room End events, create events and creation codes, carrying persistent
// instances from one room into the next and keeping persistent rooms, and the entry points of
// the debugger (pause, single step, stop).
#include <cstdint>

class CRoom;

void StartGame();
void EndGame();
void StartRoom(int32_t roomIndex, bool startingGame);
void EndRoom(bool endingGame);
void GotoRoom(int32_t roomIndex);
// The running copy of a room (kept for a persistent room after it was left), or null.
CRoom* RunningRoom(int32_t roomIndex);
// Slots of the running-room store (empty ones included).
int32_t RunningRoom_Count();
// A loaded game: every running room is destroyed and the store takes over the block of count
// slots (null for an empty one); the room of the slot current, if any, becomes the current room.
void RunningRoom_ReplaceAll(CRoom** rooms, int32_t count, int32_t current);
// Destroys the copies of persistent instances still waiting for the next room (shutdown).
void PersistentInstances_Free();
// From the start-up into the frame loop: starts the game when it is not running yet.
void MainLoop_Begin();
void Game_Pause();
void Debug_StepIfPaused();
void DoASingleStep();
void Debug_StopGame();
void Run_StartupHook();
