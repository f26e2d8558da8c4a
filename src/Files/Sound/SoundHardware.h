#pragma once
// The device layer both sound engines share: the OpenAL device and context, opened at start-up
// and closed at the end of the game, and freealut for loading sound file images.
#include <cstdint>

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

}  // namespace SoundHardware
