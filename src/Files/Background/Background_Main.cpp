/*
 * Keeps the game's backgrounds in one global list addressed by index, from filling it out of the
 * game file to the calls that add, replace, copy and delete entries. A slot may be empty, so code
 * that uses an entry tests it for null, goes through Background_Get or puts a new background there
 * first. Adding and replacing split on the path: a file is loaded at once, while a web address
 * goes to Background_RequestImage and the slot is filled later.
 */
#include "Files/Background/Background_Main.h"

#include "Files/Base/LittleEndian.h"
#include "Files/IO/Http_Client.h"
#include "Files/IO/LoadSave.h"
#include "Files/Runner/GameFile.h"

ResourceList<CBackground> Backgrounds;

void Background_Init() { Backgrounds.Clear(); }

bool Background_Load(const uint8_t* payload, uint32_t size) {
    GameImage& image = g_GameFile.image;
    int count;
    const uint8_t* entries =
        image.Table(GameChunk{ChunkTag("BGND"), 0, size, const_cast<uint8_t*>(payload)}, &count,
                    "the background table runs past its chunk");
    if (!entries) return false;
    Backgrounds.Reset(count);
    for (int32_t i = 0; i < count; ++i) {
        uint32_t entry = ReadU32(entries + 4 * i);
        // The slot stays empty rather than being skipped over, so the backgrounds after it keep
        // the indices the game uses.
        if (entry == 0) continue;
        auto* background = new CBackground();
        // Stored before loading, so the list already holds the object if the load fails and
        // returns early.
        Backgrounds.items[i] = background;
        if (!background->LoadFromChunk(image, entry)) return false;
        const char* name = image.Text(ReadU32(image.Base() + entry), "a background's name lies outside the file");
        // A null name is accepted by itself; it ends the load only when the image is also marked
        // as damaged.
        if (name) Backgrounds.names[i] = String_Duplicate(name);
        else if (image.Damaged()) return false;
    }
    return true;
}

void Background_Free() { Backgrounds.Clear(); }

void Background_InitTextures() {
    for (int32_t i = 0; i < Backgrounds.count; ++i) {
        CBackground* background = Backgrounds.items[i];
        if (background && background->bitmap) background->CreateTexture();
    }
}

bool Background_Exists(int32_t index) { return Backgrounds.Exists(index); }

CBackground* Background_Get(int32_t index) { return Backgrounds.Get(index); }

const char* Background_GetName(int32_t index) { return Backgrounds.GetName(index); }

int32_t Background_Find(const char* name) { return Backgrounds.Find(name); }

namespace {

constexpr const char* kNewBackground = "__newbackground";

bool FileExists(const char* path) {
    return path && (LoadSave_SaveFileExists(path) || LoadSave_BundleFileExists(path));
}

}  // namespace

int32_t Background_AddEmpty() { return Backgrounds.Append(new CBackground(), kNewBackground); }

int32_t Background_Add(const char* path, bool removeBack, bool smooth, bool preload) {
    if (Http_IsWebAddress(path)) {
        int32_t index = Background_AddEmpty();
        Background_RequestImage(index, path, removeBack, smooth, preload);
        return index;
    }
    // Tested before the append, so a missing file leaves the list as it was.
    if (!FileExists(path)) return -1;
    int32_t index = Background_AddEmpty();
    Backgrounds.items[index]->LoadFromFile(path, removeBack, smooth, preload, removeBack ? 0 : 1);
    return index;
}

bool Background_Replace(int32_t index, const char* path, bool removeBack, bool smooth, bool preload) {
    if (index < 0 || index >= Backgrounds.count) return false;
    // Both paths below need a background in the slot, the web one when its image arrives. It stays
    // there even if the call then gives false.
    if (!Backgrounds.items[index]) Backgrounds.items[index] = new CBackground();
    if (Http_IsWebAddress(path)) {
        Background_RequestImage(index, path, removeBack, smooth, preload);
        return false;
    }
    if (!FileExists(path)) return false;
    return Backgrounds.items[index]->LoadFromFile(path, removeBack, smooth, preload, removeBack ? 0 : 1);
}

bool Background_Delete(int32_t index) { return Backgrounds.Delete(index); }

int32_t Background_Duplicate(int32_t index) {
    // The list holds pointers, so source still points at the same object after the append has
    // grown the list.
    const CBackground* source = Background_Get(index);
    if (!source) return -1;
    int32_t copy = Background_AddEmpty();
    Backgrounds.items[copy]->Assign(*source);
    Backgrounds.items[copy]->MakeBitmapFromPage();
    return copy;
}

bool Background_Assign(int32_t destination, int32_t source) {
    // The source must hold a background, but the destination need only be within the list, because
    // an empty slot is filled below.
    if (!Background_Get(source) || destination < 0 || destination >= Backgrounds.count) return false;
    if (!Backgrounds.items[destination]) Backgrounds.items[destination] = new CBackground();
    Backgrounds.items[destination]->Assign(*Backgrounds.items[source]);
    return true;
}
