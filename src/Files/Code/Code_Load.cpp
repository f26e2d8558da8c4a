/*
 * Checks the game file's string and code tables once, then answers lookups from them. The two scan
 * functions validate every entry and only then store the table in g_GameFile, so Code_GetString
 * and Code_GetEntry check just the index and follow the stored offsets directly. Strings of code
 * compiled at run time live in a second table whose indices start at CODE_RUNTIME_STRING_BASE, and
 * the index alone decides which table is used.
 */
#include "Files/Code/Code_Load.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "Files/Base/LittleEndian.h"
#include "Files/Base/VCL.h"
#include "Files/Runner/GameFile.h"
#include "Platform/MemoryManager.h"
#include "Files/Base/Common.h"

bool Code_ScanStrings(const GameChunk& chunk) {
    GameImage& image = g_GameFile.image;
    int count;
    const uint8_t* entries = image.Table(chunk, &count, "the string count runs past the chunk");
    if (!entries) return false;
    for (int i = 0; i < count; ++i) {
        uint32_t offset = ReadU32(entries + 4 * i);
        // A zero offset marks an empty slot, for which Code_GetString returns null.
        if (offset == 0) continue;
        uint32_t length;
        if (!image.Word(offset, &length, "a string's length word lies outside the file")) return false;
        const uint8_t* text = image.At(offset + 4, length, "a string runs past the end of the file");
        if (!text) return false;
        // The terminator must lie inside the file before text[length] is read, so the order of
        // these tests matters. With offset 100 and length 5 the text fills 104 to 108 and the zero
        // is at 109, so the file needs at least 110 bytes.
        if (length == 0xFFFFFFFFu || offset + 4 + length >= image.Size() || text[length] != 0) {
            image.Damage(offset, "a string is not terminated where its length says");
            return false;
        }
    }
    g_GameFile.stringEntries = entries;
    g_GameFile.stringCount = count;
    return true;
}

bool Code_ScanCode(const GameChunk& chunk) {
    GameImage& image = g_GameFile.image;
    int count;
    const uint8_t* entries = image.Table(chunk, &count, "the code count runs past the chunk");
    if (!entries) return false;
    uint32_t chunkStart = image.OffsetOf(chunk.payload);
    uint32_t chunkEnd = chunkStart + chunk.size;
    for (int i = 0; i < count; ++i) {
        uint32_t offset = ReadU32(entries + 4 * i);
        uint32_t nameOffset, length;
        // The first two tests keep the unsigned subtraction from wrapping; the 8 bytes are the
        // name offset and the length.
        if (offset < chunkStart || offset > chunkEnd || chunkEnd - offset < 8) {
            image.Damage(offset, "a code entry lies outside the code chunk");
            return false;
        }
        nameOffset = ReadU32(image.Base() + offset);
        length = ReadU32(image.Base() + offset + 4);
        if (!image.Text(nameOffset, "a code entry's name lies outside the file")) return false;
        // Subtracting from the chunk's end avoids the overflow that adding a huge length could
        // cause. With chunkEnd 200 and offset 180, at most 12 bytes of bytecode fit. Lengths must
        // also be multiples of 4.
        if (length > chunkEnd - offset - 8 || (length & 3) != 0) {
            image.Damage(offset, "a code entry's bytecode runs past the code chunk");
            return false;
        }
    }
    g_GameFile.codeEntries = entries;
    g_GameFile.codeCount = count;
    g_GameFile.codeChunk = chunk;
    g_GameFile.hasCode = true;
    return true;
}

namespace {

// The constant texts of code compiled at run time, kept until shutdown.
std::vector<char*> g_runtimeStrings;
std::unordered_map<std::string, int32_t> g_runtimeStringIndex;

}  // namespace

// The text must not be null. Entries are only appended, so an index stays valid until
// Code_FreeRuntimeStrings; the first is 0x40000000, the next 0x40000001.
int32_t Code_AddRuntimeString(const char* text) {
    auto found = g_runtimeStringIndex.find(text);
    if (found != g_runtimeStringIndex.end()) return found->second;
    int32_t index = CODE_RUNTIME_STRING_BASE + int32_t(g_runtimeStrings.size());
    g_runtimeStrings.push_back(String_Duplicate(text));
    g_runtimeStringIndex.emplace(text, index);
    return index;
}

// Both containers are cleared together, because the map's indices would otherwise name freed
// slots.
void Code_FreeRuntimeStrings() {
    for (char* text : g_runtimeStrings) MemoryManager::Free(text);
    g_runtimeStrings.clear();
    g_runtimeStringIndex.clear();
}

const char* Code_GetString(int32_t index) {
    if (index >= CODE_RUNTIME_STRING_BASE) {
        size_t slot = size_t(index - CODE_RUNTIME_STRING_BASE);
        return slot < g_runtimeStrings.size() ? g_runtimeStrings[slot] : nullptr;
    }
    if (index < 0 || index >= g_GameFile.stringCount) return nullptr;
    uint32_t offset = ReadU32(g_GameFile.stringEntries + 4 * index);
    // The text starts after the 4-byte length word and is returned in place, not copied.
    return offset ? reinterpret_cast<const char*>(g_GameFile.image.Base() + offset + 4) : nullptr;
}

// Tells an empty slot from a bad index, which Code_GetString answers with null alike.
bool Code_StringExists(int32_t index) {
    if (index >= CODE_RUNTIME_STRING_BASE) return size_t(index - CODE_RUNTIME_STRING_BASE) < g_runtimeStrings.size();
    return index >= 0 && index < g_GameFile.stringCount;
}

// The results point into the image, so the caller must not free them. On false they are left
// untouched, and a zero name offset gives a null name.
bool Code_GetEntry(int32_t index, const char** name, uint8_t** code, uint32_t* length) {
    if (index < 0 || index >= g_GameFile.codeCount) return false;
    uint8_t* entry = g_GameFile.image.Base() + ReadU32(g_GameFile.codeEntries + 4 * index);
    uint32_t nameOffset = ReadU32(entry);
    *name = nameOffset ? reinterpret_cast<const char*>(g_GameFile.image.Base() + nameOffset) : nullptr;
    *length = ReadU32(entry + 4);
    *code = entry + 8;
    return true;
}
