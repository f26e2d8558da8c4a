#pragma once
// The game options of the options chunk ("OPTN") and the game's constants. The chunk comes in
// two layouts: the new one (first word negative) keeps the switches as bits of one flags word,
// the old one keeps one word per option; both map onto the same GameOptions.
#include <cstdint>

#include "Files/Platform/cARRAY.h"

// Switches, by their bit in the new layout's flags word.
constexpr uint32_t kOptionFullScreen = 0x1;
constexpr uint32_t kOptionAudioEngine = 0x4;            // SOND/AUDO go to the audio engine
constexpr uint32_t kOptionShowCursor = 0x10;
constexpr uint32_t kOptionChangeDisplayMode = 0x80;
constexpr uint32_t kOptionFullScreenKey = 0x200;        // Alt+Enter toggles full screen
constexpr uint32_t kOptionPauseWhenInactive = 0x8000;
constexpr uint32_t kOptionEveryErrorFatal = 0x200000;
constexpr uint32_t kOptionUnsetVariablesAreErrors = 0x400000;
constexpr uint32_t kOptionVersion5 = 0x800000;          // read only when the format version > 4
constexpr uint32_t kOptionsNotInOldLayout = 0x1000000 | 0x2000000;

struct GameOptions {
    uint32_t flags = 0;
    int32_t value4 = 0;
    int32_t windowColour = 0;
    int32_t colourDepth = 0;   // 1: 16 bits, 2: 32 bits, else keep
    int32_t resolution = 0;    // 1 to 6: 320x240 ... 1600x1200, else keep
    int32_t frequency = 0;     // 1 to 5: 60 ... 120 Hz, else keep
    int32_t value9 = 0;
    int32_t value10 = 0;
    int32_t blockOffset = 0;   // kept and not used
    int32_t value14 = 0;       // stored as 1 when non-zero
    int constantCount = 0;
    cARRAY_MEMORY<char> constantNames;
    cARRAY_MEMORY<char> constantValues;
    int versionMajor = 0;      // from the constants "VersionMajor" and "VersionMinor"
    int versionMinor = 0;
};

extern GameOptions g_GameOptions;
// The audio engine (not the legacy sound engine) serves the game's sounds: the switch's value
// while the options are read; the sound start-up clears it under "-noaudio".
extern bool AudioEngineOn;
// Where each numeric option stands in the two layouts (word indices from the payload start).
struct OptionValueWord {
    uint8_t newWord;
    uint8_t oldWord;
    int32_t GameOptions::*value;
};
extern const OptionValueWord kOptionValueWords[];
extern const int kOptionValueWordCount;
// The old layout's word for each switch bit.
struct OptionFlagWord {
    uint8_t oldWord;
    uint32_t flag;
};
extern const OptionFlagWord kOptionFlagWords[];
extern const int kOptionFlagWordCount;

constexpr int kOptionsNewFlagsWord = 2;
constexpr int kOptionsNewConstantsWord = 15;  // count; pairs follow
constexpr int kOptionsOldConstantsWord = 35;
constexpr uint32_t kOptionsLayoutVersion = 2;

// The defaults (before every chunk pass); the constants are dropped.
void Option_Reset();
// Reads the options chunk: false only for a new-layout chunk whose layout version is not 2
// (nothing is read). Damage is reported through the game image.
bool Option_Load(const uint8_t* payload, uint32_t size);

bool GameOptions_FullScreenKey();
