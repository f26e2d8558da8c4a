// The legacy engine's samples on the shared device: one buffer on four sources each, the master
// volume, and the per-frame fades of sample volumes.
#include <AL/al.h>
#include <AL/alut.h>

#include <algorithm>

#include "Files/Base/VCL.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/SoundHardware.h"
#include "Zorvex.h"

namespace {

float g_masterVolume = 1.0f;

}  // namespace

void SoundHardware::LoadGameHook() {}

// Builds a sample from a sound file image in memory. The size limit keeps the conversion to the
// 32-bit ALsizei exact.
SSoundBuffer* SoundHardware::Load(const uint8_t* bytes, int64_t size) {
    if (Switches.noAudio || !Ready() || !bytes || size <= 0 || size > INT32_MAX) return nullptr;
    // Clears an older error, so the check after loading reports only this load.
    alGetError();
    ALuint buffer = alutCreateBufferFromFileImage(bytes, ALsizei(size));
    ALenum alutError = alutGetError();
    if (alutError != ALUT_ERROR_NO_ERROR) {
        DebugConsole->Output("ALUT error on load %08x(%d) : %s\n", unsigned(alutError), int(alutError),
                             alutGetErrorString(alutError));
        return nullptr;
    }
    ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        DebugConsole->Output("AL error on load %08x(%d)\n", unsigned(error), int(error));
        return nullptr;
    }
    auto* sample = new SSoundBuffer;
    sample->buffer = buffer;
    // OpenAL creates all four sources or none. On failure they are set to 0, and Free, Stop,
    // Playing and StepFade test the first one to recognise a silent sample.
    alGenSources(4, sample->sources);
    if (alGetError() != AL_NO_ERROR) {
        // The context holds no more sources: the sample stays silent.
        std::fill(std::begin(sample->sources), std::end(sample->sources), 0u);
        CheckErrors();
        return sample;
    }
    // All four sources share one buffer, so a sound can overlap itself without a second copy of
    // its data.
    for (ALuint source : sample->sources) alSourcei(source, AL_BUFFER, ALint(buffer));
    CheckErrors();
    return sample;
}

void SoundHardware::Free(SSoundBuffer* sample) {
    if (!sample) return;
    if (Ready()) {
        // The sources go first, since OpenAL refuses to delete a buffer that is still attached to
        // one.
        if (sample->sources[0]) alDeleteSources(4, sample->sources);
        alDeleteBuffers(1, &sample->buffer);
        CheckErrors();
    }
    delete sample;
}

// Takes the sources in turn: after 3 comes (3 + 1) % 4 = 0. A fifth play therefore uses the first
// source again and restarts it if it is still sounding.
void SoundHardware::Play(SSoundBuffer* sample, bool loop) {
    if (!sample || !Ready()) return;
    ALuint source = sample->sources[sample->nextSource];
    sample->nextSource = (sample->nextSource + 1) % 4;
    if (!source) return;
    alSourcef(source, AL_GAIN, sample->volume * g_masterVolume);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
    CheckErrors();
}

void SoundHardware::Stop(SSoundBuffer* sample) {
    if (!sample || !Ready() || !sample->sources[0]) return;
    alSourceStopv(4, sample->sources);
    CheckErrors();
}

bool SoundHardware::Playing(const SSoundBuffer* sample) {
    if (!sample || !Ready() || !sample->sources[0]) return false;
    for (ALuint source : sample->sources) {
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) return true;
    }
    return false;
}

// Stores the value only. A sounding source keeps its gain until the next Play on it or the next
// fade step.
void SoundHardware::SetMasterVolume(float volume) { g_masterVolume = volume; }
float SoundHardware::MasterVolume() { return g_masterVolume; }

// Makes one step of a fade set by SetVolume. The volume is held within 0 to 1, so 0.9 with a step
// of 0.2 ends at 1.0, and it moves on even for a silent sample.
void SoundHardware::StepFade(SSoundBuffer* sample) {
    if (!sample || sample->fadeFrames <= 0) return;
    sample->volume = std::clamp(sample->volume + sample->fadeStep, 0.0f, 1.0f);
    --sample->fadeFrames;
    if (!Ready() || !sample->sources[0]) return;
    for (ALuint source : sample->sources) {
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        // Sources that are not playing are left alone, as Play sets their gain when they start.
        if (state == AL_PLAYING) alSourcef(source, AL_GAIN, sample->volume * g_masterVolume);
    }
}
