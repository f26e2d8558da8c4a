// Voices: finding one for a play, starting, stopping, pausing and resuming them, and the three
// ways of playing a sound.
#include <cstdio>

#include "Files/Base/VCL.h"
#include "Files/Sound/Audio_Internal.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Audio_Ogg.h"

// Gives 0 for an index outside Audio.sources. OpenAL never hands out 0 as a source name, so
// callers can test the result as "no source".
ALuint Audio_VoiceSource(const SAudioVoice* voice) {
    int32_t index = voice->sourceIndex;
    return index >= 0 && index < int32_t(Audio.sources.size()) ? Audio.sources[size_t(index)] : 0;
}

SAudioAsset* Audio_VoiceSound(const SAudioVoice* voice) { return Audio_GetSound(voice->soundIndex); }

// A voice in a soft stop has stopping set and is passed over, so its id finds nothing from then
// on. The null for an unknown id goes straight into Audio_StopVoice, PauseVoice and the playing
// tests, which accept it.
SAudioVoice* Audio_FindVoice(int32_t id) {
    for (auto& voice : Audio.voices)
        if (voice->id == id && voice->active && voice->stopping == 0) return voice.get();
    return nullptr;
}

namespace {

// The state starts as AL_INITIAL, so a voice without a source reads as idle and AllocVoice may
// take it.
ALint SourceState(const SAudioVoice* voice) {
    ALint state = AL_INITIAL;
    if (ALuint source = Audio_VoiceSource(voice)) alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// A record must leave its emitter before it is reused, or the emitter would still list a voice
// that now plays something else.
void Detach(SAudioVoice* voice) {
    if (voice->emitter) voice->emitter->RemoveVoice(voice);
}

// Looks for a record in order of cost: an idle or finished one, then a new one while the pool is
// below maxVoices, then the voice of lowest priority below the caller's. Null means that audio is
// silenced or that no voice ranks low enough.
SAudioVoice* AllocVoice(double priority, const SAudioAsset* sound) {
    if (Audio_Silenced()) return nullptr;
    bool wantsStream = sound->PlaysStreamed();
    for (auto& record : Audio.voices) {
        SAudioVoice* voice = record.get();
        if (!voice->active) return voice;
        // The source state is not asked for a streamed voice. Its stopped flag alone marks it
        // reusable, and then only for another stream.
        if (voice->streamed) {
            if (voice->stopped && wantsStream) {
                Detach(voice);
                return voice;
            }
            continue;
        }
        ALint state = SourceState(voice);
        if (state == AL_STOPPED || state == AL_INITIAL) {
            voice->active = false;
            voice->stopping = 0;
            voice->stopped = false;
            Detach(voice);
            return voice;
        }
    }
    // The index is taken before the push, so the voice at position n uses source n. The records
    // are held by pointer, so addresses given out earlier stay valid when the vector grows.
    if (int32_t(Audio.voices.size()) < Audio.maxVoices) {
        auto voice = std::make_unique<SAudioVoice>();
        voice->listenerMask = Audio.defaultListenerMask;
        voice->sourceIndex = int32_t(Audio.voices.size());
        Audio.voices.push_back(std::move(voice));
        return Audio.voices.back().get();
    }
    // The comparison is strict, so equal priorities never displace each other. With a caller at 5
    // and voices at 5, 3 and 1, best goes from 5 to 3 to 1 and the last voice is taken; with all
    // voices at 5 the result is null.
    SAudioVoice* lowest = nullptr;
    double best = priority;
    for (auto& record : Audio.voices) {
        SAudioVoice* voice = record.get();
        if (voice->priority < best && (!voice->streamed || wantsStream)) {
            best = voice->priority;
            lowest = voice;
        }
    }
    if (lowest) Audio_StopVoice(lowest, true);
    return lowest;
}

// Expects gain, pitch and position to be on the source already, so that the first audible moment
// has them. The voice's flags change only after a successful start; a false return leaves them as
// they were.
bool StartVoice(SAudioAsset* sound, SAudioVoice* voice) {
    if (Audio_Silenced()) return false;
    if (sound->PlaysStreamed()) {
        if (sound->streamed) Audio_ResolveStreamPath(sound);
        if (!OggAudio.PlaySound(voice->sourceIndex, sound, voice->loop, sound->startPosition)) return false;
    } else {
        // Both 0 and the all-ones value count as "no buffer" and are refused before the source is
        // touched.
        if (sound->buffer == 0 || sound->buffer == ALuint(-1)) return false;
        ALuint source = Audio_VoiceSource(voice);
        alSourcei(source, AL_BUFFER, ALint(sound->buffer));
        if (alGetError() != AL_NO_ERROR) DebugConsole->Output("Error setting sample buffer\n");
        alSourcei(source, AL_LOOPING, voice->loop ? AL_TRUE : AL_FALSE);
        // An offset set on a source that is not playing applies at its next start, so it has to
        // come before alSourcePlay.
        if (sound->startPosition > 0) {
            alSourcef(source, AL_SEC_OFFSET, sound->startPosition);
            Audio_CheckError("set track position offset failed");
        }
        alSourcePlay(source);
    }
    // A reused stream voice can arrive here with stopped still true. Left so, AllocVoice would
    // hand it to the next stream while it plays.
    voice->stopped = false;
    voice->streamed = sound->PlaysStreamed();
    voice->active = true;
    return true;
}

// What the three plays share: the checks, a voice and its id. Null with *result set when the
// play ends there.
SAudioVoice* BeginPlay(int32_t index, double priority, int32_t loop, int32_t* result) {
    *result = -1;
    // From here a null return leaves -1 in *result, both for audio that is off and for no voice to
    // be had. An unknown sound gives 0 instead, so callers can tell the cases apart.
    if (!Audio_On()) return nullptr;
    SAudioAsset* sound = Audio_GetSound(index);
    if (!sound) {
        DebugConsole->Output("Error: no sound exists for soundid %d\n", index);
        *result = 0;
        return nullptr;
    }
    SAudioVoice* voice = AllocVoice(priority, sound);
    if (!voice) return nullptr;
    // Each play takes a new id even on a reused record, so an id kept from an earlier play cannot
    // reach the new sound.
    voice->id = Audio.nextVoiceId++;
    voice->priority = float(priority);
    voice->soundIndex = index;
    voice->loop = loop > 0;
    // A reused record may still hold the zero gain of a soft stop or the rest of a fade, so these
    // start over.
    voice->gain = 1.0f;
    voice->gainFadeFrames = 0;
    voice->gainFadeStep = 0.0f;
    *result = voice->id;
    return voice;
}

}  // namespace

// Plays without a place in the world: the source sits at the origin relative to the listener, so
// it moves along with it. Sources are shared between plays, so position, velocity and the relative
// flag are set again each time.
int32_t Audio_PlaySimpleSound(int32_t index, double priority, int32_t loop) {
    int32_t result;
    SAudioVoice* voice = BeginPlay(index, priority, loop, &result);
    if (!voice) return result;
    SAudioAsset* sound = Audio_GetSound(index);
    // alGetError also clears the error, so one left by earlier code is reported here and not
    // mistaken for a failure of this play.
    if (ALenum error = alGetError(); error != AL_NO_ERROR) DebugConsole->Output("Error before playing sample\n");
    voice->listenerMask = Audio.defaultListenerMask;
    ALuint source = Audio_VoiceSource(voice);
    alSourcef(source, AL_MAX_DISTANCE, 100000.0f);
    alSourcef(source, AL_GAIN, sound->gain);
    alSourcef(source, AL_PITCH, sound->pitch);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSource3f(source, AL_VELOCITY, 0, 0, 0);
    StartVoice(sound, voice);
    if (alGetError() != AL_NO_ERROR) DebugConsole->Output("Error playing simple sound\n");
    return result;
}

// Plays at a fixed point in the world without an emitter. The falloff values come from the caller,
// and the zero velocity means the source adds no Doppler shift of its own.
int32_t Audio_PlaySoundAt(int32_t index, float x, float y, float z, float falloffReference, float falloffMaximum,
                          float falloffFactor, int32_t loop, double priority) {
    int32_t result;
    SAudioVoice* voice = BeginPlay(index, priority, loop, &result);
    if (!voice) return result;
    SAudioAsset* sound = Audio_GetSound(index);
    if (alGetError() != AL_NO_ERROR) DebugConsole->Output("Error prior to playing sample\n");
    ALuint source = Audio_VoiceSource(voice);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcef(source, AL_GAIN, sound->gain);
    alSourcef(source, AL_PITCH, sound->pitch);
    if (alGetError() != AL_NO_ERROR) DebugConsole->Output("Error setting sample buffer\n");
    alSourcef(source, AL_MAX_DISTANCE, falloffMaximum);
    if (alGetError() != AL_NO_ERROR) DebugConsole->Output("Error playing sample\n");
    alSourcef(source, AL_REFERENCE_DISTANCE, falloffReference);
    alSourcef(source, AL_ROLLOFF_FACTOR, falloffFactor);
    alSource3f(source, AL_POSITION, x, y, z);
    alSource3f(source, AL_VELOCITY, 0, 0, 0);
    if (alGetError() != AL_NO_ERROR) DebugConsole->Output("Error updating sample position\n");
    StartVoice(sound, voice);
    return result;
}

// Plays with the place, velocity and falloff of an emitter, read once here as the sound starts. A
// bad or inactive emitter gives -1 before any voice is taken, so a refused call cannot displace a
// playing sound.
int32_t Audio_PlaySound(int32_t emitterIndex, int32_t index, int32_t loop, double priority) {
    if (!Audio_On()) return -1;
    if (alGetError() != AL_NO_ERROR) DebugConsole->Output("Error prior to playing sample 2\n");
    if (emitterIndex < 0 || emitterIndex >= int32_t(Audio.emitters.size())) return -1;
    SAudioEmitter* emitter = Audio.emitters[size_t(emitterIndex)].get();
    if (!emitter || !emitter->active) {
        DebugConsole->Output("Audio_PlaySound Attempting to play sound on inactive emitter %d\n", emitterIndex);
        return -1;
    }
    int32_t result;
    SAudioVoice* voice = BeginPlay(index, priority, loop, &result);
    if (!voice) return result;
    SAudioAsset* sound = Audio_GetSound(index);
    emitter->AddVoice(voice);
    if (alGetError() != AL_NO_ERROR) DebugConsole->Output("Error prior to playing sample\n");
    ALuint source = Audio_VoiceSource(voice);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcef(source, AL_MAX_DISTANCE, emitter->falloffMaximum);
    // Emitter and sound multiply: an emitter gain of 0.5 with a sound gain of 0.8 gives 0.4. Pitch
    // works the same way.
    alSourcef(source, AL_GAIN, emitter->gain * sound->gain);
    alSourcef(source, AL_PITCH, sound->pitch * emitter->pitch);
    alSourcef(source, AL_REFERENCE_DISTANCE, emitter->falloffReference);
    alSourcef(source, AL_ROLLOFF_FACTOR, emitter->falloffFactor);
    alSource3f(source, AL_POSITION, emitter->x, emitter->y, emitter->z);
    alSource3f(source, AL_VELOCITY, emitter->vx, emitter->vy, emitter->vz);
    StartVoice(sound, voice);
    if (alGetError() != AL_NO_ERROR) DebugConsole->Output("Error playing sample\n");
    return result;
}

// Returns the record to the pool, where AllocVoice finds it by its cleared active flag. The source
// is not stopped here, so a caller must silence it first, as Audio_StopVoice does.
void Audio_FreeVoice(SAudioVoice* voice) {
    voice->active = false;
    voice->stopping = 0;
    voice->stopped = false;
    Detach(voice);
}

// An immediate stop ends the sound now; a soft one mutes it and leaves the voice active and its
// source running. The immediate path does not look at stopping, so it can also end a voice that is
// already in a soft stop.
void Audio_StopVoice(SAudioVoice* voice, bool immediate) {
    if (Audio_Silenced() || !voice || !voice->active) return;
    if (immediate) {
        voice->stopped = true;
        if (!voice->streamed) {
            alSourceStop(Audio_VoiceSource(voice));
            if (ALenum error = alGetError(); error != AL_NO_ERROR)
                DebugConsole->Output("Error stopping sound %d error code %d\n", voice->soundIndex, int(error));
            Audio_FreeVoice(voice);
        } else {
            // A streamed voice is not freed here: it stays active with stopped set, which is what
            // AllocVoice looks for when another stream needs a voice.
            voice->stopping = 0;
            OggAudio.StopSound(voice->sourceIndex);
        }
    } else if (voice->stopping == 0) {
        // Since voice->gain is only the record's value, the source is muted separately below. The
        // very low priority makes this voice the first choice when AllocVoice has to displace one.
        voice->gain = 0.0f;
        voice->stopping = 1;
        voice->priority = -1e9f;
        alSourcef(Audio_VoiceSource(voice), AL_GAIN, 0.0f);
    }
}

// One parameter carries two kinds of number: below kAudioVoiceIdBase it is a sound index and stops
// all running voices of that sound, from there up it is the id of a single voice.
void Audio_StopSound(int32_t id) {
    if (!Audio_On()) return;
    if (id < kAudioVoiceIdBase) {
        for (auto& voice : Audio.voices)
            if (voice->soundIndex == id && voice->active && voice->stopping == 0) Audio_StopVoice(voice.get(), false);
        return;
    }
    Audio_StopVoice(Audio_FindVoice(id), false);
}

void Audio_StopAllVoices(bool immediate) {
    for (auto& voice : Audio.voices) Audio_StopVoice(voice.get(), immediate);
}

namespace {

void PauseVoice(SAudioVoice* voice) {
    if (!voice || !voice->active || !Audio_VoiceSound(voice)) return;
    if (voice->streamed) {
        OggAudio.PauseSound(voice->sourceIndex);
    } else if (SourceState(voice) == AL_PLAYING) {
        alSourcePause(Audio_VoiceSource(voice));
        if (ALenum error = alGetError(); error != AL_NO_ERROR)
            DebugConsole->Output("Error pausing sound %d error code %d\n", voice->soundIndex, int(error));
    }
}

// Only a paused source is started again. alSourcePlay on a playing or stopped source would begin
// the sound from its start instead of going on.
void ResumeVoice(SAudioVoice* voice) {
    if (!voice || !voice->active || !Audio_VoiceSound(voice)) return;
    if (voice->streamed) {
        OggAudio.ResumeSound(voice->sourceIndex);
    } else if (SourceState(voice) == AL_PAUSED) {
        alSourcePlay(Audio_VoiceSource(voice));
        if (ALenum error = alGetError(); error != AL_NO_ERROR)
            DebugConsole->Output("Error resuming sound %d error code %d\n", voice->soundIndex, int(error));
    }
}

// Applies the same split of ids as Audio_StopSound. By sound index, act also gets inactive and
// stopping voices, and by voice id it may get null, so act has to check both itself.
template <class Act>
void ForIdVoices(int32_t id, Act act) {
    if (!Audio_On()) return;
    if (id < kAudioVoiceIdBase) {
        for (auto& voice : Audio.voices)
            if (voice->soundIndex == id) act(voice.get());
        return;
    }
    act(Audio_FindVoice(id));
}

// Stops at the first voice that passes. As in ForIdVoices, test must accept null and inactive
// voices.
template <class Test>
bool AnyIdVoice(int32_t id, Test test) {
    if (!Audio_On()) return false;
    if (id < kAudioVoiceIdBase) {
        for (auto& voice : Audio.voices)
            if (voice->soundIndex == id && test(voice.get())) return true;
        return false;
    }
    return test(Audio_FindVoice(id));
}

}  // namespace

void Audio_PauseSound(int32_t id) { ForIdVoices(id, PauseVoice); }
void Audio_ResumeSound(int32_t id) { ForIdVoices(id, ResumeVoice); }

void Audio_PauseAll() {
    if (!Audio_On()) return;
    for (auto& voice : Audio.voices) PauseVoice(voice.get());
}

// Nothing records who paused a voice, so sample voices paused singly through Audio_PauseSound
// start again here too.
void Audio_ResumeAll() {
    if (!Audio_On()) return;
    for (auto& voice : Audio.voices) ResumeVoice(voice.get());
}

// A paused sample counts as playing, so Audio_IsPlaying and Audio_IsPaused can both be true for
// one id. For a streamed sound the active flag alone decides and the source is not asked.
bool Audio_VoiceIsPlaying(const SAudioVoice* voice) {
    if (!voice || !voice->active) return false;
    const SAudioAsset* sound = Audio_VoiceSound(voice);
    if (sound && sound->PlaysStreamed()) return true;
    ALint state = SourceState(voice);
    return state == AL_PLAYING || state == AL_PAUSED;
}

bool Audio_VoiceIsPaused(const SAudioVoice* voice) {
    return voice && voice->active && SourceState(voice) == AL_PAUSED;
}

bool Audio_IsPlaying(int32_t id) { return AnyIdVoice(id, Audio_VoiceIsPlaying); }
bool Audio_IsPaused(int32_t id) { return AnyIdVoice(id, Audio_VoiceIsPaused); }
