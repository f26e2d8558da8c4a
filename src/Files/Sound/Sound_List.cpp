// The legacy sound list: the sounds of the "SOND" chunk and those loaded at run time, by index,
// with their names beside them.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Files/Base/Common.h"
#include "Files/Base/LittleEndian.h"
#include "Files/Base/VCL.h"
#include "Files/Runner/GameFile.h"
#include "Files/Sound/Sound_Class.h"
#include "Files/Sound/Sound_Main.h"

namespace {

constexpr uint32_t kSoundEntrySize = 9 * 4;

// Both vectors grow and shrink together, so an index checked against g_sounds also fits g_names. A
// null pointer marks an empty index.
std::vector<std::unique_ptr<CSound>> g_sounds;
std::vector<std::unique_ptr<std::string>> g_names;

}  // namespace

const uint8_t* Sound_ChunkTable(const uint8_t* payload, uint32_t size, uint32_t tag, int* count, const char* what) {
    return g_GameFile.image.Table(GameChunk{tag, 0, size, const_cast<uint8_t*>(payload)}, count, what);
}

bool Sound_AudioEntry(const uint8_t* table, int count, int32_t index, const uint8_t** bytes, uint32_t* size) {
    *bytes = nullptr;
    *size = 0;
    // An index outside the table or a zero offset means no embedded bytes, which is no error: the
    // result is true with *bytes null.
    if (index < 0 || index >= count) return true;
    uint32_t offset = ReadU32(table + 4 * index);
    if (offset == 0) return true;
    GameImage& image = g_GameFile.image;
    uint32_t length;
    // An entry is a length word followed by its bytes: for offset 1000 the length is read at 1000
    // and the bytes start at 1004.
    if (!image.Word(offset, &length, "an audio entry lies outside the file")) return false;
    // The word was inside the image, so offset + 4 is too.
    *bytes = image.At(offset + 4, length, "an audio entry's bytes run past the file");
    *size = *bytes ? length : 0;
    return *bytes != nullptr;
}

bool Sound_Init(const uint8_t* payload, uint32_t size) {
    DebugConsole->Output("Sound_Init()\n");
    GameImage& image = g_GameFile.image;
    int count;
    const uint8_t* entries = Sound_ChunkTable(payload, size, ChunkTag("SOND"), &count, "the sound table runs past its chunk");
    // The old list goes before the table is checked, so a damaged table leaves an empty list, not
    // the old sounds.
    g_sounds.clear();
    g_names.clear();
    if (!entries) return false;
    g_sounds.resize(size_t(count));
    g_names.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        uint32_t offset = ReadU32(entries + 4 * i);
        // The index stays taken but empty, so later sounds keep the numbers the file gives them.
        if (offset == 0) continue;
        const uint8_t* entry = image.At(offset, kSoundEntrySize, "a sound entry lies outside the file");
        if (!entry) return false;
        const char* name = image.Text(ReadU32(entry), "a sound's name lies outside the file");
        auto sound = std::make_unique<CSound>();
        if (!sound->LoadFromChunk(entry) || image.Damaged()) return false;
        if (name) g_names[size_t(i)] = std::make_unique<std::string>(name);
        g_sounds[size_t(i)] = std::move(sound);
    }
    return true;
}

// Must follow Sound_Init, since it hands bytes to the sounds already listed, through their
// audioIndex. Those pointers lead into the image and are not freed by the sound, so the image must
// outlive their use.
bool Wave_Init(const uint8_t* payload, uint32_t size) {
    DebugConsole->Output("Wave_Init()\n");
    int count;
    const uint8_t* entries = Sound_ChunkTable(payload, size, ChunkTag("AUDO"), &count, "the audio table runs past its chunk");
    if (!entries) return false;
    for (auto& sound : g_sounds)
        if (sound && !Sound_AudioEntry(entries, count, sound->audioIndex, &sound->embedded, &sound->embeddedSize))
            return false;
    return true;
}

bool Sound_Prepare() {
    for (auto& sound : g_sounds)
        if (sound && sound->preload) sound->LoadIntoHardware();
    return true;
}

// Counts sounds without preload too, since GetHandle can load them later.
int32_t Sound_SampleCount() {
    int32_t samples = 0;
    for (auto& sound : g_sounds)
        if (sound) ++samples;
    return samples;
}

void Sound_Clear() {
    g_sounds.clear();
    g_names.clear();
}

// The vector keeps its length, so Sound_Count is unchanged while Sound_Get gives null for each
// index.
void Sound_Free() {
    for (auto& sound : g_sounds) sound.reset();
}

int32_t Sound_Count() { return int32_t(g_sounds.size()); }

CSound* Sound_Get(int32_t index) {
    return index >= 0 && size_t(index) < g_sounds.size() ? g_sounds[size_t(index)].get() : nullptr;
}

bool Sound_Exists(int32_t index) { return Sound_Get(index) != nullptr; }

char* Sound_GetName(int32_t index) {
    if (!Sound_Exists(index)) return String_Duplicate("<undefined>");
    const auto& name = g_names[size_t(index)];
    return name ? String_Duplicate(name->c_str()) : nullptr;
}

int32_t Sound_Find(const char* name) {
    if (!name) return -1;
    for (size_t i = 0; i < g_sounds.size(); ++i)
        if (g_sounds[i] && g_names[i] && *g_names[i] == name) return int32_t(i);
    return -1;
}

// Both pushes come before the load, so a failure still uses up an index. With 5 entries a failed
// call returns -1 and leaves 6; the next success returns 6.
int32_t Sound_Add(const char* file, int32_t kind, bool preload) {
    g_names.push_back(file ? std::make_unique<std::string>(file) : nullptr);
    g_sounds.push_back(std::make_unique<CSound>());
    if (!g_sounds.back()->LoadFromFile(file, kind, preload)) return -1;
    return int32_t(g_sounds.size()) - 1;
}

// The old sound is gone even when the new file fails to load. The entry's name is kept, so
// Sound_Find does not learn the new file's name.
bool Sound_Replace(int32_t index, const char* file, int32_t kind, bool preload) {
    if (index < 0 || size_t(index) >= g_sounds.size()) return false;
    g_sounds[size_t(index)] = std::make_unique<CSound>();
    return g_sounds[size_t(index)]->LoadFromFile(file, kind, preload);
}

// Leaves a hole rather than erasing, so no other sound's index shifts.
bool Sound_Delete(int32_t index) {
    if (!Sound_Exists(index)) return false;
    g_sounds[size_t(index)].reset();
    g_names[size_t(index)].reset();
    return true;
}
