/*
 * Checks the chunk structure of a game file in memory, then hands its chunks to their scanners.
 * The first pass visits the headers and notes the code chunk; the second starts only if that pass
 * found no damage, and dispatches chunks in file order. Both work on g_GameFile.image, whose
 * damage state stops the scan and decides its result.
 */
#include "Files/Base/VCL.h"
#include "Files/Code/Code_Load.h"
#include "Files/Function/Function_Groups.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/GameHeader.h"
#include "Zorvex.h"
#include "Files/Runner/Runner.h"

GameFile g_GameFile;

const uint8_t* GameFile_Image() { return g_GameFile.image.Base(); }
uint32_t GameFile_Size() { return g_GameFile.image.Size(); }

namespace {

// Walks every chunk header once, so that no reader runs on a file whose chunks do not add up.
bool ContainerIsSound(GameImage& image) {
    if (!image.ContainerSizeMatches()) {
        image.Damage(4, "the container's size word does not match the file size");
        return false;
    }
    // The container's own tag and size word fill bytes 0 to 7, so the first chunk header stands at
    // 8.
    uint32_t position = 8;
    GameChunk chunk;
    while (image.NextChunk(&position, &chunk)) {
        // Noted in this pass so that it is known before any scanner runs, wherever the chunk
        // stands in the file. With several non-empty ones the last is kept.
        if (chunk.tag == ChunkTag("CODE") && chunk.size) g_GameFile.codeChunk = chunk;
    }
    image.SetChunk(0);
    // The walk can end at the last chunk or at a bad header; the damage state tells which.
    return !image.Damaged();
}

}  // namespace

bool ScanGameData(uint8_t* data, uint32_t size) {
    GameFile& file = g_GameFile;
    GameImage& image = file.image;
    image.Set(data, size, "Game file");
    if (!ContainerIsSound(image)) return false;

    uint32_t position = 8;
    GameChunk chunk;
    while (image.NextChunk(&position, &chunk)) {
        if (chunk.size == 0) continue;
        if (chunk.tag == ChunkTag("STRG")) {
            DebugConsole->Output("ID_STRG\n");
            Code_ScanStrings(chunk);
        } else if (chunk.tag == ChunkTag("CODE")) {
            DebugConsole->Output("Code_Load()\n");
            Code_ScanCode(chunk);
        } else if (chunk.tag == ChunkTag("GEN7") || chunk.tag == ChunkTag("GEN8") ||
                   chunk.tag == ChunkTag("GENL")) {
            DebugConsole->Output("Get Header Information\n");
            if (!GameHeader_Scan(chunk)) break;
            // A game made for Steam runs sandboxed, as "-steam" asks.
            if (g_GameHeader.steam) Switches.steamSandbox = true;
            DebugConsole->Output("InitZXLFunctions\n");
            InitZXLFunctions();
        } else if (chunk.tag == ChunkTag("VARI")) {
            DebugConsole->Output("VARI_Load()\n");
            VARI_Load(chunk.payload, chunk.size, image.Base());
        }
        // Stops before the next chunk, so that no further scanner runs once one has reported
        // damage.
        if (image.Damaged()) break;
    }
    image.SetChunk(0);
    return !image.Damaged();
}
