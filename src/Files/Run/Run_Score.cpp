/*
 * Keeps a fixed table of names and values in memory and converts it to and from a small binary
 * file. The table owns its name strings, so each function that replaces an entry must free or move
 * the old pointer. Insertion relies on the values being in descending order, and it sets the flag
 * that decides whether saving writes anything.
 */
#include "Files/Run/Run_Score.h"

#include <cstring>

#include "Files/Base/Common.h"
#include "Files/Base/LittleEndian.h"
#include "Files/Base/VCL.h"
#include "Files/IO/LoadSave.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr char kFileName[] = "hiscore.dat";
constexpr char kMagic[4] = {'H', 'I', 'S', 'C'};
constexpr uint32_t kLongestName = 256;
constexpr uint8_t kPadding = 0xF0;

struct SHighScore {
    char* name;  // owned; may be null
    int32_t value;
};
SHighScore g_table[kHighScorePlaces];
bool g_dirty;

// Rounds up to a multiple of four: 0 stays 0, 5 becomes 8 and 8 stays 8.
uint32_t Padded(uint32_t length) { return (length + 3u) & ~3u; }

// Takes ownership of name, which must be null or a memory-manager block, because a later Store
// frees it.
void Store(SHighScore& entry, char* name, int32_t value) {
    MemoryManager::Free(entry.name);
    entry = {name, value};
}

}  // namespace

// Writes straight to the place without sorting. The copy is made before Store frees the old text,
// so passing a place its own current name works.
void HighScore_SetEntry(int32_t place, const char* name, int32_t value) {
    if (place < 1 || place > kHighScorePlaces) return;
    Store(g_table[place - 1], String_Duplicate(name ? name : ""), value);
}

void HighScore_Init() {
    for (int32_t place = 1; place <= kHighScorePlaces; ++place) HighScore_SetEntry(place, "<nobody>", 0);
}

void HighScore_Clear() { HighScore_Init(); }

// With values 50, 40, 40, 10 at the top, a new 40 goes to fourth place, below its equals, and the
// 10 moves to fifth.
void HighScore_Add(const char* name, int32_t value) {
    int32_t at = 0;
    while (at < kHighScorePlaces && g_table[at].value >= value) ++at;
    if (at == kHighScorePlaces) return;
    // The last name is freed first because the shift overwrites its pointer. For the last place
    // itself (at is 9), the shift moves nothing.
    MemoryManager::Free(g_table[kHighScorePlaces - 1].name);
    std::memmove(&g_table[at + 1], &g_table[at], sizeof(SHighScore) * size_t(kHighScorePlaces - 1 - at));
    // Assigned without Store: the old pointer here has already moved down a place or been freed,
    // so freeing it again would damage the table.
    g_table[at] = {name ? String_Duplicate(name) : nullptr, value};
    g_dirty = true;
}

int32_t HighScore_GetValue(int32_t place) {
    return place >= 1 && place <= kHighScorePlaces ? g_table[place - 1].value : 0;
}

const char* HighScore_GetName(int32_t place) {
    return place >= 1 && place <= kHighScorePlaces ? g_table[place - 1].name : nullptr;
}

// Each entry is a length word, the padded name and a value word. Ten "<nobody>" entries take 16
// bytes each, which gives 168 with the 8-byte header. The caller frees the block.
uint8_t* HighScore_Encode(int32_t* size) {
    uint32_t total = 8;
    for (const SHighScore& entry : g_table)
        total += 8 + Padded(entry.name ? uint32_t(std::strlen(entry.name)) : 0);
    auto* bytes = static_cast<uint8_t*>(MEM_ALLOC(total, false));
    std::memcpy(bytes, kMagic, sizeof kMagic);
    WriteU32(bytes + 4, total);
    uint8_t* at = bytes + 8;
    for (const SHighScore& entry : g_table) {
        uint32_t length = entry.name ? uint32_t(std::strlen(entry.name)) : 0;
        WriteU32(at, length);
        if (length) std::memcpy(at + 4, entry.name, length);
        std::memset(at + 4 + length, kPadding, Padded(length) - length);
        at += 4 + Padded(length);
        WriteU32(at, uint32_t(entry.value));
        at += 4;
    }
    *size = int32_t(total);
    return bytes;
}

void HighScore_Decode(const uint8_t* bytes, int32_t size) {
    if (size < 8 || std::memcmp(bytes, kMagic, sizeof kMagic) != 0 || ReadU32(bytes + 4) > uint32_t(size)) return;
    int64_t at = 8;
    for (SHighScore& entry : g_table) {
        if (at + 4 > size) break;
        uint32_t length = ReadU32(bytes + at);
        // The limit is tested before Padded, which would wrap around for a length near the 32-bit
        // maximum. The 8 covers the length and value words, so the value read below is inside the
        // bytes as well.
        if (length > kLongestName || at + 8 + Padded(length) > size) break;
        char* name = nullptr;
        // A zero length yields a null name, so an empty text comes back from the file as null.
        if (length) {
            name = static_cast<char*>(MEM_ALLOC(length + 1, false));
            std::memcpy(name, bytes + at + 4, length);
            name[length] = 0;
        }
        at += 4 + Padded(length);
        Store(entry, name, int32_t(ReadU32(bytes + at)));
        at += 4;
    }
}

void HighScore_Load() {
    int size = 0;
    if (auto* bytes = static_cast<uint8_t*>(LoadSave_ReadSaveFile(kFileName, &size))) {
        HighScore_Decode(bytes, size);
        MemoryManager::Free(bytes);
    }
    // The table now matches what was read, so an unchanged run does not rewrite the file.
    g_dirty = false;
}

void HighScore_Save() {
    if (!g_dirty) return;
    g_dirty = false;
    int32_t size = 0;
    uint8_t* bytes = HighScore_Encode(&size);
    if (!LoadSave_WriteSaveFile(kFileName, bytes, size))
        DebugConsole->Output("WARNING: The high scores could not be written to %s\n", kFileName);
    MemoryManager::Free(bytes);
}

void HighScore_Free() {
    for (SHighScore& entry : g_table) Store(entry, nullptr, 0);
}
