/*
 * Walks the chunks of a debug image and keeps pointers to its three offset tables in g_GameFile.
 * LoadDebugInfo checks every entry of a table before keeping it, so the later lookups only have to
 * check the index. The getters turn a code or instance index into a pointer inside the image.
 * Those pointers hold only until DebugInfo_Free or the next load, which frees the block they point
 * into.
 */
#include "Files/Runner/DebugInfo.h"

#include "Files/Base/LittleEndian.h"
#include "Files/Base/VCL.h"
#include "Files/Runner/GameFile.h"

namespace {

// Offset 0 stands for "no entry", so a missing table, a bad index and an entry left at 0 look the
// same to the callers.
uint32_t EntryOffset(const uint8_t* table, int count, int32_t index) {
    return (table && index >= 0 && index < count) ? ReadU32(table + 4 * index) : 0;
}

// Every entry of a table: 0, or an entry inside the image; lines: u32 n then n words,
// texts: word 0 the offset of a NUL-terminated text.
bool CheckTable(GameImage& image, const uint8_t* table, int count, bool lines) {
    for (int i = 0; i < count; ++i) {
        uint32_t entry = ReadU32(table + 4 * i);
        if (entry == 0) continue;
        uint32_t word;
        if (!image.Word(entry, &word, "an entry lies outside the file")) return false;
        if (lines) {
            // Word has just read four bytes at entry, so the subtraction cannot wrap. Dividing the
            // room left, instead of multiplying word, avoids overflow: with 100 bytes and entry
            // 80, 16 bytes remain and at most 4 words fit.
            if (word > (image.Size() - entry - 4) / 4) {
                image.Damage(entry, "a line table runs past the end of the file");
                return false;
            }
        } else if (word != 0 && !image.Text(word, "a text lies outside the file")) {
            return false;
        }
    }
    return true;
}

// Drops only the pointers and counts; the block itself stays with debugImage until DebugInfo_Free.
void ClearTables() {
    GameFile& file = g_GameFile;
    file.debugLines = file.debugSources = file.debugInstances = nullptr;
    file.debugLineCount = file.debugSourceCount = file.debugInstanceCount = 0;
}

}  // namespace

bool LoadDebugInfo(uint8_t* data, uint32_t size) {
    GameFile& file = g_GameFile;
    // Must come before Set, which overwrites the pointer to the old block and would leak it.
    DebugInfo_Free();
    GameImage& image = file.debugImage;
    image.Set(data, size, "Debug file");
    if (!image.ContainerSizeMatches()) return true;
    uint32_t position = 8;
    GameChunk chunk;
    while (image.NextChunk(&position, &chunk)) {
        char tag[5];
        ChunkTagText(chunk.tag, tag);
        DebugConsole->Output("Process Chunk: %s   %d\n", tag, int(chunk.size));
        if (chunk.size == 0) continue;
        int count;
        const uint8_t* table;
        if (chunk.tag == ChunkTag("DBGI")) {
            // A failed check here or in CheckTable has marked the image damaged, so each break
            // ends in the branch below the loop, which also drops tables kept from earlier chunks.
            if (!(table = image.Table(chunk, &count, "the table runs past the chunk"))) break;
            if (!CheckTable(image, table, count, true)) break;
            file.debugLines = table;
            file.debugLineCount = count;
        } else if (chunk.tag == ChunkTag("SCPT") || chunk.tag == ChunkTag("INST")) {
            if (!(table = image.Table(chunk, &count, "the table runs past the chunk"))) break;
            if (!CheckTable(image, table, count, false)) break;
            bool sources = chunk.tag == ChunkTag("SCPT");
            (sources ? file.debugSources : file.debugInstances) = table;
            (sources ? file.debugSourceCount : file.debugInstanceCount) = count;
        }
    }
    if (image.Damaged()) {
        DebugConsole->Output("The debug information is ignored\n");
        ClearTables();
    }
    return true;
}

// The entry points at the count word, so the lines start 4 bytes later. Without an entry *count is
// set to 0 as well.
const uint8_t* DebugInfo_GetLines(int32_t codeIndex, uint32_t* count) {
    const GameFile& file = g_GameFile;
    uint32_t entry = EntryOffset(file.debugLines, file.debugLineCount, codeIndex);
    *count = entry ? ReadU32(file.debugImage.Base() + entry) : 0;
    return entry ? file.debugImage.Base() + entry + 4 : nullptr;
}

// Takes two steps: the table gives the entry, and the entry's first word gives the text. A 0 at
// either step gives null.
static const char* EntryText(const uint8_t* table, int count, int32_t index) {
    const GameFile& file = g_GameFile;
    uint32_t entry = EntryOffset(table, count, index);
    uint32_t text = entry ? ReadU32(file.debugImage.Base() + entry) : 0;
    return text ? reinterpret_cast<const char*>(file.debugImage.Base() + text) : nullptr;
}

const char* DebugInfo_GetSource(int32_t codeIndex) {
    return EntryText(g_GameFile.debugSources, g_GameFile.debugSourceCount, codeIndex);
}

const char* DebugInfo_GetInstanceText(int32_t index) {
    return EntryText(g_GameFile.debugInstances, g_GameFile.debugInstanceCount, index);
}

void DebugInfo_Free() {
    MemoryManager::Free(g_GameFile.debugImage.Base());
    g_GameFile.debugImage.Clear();
    ClearTables();
}
