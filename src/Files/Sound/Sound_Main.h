#pragma once
// The start-up, frame and end steps both sound engines share, and the legacy sound list.
#include <cstdint>

// Before the game file is read; nothing to do.
void Sound_StartUp();
// Opens the sound device and starts the audio engine (the sound step of preparing a game).
bool Sound_InitSystem();
// PrepareGame's sound step: the device, the legacy sounds, then the audio engine's sounds.
bool Sound_PrepareAll();
// At the end of the game: shuts both engines and the device down.
bool Sound_Quit();

// The offset table at the start of a "SOND" or "AUDO" payload (null, the image damaged, when it
// runs past the chunk).
const uint8_t* Sound_ChunkTable(const uint8_t* payload, uint32_t size, uint32_t tag, int* count, const char* what);
// The bytes of "AUDO" entry index (none outside the table or for offset 0); false, the image
// damaged, when the entry lies outside the file.
bool Sound_AudioEntry(const uint8_t* table, int count, int32_t index, const uint8_t** bytes, uint32_t* size);

// ---- The legacy sound list ----
class CSound;

// Fills the list from the "SOND" chunk and gives its sounds their "AUDO" entries.
bool Sound_Init(const uint8_t* payload, uint32_t size);
bool Wave_Init(const uint8_t* payload, uint32_t size);
// Loads the sounds marked for preloading into the device layer.
bool Sound_Prepare();
// The sounds the list may load as samples (each gets four sources of its own).
int32_t Sound_SampleCount();
// Deletes every sound and its name and empties the list.
void Sound_Clear();
// Deletes every sound (a finaliser at the end of the run; the names stay).
void Sound_Free();
CSound* Sound_Get(int32_t index);
bool Sound_Exists(int32_t index);
// A new copy of the name ("<undefined>" for an invalid index, null for a sound without one).
char* Sound_GetName(int32_t index);
// The lowest index of a present sound with exactly this name, else -1.
int32_t Sound_Find(const char* name);
// A sound loaded from a file at the end of the list; -1 (the entry stays) when it cannot be read.
int32_t Sound_Add(const char* file, int32_t kind, bool preload);
bool Sound_Replace(int32_t index, const char* file, int32_t kind, bool preload);
bool Sound_Delete(int32_t index);
// The number of entries, empty ones included.
int32_t Sound_Count();

// Once a frame, also while the game is paused: services the sound engines.
void Sound_Tick();
