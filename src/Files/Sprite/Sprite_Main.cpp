/*
 * Keeps the list of sprites that other code reaches by slot number. Loading fills the list from
 * the game file and may leave null slots; after that, single slots are added, replaced, copied or
 * deleted. The list owns both the sprites and the name strings, and a sprite only borrows its
 * name, so the name must be in the list before the sprite can point to it. Adding from a path
 * appends an empty sprite and then fills it, at once from a file or later from the web. Textures
 * are made in a separate pass over the loaded sprites.
 */
#include "Files/Sprite/Sprite_Main.h"

#include <strings.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "Files/Base/LittleEndian.h"
#include "Files/IO/Http_Client.h"
#include "Files/IO/LoadSave.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Global.h"
#include "Files/Runner/GameFile.h"

ResourceList<CSprite> Sprites;

bool Sprite_Load(const uint8_t* payload, uint32_t size) {
    GameImage& image = g_GameFile.image;
    int count;
    const uint8_t* entries =
        image.Table(GameChunk{ChunkTag("SPRT"), 0, size, const_cast<uint8_t*>(payload)}, &count,
                    "the sprite table runs past its chunk");
    if (!entries) return false;
    Sprites.Reset(count);
    for (int32_t i = 0; i < count; ++i) {
        uint32_t entry = ReadU32(entries + 4 * i);
        // A zero offset leaves the slot null but still uses up index i, so later sprites keep
        // their numbers.
        if (entry == 0) continue;
        auto* sprite = new CSprite();
        // The list gets the sprite before it is loaded, so an early return leaves it in the list,
        // where Sprites.Clear can still delete it.
        Sprites.items[i] = sprite;
        uint32_t nameOffset;
        if (!sprite->LoadFromChunk(image, entry) ||
            !image.Word(entry, &nameOffset, "a sprite entry lies outside the file"))
            return false;
        const char* name = image.Text(nameOffset, "a sprite's name lies outside the file");
        // Null text is accepted only with offset 0, which means a sprite without a name.
        if (!name && nameOffset) return false;
        Sprites.names[i] = name ? String_Duplicate(name) : nullptr;
        sprite->name = Sprites.names[i];
        sprite->index = i;
    }
    return true;
}

void Sprite_DeleteAll() { Sprites.Clear(); }

void Sprite_Free() { Sprites.Clear(); }

void Sprite_Shutdown() {}

void Sprite_InitTextures() {
    for (int32_t i = 0; i < Sprites.count; ++i) {
        CSprite* sprite = Sprites.items[i];
        if (sprite && sprite->ownPageEntries) sprite->CreateTextures();
    }
}

bool Sprite_Exists(int32_t index) { return Sprites.Exists(index); }


const char* Sprite_GetName(int32_t index) { return Sprites.GetName(index); }

int32_t Sprite_Find(const char* name) { return Sprites.Find(name); }

namespace {

constexpr const char* kNewSprite = "__newsprite";

// The list's new last sprite with its index and name.
int32_t AppendSprite(CSprite* sprite) {
    int32_t index = Sprites.Append(sprite, kNewSprite);
    sprite->index = index;
    sprite->name = Sprites.names[index];
    return index;
}

// Whether the path ends in the extension, in any case.
bool HasExtension(const char* path, const char* extension) {
    const size_t n = std::strlen(path), e = std::strlen(extension);
    // The length test keeps path + n - e inside the string: "a.VNS" against ".vns" gives 5 - 4, so
    // the compare starts at the dot.
    return n >= e && strcasecmp(path + n - e, extension) == 0;
}

bool FileExists(const char* path) { return LoadSave_SaveFileExists(path) || LoadSave_BundleFileExists(path); }

}  // namespace

int32_t Sprite_CreateEmpty() { return AppendSprite(new CSprite()); }

int32_t Sprite_Add(const char* path, int32_t frames, bool precise, bool transparent, bool smooth, bool preload,
                   int32_t xorigin, int32_t yorigin) {
    if (Http_IsWebAddress(path)) {
        int32_t index = Sprite_CreateEmpty();
        Sprite_RequestImage(index, path, frames, precise, transparent, smooth, preload, xorigin, yorigin);
        return index;
    }
    if (!path || !FileExists(path)) return -1;
    int32_t index = Sprite_CreateEmpty();
    CSprite* sprite = Sprites.items[index];
    const bool ok = HasExtension(path, ".vns")
                        ? sprite->LoadVectorFile(path, xorigin, yorigin)
                        : sprite->LoadFromFile(path, frames, transparent, smooth, preload, xorigin, yorigin, precise);
    if (!ok) {
        // The failed sprite is still the last one, so dropping the last slot undoes
        // Sprite_CreateEmpty.
        Sprites.DropLast();
        return -1;
    }
    return index;
}

bool Sprite_Replace(int32_t index, const char* path, int32_t frames, bool precise, bool transparent, bool smooth,
                    bool preload, int32_t xorigin, int32_t yorigin) {
    if (index < 0 || index >= Sprites.count || !path) return false;
    bool web = Http_IsWebAddress(path);
    // Checked before the slot is touched, so a missing file puts no sprite into an empty slot.
    if (!web && !FileExists(path)) return false;
    if (!Sprites.items[index]) Sprites.items[index] = new CSprite();
    if (web) {
        Sprite_RequestImage(index, path, frames, precise, transparent, smooth, preload, xorigin, yorigin);
        return false;
    }
    CSprite* sprite = Sprites.items[index];
    bool ok = sprite->LoadFromFile(path, frames, transparent, smooth, preload, xorigin, yorigin, precise);
    // A slot that was empty has no name yet; slot 7 becomes "__newsprite7". An existing name is
    // kept.
    if (!Sprites.names[index]) Sprites.names[index] = String_Duplicate((std::string(kNewSprite) + std::to_string(index)).c_str());
    sprite->index = index;
    sprite->name = Sprites.names[index];
    return ok;
}

bool Sprite_Delete(int32_t index) { return Sprites.Delete(index); }

int32_t Sprite_Duplicate(int32_t index) {
    const CSprite* source = Sprite_Get(index);
    if (!source) return -1;
    auto* copy = new CSprite();
    copy->CopyFrom(*source);
    // Comes after the copy, so that the index and name of the new slot are the ones that last.
    return AppendSprite(copy);
}

bool Sprite_Assign(int32_t destination, int32_t source) {
    if (destination < 0 || destination >= Sprites.count || !Sprite_Get(source)) return false;
    // Copying a sprite onto itself is skipped and counts as success.
    if (destination == source) return true;
    if (!Sprites.items[destination]) Sprites.items[destination] = new CSprite();
    CSprite* sprite = Sprites.items[destination];
    sprite->CopyFrom(*Sprites.items[source]);
    sprite->index = destination;
    sprite->name = Sprites.names[destination];
    return true;
}

void Sprite_MarkInstancesDirty(int32_t index) {
    if (!Run_Room) return;
    for (SInstanceList* list : {&Run_Room->active, &Run_Room->inactive})
        for (CInstance* instance = list->head; instance; instance = instance->i_next)
            if (instance->i_spriteindex == index) instance->i_bboxdirty = 1;
}
