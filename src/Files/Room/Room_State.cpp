// A running room's record in a saved game.
#include <cstdint>
#include <initializer_list>

#include "Files/Buffer/Buffer.h"
#include "Files/Buffer/Buffer_ValueStream.h"
#include "Files/Code/Code_Error.h"
#include "Files/Object/Object_Class.h"
#include "Files/Room/Room_Class.h"
#include "Platform/MemoryManager.h"

namespace {

// The 14 values WriteTile writes, four bytes each. Adding a field there means changing this and
// ReadTile too, or ReadCount checks against the wrong size.
constexpr int32_t kTileRecordBytes = 14 * 4;
// The smallest size an instance can take, used only to reject impossible counts; a record with
// variables is longer.
constexpr int32_t kInstanceRecordBytes = 63 * 4 + 4;  // the values and an empty variable list

// Twelve or more values without tags or names: ReadBackground must take them in exactly this
// order, and a change to either breaks the other and existing saves.
void WriteBackground(CBufferValueStream& s, const RoomBackground& b) {
    for (int32_t value : {int32_t(b.visible), int32_t(b.foreground), b.index}) s.Write(BUFFER_S32, value);
    s.Write(BUFFER_F32, b.x);
    s.Write(BUFFER_F32, b.y);
    s.Write(BUFFER_S32, b.htiled);
    s.Write(BUFFER_S32, b.vtiled);
    for (float value : {b.hspeed, b.vspeed, b.xscale, b.yscale}) s.Write(BUFFER_F32, value);
    s.Write(BUFFER_S32, int32_t(b.blend));
    s.Write(BUFFER_F32, b.alpha);
}

void ReadBackground(CBufferValueStream& s, RoomBackground& b) {
    b.visible = s.ReadBool();
    b.foreground = s.ReadBool();
    b.index = s.ReadInt();
    b.x = s.ReadFloat();
    b.y = s.ReadFloat();
    b.htiled = s.ReadBool();
    b.vtiled = s.ReadBool();
    for (float* field : {&b.hspeed, &b.vspeed, &b.xscale, &b.yscale}) *field = s.ReadFloat();
    b.blend = uint32_t(s.ReadInt());
    b.alpha = s.ReadFloat();
}

// Position and size go as whole numbers, cut toward zero.
void WriteView(CBufferValueStream& s, const RoomView& v) {
    // The fractions are lost for good: an xview of 10.75 is saved as 10 and comes back as 10.0.
    // The angle keeps its fraction.
    s.Write(BUFFER_S32, v.visible);
    for (float value : {v.xview, v.yview, v.wview, v.hview}) s.Write(BUFFER_S32, value);
    for (int32_t value : {v.xport, v.yport, v.wport, v.hport}) s.Write(BUFFER_S32, value);
    s.Write(BUFFER_F32, v.angle);
    for (int32_t value : {v.hborder, v.vborder, v.hspeed, v.vspeed, v.object, v.surface_id}) s.Write(BUFFER_S32, value);
}

// False for a port whose far edge lies beyond the 32-bit range.
bool ReadView(CBufferValueStream& s, RoomView& v) {
    v.visible = s.ReadBool();
    for (float* field : {&v.xview, &v.yview, &v.wview, &v.hview}) *field = float(s.ReadInt());
    for (int32_t* field : {&v.xport, &v.yport, &v.wport, &v.hport}) *field = s.ReadInt();
    v.angle = s.ReadFloat();
    for (int32_t* field : {&v.hborder, &v.vborder, &v.hspeed, &v.vspeed, &v.object, &v.surface_id})
        *field = s.ReadInt();
    // The sum is formed in 64 bits and compared with its 32-bit cut. A port at 2147483000 with
    // width 1000 passes the 32-bit limit and is refused; at 100 with width 1000 it fits.
    auto fits = [](int32_t a, int32_t b) { return int64_t(a) + b == int32_t(int64_t(a) + b); };
    return fits(v.xport, v.wport) && fits(v.yport, v.hport);
}

// The field order is shared with ReadTile. The id is saved as well, so that ids held by game code
// still name the same tiles after loading.
void WriteTile(CBufferValueStream& s, const RoomTile& t) {
    s.Write(BUFFER_F32, t.x);
    s.Write(BUFFER_F32, t.y);
    for (int32_t value : {t.background, t.left, t.top, t.width, t.height}) s.Write(BUFFER_S32, value);
    s.Write(BUFFER_F32, t.depth);
    s.Write(BUFFER_S32, t.id);
    s.Write(BUFFER_F32, t.xscale);
    s.Write(BUFFER_F32, t.yscale);
    s.Write(BUFFER_S32, int32_t(t.blend));
    s.Write(BUFFER_F32, t.alpha);
    s.Write(BUFFER_S32, t.visible);
}

void ReadTile(CBufferValueStream& s, RoomTile& t) {
    t.x = s.ReadFloat();
    t.y = s.ReadFloat();
    for (int32_t* field : {&t.background, &t.left, &t.top, &t.width, &t.height}) *field = s.ReadInt();
    t.depth = s.ReadFloat();
    t.id = s.ReadInt();
    t.xscale = s.ReadFloat();
    t.yscale = s.ReadFloat();
    t.blend = uint32_t(s.ReadInt());
    t.alpha = s.ReadFloat();
    t.visible = s.ReadBool();
}

// The count goes first because ReadInstances has no end marker to look for; it must equal the
// number of linked instances.
void WriteInstances(CBufferValueStream& s, const SInstanceList& list) {
    s.Write(BUFFER_S32, list.count);
    for (CInstance* instance = list.head; instance; instance = instance->i_next) instance->WriteState(s);
}

// A count, checked against the bytes left for records of at least that size.
int32_t ReadCount(CBufferValueStream& s, int32_t recordBytes) {
    int32_t count = s.ReadInt();
    // Multiplied in 64 bits so a huge count cannot wrap round. With 100 bytes left and 56 per
    // tile, a count of 1 passes and 2 needs 112, giving -1. This check comes before memory is
    // taken for the records.
    return s.Failed() || count < 0 || int64_t(count) * recordBytes > int64_t(s.Remaining()) ? -1 : count;
}

// Fills the room's list only; the object lists and the id map are left to JoinWorld. A refused
// count of -1 skips the loop and returns false.
bool ReadInstances(CBufferValueStream& s, SInstanceList& list, bool active) {
    int32_t count = ReadCount(s, kInstanceRecordBytes);
    for (int32_t i = 0; i < count; ++i) {
        // Placeholder position, id and object, to be replaced by the saved state.
        auto* instance = new CInstance(0, 0, 0, 0, false);
        if (!instance->ReadState(s)) {
            delete instance;
            // The instances read so far stay in the list and belong to the room; only the failed
            // one is deleted here.
            return false;
        }
        // Active instances are kept in depth order, while inactive ones keep the order they were
        // saved in.
        if (active)
            InstanceList_InsertByDepth(list, instance);
        else
            InstanceList_Append(list, instance);
    }
    return count >= 0;
}

void JoinList(const SInstanceList& list) {
    for (CInstance* instance = list.head; instance; instance = instance->i_next) {
        // Deactivated instances stay out of their object's list, matching what UpdateActivation
        // does when it sets one aside.
        if (!instance->i_deactivated && instance->i_object) instance->i_object->AddInstance(instance);
        // An id already in use keeps its present holder; the loaded instance is then in the room
        // but not found by id.
        if (!Instance_FindById(instance->i_id)) InstanceIdMap().Insert(uint32_t(instance->i_id), instance);
    }
}

}  // namespace

// The layout is fixed by the order of these writes, and ReadState mirrors it: settings,
// backgrounds, views, tiles, then active and inactive instances.
void CRoom::WriteState(CBufferValueStream& s) {
    if (physics_enabled) Code_LogError("ERROR: game_save unavailable for rooms using physics", false);
    s.WriteString(caption);
    for (int32_t value : {width, height, speed, int32_t(persistent)}) s.Write(BUFFER_S32, value);
    s.Write(BUFFER_U32, colour);
    s.Write(BUFFER_S32, show_colour);
    s.WriteString(code_text);
    for (const RoomBackground* background : backgrounds) WriteBackground(s, *background);
    s.Write(BUFFER_S32, views_enabled);
    for (const RoomView* view : views) WriteView(s, *view);
    s.Write(BUFFER_S32, tile_count);
    for (int32_t i = 0; i < tile_count; ++i) WriteTile(s, tiles[i]);
    WriteInstances(s, active);
    WriteInstances(s, inactive);
}

// Expects a room without tiles or instances, as the loaded ones are added to what is there. On
// false the room is only partly filled. After success JoinWorld is still needed before the
// instances can be found through their objects or ids.
bool CRoom::ReadState(CBufferValueStream& s) {
    bool ok = true;  // the texts' own flag; a failed read also fails the stream
    caption = s.ReadString(ok);
    width = s.ReadInt();
    height = s.ReadInt();
    speed = s.ReadInt();
    persistent = s.ReadBool();
    colour = uint32_t(s.Read(BUFFER_U32));
    show_colour = s.ReadBool();
    code_text = s.ReadString(ok);
    for (RoomBackground* background : backgrounds) ReadBackground(s, *background);
    views_enabled = s.ReadBool();
    bool portsFit = true;
    // ReadView stands on the left of && so that it runs for every view even after a bad port;
    // skipping one would leave the stream at the wrong place.
    for (RoomView* view : views) portsFit = ReadView(s, *view) && portsFit;
    int32_t count = ReadCount(s, kTileRecordBytes);
    if (!portsFit || count < 0 || s.Failed()) return false;
    // Each tile is added as a new one and then given back its saved id; the counter stays.
    if (count > 0) {
        tiles = static_cast<RoomTile*>(MEM_ALLOC(sizeof(RoomTile) * size_t(count), true));
        // Room for exactly count tiles, so AddTile does not have to grow the array during the
        // loop.
        tile_capacity = count;
    }
    // AddTile draws a new id for each tile, which would use up count ids. The counter is
    // remembered here and put back after the loop.
    int32_t lastId = Tile_LastId;
    for (int32_t i = 0; i < count; ++i) {
        RoomTile tile;
        ReadTile(s, tile);
        int32_t index = AddTile(tile);
        tiles[index].id = tile.id;
    }
    Tile_SetIdCounter(lastId);
    // The inactive list is read only if the active one succeeded, since it starts where that one
    // ends.
    return !s.Failed() && ReadInstances(s, active, true) && ReadInstances(s, inactive, false);
}

// Separate from ReadState so that a room can be read completely before its instances become
// visible to the rest of the game.
void CRoom::JoinWorld() {
    JoinList(active);
    JoinList(inactive);
}
