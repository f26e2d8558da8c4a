#include "Files/Sound/Sound_Main.h"
#include "Files/Debug/Profiler.h"

#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/SoundHardware.h"
#include "Files/Sound/Sound_Slots.h"
#include "Zorvex.h"

namespace {

// Each legacy sample plays on four sources of its own.
constexpr int32_t kSourcesPerSample = 4;

}  // namespace

void Sound_StartUp() {}

bool Sound_InitSystem() {
    bool ready = SoundHardware::Init(kAudioDefaultSources + kSourcesPerSample * Sound_SampleCount());
    Sound_FreeSlots();
    Audio_Init();
    return ready;
}

bool Sound_PrepareAll() {
    Sound_InitSystem();
    if (!Sound_Prepare()) return false;
    Audio_Prepare();
    return true;
}

void Sound_Tick() {
    ProfileScope profile(PROF_SoundTick);
    if (Switches.noAudio) return;
    Sound_TickSlots();
    SoundHardware::Tick();
    Audio_Tick();
}

bool Sound_Quit() {
    // The samples go while the device that holds their buffers is still open.
    Sound_FreeSlots();
    SoundHardware::Quit();
    return true;
}
