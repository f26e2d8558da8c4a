#pragma once
// The CD drive through media-control command strings on the device "cdaudio". Times are in
// milliseconds; without a drive or a disc every test gives false and every number 0.
#include <cstdint>

// Where the commands go: the media-control layer unless a test puts a device of its own here.
using CDCommandSender = uint32_t (*)(const char* command, char* reply, uint32_t capacity);
void CD_SetSender(CDCommandSender sender);

void CD_Init();
bool CD_Present();
int32_t CD_Number();
bool CD_Playing();
bool CD_Paused();
int32_t CD_Track();
int32_t CD_Length();
int32_t CD_TrackLength(int32_t track);
int32_t CD_Position();
int32_t CD_TrackPosition();
void CD_Play(int32_t first, int32_t last);
void CD_Stop();
void CD_Pause();
void CD_Resume();
void CD_SetPosition(int32_t ms);
void CD_SetTrackPosition(int32_t ms);
void CD_OpenDoor();
void CD_CloseDoor();
