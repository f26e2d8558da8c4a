// The sound table from the "SOND" chunk and the embedded sound files of the "AUDO" chunk. Every
// offset and byte count is checked against the game image before anything reads it.
#include <cstring>

#include "Files/Base/LittleEndian.h"
#include "Files/Base/VCL.h"
#include "Files/Runner/GameFile.h"
#include "Files/Sound/Audio_Internal.h"
#include "Files/Sound/Audio_Main.h"

namespace {

// The entry is 9 words of 4 bytes, 36 in all. The furthest word Audio_Load reads starts at byte
// 32, so checking 36 bytes once covers all the reads of an entry.
constexpr int kSoundEntryWords = 9;

// The three marks from a sound entry's kind word. Kind words of 104 and up are sampled sounds.
void SetKind(SAudioAsset& sound, int32_t kind) {
    // Below 100, any kind above 0 plays from its own file; from 100 up, only 100 itself does. Kind
    // 1 and kind 100 are therefore both streamed, while 0 and 101 get none of the three marks.
    bool fromFile = kind < 100 ? kind > 0 : kind == 100;
    sound.streamed = fromFile;
    sound.compressed = fromFile || kind == 102;
    sound.decompressOnLoad = kind == 103;
}

const uint8_t* TableOf(const uint8_t* payload, uint32_t size, uint32_t tag, int* count, const char* what) {
    // The payload is wrapped as a chunk at offset 0 so that the image's own table check can be
    // used. Callers treat a null result as a refused table.
    return g_GameFile.image.Table(GameChunk{tag, 0, size, const_cast<uint8_t*>(payload)}, count, what);
}

}  // namespace

bool Audio_Load(const uint8_t* payload, uint32_t size) {
    DebugConsole->Output("Audio_Load()\n");
    GameImage& image = g_GameFile.image;
    int count;
    const uint8_t* entries = TableOf(payload, size, ChunkTag("SOND"), &count, "the sound table runs past its chunk");
    // The old tables are emptied before the result is tested, so a refused chunk leaves no sounds
    // from an earlier load.
    Audio.sounds.clear();
    Audio.names.clear();
    if (!entries) return false;
    Audio.sounds.resize(size_t(count));
    Audio.names.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        uint32_t offset = ReadU32(entries + 4 * i);
        // An empty slot stays null instead of being dropped, because a sound is named by its index
        // and the later ones must not move.
        if (offset == 0) continue;
        const uint8_t* entry = image.At(offset, 4 * kSoundEntryWords, "a sound entry lies outside the file");
        if (!entry) return false;
        auto sound = std::make_unique<SAudioAsset>();
        const char* name = image.Text(ReadU32(entry), "a sound's name lies outside the file");
        const char* file = image.Text(ReadU32(entry + 12), "a sound's file name lies outside the file");
        // A text may be null without harm, as the tests below allow, so damage is judged by the
        // image's own flag after both reads.
        if (image.Damaged()) return false;
        if (name) Audio.names[size_t(i)] = name;
        if (file) sound->fileName = file;
        SetKind(*sound, int32_t(ReadU32(entry + 4)));
        float gain;
        uint32_t bits = ReadU32(entry + 20);
        // The word holds the bits of a float and is copied, not converted: 0x3F800000 becomes 1.0.
        std::memcpy(&gain, &bits, 4);
        sound->gain = gain;
        sound->audoIndex = int32_t(ReadU32(entry + 32));
        Audio.sounds[size_t(i)] = std::move(sound);
    }
    return true;
}

bool Audio_WAVs(const uint8_t* payload, uint32_t size) {
    DebugConsole->Output("Audio_WAVs()\n");
    GameImage& image = g_GameFile.image;
    int count;
    const uint8_t* entries = TableOf(payload, size, ChunkTag("AUDO"), &count, "the audio table runs past its chunk");
    if (!entries) return false;
    // This needs the table that Audio_Load filled, since each sound names its bytes through
    // audoIndex.
    for (auto& sound : Audio.sounds) {
        if (!sound) continue;
        // Cleared first, so a sound without a usable entry keeps a null pointer and Audio_Prepare
        // passes it over.
        sound->audoEntry = nullptr;
        sound->audoSize = 0;
        if (sound->audoIndex < 0 || sound->audoIndex >= count) continue;
        uint32_t offset = ReadU32(entries + 4 * sound->audoIndex);
        if (offset == 0) continue;
        uint32_t length;
        // An entry is a length word followed by its bytes. With an offset of 4096 the length is
        // read there and the bytes start at 4100.
        if (!image.Word(offset, &length, "an audio entry lies outside the file")) return false;
        // The word was inside the image, so offset + 4 is too.
        const uint8_t* bytes = image.At(offset + 4, length, "an audio entry's bytes run past the file");
        if (!bytes) return false;
        // The pointer leads into the game image and nothing is copied, so the image must outlive
        // the sound table.
        sound->audoEntry = bytes;
        sound->audoSize = length;
    }
    return true;
}
