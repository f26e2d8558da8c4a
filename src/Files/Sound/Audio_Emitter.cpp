// The OpenAL source pool, the listener, the falloff model and the emitters.
#include <algorithm>

#include "Files/Base/VCL.h"
#include "Files/Support/DS_Map.h"
#include "Files/Sound/Audio_Internal.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Audio_Ogg.h"
#include "Zorvex.h"

// ---- Sources ----

void Audio_CreateSources(int32_t count) {
    // A negative count is taken as 0 and gives an empty pool. The ids start as 0 and alGenSources
    // then writes over them.
    Audio.sources.assign(size_t(std::max(0, count)), 0);
    // Reading the error clears whatever an earlier call left, so the check after alGenSources sees
    // only its own result.
    alGetError();
    alGenSources(ALsizei(Audio.sources.size()), Audio.sources.data());
    if (ALenum error = alGetError(); error != AL_NO_ERROR) {
        DebugConsole->Output("Error creating audio sources %d\n", int(error));
        // None of them was made: the pool stays empty rather than naming sources that do not exist.
        Audio.sources.clear();
    }
    // The streaming groups are sized from the pool as it really came out, so an empty pool also
    // gives groups without channels. With 128 sources the 4 groups get 32 channels each.
    OggAudio.CreateGroups(4, int32_t(Audio.sources.size()));
    Audio.maxVoices = int32_t(Audio.sources.size());
    Audio_CheckError("Audio_CreateSources");
}

// TakeDownVoices calls this after the streaming threads have ended, since those threads hold
// copies of the source ids. A second call finds the pool empty and returns.
void Audio_DeleteSources() {
    if (Audio.sources.empty()) return;
    // Detaching lets go of each sound buffer. OpenAL refuses to delete a buffer that is still
    // attached to a source, and Audio_Shutdown deletes the sounds' buffers later.
    for (ALuint source : Audio.sources) alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(ALsizei(Audio.sources.size()), Audio.sources.data());
    Audio.sources.clear();
}

// ---- Listener ----

void SAudioListener::Apply() const {
    // The error is read after each of the three settings so that the printed message names the one
    // that failed. Audio_Tick calls this every frame; the listener setters only store their values
    // and wait for it.
    alListener3f(AL_POSITION, x, y, z);
    if (ALenum error = alGetError(); error != AL_NO_ERROR)
        DebugConsole->Output("Error setting listener position %d\n", int(error));
    alListener3f(AL_VELOCITY, vx, vy, vz);
    if (ALenum error = alGetError(); error != AL_NO_ERROR)
        DebugConsole->Output("Error setting listener velocity %d\n", int(error));
    const float orientation[6] = {lookX, lookY, lookZ, upX, upY, upZ};
    alListenerfv(AL_ORIENTATION, orientation);
    if (ALenum error = alGetError(); error != AL_NO_ERROR)
        DebugConsole->Output("Error setting listener orientation %d\n", int(error));
}

namespace {

// Null for an index other than 0, and also for index 0 before Audio_Init has made the listener or
// after Audio_Shutdown has dropped it. The callers test for that.
SAudioListener* Listener(int32_t index) { return index == 0 ? Audio.listener.get() : nullptr; }

}  // namespace

void Audio_SetListenerPosition(int32_t index, float x, float y, float z) {
    if (SAudioListener* listener = Listener(index)) listener->x = x, listener->y = y, listener->z = z;
}

void Audio_SetListenerVelocity(int32_t index, float x, float y, float z) {
    if (SAudioListener* listener = Listener(index)) listener->vx = x, listener->vy = y, listener->vz = z;
}

void Audio_SetListenerOrientation(int32_t index, float lookX, float lookY, float lookZ, float upX, float upY, float upZ) {
    SAudioListener* listener = Listener(index);
    if (!listener) return;
    listener->lookX = lookX, listener->lookY = lookY, listener->lookZ = lookZ;
    listener->upX = upX, listener->upY = upY, listener->upZ = upZ;
}

// Unlike position and orientation, the gain goes to OpenAL at once, because SAudioListener::Apply
// does not send it. That is why this setter also needs the engine to be on.
void Audio_SetMasterGain(int32_t index, float gain) {
    SAudioListener* listener = Audio_On() ? Listener(index) : nullptr;
    if (!listener) return;
    // Negative gains are raised to 0. A NaN also ends as 0, because std::max keeps its first
    // argument when the comparison is false.
    listener->gain = std::max(0.0f, gain);
    alListenerf(AL_GAIN, listener->gain);
}

float Audio_GetMasterGain(int32_t index) {
    const SAudioListener* listener = Listener(index);
    return listener ? listener->gain : 0.0f;
}

int32_t Audio_GetListenerData(int32_t index) {
    const SAudioListener* listener = Listener(index);
    if (!listener) return -1;
    const DsMapArg entries[] = {
        {"x", listener->x, nullptr},           {"y", listener->y, nullptr},
        {"z", listener->z, nullptr},           {"vx", listener->vx, nullptr},
        {"vy", listener->vy, nullptr},         {"vz", listener->vz, nullptr},
        {"lookat_x", listener->lookX, nullptr}, {"lookat_y", listener->lookY, nullptr},
        {"lookat_z", listener->lookZ, nullptr}, {"up_x", listener->upX, nullptr},
        {"up_y", listener->upY, nullptr},       {"up_z", listener->upZ, nullptr},
    };
    return DsMap_BuildFromArgs(int32_t(std::size(entries)), entries);
}

// The values are fixed and the listener record is not read. Only index 0 passes the test, so the
// mask is 1 << 0 = 1.
int32_t Audio_GetListenerInfo(int32_t index) {
    if (index != 0) return -1;
    const DsMapArg entries[] = {
        {"name", 0, "default"},
        {"mask", double(1u << index), nullptr},
        {"index", double(index), nullptr},
    };
    return DsMap_BuildFromArgs(int32_t(std::size(entries)), entries);
}

int32_t Audio_GetListenerCount() { return 1; }
uint32_t Audio_GetListenerMask() { return Audio.defaultListenerMask; }
// The default is copied into an emitter when its record is made or reset, so emitters that already
// exist keep the mask they have.
void Audio_SetListenerMask(uint32_t mask) { Audio.defaultListenerMask = mask; }

void Audio_SetFalloffModel(int32_t model) {
    if (Audio_Silenced()) return;
    // The model number is an index into this table, so the order of the entries is part of the
    // interface. Audio_Init asks for 1, the unclamped inverse distance model.
    static const ALenum kModels[] = {AL_NONE, AL_INVERSE_DISTANCE, AL_INVERSE_DISTANCE_CLAMPED, AL_LINEAR_DISTANCE,
                                     AL_LINEAR_DISTANCE_CLAMPED, AL_EXPONENT_DISTANCE, AL_EXPONENT_DISTANCE_CLAMPED};
    // Numbers outside 0 to 6 are reported and leave the current model in force.
    if (model < 0 || model >= int32_t(std::size(kModels))) {
        DebugConsole->Output("Attempting to set audio falloff to unknown model\n");
        return;
    }
    alDistanceModel(kModels[model]);
}

// ---- Emitters ----

void SAudioEmitter::AddVoice(SAudioVoice* voice) {
    // The link runs both ways: the voice points at its emitter for the gain calculation, and the
    // emitter lists the voice so that the tick can move its source. The mask is copied now; a
    // later change of the emitter's mask does not reach this voice.
    voice->emitter = this;
    voice->listenerMask = listenerMask;
    for (SAudioVoice*& slot : voices) {
        // A slot is reused when it is empty or when its voice has ended, which keeps the list from
        // growing with every sound played.
        if (!slot || !slot->active) {
            slot = voice;
            return;
        }
    }
    voices.push_back(voice);
}

void SAudioEmitter::RemoveVoice(SAudioVoice* voice) {
    auto slot = std::find(voices.begin(), voices.end(), voice);
    // The slot is emptied rather than erased, so the list keeps its length and a loop that is
    // walking over it is not upset.
    if (slot != voices.end()) *slot = nullptr;
    voice->emitter = nullptr;
}

// Only the settings go back to their defaults. The active mark and the voice list stay as they
// are.
void SAudioEmitter::Reset() {
    x = y = z = vx = vy = vz = 0;
    falloffReference = 100.0f;
    falloffMaximum = 100000.0f;
    falloffFactor = 1.0f;
    gain = 1.0f;
    pitch = 1.0f;
    listenerMask = Audio.defaultListenerMask;
}

// The lists hold plain pointers to voices that Audio.voices owns. TakeDownVoices calls this just
// before it destroys the voices, while the back pointers can still be written; otherwise the
// emitters would keep pointers to freed memory.
void Audio_EmptyEmitterLists() {
    for (auto& emitter : Audio.emitters) {
        if (!emitter) continue;
        for (SAudioVoice* voice : emitter->voices)
            if (voice) voice->emitter = nullptr;
        emitter->voices.clear();
    }
}

void Audio_TickEmitters() {
    for (auto& emitter : Audio.emitters) {
        if (!emitter || !emitter->active) continue;
        // The slot is taken by reference because an ended voice is removed by writing null into
        // it.
        for (SAudioVoice*& voice : emitter->voices) {
            if (!voice) continue;
            if (Audio_VoiceIsPlaying(voice)) {
                ALuint source = Audio_VoiceSource(voice);
                // Position and velocity setters only store values in the emitter; this is where
                // they reach the sources, once a frame for each playing voice.
                alSource3f(source, AL_POSITION, emitter->x, emitter->y, emitter->z);
                alSource3f(source, AL_VELOCITY, emitter->vx, emitter->vy, emitter->vz);
                if (alGetError() != AL_NO_ERROR) DebugConsole->Output("Error updating emitter\n");
            } else {
                // The voice has ended, so its marks are cleared and both links are cut. AddVoice
                // can then fill the slot again.
                voice->active = false;
                voice->stopping = 0;
                voice->stopped = false;
                voice->emitter = nullptr;
                voice = nullptr;
            }
        }
    }
}

namespace {

// A freed emitter still has its record and is returned here. A caller that needs a live one must
// also look at the active mark, as Audio_EmitterExists does.
SAudioEmitter* Emitter(int32_t index) {
    if (!Audio_On() || index < 0 || index >= int32_t(Audio.emitters.size())) return nullptr;
    return Audio.emitters[size_t(index)].get();
}

// Every voice of the emitter that is active, not stopping and has a source.
template <class Act>
void ForLiveVoices(SAudioEmitter* emitter, Act act) {
    for (SAudioVoice* voice : emitter->voices)
        if (voice && voice->active && voice->stopping == 0 && Audio_VoiceSource(voice)) act(voice);
}

}  // namespace

int32_t Audio_CreateEmitter() {
    if (!Audio_On()) return -1;
    for (size_t i = 0; i < Audio.emitters.size(); ++i) {
        auto& slot = Audio.emitters[i];
        if (!slot) {
            slot = std::make_unique<SAudioEmitter>();
            slot->listenerMask = Audio.defaultListenerMask;
        }
        if (!slot->active) {
            slot->active = true;
            return int32_t(i);
        }
    }
    // No slot was free, so the table grows by 8 and the first new one is used. From an empty table
    // this returns 0 and leaves slots 1 to 7 null; later calls make their records one at a time.
    size_t index = Audio.emitters.size();
    Audio.emitters.resize(index + 8);
    Audio.emitters[index] = std::make_unique<SAudioEmitter>();
    Audio.emitters[index]->Reset();
    Audio.emitters[index]->active = true;
    return int32_t(index);
}

void Audio_FreeEmitter(int32_t index) {
    SAudioEmitter* emitter = Emitter(index);
    if (!emitter) return;
    // The voices are stopped through their ids while the emitter is still marked active. Voices
    // that are already stopping are passed over.
    ForLiveVoices(emitter, [](SAudioVoice* voice) { Audio_StopSound(voice->id); });
    emitter->active = false;
}

bool Audio_EmitterExists(int32_t index) {
    const SAudioEmitter* emitter = Emitter(index);
    return emitter && emitter->active;
}

void Audio_SetEmitterPosition(int32_t index, float x, float y, float z) {
    if (SAudioEmitter* emitter = Emitter(index)) emitter->x = x, emitter->y = y, emitter->z = z;
}

void Audio_GetEmitterPosition(int32_t index, float* x, float* y, float* z) {
    const SAudioEmitter* emitter = Emitter(index);
    *x = emitter ? emitter->x : 0, *y = emitter ? emitter->y : 0, *z = emitter ? emitter->z : 0;
}

void Audio_SetEmitterVelocity(int32_t index, float x, float y, float z) {
    if (SAudioEmitter* emitter = Emitter(index)) emitter->vx = x, emitter->vy = y, emitter->vz = z;
}

void Audio_GetEmitterVelocity(int32_t index, float* x, float* y, float* z) {
    const SAudioEmitter* emitter = Emitter(index);
    *x = emitter ? emitter->vx : 0, *y = emitter ? emitter->vy : 0, *z = emitter ? emitter->vz : 0;
}

void Audio_SetEmitterGain(int32_t index, float gain) {
    SAudioEmitter* emitter = Emitter(index);
    // The comparison turns away negative values and NaN. The new gain is heard at the next
    // Audio_Tick, which works out the gain of each active voice again.
    if (emitter && gain >= 0) emitter->gain = gain;
}

float Audio_GetEmitterGain(int32_t index) {
    const SAudioEmitter* emitter = Emitter(index);
    return emitter ? emitter->gain : 0.0f;
}

void Audio_SetEmitterPitch(int32_t index, float pitch) {
    SAudioEmitter* emitter = Emitter(index);
    // Written as a negated comparison so that NaN is refused along with negative values.
    if (!emitter || !(pitch >= 0)) return;
    emitter->pitch = pitch;
    // The frame tick sends gain, position and velocity but not pitch, so the new pitch has to go
    // to the running sources here.
    ForLiveVoices(emitter, [pitch](SAudioVoice* voice) {
        const SAudioAsset* sound = Audio_VoiceSound(voice);
        alSourcef(Audio_VoiceSource(voice), AL_PITCH, (sound ? sound->pitch : 1.0f) * pitch);
    });
}

float Audio_GetEmitterPitch(int32_t index) {
    const SAudioEmitter* emitter = Emitter(index);
    // A missing emitter answers 1, the neutral pitch, whereas a missing emitter's gain reads as 0.
    return emitter ? emitter->pitch : 1.0f;
}

void Audio_SetEmitterFalloff(int32_t index, float reference, float maximum, float factor) {
    SAudioEmitter* emitter = Emitter(index);
    if (!emitter) return;
    // The values are kept in the record and also sent to the playing sources below, because
    // Audio_TickEmitters does not send falloff.
    emitter->falloffReference = reference;
    emitter->falloffMaximum = maximum;
    emitter->falloffFactor = factor;
    for (SAudioVoice* voice : emitter->voices) {
        if (!Audio_VoiceIsPlaying(voice)) continue;
        ALuint source = Audio_VoiceSource(voice);
        alSourcef(source, AL_MAX_DISTANCE, maximum);
        alSourcef(source, AL_REFERENCE_DISTANCE, reference);
        alSourcef(source, AL_ROLLOFF_FACTOR, factor);
        if (alGetError() != AL_NO_ERROR) DebugConsole->Output("Error updating emitter\n");
    }
}

uint32_t Audio_GetEmitterMask(int32_t index) {
    const SAudioEmitter* emitter = Emitter(index);
    return emitter ? emitter->listenerMask : 1u;
}

void Audio_SetEmitterMask(int32_t index, uint32_t mask) {
    // Only the record changes; voices receive the mask when AddVoice links them.
    if (SAudioEmitter* emitter = Emitter(index)) emitter->listenerMask = mask;
}
