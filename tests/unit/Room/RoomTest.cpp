/*
 * Builds small game files in memory with MakeWorld, loads them and checks what the room code makes
 * of them: settings, room order, placed instances, tiles and damaged ROOM chunks. Most tests go
 * from specs to Load, then to a CRoom, either taken from the loaded table or filled on the stack.
 * Instances are reachable in three ways at once, through a room's lists, through their object's
 * list and through the id map, so the tests compare these after a change. The pending queues and
 * the id counters are globals, which is why tests that depend on exact ids set a counter first.
 */
#include "unit/Object/WorldFixture.h"

#include <cstring>

#include "Files/Base/LittleEndian.h"

namespace {

RoomSpec Room(const char* name, std::vector<RoomInstanceSpec> instances = {}) {
    RoomSpec room;
    room.name = name;
    room.instances = std::move(instances);
    return room;
}

// Builds one placed-instance record. The object may be -1, which gives a record that names no
// object and makes no instance on entry.
RoomInstanceSpec At(int32_t x, int32_t y, int32_t object, int32_t id) {
    RoomInstanceSpec record;
    record.x = x;
    record.y = y;
    record.object = object;
    record.id = id;
    return record;
}

// Follows i_next from the head, so the result shows the list's order as well as its members. An
// instance in the inactive list does not appear.
std::vector<int32_t> ActiveIds(const CRoom& room) {
    std::vector<int32_t> ids;
    for (CInstance* i = room.active.head; i; i = i->i_next) ids.push_back(i->i_id);
    return ids;
}

class RoomTest : public WorldTest {
protected:
    // Objects: 0 deep (depth 10), 1 shallow (depth 0).
    std::vector<ObjectSpec> Objects() {
        ObjectSpec deep = Object("deep");
        deep.depth = 10;
        return {deep, Object("shallow")};
    }
};

TEST_F(RoomTest, RoomsLoadTheirSettingsLayersViewsAndRecords) {
    // The middle record has object -1. It still counts towards the record's three instances, since
    // loading keeps records as they stand.
    RoomSpec room = Room("first", {At(1, 2, 0, 100001), At(3, 4, -1, 100002), At(5, 6, 1, 100003)});
    room.caption = "Level";
    room.speed = 60;
    // With flags 5 the room reads back views_enabled 1 and clear_display_buffer 0, while the room
    // "second", whose flags are left at their default, reads back clear_display_buffer 1.
    room.flags = 4 | 1;
    room.physics = true;
    room.gravityX = 9.8f;
    room.gravityY = -9.8f;
    room.source = "global.level = 1";
    RoomBackgroundSpec layer;
    layer.visible = true;
    layer.index = 2;
    layer.x = 5;
    layer.hspeed = -1;
    room.backgrounds = {layer};
    RoomViewSpec view;
    view.visible = true;
    view.wview = 320;
    view.object = 1;
    room.views = {view};
    RoomTileSpec tile;
    tile.id = 10000001;
    tile.colour = 0x80FF0000u;
    room.tiles = {tile};
    RoomSpec empty;
    // An absent room still takes up index 1: the count stays 3 and "second" keeps index 2, but
    // Room_Exists(1) is false and its name reads "<undefined>".
    empty.present = false;
    HeaderSpec header;
    // The order differs from the index order on purpose. First, last, next and previous must
    // follow it, so room 2 comes first and room 0 follows it.
    header.roomOrder = {2, 0};
    ASSERT_TRUE(Load(MakeWorld(Objects(), {room, empty, Room("second")}, header)));
    EXPECT_EQ(Room_Count(), 3);
    EXPECT_FALSE(Room_Exists(1));
    EXPECT_STREQ(Room_GetName(1), "<undefined>");
    EXPECT_EQ(Room_Find("second"), 2);
    EXPECT_EQ(Room_First(), 2);
    EXPECT_EQ(Room_Last(), 0);
    EXPECT_EQ(Room_Next(2), 0);
    EXPECT_EQ(Room_Previous(2), -1);
    CRoom* r = Room_Data(0);
    EXPECT_STREQ(r->caption, "Level");
    EXPECT_EQ(r->speed, 60);
    EXPECT_EQ(r->views_enabled, 1);
    EXPECT_EQ(r->clear_display_buffer, 0);
    EXPECT_EQ(Room_Data(2)->clear_display_buffer, 1);
    // Gravity is cut to a whole number towards zero: 9.8 gives 9 and -9.8 gives -9, where rounding
    // down would give -10.
    EXPECT_EQ(r->gravity_x, 9);
    EXPECT_EQ(r->gravity_y, -9);
    EXPECT_STREQ(r->code_text, "global.level = 1");
    ASSERT_NE(r->code, nullptr);
    EXPECT_EQ(r->backgrounds[0]->index, 2);
    EXPECT_EQ(r->backgrounds[0]->x, 5.0f);
    EXPECT_EQ(r->backgrounds[0]->hspeed, -1.0f);
    // Background and view slots that the file does not fill exist all the same, with -1 for their
    // background or object.
    EXPECT_EQ(r->backgrounds[1]->index, -1);
    EXPECT_EQ(r->views[0]->wview, 320.0f);
    EXPECT_EQ(r->views[0]->object, 1);
    EXPECT_EQ(r->views[1]->object, -1);
    ASSERT_NE(r->record, nullptr);
    EXPECT_EQ(r->record->instanceCount, 3);
    EXPECT_EQ(r->record->tileCount, 1);
    EXPECT_EQ(Room_Data(2)->record->instanceCount, 0);
}

// The game starts in the first room of the order: an empty order, or one naming a room the
// file lacks, fails the preparation instead of running a loop without a room.
TEST_F(RoomTest, RoomOrderMustNameExistingRooms) {
    RoomSpec gone;
    gone.present = false;
    // Room 0 exists, room 1 is absent and there are no others. So {2} lies past the table, {1}
    // names the absent room, and {0, 5} fails although its first room is sound.
    const std::pair<std::vector<uint32_t>, bool> orders[] = {{{}, false}, {{2}, false}, {{1}, false}, {{0, 5}, false},
                                                            {{0}, true}};
    for (const auto& [order, sound] : orders) {
        HeaderSpec header;
        header.roomOrder = order;
        ASSERT_TRUE(Load(MakeWorld(Objects(), {Room("only"), gone}, header)));
        EXPECT_EQ(Room_Prepare(), sound) << order.size();
        // The framework calls TearDown once after the body, so each loaded world is dropped here
        // before the next Load. It therefore has to bear a second call when the test ends.
        TearDown();
    }
}

TEST_F(RoomTest, EnteringARoomMakesItsInstancesAndTiles) {
    RoomSpec room = Room("r", {At(1, 2, 0, 100001), At(3, 4, -1, 100002), At(5, 6, 1, 100003), At(7, 8, 1, 100004)});
    // The top byte is the alpha and the low 24 bits are the blend colour: 0x80 gives 128 / 255 and
    // the rest gives 0x123456.
    room.instances[0].colour = 0x80123456u;
    room.instances[0].rotation = 30;
    RoomTileSpec near, far;
    near.depth = -5;
    near.id = 20;
    far.depth = 100;
    far.id = 21;
    room.tiles = {near, far};
    ASSERT_TRUE(Load(MakeWorld(Objects(), {room})));
    CRoom running;
    running.Assign(Room_Data(0), true);
    // The active list runs from the lowest depth to the highest. The two instances of object 1
    // (depth 0) come first in record order, then 100001 with depth 10.
    EXPECT_EQ(ActiveIds(running), (std::vector<int32_t>{100003, 100004, 100001}));
    // The new ids keep the order of the records instead of the depth order: 100001, 100003,
    // 100004. Record 100002 names no object and is left out.
    ASSERT_EQ(running.new_id_count, 3);
    EXPECT_EQ(running.new_ids[0], 100001);
    EXPECT_EQ(running.new_ids[2], 100004);
    CInstance* first = Instance_FindById(100001);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->i_imageblend, 0x123456);
    EXPECT_FLOAT_EQ(first->i_imagealpha, 128.0f / 255.0f);
    EXPECT_EQ(first->i_imageangle, 30.0f);
    EXPECT_EQ(first->i_depth, 10.0f);
    EXPECT_EQ(Object_FindByIndex(1)->instances.Count(), 2);
    EXPECT_EQ(Instance_FindById(100002), nullptr);
    ASSERT_EQ(running.tile_count, 2);
    // Tiles stay in file order until SortTiles is called, so depth -5 still stands before depth
    // 100 here.
    EXPECT_EQ(running.tiles[0].id, 20);
    running.SortTiles();
    EXPECT_EQ(running.tiles[0].id, 21);  // deepest first

    // A copy of a running room takes over its instances, tiles and ids.
    CRoom copy;
    // Destroying the active instances also takes them out of the id map and out of their objects'
    // lists, as the next two checks show.
    running.DestroyActiveInstances();
    EXPECT_EQ(Instance_FindById(100003), nullptr);
    EXPECT_EQ(Object_FindByIndex(1)->instances.Count(), 0);
    running.AddInstance(0, 0, 1);
    copy.Assign(&running, false);
    EXPECT_EQ(copy.tile_count, 2);
    EXPECT_EQ(copy.active.count, 1);
    // The count was 1 after AddInstance and is 2 now: the source keeps its instance linked and the
    // copy has one of its own. The copy follows the source's one live instance, not the three that
    // were placed at the start.
    EXPECT_EQ(Object_FindByIndex(1)->instances.Count(), 2);
}

TEST_F(RoomTest, EqualDepthsKeepTheirOrderAndActivationMovesInstances) {
    ASSERT_TRUE(Load(MakeWorld(Objects(), {Room("r")})));
    HeaderSpec header;
    CRoom room;
    // The counter is raised before it is used, so 100000 makes the first new id 100001.
    Instance_SetIdCounter(100000);
    CInstance* a = room.AddInstance(0, 0, 1);
    CInstance* deep = room.AddInstance(0, 0, 0);
    CInstance* b = room.AddInstance(0, 0, 1);
    CInstance* c = room.AddInstance(0, 0, 1);
    // A new instance goes behind those of equal depth, so 100003 and 100004 follow 100001, and
    // 100002 with depth 10 moves to the end although it was made second.
    EXPECT_EQ(ActiveIds(room), (std::vector<int32_t>{100001, 100003, 100004, 100002}));
    EXPECT_EQ(Instance_LastId, 100004);
    EXPECT_EQ(room.active.tail, deep);  // the drawer meets the deepest first

    b->i_deactivated = 1;
    c->i_deactivated = 1;
    InstanceArray_AddUnique(ActivationQueue, b);
    room.UpdateActivation();
    c->i_deactivated = 0;  // deactivated and reactivated before the update: stays
    room.UpdateActivation();
    EXPECT_EQ(room.inactive.count, 1);
    // Object 1 has three instances, a, b and c. The inactive b has left the object's list, which
    // leaves 2, but it can still be found by its id.
    EXPECT_EQ(Object_FindByIndex(1)->instances.Count(), 2);
    EXPECT_EQ(Instance_FindById(b->i_id), b);

    // A removed instance leaves every pending queue, not only the relink queue.
    a->SetObjectIndex(0);
    EXPECT_EQ(RelinkQueue.count, 1);
    EXPECT_EQ(DepthSortQueue.count, 1);
    a->i_marked = 1;
    b->i_marked = 1;  // inactive: not swept
    room.RemoveMarked();
    EXPECT_EQ(RelinkQueue.count, 0);
    EXPECT_EQ(DepthSortQueue.count, 0);
    EXPECT_EQ(ActivationQueue.count, 1);
    // Of the four instances b is inactive and a has been swept, which leaves deep and c.
    EXPECT_EQ(room.active.count, 2);
    // Deactivated and destroyed in the same step: still in the active list, swept from there.
    deep->i_deactivated = 1;
    deep->i_marked = 1;
    room.RemoveMarked();
    EXPECT_EQ(ActiveIds(room), (std::vector<int32_t>{100004}));
    EXPECT_EQ(room.inactive.count, 1);
    EXPECT_EQ(room.inactive.head, b);
    room.Reset();
    EXPECT_EQ(ActivationQueue.count, 0);
    // Reset also drops the instance in the inactive list, marked or not, and with it the last id
    // in the map and the last queue entry.
    EXPECT_EQ(InstanceIdMap().Count(), 0);
}

// Two object changes before a relink must act as one move. The previous object stays the first one
// (1), the depth follows the newest one (2) at once, and ApplyObjectChange moves the instance
// between those two lists without leaving it in the list of object 0.
TEST_F(RoomTest, ObjectChangesRelinkFromTheFirstObjectToTheLast) {
    ObjectSpec third = Object("third");
    third.depth = -3;
    std::vector<ObjectSpec> objects = Objects();
    objects.push_back(third);
    ASSERT_TRUE(Load(MakeWorld(objects, {Room("r")})));
    CRoom room;
    Room_SetCurrent(&room);
    CInstance* i = room.AddInstance(0, 0, 1);
    CInstance* other = room.AddInstance(0, 0, 0);
    i->SetObjectIndex(0);
    i->SetObjectIndex(2);
    EXPECT_EQ(i->i_previousobject, Object_FindByIndex(1));
    EXPECT_EQ(i->i_depth, -3.0f);
    for (int32_t k = 0; k < RelinkQueue.count; ++k) RelinkQueue.items[k]->ApplyObjectChange();
    EXPECT_EQ(Object_FindByIndex(1)->instances.Count(), 0);
    EXPECT_EQ(Object_FindByIndex(2)->instances.Count(), 1);
    EXPECT_EQ(room.active.head, i);
    EXPECT_EQ(room.active.tail, other);
    // The room is a local, so the current-room pointer is cleared before it goes out of scope.
    Room_SetCurrent(nullptr);
    ActiveLists_Reset();
}

TEST_F(RoomTest, AddedDuplicatedAndAssignedRooms) {
    ASSERT_TRUE(Load(MakeWorld(Objects(), {Room("a", {At(1, 1, 1, 100001)}), Room("b")})));
    // The placed instance already uses 100001. Setting the counter to that value makes the next id
    // 100002, which AddInstanceRecord returns below.
    Instance_SetIdCounter(100001);
    EXPECT_EQ(Room_Add(), 2);
    EXPECT_EQ(Room_Add(), 3);
    EXPECT_STREQ(Room_GetName(3), "__newroom3");
    // Room 3 exists, yet room 2 has no next room: Room_Next follows the room order, not the index.
    EXPECT_EQ(Room_Next(2), -1);
    EXPECT_EQ(Room_Data(1)->AddInstanceRecord(5, 6, 0), 100002);
    EXPECT_EQ(Room_Data(1)->record->instanceCount, 1);
    EXPECT_EQ(Room_Duplicate(7), -1);
    int32_t copy = Room_Duplicate(0);
    EXPECT_EQ(copy, 4);
    ASSERT_NE(Instance_FindById(100001), nullptr);  // live instance of the copy
    EXPECT_EQ(Room_Data(4)->active.count, 1);
    EXPECT_FALSE(Room_Assign(0, 9));
    // The first room is the target and the second is the source. The target takes over the
    // source's record but keeps its own name "a".
    EXPECT_TRUE(Room_Assign(0, 1));
    EXPECT_STREQ(Room_GetName(0), "a");
    EXPECT_EQ(Room_Data(0)->record->instanceCount, 1);
    EXPECT_EQ(Room_Data(0)->active.count, 1);  // from b's record
}

TEST_F(RoomTest, DamagedRoomChunksFailTheLoadCleanly) {
    RoomSpec fine = Room("r", {At(0, 0, 0, 100001)});
    std::vector<uint8_t> good = MakeWorld(Objects(), {fine});
    // Shows that the undamaged file loads, so the failures below come from the damage alone.
    ASSERT_TRUE(Load(good));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"count", MakeGame({}, [](GameFileWriter& w) {
                         w.BeginChunk("ROOM");
                         // 0x40000000 entries of 4 bytes are exactly 2^32 bytes, which wraps to 0
                         // in 32 bits, so a size check done in 32 bits would let this count
                         // through.
                         w.U32(0x40000000u);
                         w.EndChunk();
                     })});
    cases.push_back({"entry", MakeGame({}, [](GameFileWriter& w) {
                         w.BeginChunk("ROOM");
                         w.U32(1);
                         w.U32(0xFFFFFF00u);
                         w.EndChunk();
                     })});
    // An instance list whose count runs past the file: the entry's list word patched.
    std::vector<uint8_t> bad = good;
    // Walks the chunks from behind the 8-byte outer header. Each chunk has a 4-byte name and a
    // 4-byte length, so the next one starts 8 plus the length further on.
    for (size_t at = 8; at + 8 <= bad.size(); at += 8 + ReadU32(bad.data() + at + 4)) {
        if (std::memcmp(bad.data() + at, "ROOM", 4) != 0) continue;
        // The chunk's data starts at +8 with the room count, so +12 holds the offset of the first
        // room entry. The word at +48 in that entry leads to the instance list, whose first word
        // is its count.
        uint32_t entry = ReadU32(bad.data() + at + 12);
        uint32_t list = ReadU32(bad.data() + entry + 48);
        WriteU32(bad.data() + list, 0x10000000u);
    }
    cases.push_back({"instances", bad});
    for (const Case& c : cases) {
        std::string console;
        EXPECT_FALSE(Load(c.bytes, &console)) << c.what;
        EXPECT_NE(console.find("damaged"), std::string::npos) << c.what;
    }
}

// Needs no loaded world, since tiles live in the room alone. Four tiles of 10 by 10 get the ids 51
// to 54 and the indexes 0 to 3, and later steps build on the order left by earlier ones.
TEST(TileTest, LookupAndDeletionFollowTheEdgeRules) {
    CRoom room;
    Tile_SetIdCounter(50);
    auto tile = [](float x, float y, float depth) {
        RoomTile t{};
        t.x = x;
        t.y = y;
        t.width = t.height = 10;
        t.xscale = t.yscale = 1;
        t.depth = depth;
        t.visible = 1;
        return t;
    };
    EXPECT_EQ(room.AddTile(tile(0, 0, 0)), 0);
    EXPECT_EQ(room.tiles[0].id, 51);
    EXPECT_EQ(room.tile_capacity, 10);
    room.AddTile(tile(100, 0, 100));
    room.AddTile(tile(104, 0, 100));
    room.AddTile(tile(0, 0, -1));
    EXPECT_EQ(room.FindTileAt(10, 5, false), -1);  // right edge excluded
    EXPECT_EQ(room.FindTileAt(9, 5, false), 0);
    // Tiles 0 and 3 both cover this point. The flag chooses between them: false finds the one with
    // depth 0, true the one with depth -1.
    EXPECT_EQ(room.FindTileAt(9, 5, true), 3);
    // The centres are at 105 and 109, so 108 is 3 away from tile 1 and 1 away from tile 2. At 107
    // both are 2 away.
    EXPECT_EQ(room.FindTileInLayer(100, 108, 5), 2);  // the nearer centre
    EXPECT_EQ(room.FindTileInLayer(100, 107, 5), 1);  // equal distances: the earlier tile
    EXPECT_EQ(room.FindTileInLayer(100, 101, 5), 1);
    EXPECT_EQ(room.FindTileInLayer(0, 101, 5), -1);
    // A failed lookup must leave the cached index alone, so a known value is planted first.
    room.tile_cache = 1;
    EXPECT_EQ(room.FindTile(999), -1);
    EXPECT_EQ(room.tile_cache, 1);
    EXPECT_EQ(room.FindTile(54), 3);
    // Moves tiles 52 and 53 together. Sorting then gives depths 0, -1, -10, -10, and the two equal
    // ones keep their order.
    room.SetTileLayerDepth(100, -10);
    room.SortTiles();
    EXPECT_EQ(room.tiles[0].id, 51);
    EXPECT_EQ(room.tiles[1].id, 54);
    EXPECT_EQ(room.tiles[2].id, 52);
    room.ShiftTileLayer(-10, 1, 2);
    EXPECT_EQ(room.tiles[2].x, 101.0f);
    room.DeleteTilesAt(10, 5, true);  // inclusive edges; depth 0 counts for both
    EXPECT_EQ(room.tile_count, 2);
    EXPECT_EQ(room.tiles[0].id, 52);
    // Index 5 is past the two remaining tiles and changes nothing; index 0 then removes one.
    room.DeleteTile(5);
    room.DeleteTile(0);
    EXPECT_EQ(room.tile_count, 1);
    room.DeleteTileLayer(-10);
    EXPECT_EQ(room.tile_count, 0);
    // Removing the last tile gives up the array, and the next AddTile starts again with room for
    // 10.
    EXPECT_EQ(room.tiles, nullptr);
    room.AddTile(tile(0, 0, 0));
    EXPECT_EQ(room.tile_capacity, 10);
}

}  // namespace
