// The audio engine's life cycle: start-up, preparing the sounds, the frame, the channel count and
// the shutdown; the sound table's look-ups.
#include "Files/Sound/Audio_Main.h"

#include <AL/alc.h>
#include <AL/alut.h>

#include <cstring>

#include "Files/Base/VCL.h"
#include "Files/IO/LoadSave.h"
#include "Files/Sound/Audio_Internal.h"
#include "Files/Sound/Audio_Ogg.h"
#include "Files/Sound/SoundHardware.h"
#include "Zorvex.h"

// Shared by all the engine's files. It owns the sounds, voices, emitters and listener; the
// pointers between voices and emitters are plain links that have to be cut before either side
// goes.
SAudioState Audio;

bool Audio_Silenced() { return Switches.noAudio || !SoundHardware::Ready(); }
bool Audio_On() { return AudioEngineOn && !Audio_Silenced(); }

bool Audio_CheckError(const char* label) {
    // alGetError also clears the error, so one error is reported once, under the label of the
    // first check that meets it.
    ALenum error = alGetError();
    if (error == AL_NO_ERROR) return false;
    if (label) DebugConsole->Output("OpenAL error: %d (%s)\n", int(error), label);
    else DebugConsole->Output("OpenAL error: %d\n", int(error));
    return true;
}

void Audio_Init() {
    if (Switches.noAudio) {
        // The switch turns the engine itself off. When only the hardware is not ready, the engine
        // mark is left alone and Audio_Silenced keeps the calls out.
        AudioEngineOn = false;
        return;
    }
    if (!AudioEngineOn || !SoundHardware::Ready()) return;
    // A listener that already exists is kept together with its master gain; its position and
    // orientation are set anew below.
    if (!Audio.listener) Audio.listener = std::make_unique<SAudioListener>();
    Audio_CreateSources(kAudioDefaultSources);
    Audio_SetFalloffModel(1);
    SAudioListener& listener = *Audio.listener;
    listener.x = listener.y = listener.z = 0;
    listener.lookX = listener.lookY = 0;
    // The record's own defaults are replaced by a look along +z with +y up. OpenAL hears of it at
    // the first Audio_Tick.
    listener.lookZ = 1;
    listener.upX = listener.upZ = 0;
    listener.upY = 1;
    Audio_CheckError("Audio_Init");
}

int32_t Audio_SoundCount() { return int32_t(Audio.sounds.size()); }

SAudioAsset* Audio_GetSound(int32_t index) {
    return index >= 0 && index < Audio_SoundCount() ? Audio.sounds[size_t(index)].get() : nullptr;
}

int32_t Audio_Find(const char* name) {
    if (!name) return -1;
    size_t length = std::strlen(name);
    for (size_t i = 0; i < Audio.sounds.size(); ++i) {
        const SAudioAsset* sound = Audio.sounds[i].get();
        // The length test comes first so that the character after the name exists. "shot" finds
        // "shot.ogg" but not "shot2.ogg", where the next character is '2' and not a dot.
        if (sound && sound->fileName.size() > length && sound->fileName.compare(0, length, name) == 0 &&
            sound->fileName[length] == '.')
            return int32_t(i);
    }
    return -1;
}

bool Audio_ResolveStreamPath(SAudioAsset* sound) {
    // A path that was found is kept and not looked up again. A failed search is not remembered, so
    // the next call tries once more.
    if (!sound->resolvedPath.empty()) return true;
    std::string path = LoadSave_ResolveReadPath(sound->fileName.c_str());
    if (!path.empty() && LoadSave_BundleFileExists(sound->fileName.c_str())) sound->resolvedPath = path;
    return !sound->resolvedPath.empty();
}

void Audio_Prepare() {
    if (!Audio_On()) return;
    for (auto& record : Audio.sounds) {
        SAudioAsset* sound = record.get();
        if (!sound || !sound->audoEntry) continue;
        if (sound->streamed) {
            sound->resolvedPath.clear();
        } else if (sound->decompressOnLoad || sound->compressed) {
            // DecompressOgg reads these two fields, so they are set before it is called. For a
            // compressed sound they are what the streaming thread opens later.
            sound->data = sound->audoEntry;
            sound->dataSize = sound->audoSize;
            if (sound->decompressOnLoad) sound->buffer = DecompressOgg(sound);
        } else {
            // Both libraries' old errors are cleared, so the two checks after the call speak only
            // of this sound.
            alGetError();
            alutGetError();
            ALuint buffer = alutCreateBufferFromFileImage(sound->audoEntry, ALsizei(sound->audoSize));
            bool failed = alutGetError() != ALUT_ERROR_NO_ERROR;
            // alGetError stands first so that it is always called and its error cleared, even when
            // ALUT has already reported a failure.
            failed = alGetError() != AL_NO_ERROR || failed;
            if (!failed) sound->buffer = buffer;
            else if (buffer && alIsBuffer(buffer)) alDeleteBuffers(1, &buffer);
        }
    }
}

namespace {

// Re-applies voice gain x sound gain (x emitter gain) to the voice's source.
void ApplyGain(SAudioVoice* voice) {
    ALuint source = Audio_VoiceSource(voice);
    if (!source) return;
    const SAudioAsset* sound = Audio_VoiceSound(voice);
    // The gains multiply: a voice at 0.5, a sound at 0.8 and an emitter at 0.5 give 0.2. A missing
    // sound counts as 1.
    float gain = voice->gain * (sound ? sound->gain : 1.0f);
    if (voice->emitter) gain *= voice->emitter->gain;
    alSourcef(source, AL_GAIN, gain);
}

// One frame of a fade, up or down, held within 0 and 1: 0.95 with a step of 0.1 gives 1, not 1.05.
float FadeStep(float value, float step) {
    value += step;
    return value < 0 ? 0 : value > 1 ? 1 : value;
}

}  // namespace

void Audio_ApplyVoiceGain(SAudioVoice* voice) {
    // A stopping voice is left out so that a gain change does not disturb its fade-out.
    if (voice->active && voice->stopping == 0) ApplyGain(voice);
}

void Audio_Tick() {
    if (!Audio_On()) return;
    if (Audio.listener && alcGetCurrentContext()) Audio.listener->Apply();
    Audio_CheckError("Audio_Tick Start");
    // Voices whose streams have ended are freed here, before the loop over the voices, which then
    // skips them.
    OggAudio.Tick(Audio.voices);
    // Sound fades move before the voices are handled, because each voice's gain is worked out from
    // its sound's gain.
    for (auto& sound : Audio.sounds) {
        if (!sound || sound->gainFadeFrames <= 0) continue;
        sound->gain = FadeStep(sound->gain, sound->gainFadeStep);
        --sound->gainFadeFrames;
    }
    for (auto& record : Audio.voices) {
        SAudioVoice* voice = record.get();
        if (!voice->active) continue;
        if (voice->stopping != 0) {
            // Counts the frames of a stop. From 1, this tick makes it 2 and the next makes it 3,
            // which ends the voice.
            if (++voice->stopping > 2) Audio_StopVoice(voice, true);
            continue;
        }
        if (voice->gainFadeFrames > 0) {
            voice->gain = FadeStep(voice->gain, voice->gainFadeStep);
            --voice->gainFadeFrames;
        }
        ApplyGain(voice);
    }
    Audio_TickEmitters();
    Audio_CheckError("Audio_Tick End");
}

namespace {

// Stops every voice and stream and takes down the sources and the voices.
void TakeDownVoices() {
    // The order matters. The threads use the source ids and must have ended before the sources are
    // deleted, and the emitters' lists must be emptied before the voices they point to are
    // destroyed.
    Audio_StopAllVoices(true);
    OggAudio.StopThreads();
    Audio_DeleteSources();
    Audio_EmptyEmitterLists();
    Audio.voices.clear();
}

}  // namespace

void Audio_SetChannelCount(int32_t count) {
    if (!Audio_On()) return;
    count = std::max(2, count);
    // The context holds only so many sources; a larger request is held to them.
    int32_t capacity = SoundHardware::SourceCapacity();
    // With a capacity of 64, a request for 100 becomes 64. A reported capacity below 2 is not used
    // as a limit.
    if (capacity >= 2 && count > capacity) {
        DebugConsole->Output("Audio channel count %d is more than the %d the device holds\n", count, capacity);
        count = capacity;
    }
    // An unchanged count returns early; going on would stop every playing sound.
    if (count == int32_t(Audio.sources.size())) return;
    DebugConsole->Output("Audio setting channel count to %d\n", count);
    TakeDownVoices();
    Audio_CreateSources(count);
}

int32_t Audio_GetChannelCount() { return int32_t(Audio.sources.size()); }

void Audio_Shutdown() {
    if (!Audio_On()) return;
    // The sources go first, so no sound buffer is still attached when the buffers are deleted
    // below.
    TakeDownVoices();
    for (auto& sound : Audio.sounds)
        if (sound && sound->buffer != 0 && sound->buffer != ALuint(-1) && alIsBuffer(sound->buffer))
            alDeleteBuffers(1, &sound->buffer);
    Audio.sounds.clear();
    Audio.names.clear();
    // Emitters and the listener go with the device; the next run counts voice ids afresh.
    Audio.emitters.clear();
    Audio.listener.reset();
    Audio.nextVoiceId = kAudioVoiceIdBase + 1;
}
