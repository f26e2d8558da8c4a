#pragma once
// The music player under the device layer: media-control commands on aliases MediaFile1, 2, ...
#include <cstdint>

// Opens the file (the game folder's when the name is not absolute) under the next alias and plays it.
void MCI_PlayFile(const char* name, bool loop);
// Rewinds, stops and closes the current alias when it plays or is paused.
void MCI_Stop();
bool MCI_IsActive();
bool MCI_IsPlaying();
// volume 0 to 1 as a level of 0 to 1000 for the current alias.
void MCI_SetVolume(float volume);
// The number of the last alias opened, 0 after a stop.
int32_t MCI_AliasNumber();
