#pragma once
// The audio engine: the game's sounds played by voices through OpenAL, with emitters, one
// listener and Ogg Vorbis streaming. One integer names a sound (below 200,000: its index in
// the sound table) or a playing voice (200,000 and up; ids count from 200,001 and are never
// reused during a run). Everything here runs on the main thread.
#include <cstdint>

#include "Files/Option/Option.h"

constexpr int32_t kAudioVoiceIdBase = 200000;
constexpr int32_t kAudioDefaultSources = 128;

// Life cycle.
void Audio_Init();
// The sound table from its chunk ("SOND"), then the embedded files ("AUDO"); false when the
// payload is damaged (reported through the game image).
bool Audio_Load(const uint8_t* payload, uint32_t size);
bool Audio_WAVs(const uint8_t* payload, uint32_t size);
void Audio_Prepare();
void Audio_Tick();
void Audio_Shutdown();
int32_t Audio_SoundCount();

// The first sound whose file name is name followed by '.'; -1 when none.
int32_t Audio_Find(const char* name);
bool Audio_Exists(int32_t id);

// Playing, stopping, pausing.
int32_t Audio_PlaySimpleSound(int32_t sound, double priority, int32_t loop);
int32_t Audio_PlaySoundAt(int32_t sound, float x, float y, float z, float falloffReference, float falloffMaximum,
                          float falloffFactor, int32_t loop, double priority);
int32_t Audio_PlaySound(int32_t emitter, int32_t sound, int32_t loop, double priority);
void Audio_StopSound(int32_t id);
void Audio_StopAllVoices(bool immediate);
void Audio_PauseSound(int32_t id);
void Audio_ResumeSound(int32_t id);
void Audio_PauseAll();
void Audio_ResumeAll();

// Queries and settings of a sound or a voice.
bool Audio_IsPlaying(int32_t id);
bool Audio_IsPaused(int32_t id);
int32_t Audio_GetType(int32_t sound);
void Audio_SetGain(int32_t id, float gain, int32_t milliseconds);
float Audio_GetGain(int32_t id);
void Audio_SetPitch(int32_t id, float pitch);
float Audio_GetPitch(int32_t id);
float Audio_GetSoundLength(int32_t id);
void Audio_SetTrackPos(int32_t id, float seconds);
float Audio_GetTrackPos(int32_t id);
const char* Audio_GetName(int32_t id);
uint32_t Audio_GetVoiceMask(int32_t id);
void Audio_SetVoiceMask(int32_t id, uint32_t mask);
void Audio_SetChannelCount(int32_t count);
int32_t Audio_GetChannelCount();

// The listener (index 0 is the only one).
void Audio_SetListenerPosition(int32_t index, float x, float y, float z);
void Audio_SetListenerVelocity(int32_t index, float x, float y, float z);
void Audio_SetListenerOrientation(int32_t index, float lookX, float lookY, float lookZ, float upX, float upY, float upZ);
void Audio_SetMasterGain(int32_t index, float gain);
float Audio_GetMasterGain(int32_t index);
// New maps of the listener's values; -1 for another index or without a listener.
int32_t Audio_GetListenerData(int32_t index);
int32_t Audio_GetListenerInfo(int32_t index);
int32_t Audio_GetListenerCount();
uint32_t Audio_GetListenerMask();
void Audio_SetListenerMask(uint32_t mask);
void Audio_SetFalloffModel(int32_t model);

// Emitters.
int32_t Audio_CreateEmitter();
void Audio_FreeEmitter(int32_t index);
bool Audio_EmitterExists(int32_t index);
void Audio_SetEmitterPosition(int32_t index, float x, float y, float z);
void Audio_GetEmitterPosition(int32_t index, float* x, float* y, float* z);
void Audio_SetEmitterVelocity(int32_t index, float x, float y, float z);
void Audio_GetEmitterVelocity(int32_t index, float* x, float* y, float* z);
void Audio_SetEmitterGain(int32_t index, float gain);
float Audio_GetEmitterGain(int32_t index);
void Audio_SetEmitterPitch(int32_t index, float pitch);
float Audio_GetEmitterPitch(int32_t index);
void Audio_SetEmitterFalloff(int32_t index, float reference, float maximum, float factor);
uint32_t Audio_GetEmitterMask(int32_t index);
void Audio_SetEmitterMask(int32_t index, uint32_t mask);
