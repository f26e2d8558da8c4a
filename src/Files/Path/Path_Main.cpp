/*
 * Keeps the game's paths in one list, where a path's index is its identity. Path_Load sizes the
 * list from the file and fills its slots, while Path_Add and Path_Duplicate append behind them. A
 * slot may be null, so callers go through Path_Get or Path_Exists before using one.
 */
#include "Files/Path/Path_Main.h"

#include "Files/Base/LittleEndian.h"
#include "Files/Code/Code_Error.h"
#include "Files/Runner/GameFile.h"

ResourceList<CPath> Paths;

namespace {
constexpr const char* kNewPath = "__newpath";
}  // namespace

void Path_Init() { Paths.Clear(); }

void Path_DeleteAll() { Paths.Clear(); }

bool Path_Load(const uint8_t* payload, uint32_t size) {
    GameImage& image = g_GameFile.image;
    int count;
    const uint8_t* entries = image.Table(GameChunk{ChunkTag("PATH"), 0, size, const_cast<uint8_t*>(payload)}, &count,
                                         "the path table runs past its chunk");
    if (!entries) return false;
    Paths.Reset(count);
    for (int32_t i = 0; i < count; ++i) {
        uint32_t entry = ReadU32(entries + 4 * i);
        // The slot stays null but keeps its place, so later paths hold the indices the file gave
        // them.
        if (entry == 0) continue;
        auto* path = new CPath();
        // Stored before it is read, so the list already holds the object if loading fails.
        Paths.items[i] = path;
        if (!path->LoadFromChunk(image, entry)) return false;
        // LoadFromChunk has already checked the entry's 20-byte head, so its first word can be
        // read directly.
        const char* name = image.Text(ReadU32(image.Base() + entry), "a path's name lies outside the file");
        if (name) Paths.names[i] = String_Duplicate(name);
        else if (image.Damaged()) return false;
    }
    return true;
}

bool Path_Exists(int32_t index) { return Paths.Exists(index); }

CPath* Path_Get(int32_t index) { return Paths.Get(index); }

int32_t Path_Find(const char* name) { return Paths.Find(name); }

const char* Path_GetName(int32_t index) { return Paths.GetName(index); }

int32_t Path_Add() { return Paths.Append(new CPath(), kNewPath); }

int32_t Path_Duplicate(int32_t index) {
    const CPath* source = Path_Get(index);
    // Tested before Path_Add, so a bad index adds no empty path.
    if (!source) return -1;
    int32_t copy = Path_Add();
    Paths.items[copy]->Assign(*Paths.items[index]);
    return copy;
}

bool Path_Assign(int32_t destination, int32_t source) {
    // The source is tested first: a missing path assigned to itself returns false without the
    // error message.
    if (!Path_Get(source) || destination < 0 || destination >= Paths.count) return false;
    if (destination == source) {
        Code_ReportError("ERROR: Can not assign a path to itself!", false);
        return false;
    }
    // Only the path object is created here; the slot's name is not touched.
    if (!Paths.items[destination]) Paths.items[destination] = new CPath();
    Paths.items[destination]->Assign(*Paths.items[source]);
    return true;
}

bool Path_Delete(int32_t index) { return Paths.Delete(index); }
