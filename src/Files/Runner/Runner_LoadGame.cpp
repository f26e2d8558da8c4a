/*
 * Runs the chunk pass over the game image and later releases what was loaded. LoadGameData resets
 * the resource modules, then walks the chunks in file order and passes each to the reader
 * kChunkKinds gives for its tag; the readers are thin wrappers that give the loaders one
 * signature. Damage recorded in the image ends the walk, while an unknown tag only makes the
 * result false. Bytecode is verified last, after the whole walk has succeeded. FreeGameData ends
 * the texture decoding, frees the image and clears the pointers that led into it.
 */
#include "Files/Background/Background_Main.h"
#include "Files/Base/VCL.h"
#include "Files/Code/Code_Load.h"
#include "Files/Code/Code_Verify.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Font/Font_Main.h"
#include "Files/Graphics/Graphics_Shader.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Path/Path_Main.h"
#include "Files/Option/Option.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Runner/DebugInfo.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/GameHeader.h"
#include "Files/Runner/Runner.h"
#include "Files/Runner/Runner_Textures.h"
#include "Files/Script/Script_Main.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Sound_Main.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Files/Timeline/TimeLine_Main.h"
#include "Win32/ZorvexM.h"

namespace {

// What the chunk pass does with a chunk: read it, or skip it (the pre-scan has it).
enum class ChunkAction { Read, Skip };

using ChunkReader = void (*)(const GameChunk& chunk);

// Rows marked Skip have a null reader, so the action must be tested before the reader is called.
struct ChunkKind {
    uint32_t tag;
    ChunkAction action;
    ChunkReader reader;
};

// The header hands the room order and the last instance and tile ids on to the world.
void HandOnHeader() {
    Room_LoadOrder();
    Instance_SetIdCounter(int32_t(g_GameHeader.lastInstanceId));
    Tile_SetIdCounter(int32_t(g_GameHeader.lastTileId));
}

// The order matters: GEN8_Load puts the last instance and tile ids into g_GameHeader, and
// HandOnHeader passes them on. If GEN8_Load stops on damage, HandOnHeader still runs with the
// earlier values, and the walk ends right after.
void ReadHeader(const GameChunk& chunk) {
    GEN8_Load(chunk.payload, chunk.size);
    HandOnHeader();
}

void ReadOldHeader(const GameChunk& chunk) {
    // The pre-scan has already stored 800, so the older formats must replace it here.
    g_GameHeader.loaderVersion = 700;
    GEN8_Load(chunk.payload, chunk.size);
    HandOnHeader();
}

void ReadObjects(const GameChunk& chunk) { Object_Load(chunk.payload, chunk.size); }

void ReadRooms(const GameChunk& chunk) { Room_Load(chunk.payload, chunk.size); }

void ReadOptions(const GameChunk& chunk) { Option_Load(chunk.payload, chunk.size); }

void ReadExtensions(const GameChunk& chunk) { Extension_Load(chunk.payload, chunk.size); }

// The loader also gets the image's base, because offsets in the file count from the start of the
// image and not from the chunk.
void ReadScripts(const GameChunk& chunk) { Script_Load(chunk.payload, chunk.size, g_GameFile.image.Base()); }

void ReadSprites(const GameChunk& chunk) { Sprite_Load(chunk.payload, chunk.size); }

void ReadBackgrounds(const GameChunk& chunk) { Background_Load(chunk.payload, chunk.size); }

void ReadPaths(const GameChunk& chunk) { Path_Load(chunk.payload, chunk.size); }

void ReadFonts(const GameChunk& chunk) { Font_Load(chunk.payload, chunk.size); }

void ReadTimeLines(const GameChunk& chunk) { TimeLine_Load(chunk.payload, chunk.size); }

void ReadFunctions(const GameChunk& chunk) { FUNC_Load(chunk.payload, chunk.size, g_GameFile.image.Base()); }

void ReadShaders(const GameChunk& chunk) { Shader_Load(chunk.payload, chunk.size); }

void ReadTexturePageEntries(const GameChunk& chunk) { TPAG_Load(chunk.payload, chunk.size); }

void ReadTextures(const GameChunk& chunk) { TXTR_Load(chunk.payload, chunk.size); }

// Sounds go to the engine the options chose.
void ReadSounds(const GameChunk& chunk) {
    // ReadAudioFiles makes the same choice, so AudioEngineOn must not change between the two
    // chunks; otherwise the sounds and their audio data would go to different engines.
    if (AudioEngineOn) Audio_Load(chunk.payload, chunk.size);
    else Sound_Init(chunk.payload, chunk.size);
}

void ReadAudioFiles(const GameChunk& chunk) {
    if (AudioEngineOn) Audio_WAVs(chunk.payload, chunk.size);
    else Wave_Init(chunk.payload, chunk.size);
}

// The order of the rows has no effect on loading, as the file decides which reader runs first. A
// tag should stand here once, since the first match wins. The Skip rows are needed too: without
// them these tags would count as unknown and the load would return false.
const ChunkKind kChunkKinds[] = {
    {ChunkTag("GEN8"), ChunkAction::Read, ReadHeader},
    {ChunkTag("GEN7"), ChunkAction::Read, ReadOldHeader},
    {ChunkTag("GENL"), ChunkAction::Read, ReadOldHeader},
    {ChunkTag("OPTN"), ChunkAction::Read, ReadOptions},
    {ChunkTag("EXTN"), ChunkAction::Read, ReadExtensions},
    {ChunkTag("SOND"), ChunkAction::Read, ReadSounds},
    {ChunkTag("AUDO"), ChunkAction::Read, ReadAudioFiles},
    {ChunkTag("SPRT"), ChunkAction::Read, ReadSprites},
    {ChunkTag("BGND"), ChunkAction::Read, ReadBackgrounds},
    {ChunkTag("PATH"), ChunkAction::Read, ReadPaths},
    {ChunkTag("SCPT"), ChunkAction::Read, ReadScripts},
    {ChunkTag("SHDR"), ChunkAction::Read, ReadShaders},
    {ChunkTag("FONT"), ChunkAction::Read, ReadFonts},
    {ChunkTag("TMLN"), ChunkAction::Read, ReadTimeLines},
    {ChunkTag("OBJT"), ChunkAction::Read, ReadObjects},
    {ChunkTag("ROOM"), ChunkAction::Read, ReadRooms},
    {ChunkTag("TPAG"), ChunkAction::Read, ReadTexturePageEntries},
    {ChunkTag("TXTR"), ChunkAction::Read, ReadTextures},
    {ChunkTag("CODE"), ChunkAction::Skip, nullptr},
    {ChunkTag("FUNC"), ChunkAction::Read, ReadFunctions},
    {ChunkTag("VARI"), ChunkAction::Skip, nullptr},
    {ChunkTag("STRG"), ChunkAction::Skip, nullptr},
    {ChunkTag("DAFL"), ChunkAction::Skip, nullptr},
    {ChunkTag("HELP"), ChunkAction::Skip, nullptr},
};

const ChunkKind* FindChunkKind(uint32_t tag) {
    for (const ChunkKind& kind : kChunkKinds)
        if (kind.tag == tag) return &kind;
    return nullptr;
}

}  // namespace

bool LoadGameData() {
    GameFile& file = g_GameFile;
    GameImage& image = file.image;
    DebugConsole->Output("LoadGameData()\n");
    DebugConsole->Output("initialise everything!\n");
    // Everything is reset before the walk, because a kind of resource whose chunk is absent or
    // empty gets no call to its reader and would keep its old contents.
    Option_Reset();
    Object_InitTable();
    Room_InitGlobals();
    Sprite_DeleteAll();
    Background_Init();
    Path_DeleteAll();
    Font_Init();
    TimeLine_Init();
    Sound_Clear();

    // The size word stands at offset 4 and leaves out the first 8 bytes: a file of 1000 bytes must
    // hold 992 there.
    if (!image.ContainerSizeMatches()) {
        image.Damage(4, "the container's size word does not match the file size");
        return false;
    }
    bool result = true;
    // Skips the container's own tag and size word.
    uint32_t position = 8;
    GameChunk chunk;
    while (image.NextChunk(&position, &chunk)) {
        char tag[5];
        ChunkTagText(chunk.tag, tag);
        DebugConsole->Output("Process Chunk: %s   %d\n", tag, int(chunk.size));
        // Tested before the tag is looked up, so an empty chunk with an unknown tag does not fail
        // the load.
        if (chunk.size == 0) continue;
        const ChunkKind* kind = FindChunkKind(chunk.tag);
        if (!kind) {
            DebugConsole->Output("unknown Chunk %s:%d\n", tag, int32_t(chunk.tag));
            // The walk goes on, so later unknown tags are reported too, but the load can no longer
            // succeed.
            result = false;
        } else if (kind->action == ChunkAction::Read) {
            kind->reader(chunk);
        }
        // Readers return nothing; the image's flag is how damage they find reaches this loop.
        // Testing it after each chunk keeps later readers from building on a damaged one.
        if (image.Damaged()) break;
        // Asked once per chunk, so a long chunk is read to its end before a close request takes
        // effect.
        if (CloseRequested()) {
            DebugConsole->Output("Loading stopped by a close request\n");
            result = false;
            break;
        }
    }
    // After the last chunk its tag is still set, and damage found from here on would be reported
    // under that chunk's name.
    image.SetChunk(0);
    // NextChunk returns false at the normal end and on damage alike, so the flag has to be tested
    // again after the loop.
    if (!result || image.Damaged()) return false;
    // Every block of bytecode is checked before any of it runs.
    return !file.hasCode || Code_VerifyEntries();
}

void FreeGameData() {
    GameFile& file = g_GameFile;
    // Comes before the image is freed, since the texture chunk's payload lies in that block.
    TXTR_EndDecoding();
    MemoryManager::Free(file.image.Base());
    file.image.Clear();
    Path_DeleteAll();
    Shader_FreeAll();
    TimeLine_FreeData();
    DebugInfo_Free();
    GameHeader_Free();
    Option_Reset();
    // The two paths are blocks of their own and have to be freed. The header and table pointers
    // below lead into the image freed above, so they are only cleared.
    MemoryManager::Free(file.optionsIniPath);
    MemoryManager::Free(file.debugFilePath);
    file.optionsIniPath = file.debugFilePath = nullptr;
    file.memoryFigure = 0;
    file.header = nullptr;
    file.headerSize = 0;
    // The counts are cleared with their pointers, so that a loop over either table runs zero times
    // instead of reading through null.
    file.stringEntries = file.codeEntries = nullptr;
    file.stringCount = file.codeCount = 0;
    file.hasCode = false;
    file.codeChunk = GameChunk{};
    file.texturePageTable = nullptr;
    file.texturePageTableSize = 0;
}
