// What scripts read and change of a sound or a voice: existence, kind, gain and fades, pitch,
// length, track position, name and listener mask.
#include <algorithm>
#include <cmath>

#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Global.h"
#include "Files/Sound/Audio_Internal.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Audio_Ogg.h"

namespace {

// Close to 1/256, the mirror of the upper limit; it keeps zero and negative pitches away from the
// source.
constexpr float kLowestPitch = 0.0039f;
constexpr float kHighestPitch = 256.0f;

// The voice an id names, or null (a sound index, or no such voice).
SAudioVoice* VoiceOf(int32_t id) { return id >= kAudioVoiceIdBase ? Audio_FindVoice(id) : nullptr; }
// Together with VoiceOf this splits ids at kAudioVoiceIdBase, so one id can never match both a
// sound and a voice.
SAudioAsset* SoundOf(int32_t id) { return id < kAudioVoiceIdBase ? Audio_GetSound(id) : nullptr; }

// A fade of milliseconds in frames of the current room (30 a second without a room).
int32_t FadeFrames(int32_t milliseconds) {
    int32_t speed = Run_Room ? std::max(1, Run_Room->speed) : 30;
    // Whole milliseconds: at speed 60 a frame counts as 16, so a 500 ms fade takes 31 frames.
    // Speeds above 1000 would give 0 and divide by it, hence the minimum of 1.
    int32_t frameTime = std::max(1, 1000 / speed);
    return std::max(1, milliseconds / frameTime);
}

}  // namespace

bool Audio_Exists(int32_t id) {
    if (Audio_Silenced()) return false;
    // A voice exists only while it plays, whereas a sound exists as long as its record can be
    // found.
    if (id >= kAudioVoiceIdBase) return Audio_VoiceIsPlaying(Audio_FindVoice(id));
    return Audio_GetSound(id) != nullptr;
}

int32_t Audio_GetType(int32_t sound) {
    if (Audio_Silenced()) return -1;
    const SAudioAsset* record = SoundOf(sound);
    return record ? (record->streamed ? 1 : 0) : -1;
}

void Audio_SetGain(int32_t id, float gain, int32_t milliseconds) {
    if (!Audio_On()) return;
    if (SAudioVoice* voice = VoiceOf(id)) {
        if (milliseconds == 0) {
            // An equal gain is skipped only when no fade is running; otherwise the fade would
            // carry on past this call.
            if (gain == voice->gain && voice->gainFadeFrames <= 0) return;
            voice->gain = gain;
            voice->gainFadeFrames = 0;
            Audio_ApplyVoiceGain(voice);
        } else {
            int32_t frames = FadeFrames(milliseconds);
            // Only the step and frame count are stored here; the gain itself is not moved yet.
            // From 1 to 0 over 31 frames the step is about -0.032. A new fade starts from the gain
            // reached so far and replaces the old one.
            voice->gainFadeStep = (gain - voice->gain) / float(frames);
            voice->gainFadeFrames = frames;
        }
        return;
    }
    SAudioAsset* sound = SoundOf(id);
    if (!sound) return;
    if (milliseconds == 0) {
        if (gain == sound->gain && sound->gainFadeFrames <= 0) return;
        sound->gain = gain;
        sound->gainFadeFrames = 0;
        // The sound's gain affects voices already playing it, so each of them has to be applied
        // again.
        for (auto& voice : Audio.voices)
            if (voice->soundIndex == id) Audio_ApplyVoiceGain(voice.get());
    } else {
        int32_t frames = FadeFrames(milliseconds);
        sound->gainFadeStep = (gain - sound->gain) / float(frames);
        sound->gainFadeFrames = frames;
    }
}

float Audio_GetGain(int32_t id) {
    if (!Audio_On()) return 0.0f;
    if (const SAudioVoice* voice = VoiceOf(id)) return voice->gain;
    const SAudioAsset* sound = SoundOf(id);
    return sound ? sound->gain : 0.0f;
}

void Audio_SetPitch(int32_t id, float pitch) {
    if (!Audio_On()) return;
    pitch = std::clamp(pitch, kLowestPitch, kHighestPitch);
    if (SAudioVoice* voice = VoiceOf(id)) {
        voice->pitch = pitch;
        // A voice with no source just keeps the value.
        if (ALuint source = Audio_VoiceSource(voice)) alSourcef(source, AL_PITCH, pitch);
    } else if (SAudioAsset* sound = SoundOf(id)) {
        // Only the record changes; unlike a gain change, this does not touch voices already
        // playing the sound.
        sound->pitch = pitch;
    }
}

float Audio_GetPitch(int32_t id) {
    if (!Audio_On()) return 1.0f;
    if (const SAudioVoice* voice = VoiceOf(id)) return voice->pitch;
    const SAudioAsset* sound = SoundOf(id);
    return sound ? sound->pitch : 1.0f;
}

float Audio_GetSoundLength(int32_t id) {
    if (!Audio_On()) return -1.0f;
    SAudioAsset* sound = nullptr;
    if (id >= kAudioVoiceIdBase) {
        const SAudioVoice* voice = Audio_FindVoice(id);
        sound = voice ? Audio_VoiceSound(voice) : nullptr;
    } else {
        sound = Audio_GetSound(id);
    }
    if (!sound) return -1.0f;
    // A negative length means not worked out yet; later calls return the stored result.
    if (sound->length >= 0) return sound->length;
    if (sound->PlaysStreamed()) {
        OggAudio.ReadInfo(sound);
        return sound->length;
    }
    if (sound->buffer == ALuint(-1)) return -1.0f;
    // Clears any earlier error, so that the check below speaks only for these four queries.
    alGetError();
    ALint size = 0, bits = 0, channels = 0, frequency = 0;
    alGetBufferi(sound->buffer, AL_SIZE, &size);
    alGetBufferi(sound->buffer, AL_BITS, &bits);
    alGetBufferi(sound->buffer, AL_CHANNELS, &channels);
    alGetBufferi(sound->buffer, AL_FREQUENCY, &frequency);
    // A buffer that reports nothing usable has no length either.
    if (alGetError() != AL_NO_ERROR || channels <= 0 || bits < 8 || frequency <= 0) return -1.0f;
    // Bytes per channel, then samples, then seconds: 176,400 bytes of 16-bit stereo at 44,100 Hz
    // give 88,200, then 44,100, then 1.0. The check above keeps all three divisors from being
    // zero.
    sound->length = float(double((size / channels) / (bits / 8)) / double(frequency));
    return sound->length;
}

void Audio_SetTrackPos(int32_t id, float seconds) {
    if (!Audio_On()) return;
    seconds = std::max(0.0f, seconds);
    if (SAudioVoice* voice = VoiceOf(id)) {
        if (voice->streamed) {
            // For a streamed voice, sourceIndex doubles as the Ogg channel number. The source's
            // own offset covers just the queued blocks, so the seek has to go through the stream.
            OggAudio.SetTrackPosition(voice->sourceIndex, seconds);
        } else if (Audio_VoiceIsPlaying(voice)) {
            alSourcef(Audio_VoiceSource(voice), AL_SEC_OFFSET, seconds);
            Audio_CheckError("Set track position failed");
        }
        return;
    }
    SAudioAsset* sound = SoundOf(id);
    // A sound stores where it starts, and a position at or past its length is ignored. An unknown
    // length of -1 rejects every position, even 0.
    if (sound && Audio_GetSoundLength(id) > seconds) sound->startPosition = seconds;
}

float Audio_GetTrackPos(int32_t id) {
    if (!Audio_On()) return 0.0f;
    if (const SAudioAsset* sound = SoundOf(id)) return sound->startPosition;
    const SAudioVoice* voice = VoiceOf(id);
    SAudioAsset* sound = voice ? Audio_VoiceSound(voice) : nullptr;
    if (!sound) return 0.0f;
    ALuint source = Audio_VoiceSource(voice);
    if (!voice->streamed) {
        float offset = 0.0f;
        alGetSourcef(source, AL_SEC_OFFSET, &offset);
        return offset;
    }
    if (voice->stopped) return 0.0f;
    ALint sampleOffset = 0;
    alGetSourcei(source, AL_SAMPLE_OFFSET, &sampleOffset);
    Audio_CheckError("Audio_GetTrackPos");
    // The rate and channel count are needed for the sum below and may not have been read yet.
    if (sound->sampleRate == 0) OggAudio.ReadInfo(sound);
    const SOggChannel* channel = OggAudio.GetChannel(voice->sourceIndex);
    if (!channel || sound->sampleRate < 1) return 0.0f;
    int32_t samplesPerBuffer = kOggBlockBytes / (2 * std::max(1, sound->channelCount));
    // Blocks played plus the offset within the queued ones, counted from where the stream started.
    // A stereo block holds 32,768 / 4 = 8192 samples, so 5 blocks and an offset of 3140 make
    // 44,100, or one second at 44,100 Hz, added to startSecond. The 64-bit product avoids overflow
    // on long plays.
    float position = float(double(int64_t(samplesPerBuffer) * channel->buffersPlayed.load() + sampleOffset) /
                           double(sound->sampleRate)) + channel->startSecond.load();
    if (sound->length > 0 && position > sound->length)
        position = voice->loop ? std::fmod(position, sound->length) : sound->length;
    return position;
}

const char* Audio_GetName(int32_t id) {
    static const char kUndefined[] = "<undefined>";
    if (!AudioEngineOn) return kUndefined;
    if (id >= kAudioVoiceIdBase) {
        const SAudioVoice* voice = Audio_FindVoice(id);
        if (!voice) return kUndefined;
        id = voice->soundIndex;
    }
    // The range is tested on names but sounds is read too, so both lists must stay in step.
    if (id < 0 || id >= int32_t(Audio.names.size()) || !Audio.sounds[size_t(id)]) return kUndefined;
    // Points into the stored string, so it must not be kept after that name changes or the list is
    // resized.
    return Audio.names[size_t(id)].c_str();
}

uint32_t Audio_GetVoiceMask(int32_t id) {
    const SAudioVoice* voice = Audio_On() ? VoiceOf(id) : nullptr;
    // Sounds, unknown voices and audio being off all give a mask of 1.
    return voice ? voice->listenerMask : 1u;
}

void Audio_SetVoiceMask(int32_t id, uint32_t mask) {
    if (SAudioVoice* voice = Audio_On() ? VoiceOf(id) : nullptr) voice->listenerMask = mask;
}
