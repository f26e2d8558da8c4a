/*
 * Keeps the table that maps a slot number to a device buffer, and sends play, stop and volume
 * requests either to that buffer or to the one music player. Allocation returns an index that
 * callers keep, and later calls look it up through SlotAt, which yields null for a number outside
 * the table. In Sound_Play a name with a music ending takes priority over the slot, and
 * g_musicName remembers it so that Sound_Stop and Sound_IsPlaying can recognise the music by name.
 */
#include "Files/Sound/Sound_Slots.h"

#include <cstring>
#include <string>
#include <vector>

#include "Files/Sound/SoundHardware.h"
#include "Files/Support/Support_Stream.h"
#include "Zorvex.h"

namespace {

constexpr int32_t kMusicKind = 1;

struct SSoundSlot {
    bool used = false;
    bool paused = false;
    int32_t kind = 0;
    SSoundBuffer* sample = nullptr;
};

std::vector<SSoundSlot> g_slots;
// The file most recently handed to the music player, empty after a music stop.
std::string g_musicName;

SSoundSlot* SlotAt(int32_t slot) {
    return slot >= 0 && size_t(slot) < g_slots.size() ? &g_slots[size_t(slot)] : nullptr;
}

bool EndsWith(const char* name, const char* ending) {
    size_t length = std::strlen(name);
    size_t endingLength = std::strlen(ending);
    // The length test keeps the pointer from landing before the name. For "a.mid" and ".mid" four
    // bytes are compared from offset 1.
    return length >= endingLength && std::memcmp(name + length - endingLength, ending, endingLength) == 0;
}

bool IsCurrentMusic(const char* name) { return !g_musicName.empty() && name && g_musicName == name; }

}  // namespace

int32_t Sound_AllocSlot(int32_t kind) {
    size_t index = 0;
    while (index < g_slots.size() && g_slots[index].used) ++index;
    // Growing the vector can move the slots, so references taken before this call are no longer
    // usable; keep the index instead.
    if (index == g_slots.size()) g_slots.emplace_back();
    SSoundSlot& slot = g_slots[index];
    slot.used = true;
    slot.paused = false;
    slot.kind = kind == 3 ? kMusicKind : kind;
    SoundHardware::Free(slot.sample);
    slot.sample = nullptr;
    return int32_t(index);
}

int32_t Sound_AllocSlotFromData(const uint8_t* bytes, uint32_t size, int32_t kind) {
    int32_t index = Sound_AllocSlot(kind);
    SSoundSlot& slot = g_slots[size_t(index)];
    // The stored kind is tested, not the argument, so kind 3, kept as 1, also gets no sample.
    if (slot.kind != kMusicKind && bytes) slot.sample = SoundHardware::Load(bytes, size);
    return index;
}

int32_t Sound_AllocSlotFromStream(CStream* stream, int32_t kind) {
    int32_t index = Sound_AllocSlot(kind);
    g_slots[size_t(index)].sample = SoundHardware::Load(stream->GetData(), stream->GetSize());
    return index;
}

void Sound_FreeSlots() {
    for (SSoundSlot& slot : g_slots) SoundHardware::Free(slot.sample);
    g_slots.clear();
    g_musicName.clear();
}

SSoundBuffer* Sound_SlotSample(int32_t slot) {
    SSoundSlot* entry = SlotAt(slot);
    return entry ? entry->sample : nullptr;
}

void Sound_Play(const char* name, int32_t slot, bool loop) {
    if (Switches.noAudio) return;
    // Case matters: "A.MP3" is not taken for music and falls through to the slot.
    if (name && EndsWith(name, ".mp3")) {
        g_musicName = name;
        SoundHardware::PlayMP3(name, loop);
    } else if (name && (EndsWith(name, ".mid") || EndsWith(name, ".midi"))) {
        g_musicName = name;
        SoundHardware::PlayMIDI(name, loop);
    } else if (SSoundSlot* entry = SlotAt(slot)) {
        SoundHardware::Play(entry->sample, loop);
    }
}

void Sound_Stop(const char* name, int32_t slot) {
    // Only the file started last counts as current, so stopping another name leaves the music
    // alone and tries the slot.
    if (IsCurrentMusic(name)) {
        SoundHardware::StopMusic();
        g_musicName.clear();
    } else if (SSoundSlot* entry = SlotAt(slot)) {
        SoundHardware::Stop(entry->sample);
    }
}

bool Sound_IsPlaying(const char* name, int32_t slot) {
    if (IsCurrentMusic(name)) return SoundHardware::PlayingMP3();
    SSoundSlot* entry = SlotAt(slot);
    return entry && SoundHardware::Playing(entry->sample);
}

void Sound_StopAll() {
    for (SSoundSlot& slot : g_slots) SoundHardware::Stop(slot.sample);
    SoundHardware::StopMusic();
}

void Sound_SetVolume(int32_t slot, float volume, int32_t time) {
    SSoundSlot* entry = SlotAt(slot);
    if (!entry) return;
    // Null addresses the music player, so an ordinary slot without a sample is skipped rather than
    // changing the music volume.
    if (entry->kind == kMusicKind) SoundHardware::SetVolume(nullptr, volume, time);
    else if (entry->sample) SoundHardware::SetVolume(entry->sample, volume, time);
}

void Sound_SetMasterVolume(float volume) { SoundHardware::SetMasterVolume(volume); }

void Sound_TickSlots() {
    if (Switches.noAudio) return;
    for (SSoundSlot& slot : g_slots)
        if (slot.used) SoundHardware::StepFade(slot.sample);
}
