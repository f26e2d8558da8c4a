#pragma once
// The legacy engine's slot table and playback: each loaded sound owns a slot holding its sample,
// or no sample for music, which plays from its file.
#include <cstdint>

class CStream;
struct SSoundBuffer;

// A used slot of the kind (3 is kept as 1, the music kind), without a sample.
int32_t Sound_AllocSlot(int32_t kind);
// A slot whose sample is loaded from the bytes (none for music slots or without bytes).
int32_t Sound_AllocSlotFromData(const uint8_t* bytes, uint32_t size, int32_t kind);
// A slot whose sample is loaded from the stream's bytes, music slots included.
int32_t Sound_AllocSlotFromStream(CStream* stream, int32_t kind);
// Empties the table, freeing the samples.
void Sound_FreeSlots();
// The slot's sample, or null (outside the table or none).
SSoundBuffer* Sound_SlotSample(int32_t slot);

void Sound_Play(const char* name, int32_t slot, bool loop);
void Sound_Stop(const char* name, int32_t slot);
bool Sound_IsPlaying(const char* name, int32_t slot);
void Sound_StopAll();
void Sound_SetVolume(int32_t slot, float volume, int32_t time);
void Sound_SetMasterVolume(float volume);
// The legacy frame: fades of every used slot's sample.
void Sound_TickSlots();
