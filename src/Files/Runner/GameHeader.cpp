/*
 * Fills g_GameHeader in two passes. GameHeader_Scan takes the names, flags and window values, and
 * GEN8_Load later adds the format version, the last ids and the room order. Both check the
 * payload's length against its version before reading words, because later versions use more of
 * them. The copied names belong to the header, while data, displayName and roomOrder point into
 * the image and are valid only as long as it is.
 */
#include "Files/Runner/GameHeader.h"

#include "Files/Base/Common.h"
#include "Files/Base/LittleEndian.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Runner/GameFile.h"
#include "Platform/MemoryManager.h"
#include "Win32/SaveFolders.h"

SGameHeader g_GameHeader;

namespace {

// Words the pre-scan reads for a format version.
uint32_t ScannedWords(int version) {
    // Each count is one more than the highest word GameHeader_Scan reads. Version 13 reads word 30
    // and needs 31 words, or 124 bytes; version 12 ends with the 64-bit value in words 28 and 29
    // and needs 30.
    if (version >= 13) return 31;
    if (version == 12) return 30;
    if (version == 11) return 28;
    if (version == 10) return 26;
    if (version >= 8) return 18;
    return 11;
}

uint32_t HeaderWord(const uint8_t* payload, int word) { return ReadU32(payload + 4 * word); }

// Frees the old copy first, so a second scan does not leak it. The slot must hold null or a
// memory-manager block; a null text leaves it null.
void KeepCopy(char** slot, const char* text) {
    MemoryManager::Free(*slot);
    *slot = text ? String_Duplicate(text) : nullptr;
}

}  // namespace

int GameHeader_RoomOrderWord(int version) {
    if (version < 8) return 9;
    // The count stands at word 25 here although the scan needs only 18 words, which is why
    // GEN8_Load checks both lengths.
    if (version <= 9) return 25;
    if (version == 10) return 26;
    if (version == 11) return 28;
    if (version == 12) return 30;
    // Versions above 13 are laid out like 13.
    return 31;
}

bool GameHeader_Scan(const GameChunk& chunk) {
    GameImage& image = g_GameFile.image;
    const uint8_t* p = chunk.payload;
    // A payload of less than two bytes counts as version 0 and then fails the check for 11 words.
    int version = chunk.size >= 2 ? p[1] : 0;
    if (chunk.size < 4 * ScannedWords(version)) {
        image.Damage(chunk.offset, "the general header is too short for its version");
        return false;
    }
    const char* configName = image.Text(HeaderWord(p, 2), "the configuration name lies outside the file");
    const char* gameName = image.Text(HeaderWord(p, 10), "the game name lies outside the file");
    const char* caption =
        version >= 10 ? image.Text(HeaderWord(p, 25), "the caption lies outside the file") : nullptr;
    const char* displayName = image.Text(HeaderWord(p, 1), "the display name lies outside the file");
    // A name with offset 0 is null without being damage, so the flag is tested and not the
    // pointers. Nothing in g_GameHeader has changed up to here.
    if (image.Damaged()) return false;

    SGameHeader& header = g_GameHeader;
    header.data = p;
    header.size = chunk.size;
    header.release = p[0] != 0;
    header.displayName = displayName;
    KeepCopy(&header.configName, configName);
    KeepCopy(&header.gameName, gameName);
    KeepCopy(&header.caption, caption);
    header.gameId = int32_t(HeaderWord(p, 5));
    if (version >= 8 && (HeaderWord(p, 17) & kHeaderSteam)) header.steam = true;
    if (version >= 11) header.value64 = ReadU64(p + 4 * 26);
    // Formats before 12 have no feature word; with all bits set, a test for any feature succeeds.
    header.featureFlags = version >= 12 ? ReadU64(p + 4 * 28) : ~uint64_t{0};
    if (version >= 13) header.steamAppId = int32_t(HeaderWord(p, 30));
    if (version >= 8) {
        header.windowWidth = int32_t(HeaderWord(p, 15));
        header.windowHeight = int32_t(HeaderWord(p, 16));
        header.windowFlags = HeaderWord(p, 17);
    }
    // Every game keeps its files in a save folder of its own name.
    bool roaming = version >= 8 && (HeaderWord(p, 17) & kHeaderRoamingSaveArea);
    SetSaveFolderName(header.gameName, roaming);
    header.loaderVersion = 800;
    g_GameFile.header = p;
    g_GameFile.headerSize = chunk.size;
    return true;
}

void GEN8_Load(const uint8_t* payload, uint32_t size) {
    GameImage& image = g_GameFile.image;
    int version = size >= 2 ? payload[1] : 0;
    uint32_t orderWord = uint32_t(GameHeader_RoomOrderWord(version));
    if (size < 4 * ScannedWords(version) || size < 4 * (orderWord + 1)) {
        image.Damage(image.OffsetOf(payload), "the general header is too short for its version");
        return;
    }
    uint32_t rooms = HeaderWord(payload, int(orderWord));
    // The check above ensures that size / 4 is at least orderWord + 1, so this cannot wrap. A
    // version 13 header of 160 bytes has 40 words, leaving 40 - 31 - 1 = 8 for rooms.
    if (rooms > size / 4 - orderWord - 1) {
        image.Damage(image.OffsetOf(payload) + 4 * orderWord, "the room order runs past the header");
        return;
    }
    SGameHeader& header = g_GameHeader;
    header.data = payload;
    header.size = size;
    header.formatVersion = version;
    header.gameId = int32_t(HeaderWord(payload, 5));
    for (int i = 0; i < 16; ++i) header.reserved[i] = payload[24 + i];
    header.lastInstanceId = HeaderWord(payload, 3);
    header.lastTileId = HeaderWord(payload, 4);
    if (version >= 8) {
        header.windowWidth = int32_t(HeaderWord(payload, 15));
        header.windowHeight = int32_t(HeaderWord(payload, 16));
        header.windowFlags = HeaderWord(payload, 17);
        g_ApplicationSurface.width = header.windowWidth;
        g_ApplicationSurface.height = header.windowHeight;
    }
    header.roomOrderCount = int(rooms);
    header.roomOrder = payload + 4 * (orderWord + 1);
}

// The copies are freed before the reset, which would lose their pointers. displayName is not
// freed, as it lies in the image.
void GameHeader_Free() {
    MemoryManager::Free(g_GameHeader.configName);
    MemoryManager::Free(g_GameHeader.gameName);
    MemoryManager::Free(g_GameHeader.caption);
    g_GameHeader = SGameHeader{};
}

SHeaderWindow GameHeader_Window() {
    const SGameHeader& header = g_GameHeader;
    return {header.windowWidth, header.windowHeight, header.windowFlags,
            header.caption ? header.caption : ""};
}

bool GameHeader_DebuggerOff() { return g_GameHeader.release; }

// Not the same test as release, which is true for any non-zero byte 0: a first byte of 2 gives
// release true but a bit of 0.
int GameHeader_DebugBit() { return g_GameHeader.data ? int(ReadU32(g_GameHeader.data) & 1) : 0; }
