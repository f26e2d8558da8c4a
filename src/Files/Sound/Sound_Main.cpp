#include "Files/Sound/Sound_Main.h"

#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/SoundHardware.h"
#include "Zorvex.h"
#include "Zorvex_Services.h"

namespace {

// Each legacy sample plays on four sources of its own.
constexpr int32_t kSourcesPerSample = 4;

}  // namespace

void Sound_StartUp() {}

bool Sound_InitSystem() {
    bool ready = SoundHardware::Init(kAudioDefaultSources + kSourcesPerSample * Sound_SampleCount());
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
    if (Switches.noAudio) return;
    Audio_Tick();
}

bool Sound_Quit() {
    SoundHardware::Quit();
    return true;
}
