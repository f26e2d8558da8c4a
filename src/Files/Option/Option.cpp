/*
 * Fills g_GameOptions, first with defaults and then from the options chunk. Option_Load recognises
 * the layout by the sign of the first word, gathers the switches into one set of flag bits and
 * reads the numeric options through a table of word positions. LoadConstants then copies the name
 * and value pairs that end the chunk. Option_Reset should run before a load, but both let the
 * version 5 bit outlive them in certain cases.
 */
#include "Files/Option/Option.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "Files/Base/LittleEndian.h"
#include "Files/Graphics/Graphics_Window.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/GameHeader.h"
#include "Zorvex.h"

GameOptions g_GameOptions;
bool AudioEngineOn;

// Each row gives the new layout's word, the old layout's word and the field that receives it.
const OptionValueWord kOptionValueWords[] = {
    {4, 5, &GameOptions::value4},       {5, 8, &GameOptions::windowColour},
    {6, 10, &GameOptions::colourDepth}, {7, 11, &GameOptions::resolution},
    {8, 12, &GameOptions::frequency},   {9, 14, &GameOptions::value9},
    {10, 21, &GameOptions::value10},    {13, 26, &GameOptions::blockOffset},
    {14, 28, &GameOptions::value14},
};
const int kOptionValueWordCount = int(std::size(kOptionValueWords));

// In the old layout any non-zero word sets its flag. Bits without a row, such as 0x80000, stay
// clear for such a file.
const OptionFlagWord kOptionFlagWords[] = {
    {0, 0x1},       {1, 0x2},       {2, 0x4},       {3, 0x8},       {4, 0x10},
    {6, 0x20},      {7, 0x40},      {9, 0x80},      {13, 0x100},    {15, 0x200},
    {16, 0x400},    {17, 0x800},    {18, 0x1000},   {19, 0x2000},   {20, 0x4000},
    {22, 0x8000},   {23, 0x10000},  {27, 0x20000},  {29, 0x40000},  {31, 0x100000},
    {32, 0x200000}, {33, 0x400000}, {34, kOptionVersion5},
};
const int kOptionFlagWordCount = int(std::size(kOptionFlagWords));

namespace {

// Full screen and the audio engine are off by default.
constexpr uint32_t kDefaultFlags = kOptionShowCursor | kOptionFullScreenKey | 0x400 | 0x800 |
                                   0x1000 | 0x2000 | 0x4000 | 0x10000 | 0x40000;

// Stores a copy of text in the slot, which owns its block. A block that is large enough is reused,
// where \"abc\" needs 4 bytes with its terminator; a null text frees the block. The slot must lie
// within the array's length.
void KeepText(cARRAY_MEMORY<char>& array, int slot, const char* text) {
    char* block = array.Get(slot);
    if (!text) {
        MemoryManager::Free(block);
        array.Set(slot, nullptr);
        return;
    }
    size_t length = std::strlen(text) + 1;
    if (!block || MemoryManager::GetSize(block) < length) {
        MemoryManager::Free(block);
        block = static_cast<char*>(MEM_ALLOC(length, false));
        array.Set(slot, block);
    }
    std::memcpy(block, text, length);
}

// The constant pairs from word first (its count); false on damage.
bool LoadConstants(const uint8_t* payload, uint32_t size, int first) {
    GameImage& image = g_GameFile.image;
    uint32_t words = size / 4;
    uint32_t count = uint32_t(first) < words ? ReadU32(payload + 4 * first) : 0xFFFFFFFFu;
    // Dividing the remaining words avoids overflow from doubling a damaged count. With first 15
    // and a size of 80 bytes there are 20 words, so (20 - 15 - 1) / 2 allows 2 pairs and a count
    // of 3 is damage. Testing first before that keeps the unsigned subtraction from wrapping.
    if (uint32_t(first) >= words || count > (words - first - 1) / 2) {
        image.Damage(image.OffsetOf(payload) + 4 * first, "the constants run past the options chunk");
        return false;
    }
    GameOptions& options = g_GameOptions;
    if (count > 0) {
        options.constantNames.SetLength(int(count));
        options.constantValues.SetLength(int(count));
    }
    options.constantCount = int(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* pair = payload + 4 * (first + 1 + 2 * i);
        const char* name = image.Text(ReadU32(pair), "a constant's name lies outside the file");
        const char* value = image.Text(ReadU32(pair + 4), "a constant's value lies outside the file");
        // Checked before either text is kept, so a damaged pair leaves its slots alone.
        if (image.Damaged()) return false;
        KeepText(options.constantNames, int(i), name);
        KeepText(options.constantValues, int(i), value);
        // atoi gives 0 for text that does not start with a number.
        if (name && value && std::strcmp(name, "VersionMajor") == 0) options.versionMajor = std::atoi(value);
        if (name && value && std::strcmp(name, "VersionMinor") == 0) options.versionMinor = std::atoi(value);
    }
    return true;
}

}  // namespace

void Option_Reset() {
    GameOptions& options = g_GameOptions;
    // The version 5 bit survives the reset because Option_Load takes it from here for format
    // versions up to 4.
    options.flags = kDefaultFlags | (options.flags & kOptionVersion5);
    AudioEngineOn = false;
    options.value4 = 100;
    options.windowColour = 0xFFFFFF;
    GR_Window_Set_Colour(options.windowColour);
    options.colourDepth = options.resolution = options.frequency = 0;
    options.value9 = options.value10 = 0;
    options.value14 = 255;
    options.blockOffset = 0;
    options.constantCount = 0;
    options.constantNames.SetLength(0);
    options.constantValues.SetLength(0);
}

// Returns false for a short chunk or damaged constants too, not only for a wrong layout version.
// When the constants fail, the flags and numeric options are already stored.
bool Option_Load(const uint8_t* payload, uint32_t size) {
    GameImage& image = g_GameFile.image;
    GameOptions& options = g_GameOptions;
    bool newLayout = size >= 4 && ReadI32(payload) < 0;
    uint32_t needed = 4 * (newLayout ? kOptionsNewConstantsWord : kOptionsOldConstantsWord);
    // The minimum includes the constant count: 64 bytes in the new layout, 144 in the old. That
    // puts every fixed word read below inside the chunk.
    if (size < needed + 4) {
        image.Damage(image.OffsetOf(payload), "the options chunk is too short");
        return false;
    }
    uint32_t keep = g_GameHeader.formatVersion > 4 ? 0 : (options.flags & kOptionVersion5);
    uint32_t flags = 0;
    if (newLayout) {
        if (ReadU32(payload + 4) != kOptionsLayoutVersion) return false;
        flags = ReadU32(payload + 4 * kOptionsNewFlagsWord);
    } else {
        for (const OptionFlagWord& entry : kOptionFlagWords)
            if (ReadU32(payload + 4 * entry.oldWord)) flags |= entry.flag;
    }
    // The window switch overrides the file, so this must follow the reading of the flags.
    if (Switches.inAWindow) flags &= ~kOptionFullScreen;
    // For format versions up to 4 the chunk's own version 5 bit is dropped and the earlier one put
    // back.
    if (g_GameHeader.formatVersion <= 4) flags = (flags & ~kOptionVersion5) | keep;
    options.flags = flags;
    AudioEngineOn = (flags & kOptionAudioEngine) != 0;
    for (const OptionValueWord& entry : kOptionValueWords)
        options.*entry.value = ReadI32(payload + 4 * (newLayout ? entry.newWord : entry.oldWord));
    options.value14 = options.value14 != 0;
    // This game's colour replaces any colour an earlier game of the restart loop set.
    GR_Window_Set_Colour(options.windowColour);
    return LoadConstants(payload, size, newLayout ? kOptionsNewConstantsWord : kOptionsOldConstantsWord);
}

bool GameOptions_FullScreenKey() { return (g_GameOptions.flags & kOptionFullScreenKey) != 0; }
