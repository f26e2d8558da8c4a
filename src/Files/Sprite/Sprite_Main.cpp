#include "Files/Sprite/Sprite_Main.h"

#include "Files/Base/LittleEndian.h"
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
        if (entry == 0) continue;
        auto* sprite = new CSprite();
        Sprites.items[i] = sprite;
        uint32_t nameOffset;
        if (!sprite->LoadFromChunk(image, entry) ||
            !image.Word(entry, &nameOffset, "a sprite entry lies outside the file"))
            return false;
        const char* name = image.Text(nameOffset, "a sprite's name lies outside the file");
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

bool Sprite_Exists(int32_t index) { return Sprites.Exists(index); }

CSprite* Sprite_Get(int32_t index) { return Sprites.Get(index); }

const char* Sprite_GetName(int32_t index) { return Sprites.GetName(index); }

int32_t Sprite_Find(const char* name) { return Sprites.Find(name); }
