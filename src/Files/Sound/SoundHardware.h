#pragma once
// The device layer both sound engines share: the OpenAL device and context, opened at start-up
// and closed at the end of the game, and freealut for loading sound file images.
#include <cstdint>

// One loaded sample of the legacy engine: its buffer on four sources of its own, played in turn.
struct SSoundBuffer {
    uint32_t buffer = 0;
    uint32_t sources[4] = {};
    int32_t nextSource = 0;
    float volume = 1.0f;
    float fadeStep = 0.0f;
    int32_t fadeFrames = 0;
};

namespace SoundHardware {

// Opens the default device with room for sources sources and makes its context current;
// nothing under "-noaudio". False (with the reason on the debug console) when no device opens.
bool Init(int32_t sources);
// Shuts the audio engine down and closes the context and the device.
void Quit();
// True between a successful Init and Quit.
bool Ready();
// The number of sources the context holds.
int32_t SourceCapacity();
// Prints pending OpenAL and freealut errors.
void CheckErrors();
// Does nothing: the device opens when the game is prepared.
void LoadGameHook();

// The legacy engine's samples: a sound file image in, a sample with its sources out (null when
// the sound cannot be loaded). Play uses the next of the four sources, so a fifth play of one
// sample cuts off the first.
SSoundBuffer* Load(const uint8_t* bytes, int64_t size);
void Free(SSoundBuffer* sample);
void Play(SSoundBuffer* sample, bool loop);
void Stop(SSoundBuffer* sample);
bool Playing(const SSoundBuffer* sample);
// A volume change over time milliseconds (at least one frame); a null sample is the music.
void SetVolume(SSoundBuffer* sample, float volume, int32_t time);
void SetMasterVolume(float volume);
float MasterVolume();
// Music from files: ".mp3" plays itself, ".mid" and ".midi" play the ".mp3" of their stem.
void PlayMP3(const char* name, bool loop);
void PlayMIDI(const char* name, bool loop);
void StopMusic();
bool PlayingMP3();
// Stops the music and closes every media alias (at the end of the game).
void QuitMusic();
// One frame of a sample's fade.
void StepFade(SSoundBuffer* sample);
// The legacy engine's frame: prints a pending OpenAL error and steps the music fade.
void Tick();

}  // namespace SoundHardware
