/*
 * Reads stored rooms out of the game image and fills running rooms from them. LoadFromChunk checks
 * an entry and its lists against the image, then copies settings, layers, views and the instance
 * and tile records into a reference-counted RoomRecord. Assign copies a room's settings and either
 * builds live instances and tiles from the stored records or takes over the source's live tiles;
 * the source's live instances are copied in both cases. Adding a record swaps in a grown copy, so
 * rooms that share the old one see no change. Reset empties a room but keeps its name and its
 * layer and view objects, which Clear frees as well.
 */
#include "Files/Room/Room_Class.h"

#include <cstring>

#include "Files/Background/Background_Main.h"
#include "Files/Base/Common.h"
#include "Files/Base/LittleEndian.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Class.h"
#include "Files/Physics/Physics_Check.h"
#include "Files/Physics/Physics_Object.h"
#include "Files/Physics/Physics_World.h"
#include "Files/Runner/GameFile.h"
#include "Platform/MemoryManager.h"

namespace {

// LoadFromChunk reads the last word of an instance record at byte 32 and of a tile record at byte
// 44, so 36 and 48 bytes have to lie inside the image.
constexpr uint32_t kInstanceRecordSize = 36;
constexpr uint32_t kTileRecordSize = 48;

// The values follow the field order of RoomBackground: hidden, no background (-1), tiled both
// ways, not moving, scale 1, white blend, opaque. A field added in the middle of the struct shifts
// all values after it.
const RoomBackground kBackgroundDefaults = {0, 0, -1, 0, 0, 1, 1, 0, 0, 1, 1, 0xFFFFFF, 1};
const RoomView kViewDefaults = {0, 0, 0, 640, 480, 0, 0, 640, 480, 0, 32, 32, -1, -1, -1, -1};

// The new record carries one reference, which belongs to the caller. A count of 0 gets no block.
RoomRecord* NewRecord(int32_t instances, int32_t tiles) {
    auto* record = static_cast<RoomRecord*>(MEM_ALLOC(sizeof(RoomRecord), true));
    record->references = 1;
    record->instanceCount = instances;
    record->tileCount = tiles;
    if (instances)
        record->instances =
            static_cast<RoomInstanceRecord*>(MEM_ALLOC(sizeof(RoomInstanceRecord) * size_t(instances), true));
    if (tiles) record->tiles = static_cast<RoomTileRecord*>(MEM_ALLOC(sizeof(RoomTileRecord) * size_t(tiles), true));
    return record;
}

// Gives up one room's reference and nulls that room's pointer; the blocks are freed when the last
// reference goes. A null record is accepted.
void ReleaseRecord(RoomRecord*& record) {
    if (record && --record->references == 0) {
        MemoryManager::Free(record->instances);
        MemoryManager::Free(record->tiles);
        MemoryManager::Free(record);
    }
    record = nullptr;
}

RoomRecord* ShareRecord(RoomRecord* record) {
    if (record) ++record->references;
    return record;
}

// The list {u32 n, n u32 offsets} at offset (0: an empty list): its entries, each of size
// bytes and inside the image. Null with damage reported when anything lies outside.
const uint8_t* CheckedList(GameImage& image, uint32_t offset, uint32_t size, uint32_t* count, const char* what) {
    *count = 0;
    // An absent list must not look like damage, so the result is a non-null pointer. With a count
    // of 0 the caller's loop never reads through it.
    if (offset == 0) return image.Base();
    if (!image.Word(offset, count, what)) return nullptr;
    // Dividing the space left avoids multiplying the count, which could wrap: 0x40000000 entries
    // times 4 is 0 in 32 bits. In an image of 1000 bytes, a list at 900 has 96 bytes after its
    // count and can hold 24 offsets.
    if (*count > (image.Size() - offset - 4) / 4) {
        image.Damage(offset, what);
        return nullptr;
    }
    const uint8_t* list = image.Base() + offset + 4;
    // Each entry is checked here for its full size, so LoadFromChunk can add the offsets to the
    // image's base without testing them again.
    for (uint32_t i = 0; i < *count; ++i)
        if (!image.At(ReadU32(list + 4 * i), size, what)) return nullptr;
    return list;
}

// A creation-code word: the index of a new creation-code table entry, or -1 for none. With
// source text the word is the text's offset and must name a text inside the image.
bool CreationCode(GameImage& image, int32_t word, int32_t* index) {
    *index = -1;
    // The two forms mark "no code" differently: -1 when the word is passed on as a code number, 0
    // when it is a text offset.
    if (g_GameFile.hasCode) {
        if (word != -1) *index = CodeTable_Add(word, false);
        return true;
    }
    if (word == 0) return true;
    if (!image.Text(uint32_t(word), "a creation code's text lies outside the file")) return false;
    *index = CodeTable_Add(word, false);
    return true;
}

}  // namespace

int32_t Tile_LastId;
void Tile_SetIdCounter(int32_t lastId) { Tile_LastId = lastId; }
// The addition is done unsigned because signed overflow is undefined; after 2147483647 the counter
// goes on at -2147483648.
int32_t Tile_NextId() { return Tile_LastId = int32_t(uint32_t(Tile_LastId) + 1u); }

// The layer and view objects have to exist before Defaults runs, since it writes through their
// pointers.
CRoom::CRoom() : self(this) {
    for (RoomBackground*& background : backgrounds) background = new RoomBackground(kBackgroundDefaults);
    for (RoomView*& view : views) view = new RoomView(kViewDefaults);
    Defaults();
}

CRoom::~CRoom() { Clear(); }

void CRoom::Defaults() {
    width = 640;
    height = 480;
    speed = 30;
    persistent = 0;
    colour = 0xC0C0C0;
    show_colour = 1;
    views_enabled = clear_view_background = clear_display_buffer = physics_enabled = 0;
    gravity_x = gravity_y = 0;
    pixels_to_metres = 0;
    for (RoomBackground* background : backgrounds) *background = kBackgroundDefaults;
    for (RoomView* view : views) {
        // The surface given to a view is not part of the room's settings, so it is carried over
        // the reset; copying the defaults alone would set it to -1.
        int32_t surface = view->surface_id;
        *view = kViewDefaults;
        view->surface_id = surface;
    }
    tile_cache = -1;
}

// Needs the layer and view objects to be allocated, because Defaults writes into them. The name
// stays, so a room can be refilled under the same name.
void CRoom::Reset() {
    Defaults();
    MemoryManager::Free(caption);
    MemoryManager::Free(code_text);
    caption = code_text = nullptr;
    code = nullptr;
    ReleaseRecord(record);
    // Instances go before the physics world, as Assign creates physics bodies for them in this
    // room.
    DestroyActiveInstances();
    DestroyInactiveInstances();
    delete physics_world;
    physics_world = nullptr;
    MemoryManager::Free(new_ids);
    new_ids = nullptr;
    new_id_count = 0;
    ClearTiles();
}

// Reset has to come first, while the layers and views it writes to still exist.
void CRoom::Clear() {
    Reset();
    MemoryManager::Free(name);
    name = nullptr;
    for (RoomBackground*& background : backgrounds) {
        delete background;
        background = nullptr;
    }
    for (RoomView*& view : views) {
        delete view;
        view = nullptr;
    }
}

// The old name is freed before the text is copied, so text must not point into it. SetCaption and
// SetCode have the same rule.
void CRoom::SetName(const char* text) {
    MemoryManager::Free(name);
    name = String_Duplicate(text);
}

void CRoom::SetCaption(const char* text) {
    MemoryManager::Free(caption);
    caption = String_Duplicate(text);
}

void CRoom::SetCode(const char* text) {
    MemoryManager::Free(code_text);
    code_text = String_Duplicate(text);
}

// On false the room keeps what was read up to that point; the next Reset removes it, except for
// the name.
bool CRoom::LoadFromChunk(GameImage& image, uint32_t entry, int version) {
    Reset();
    // One check covers all the fixed fields read through p below. The last list offset ends at
    // byte 56, and from version 6 on the physics fields end at byte 88.
    const uint8_t* p = image.At(entry, version >= 6 ? 88 : 56, "a room entry lies outside the file");
    if (!p) return false;
    const char* roomName = image.Text(ReadU32(p), "a room's name lies outside the file");
    const char* roomCaption = image.Text(ReadU32(p + 4), "a room's caption lies outside the file");
    // Offset 0 means the text is absent, which is allowed; a null text counts as a failure only
    // when the offset was not 0.
    if ((ReadU32(p) && !roomName) || (ReadU32(p + 4) && !roomCaption)) return false;
    SetName(roomName);
    caption = String_Duplicate(roomCaption);
    width = ReadI32(p + 8);
    height = ReadI32(p + 12);
    speed = ReadI32(p + 16);
    persistent = ReadU32(p + 20) != 0;
    colour = ReadU32(p + 24);
    show_colour = ReadU32(p + 28) != 0;
    int32_t codeIndex;
    if (!CreationCode(image, ReadI32(p + 32), &codeIndex)) return false;
    code = CodeTable_Get(codeIndex);
    if (g_GameFile.hasCode) code_text = String_Duplicate("");
    else if (code) code_text = String_Duplicate(code->GetSource());
    uint32_t flags = ReadU32(p + 36);
    views_enabled = (flags & 1) != 0;
    clear_view_background = (flags & 2) != 0;
    // This bit is inverted: set, it turns the clearing off. Flags of 3 give 1, 1 and 1 for the
    // three switches, flags of 4 give 0, 0 and 0.
    clear_display_buffer = (flags & 4) == 0;
    if (version >= 6) {
        physics_enabled = ReadU32(p + 56) != 0;
        // The file holds gravity as floats but the room keeps whole numbers, so a fraction never
        // reaches the physics world.
        gravity_x = Real_TruncateToInt32(ReadF32(p + 76));
        gravity_y = Real_TruncateToInt32(ReadF32(p + 80));
        pixels_to_metres = ReadF32(p + 84);
        // A world needs a scale above 0; a room with another one plays without physics.
        if (physics_enabled && Physics_CheckScale(pixels_to_metres)) {
            physics_world = new CPhysicsWorld(pixels_to_metres, speed);
            physics_world->SetGravity(float(gravity_x), float(gravity_y));
        }
    }

    uint32_t count;
    const uint8_t* list = CheckedList(image, ReadU32(p + 40), 40, &count, "a room's background list lies outside the file");
    if (!list) return false;
    // A room has 8 layer slots. Further entries are checked but ignored, and slots without an
    // entry keep the defaults set by Reset.
    for (uint32_t i = 0; i < count && i < 8; ++i) {
        const uint8_t* b = image.Base() + ReadU32(list + 4 * i);
        RoomBackground& layer = *backgrounds[i];
        layer.visible = ReadU32(b) != 0;
        layer.foreground = ReadU32(b + 4) != 0;
        layer.index = ReadI32(b + 8);
        layer.x = float(ReadI32(b + 12));
        layer.y = float(ReadI32(b + 16));
        layer.htiled = ReadU32(b + 20) != 0;
        layer.vtiled = ReadU32(b + 24) != 0;
        layer.hspeed = float(ReadI32(b + 28));
        layer.vspeed = float(ReadI32(b + 32));
        layer.blend = 0xFFFFFF;
        layer.alpha = 1;
        CBackground* resource = Background_Get(layer.index);
        // A stretched layer is scaled to cover the room: a background 320 wide in a room 640 wide
        // gets xscale 2. The room's size must therefore be read before the layers. A size of 0 is
        // skipped to avoid dividing by it, which leaves the scale at 1.
        if (ReadU32(b + 36) && resource) {
            if (resource->GetWidth() > 0) layer.xscale = float(width) / float(resource->GetWidth());
            if (resource->GetHeight() > 0) layer.yscale = float(height) / float(resource->GetHeight());
        }
    }
    list = CheckedList(image, ReadU32(p + 44), 56, &count, "a room's view list lies outside the file");
    if (!list) return false;
    for (uint32_t i = 0; i < count && i < 8; ++i) {
        const uint8_t* v = image.Base() + ReadU32(list + 4 * i);
        RoomView& view = *views[i];
        view.visible = ReadU32(v) != 0;
        view.xview = float(ReadI32(v + 4));
        view.yview = float(ReadI32(v + 8));
        view.wview = float(ReadI32(v + 12));
        view.hview = float(ReadI32(v + 16));
        view.xport = ReadI32(v + 20);
        view.yport = ReadI32(v + 24);
        view.wport = ReadI32(v + 28);
        view.hport = ReadI32(v + 32);
        view.angle = 0;
        view.hborder = ReadI32(v + 36);
        view.vborder = ReadI32(v + 40);
        view.hspeed = ReadI32(v + 44);
        view.vspeed = ReadI32(v + 48);
        view.object = ReadI32(v + 52);
    }

    uint32_t instances, tiles;
    const uint8_t* instanceList = CheckedList(image, ReadU32(p + 48), kInstanceRecordSize, &instances,
                                              "a room's instance list lies outside the file");
    if (!instanceList) return false;
    const uint8_t* tileList =
        CheckedList(image, ReadU32(p + 52), kTileRecordSize, &tiles, "a room's tile list lies outside the file");
    if (!tileList) return false;
    // Both lists have passed their checks by now, so a damaged list fails before a record is made.
    // Reset left record null, so nothing is overwritten here.
    record = NewRecord(int32_t(instances), int32_t(tiles));
    for (uint32_t i = 0; i < instances; ++i) {
        const uint8_t* r = image.Base() + ReadU32(instanceList + 4 * i);
        RoomInstanceRecord& stored = record->instances[i];
        // The code index starts at -1 and CreationCode fills it in from the word at byte 16, which
        // is a code number or a text offset and not yet a table index.
        stored = {ReadI32(r),     ReadI32(r + 4),  ReadI32(r + 8), ReadI32(r + 12), -1,
                  ReadF32(r + 20), ReadF32(r + 24), ReadU32(r + 28), ReadF32(r + 32)};
        if (!CreationCode(image, ReadI32(r + 16), &stored.code)) return false;
    }
    for (uint32_t i = 0; i < tiles; ++i) {
        const uint8_t* t = image.Base() + ReadU32(tileList + 4 * i);
        RoomTileRecord& stored = record->tiles[i];
        stored = {ReadI32(t),      ReadI32(t + 4),  ReadI32(t + 8),  ReadI32(t + 12), ReadI32(t + 16),
                  ReadI32(t + 20), ReadI32(t + 24), ReadI32(t + 28), ReadI32(t + 32), ReadF32(t + 36),
                  ReadF32(t + 40), ReadU32(t + 44)};
    }
    // A loaded room has stored records but no live tiles; Assign builds those in the room that is
    // to run.
    tile_count = 0;
    return true;
}

// A null source just empties this room. The source must not be this room, since Reset would wipe
// it before anything is copied. The name and created_at_run_time are not taken over.
void CRoom::Assign(const CRoom* source, bool fromRecords) {
    Reset();
    if (!source) return;
    // A room made at run time does not share the source's record. It gets an empty one of its own,
    // and its live contents are built from the source's records whatever the caller asked for.
    if (created_at_run_time) {
        record = NewRecord(0, 0);
        fromRecords = true;
    }
    caption = String_Duplicate(source->caption);
    width = source->width;
    height = source->height;
    speed = source->speed;
    persistent = source->persistent;
    colour = source->colour;
    show_colour = source->show_colour;
    code_text = String_Duplicate(source->code_text);
    code = source->code;
    physics_enabled = source->physics_enabled;
    gravity_x = source->gravity_x;
    gravity_y = source->gravity_y;
    pixels_to_metres = source->pixels_to_metres;
    if (source->physics_world) physics_world = new CPhysicsWorld(*source->physics_world);
    for (int i = 0; i < 8; ++i) *backgrounds[i] = *source->backgrounds[i];
    views_enabled = source->views_enabled;
    clear_view_background = source->clear_view_background;
    clear_display_buffer = source->clear_display_buffer;
    for (int i = 0; i < 8; ++i) {
        int32_t surface = views[i]->surface_id;
        *views[i] = *source->views[i];
        views[i]->surface_id = surface;
    }
    if (!created_at_run_time) record = ShareRecord(source->record);

    // Read from the source and not from this room, whose own record is empty when it was made at
    // run time.
    const RoomRecord* stored = source->record;
    if (fromRecords && stored) {
        tile_count = 0;
        if (stored->instanceCount)
            new_ids = static_cast<int32_t*>(MEM_ALLOC(sizeof(int32_t) * size_t(stored->instanceCount), true));
        // Records with a negative object are skipped, so new_id_count can end below the stored
        // count: 5 records with one of them negative give 4 ids in a block for 5.
        for (int32_t i = 0; i < stored->instanceCount; ++i) {
            const RoomInstanceRecord& r = stored->instances[i];
            if (r.object < 0) continue;
            auto* instance = new CInstance(float(r.x), float(r.y), r.id, r.object, true);
            instance->i_creationcode = CodeTable_Get(r.code);
            instance->SetImageXScale(r.xscale);
            instance->SetImageYScale(r.yscale);
            // The colour word holds the blend in its low 24 bits and the alpha in its top byte:
            // 0x80FFFFFF gives white at 128/255, about 0.5.
            instance->i_imageblend = int32_t(r.colour & 0xFFFFFF);
            instance->i_imagealpha = float(r.colour >> 24) / 255.0f;
            instance->SetImageAngle(r.rotation);
            Instance_CreatePhysicsBody(instance, this);
            InstanceList_InsertByDepth(active, instance);
            InstanceIdMap().Insert(uint32_t(instance->i_id), instance);
            new_ids[new_id_count++] = instance->i_id;
        }
        for (int32_t i = 0; i < stored->tileCount; ++i) {
            const RoomTileRecord& t = stored->tiles[i];
            RoomTile tile = {float(t.x),   float(t.y), t.background, t.left,    t.top,
                             t.width,      t.height,   float(t.depth), t.id,    t.xscale,
                             t.yscale,     t.colour & 0xFFFFFF, float(t.colour >> 24) / 255.0f, 1};
            // The block grows by 10 tiles at a time, so 25 tiles starting from an empty block end
            // with a capacity of 30.
            if (tile_count == tile_capacity) {
                tile_capacity += 10;
                MemoryManager::ReallocInPlace(tiles, sizeof(RoomTile) * size_t(tile_capacity), __FILE__, __LINE__);
            }
            tiles[tile_count++] = tile;
        }
    } else if (source->tile_count) {
        // Here the live tiles are taken as they are now, with changes made since the source was
        // built. The block is exactly full, so the next tile added needs a larger one.
        tile_capacity = source->tile_count;
        tiles = static_cast<RoomTile*>(MEM_ALLOC(sizeof(RoomTile) * size_t(tile_capacity), false));
        std::memcpy(tiles, source->tiles, sizeof(RoomTile) * size_t(source->tile_count));
        tile_count = source->tile_count;
    }
    for (CInstance* from = source->active.head; from; from = from->i_next) {
        auto* copy = new CInstance(0, 0, from->i_id, -1, false);
        copy->Assign(*from, true);
        InstanceList_InsertByDepth(active, copy);
        InstanceIdMap().Insert(uint32_t(copy->i_id), copy);
    }
    // Inactive instances are appended while walking from the head, which keeps the source's order;
    // the active list is kept by depth instead because drawing depends on it.
    for (CInstance* from = source->inactive.head; from; from = from->i_next) {
        auto* copy = new CInstance(0, 0, from->i_id, -1, false);
        copy->Assign(*from, false);
        InstanceList_Append(inactive, copy);
        InstanceIdMap().Insert(uint32_t(copy->i_id), copy);
    }
}

// Builds a whole new record one entry longer, so the cost of each call grows with the records
// already there. A room without a record starts from 0 entries. The new id is returned.
int32_t CRoom::AddInstanceRecord(int32_t x, int32_t y, int32_t object) {
    int32_t old = record ? record->instanceCount : 0;
    RoomRecord* grown = NewRecord(old + 1, record ? record->tileCount : 0);
    if (old) std::memcpy(grown->instances, record->instances, sizeof(RoomInstanceRecord) * size_t(old));
    if (grown->tileCount) std::memcpy(grown->tiles, record->tiles, sizeof(RoomTileRecord) * size_t(grown->tileCount));
    int32_t id = Instance_NextId();
    // No creation code, scale 1, opaque white and no rotation.
    grown->instances[old] = {x, y, object, id, -1, 1, 1, 0xFFFFFFFFu, 0};
    // Released only after its entries were copied, since this may be the last reference and free
    // them.
    ReleaseRecord(record);
    record = grown;
    return id;
}

void CRoom::ClearInstanceRecords() {}

// The counterpart of AddInstanceRecord for tiles. Assign later splits tileColour into blend and
// alpha, so its top byte must hold the alpha; a colour without one gives an invisible tile.
int32_t CRoom::AddTileRecord(int32_t background, int32_t left, int32_t top, int32_t w, int32_t h, int32_t x,
                             int32_t y, int32_t depth, float xscale, float yscale, uint32_t tileColour) {
    int32_t old = record ? record->tileCount : 0;
    RoomRecord* grown = NewRecord(record ? record->instanceCount : 0, old + 1);
    if (grown->instanceCount)
        std::memcpy(grown->instances, record->instances, sizeof(RoomInstanceRecord) * size_t(grown->instanceCount));
    if (old) std::memcpy(grown->tiles, record->tiles, sizeof(RoomTileRecord) * size_t(old));
    int32_t id = Tile_NextId();
    grown->tiles[old] = {x, y, background, left, top, w, h, depth, id, xscale, yscale, tileColour};
    ReleaseRecord(record);
    record = grown;
    return id;
}

// Moves every layer by one step, hidden ones too. With hspeed 2, 30 calls move a layer by 60; the
// position is not wrapped here.
void CRoom::ScrollBackgrounds() {
    for (RoomBackground* layer : backgrounds) {
        layer->x += layer->hspeed;
        layer->y += layer->vspeed;
    }
}
