#pragma once
// The general header chunk ("GEN8", in older files "GEN7" or "GENL"): format version, names,
// window size and flags, the caption and the room order. The payload stays in the image; the
// values below are what the rest of the runner reads.
#include <cstdint>

#include "Files/Runner/GameImage.h"

// Window flags (header word 17).
constexpr uint32_t kHeaderFullScreen = 0x1;
constexpr uint32_t kHeaderWaitVSync = 0x2;
constexpr uint32_t kHeaderSoftwareVertices = 0x4;
constexpr uint32_t kHeaderInterpolate = 0x8;
constexpr uint32_t kHeaderKeepAspect = 0x10;
constexpr uint32_t kHeaderShowCursor = 0x20;
constexpr uint32_t kHeaderResizable = 0x40;
constexpr uint32_t kHeaderSteam = 0x1000;
constexpr uint32_t kHeaderRoamingSaveArea = 0x2000;

// Feature flag bit read by the gamepad code.
constexpr uint64_t kFeatureGamepads = 0x4;

struct SGameHeader {
    const uint8_t* data = nullptr;  // the payload in the image
    uint32_t size = 0;
    bool release = false;           // byte 0: built without debugging; no debugger link
    int formatVersion = 0;          // byte 1, set by the chunk pass
    int loaderVersion = 0;          // 800 from the pre-scan, 700 for "GEN7" and "GENL"
    const char* displayName = nullptr;  // in the image
    char* configName = nullptr;     // copies (null when the offset is 0)
    char* gameName = nullptr;
    char* caption = nullptr;
    int32_t gameId = 0;
    uint32_t lastInstanceId = 0;
    uint32_t lastTileId = 0;
    uint8_t reserved[16] = {};      // words 6 to 9, kept and not used
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    uint32_t windowFlags = 0;
    uint64_t value64 = 0;           // words 26-27, kept and not used
    uint64_t featureFlags = ~uint64_t{0};
    bool steam = false;
    int32_t steamAppId = 0;  // negative: Steam starts without writing steam_appid.txt
    int roomOrderCount = 0;         // checked against the payload by the chunk pass
    const uint8_t* roomOrder = nullptr;
};

extern SGameHeader g_GameHeader;

// The word of the payload where the room order's count stands for a format version.
int GameHeader_RoomOrderWord(int version);

// The pre-scan's reading of the header: names, identifiers, window values. False when the
// payload is too short for its version (damage reported).
bool GameHeader_Scan(const GameChunk& chunk);

// The chunk pass's reader: format version, ids handed on, window values and the room order.
// The image records damage when the room order runs past the payload.
void GEN8_Load(const uint8_t* payload, uint32_t size);

// Drops the copies (shutdown, and before a new header is read).
void GameHeader_Free();

// What the start-up needs of the header for the window.
struct SHeaderWindow {
    int width;
    int height;
    uint32_t flags;
    const char* caption;  // never null
};
SHeaderWindow GameHeader_Window();
// Whether the header turns the debugger off (its release flag).
bool GameHeader_DebuggerOff();
// Bit 0 of the header's first word (0 without a header); debug_mode is 1 minus it.
int GameHeader_DebugBit();
