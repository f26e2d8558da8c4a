#pragma once
// Saved games: the whole running world (run-time globals, global variables, every running room
// with its tiles and instances, the virtual keys) as typed values in a buffer. Saving writes at
// once; a load is queued and carried out first thing in the next step, so the world is never
// replaced in the middle of an event. A load reads and checks the whole saved game before it
// changes anything: a damaged or foreign one leaves the world as it was, with a warning.
#include <cstdint>

class IBuffer;

// game_save: the saved game as a save-area file, written whole or not at all.
void GameSave_ToFile(const char* name);
// game_save_buffer: the saved game at the buffer's position; false when the handle names no
// buffer.
bool GameSave_ToBuffer(int32_t buffer);
// game_load: the file (from the save area, else beside the game) read into a buffer of its own
// and queued.
void GameLoad_FromFile(const char* name);
// game_load_buffer: the buffer, read from its position at the start of the next step; refused
// while a game_load is waiting.
bool GameLoad_QueueBuffer(int32_t buffer);
// The queued load, if any; whether a saved game was loaded.
bool GameLoad_ProcessQueued();
// Shutdown: a load still queued is dropped, with the buffer game_load made for it.
void GameLoad_Free();

// The whole saved game written at the buffer's position.
void GameSave_Write(IBuffer* buffer);
// The saved game at the buffer's position replaces the world; false, with nothing changed, when
// it is damaged.
bool GameLoad_Read(IBuffer* buffer);
