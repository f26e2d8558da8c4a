#pragma once
// What the audio engine's own files share: the sound, voice, emitter and listener records, their
// tables and the source pool. Nothing outside Files/Sound includes this.
#include <AL/al.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SAudioEmitter;

// One sound of the sound table.
struct SAudioAsset {
    std::string fileName;           // as the game file records it, extension included
    float gain = 1.0f;
    float pitch = 1.0f;
    const uint8_t* audoEntry = nullptr;  // the embedded file's bytes inside the game image
    uint32_t audoSize = 0;               // the entry's byte count, checked against the image
    int32_t audoIndex = -1;
    ALuint buffer = 0;              // 0 until prepared; ALuint(-1) once freed
    float gainFadeStep = 0.0f;
    int32_t gainFadeFrames = 0;
    bool streamed = false;          // plays from its own file
    bool compressed = false;        // Ogg Vorbis played through a streaming channel
    bool decompressOnLoad = false;  // Ogg Vorbis decoded whole at preparation
    const uint8_t* data = nullptr;  // the Ogg bytes for memory streaming and whole decoding
    uint32_t dataSize = 0;
    std::string resolvedPath;       // a streamed sound's file, found at its first use
    float length = -1.0f;
    int32_t sampleRate = 0;
    int32_t channelCount = 1;
    int64_t totalSamples = 0;
    float startPosition = 0.0f;

    bool PlaysStreamed() const { return streamed || compressed; }
};

// One playing (or reusable) voice; voice i plays on source i and streaming channel i.
struct SAudioVoice {
    bool loop = false;
    bool active = false;
    int32_t stopping = 0;           // counts the ticks of a fade-out stop
    bool streamed = false;
    bool stopped = false;           // an immediate stop was asked for
    int32_t sourceIndex = -1;
    int32_t id = 0;
    int32_t soundIndex = 0;
    float priority = 1.0f;
    float pitch = 1.0f;
    float gain = 1.0f;
    float gainFadeStep = 0.0f;
    int32_t gainFadeFrames = 0;
    uint32_t listenerMask = 1;
    SAudioEmitter* emitter = nullptr;
};

struct SAudioEmitter {
    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0, vz = 0;
    bool active = false;
    float falloffReference = 100.0f;
    float falloffMaximum = 100000.0f;
    float falloffFactor = 1.0f;
    float gain = 1.0f;
    float pitch = 1.0f;
    uint32_t listenerMask = 1;
    std::vector<SAudioVoice*> voices;  // not owned; slots may be empty

    void AddVoice(SAudioVoice* voice);
    void RemoveVoice(SAudioVoice* voice);
    void Reset();
};

struct SAudioListener {
    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0, vz = 0;
    float lookX = 0, lookY = 0, lookZ = -1;
    float upX = 0, upY = 0, upZ = 1;
    float gain = 1.0f;

    void Apply() const;
};

struct SAudioState {
    std::vector<std::unique_ptr<SAudioAsset>> sounds;  // null where the chunk's slot is empty
    std::vector<std::string> names;
    std::vector<std::unique_ptr<SAudioVoice>> voices;
    std::vector<std::unique_ptr<SAudioEmitter>> emitters;  // null: a slot not used yet
    std::unique_ptr<SAudioListener> listener;
    std::vector<ALuint> sources;
    int32_t maxVoices = 0;
    int32_t nextVoiceId = 200001;  // ids are never reused during a run
    uint32_t defaultListenerMask = 1;
};
extern SAudioState Audio;

// True while the engine serves the built-ins (on, and not silenced by "-noaudio").
bool Audio_On();
bool Audio_Silenced();
SAudioAsset* Audio_GetSound(int32_t index);
SAudioVoice* Audio_FindVoice(int32_t id);
ALuint Audio_VoiceSource(const SAudioVoice* voice);
SAudioAsset* Audio_VoiceSound(const SAudioVoice* voice);
void Audio_StopVoice(SAudioVoice* voice, bool immediate);
void Audio_FreeVoice(SAudioVoice* voice);
bool Audio_VoiceIsPlaying(const SAudioVoice* voice);
bool Audio_VoiceIsPaused(const SAudioVoice* voice);
// Voice gain x sound gain (x emitter gain) onto an active, non-stopping voice's source.
void Audio_ApplyVoiceGain(SAudioVoice* voice);
bool Audio_ResolveStreamPath(SAudioAsset* sound);
// Prints "OpenAL error: %d (%s)" for a pending OpenAL error; true when there was one.
bool Audio_CheckError(const char* label);
void Audio_CreateSources(int32_t count);
void Audio_DeleteSources();
void Audio_EmptyEmitterLists();
void Audio_TickEmitters();
