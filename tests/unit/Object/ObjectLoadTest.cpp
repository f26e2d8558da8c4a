/*
 * Builds whole game files in memory, loads them and checks the object table that results: fields,
 * parents, events, per-event lists and collision pairs, then what adding, deleting and reparenting
 * do to it. An object's index is its position in the list given to MakeWorld, and parents and
 * collision subtypes refer to objects by that index. The event lists and pairs are filled by
 * ObjectLists_Build, which has to follow the load. Further tests feed in damaged chunks, look up
 * event names and load code that is already compiled.
 */
#include "unit/Object/WorldFixture.h"

#include "Files/Base/LittleEndian.h"
#include "Files/Object/Event_Names.h"
#include "GameWriter/Assembler.h"

namespace {

TEST_F(WorldTest, ObjectsLoadWithTheirDefaultsPhysicsAndEvents) {
    ObjectSpec wall = Object("wall");
    // The word carries a mark in its top bit above the sprite index, so this one reads as sprite 5
    // with the mark set.
    wall.spriteWord = 0x80000005u;
    wall.solid = true;
    wall.visible = false;
    wall.depth = -7;
    wall.mask = 3;
    wall.usesPhysics = true;
    wall.points = {{1, 2}, {3, 4}};
    wall.events = {Event(3, 1), Event(7, 10), Event(4, 0)};
    ObjectSpec none = Object("none");
    // An absent object still takes up its index: the wall stays at 2 and the next free index is 3.
    none.present = false;
    ASSERT_TRUE(Load(MakeWorld({Object("ball"), none, wall})));
    EXPECT_EQ(Object_NextIndex, 3);
    EXPECT_FALSE(Object_Exists(1));
    EXPECT_STREQ(Object_GetName(1), "<undefined>");
    CObject* object = Object_FindByIndex(2);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->name, "wall");
    EXPECT_EQ(object->sprite_index, 5);
    EXPECT_EQ(Object_SpriteMark, 1);
    // Being solid but invisible leaves this as the sole flag.
    EXPECT_EQ(object->flags, kObjectSolid);
    EXPECT_EQ(object->depth, -7);
    EXPECT_EQ(object->mask_index, 3);
    EXPECT_EQ(object->uses_physics, 1);
    ASSERT_EQ(object->point_count, 2);
    // Points lie flat as x, y, x, y, so item 3 is the y of the second point.
    EXPECT_EQ(object->points[3], 4.0f);
    EXPECT_EQ(Object_FindByIndex(0)->sprite_index, -1);  // 0xFFFFFFFF is taken whole
    ASSERT_NE(object->GetEvent(3, 1), nullptr);
    EXPECT_STREQ(object->GetEvent(3, 1)->text, "x = 1");
    EXPECT_NE(object->GetEvent(7, 10), nullptr);
    EXPECT_EQ(object->GetEvent(3, 0), nullptr);
    EXPECT_EQ(Object_Find("wall"), 2);
    // Names are matched with their case.
    EXPECT_EQ(Object_Find("Wall"), -1);
}

TEST_F(WorldTest, OlderHeadersGiveDefaultPhysicsOrNone) {
    HeaderSpec v8;
    v8.version = 8;
    ObjectSpec object = Object("o", -1, {Event(0, 0)});
    // Both values differ from the defaults expected below, so the test can tell a default from a
    // value that was read.
    object.friction = 0.9f;
    object.awake = false;
    ASSERT_TRUE(Load(MakeWorld({object}, {}, v8)));
    CObject* loaded = Object_FindByIndex(0);
    EXPECT_FLOAT_EQ(loaded->friction, 0.2f);
    EXPECT_EQ(loaded->awake, 1);
    EXPECT_EQ(loaded->kinematic, 0);
    // Events must still load when the physics fields of the newer layout are absent.
    EXPECT_NE(loaded->GetEvent(0, 0), nullptr);
    HeaderSpec v5;
    v5.version = 5;
    ASSERT_TRUE(Load(MakeWorld({object}, {}, v5)));
    // Version 5 has no physics for objects, and the flag must read as off.
    EXPECT_EQ(Object_FindByIndex(0)->uses_physics, 0);
    EXPECT_NE(Object_FindByIndex(0)->GetEvent(0, 0), nullptr);
}

TEST_F(WorldTest, EventsAreFoundThroughTheParentChain) {
    // 0 parent P with Step and Alarm 0; 1 child C; 2 grandchild G with its own Step.
    ASSERT_TRUE(Load(MakeWorld({Object("P", -1, {Event(3, 0), Event(2, 0)}), Object("C", 0),
                                Object("G", 1, {Event(3, 0, "y = 2")})})));
    CObject* child = Object_FindByIndex(1);
    // HasEvent looks up the parent chain, while GetEvent looks at the object's own events alone.
    EXPECT_TRUE(child->HasEvent(3, 0));
    EXPECT_EQ(child->GetEvent(3, 0), nullptr);
    CObject* holder = nullptr;
    // Event_Find also reports which object holds the event, and that is the parent here, not the
    // object asked about.
    EXPECT_EQ(Event_Find(1, 3, 0, &holder), Object_FindByIndex(0)->GetEvent(3, 0));
    EXPECT_EQ(holder->index, 0);
    // G's own event hides the one it would inherit from P.
    EXPECT_STREQ(Event_Find(2, 3, 0, &holder)->text, "y = 2");
    EXPECT_EQ(holder->index, 2);
    // Two steps up the chain, from G over C to P.
    EXPECT_EQ(Event_Find(2, 2, 0, &holder), Object_FindByIndex(0)->GetEvent(2, 0));
    EXPECT_TRUE(Object_FindByIndex(2)->HasAncestor(0));
    // An object does not count as its own ancestor.
    EXPECT_FALSE(Object_FindByIndex(0)->HasAncestor(0));
    EXPECT_EQ(Event_Find(7, 3, 0, &holder), nullptr);
    EXPECT_TRUE(Object_AnyHasEvent(2, 0));
    EXPECT_FALSE(Object_AnyHasEvent(2, 1));
}

TEST_F(WorldTest, CollisionEventsFireForDescendantsOfTheOtherObject) {
    // 0 C collides with X (1); 2 Y is a child of X; 3 Z a child of Y; C also collides with Y.
    ASSERT_TRUE(Load(MakeWorld({Object("C", -1, {Event(4, 1, "a = 1"), Event(4, 2, "b = 1")}), Object("X"),
                                Object("Y", 1), Object("Z", 2), Object("D", 0)})));
    CObject* c = Object_FindByIndex(0);
    EXPECT_STREQ(c->FindEvent(4, 2)->text, "b = 1");
    // C has no event for Z itself, so the search climbs from Z to its parent Y and stops there,
    // before it reaches X.
    EXPECT_STREQ(c->FindEvent(4, 3)->text, "b = 1");  // the nearest ancestor of Z wins
    EXPECT_STREQ(c->FindEvent(4, 1)->text, "a = 1");
    // D's parent is C, and C has no collision event with itself.
    EXPECT_EQ(c->FindEvent(4, 4), nullptr);
    // Both sides climb: D takes its events from C, and Z is matched through Y.
    EXPECT_STREQ(Object_FindByIndex(4)->FindEvent(4, 3)->text, "b = 1");  // inherited by D as well
}

TEST_F(WorldTest, PerEventListsAndCollisionPairsFollowTheRules) {
    // 0 P: Alarm 0, Draw; 1 C child of P; 2 A collides with 5; 5 B collides with 2; 3 K key 200;
    // 4 N collides with 9 (no object); 6 S collides with 2 only from its side.
    std::vector<ObjectSpec> objects = {Object("P", -1, {Event(2, 0), Event(8, 0), Event(2, 12)}),
                                       Object("C", 0),
                                       Object("A", -1, {Event(4, 5)}),
                                       Object("K", -1, {Event(5, 200), Event(5, 65)}),
                                       Object("N", -1, {Event(4, 9)}),
                                       Object("B", -1, {Event(4, 2)}),
                                       Object("S", -1, {Event(4, 3)})};
    ObjectSpec gap;
    gap.present = false;
    // Fills indices 7 to 9, so the 9 that N names lies inside the table but holds no object.
    for (int i = 0; i < 3; ++i) objects.push_back(gap);
    ASSERT_TRUE(Load(MakeWorld(objects)));
    ObjectLists_Build();
    // C has no events of its own and is listed through its parent P.
    ASSERT_EQ(ObjectListCounts[2][0], 2);
    EXPECT_EQ(ObjectLists[2][0].items[0], 0);
    EXPECT_EQ(ObjectLists[2][0].items[1], 1);
    EXPECT_EQ(ObjectListCounts[2][12], 2);
    EXPECT_EQ(ObjectListCounts[8][0], 2);
    EXPECT_EQ(ObjectListCounts[5][65], 1);
    EXPECT_EQ(ObjectListCounts[5][200], 0);  // key codes above 128 have no list
    struct Pair {
        int32_t a, b;
        bool hasB;
    };
    std::vector<Pair> pairs;
    for (int32_t i = 0; i < CollisionPairs.count; ++i)
        pairs.push_back({CollisionPairs.items[i].a, CollisionPairs.items[i].b, CollisionPairs.items[i].objectB != nullptr});
    // Objects 2 and 5 name each other but share one pair. With 4 naming 9 and 6 naming 3, which
    // need no event on the other side, that makes three.
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].a, 2);
    EXPECT_EQ(pairs[0].b, 5);
    EXPECT_EQ(pairs[1].a, 4);
    EXPECT_EQ(pairs[1].b, 9);
    // The pair is kept with its index and a null object.
    EXPECT_FALSE(pairs[1].hasB);
    EXPECT_EQ(pairs[2].a, 6);
    EXPECT_EQ(pairs[2].b, 3);
}

TEST_F(WorldTest, AddedObjectsTakeFreshIndicesAndDeletionLeavesAHole) {
    std::vector<ObjectSpec> objects(10, Object("o"));
    ASSERT_TRUE(Load(MakeWorld(objects)));
    // Indices 0 to 9 are taken, and the name of a new object is made from its index.
    EXPECT_EQ(Object_Add(), 10);
    EXPECT_STREQ(Object_GetName(10), "__newobject10");
    EXPECT_TRUE(Object_Delete(3));
    EXPECT_FALSE(Object_Exists(3));
    // The hole at 3 is not filled again, so an old index cannot come to mean a new object.
    EXPECT_EQ(Object_Add(), 11);
    EXPECT_EQ(Object_Find("o"), 0);  // the first in table order
}

TEST_F(WorldTest, DeletingAnObjectLeavesNothingPointingAtIt) {
    // 0 P, 1 X child of P, 2 C child of X; an instance of each of X and C; 3 collides with X.
    ASSERT_TRUE(Load(MakeWorld({Object("P"), Object("X", 0), Object("C", 1), Object("Q", -1, {Event(4, 1), Event(4, 0)})})));
    ObjectLists_Build();
    // Created with new so that the test can delete them after their object is gone.
    auto* x = new CInstance(0, 0, 100001, 1, true);
    auto* c = new CInstance(0, 0, 100002, 2, true);
    CObject* p = Object_FindByIndex(0);
    // Counts instances of all descendants: x through the child X and c through the grandchild C.
    EXPECT_EQ(p->instances_recursive.Count(), 2);
    Object_Delete(1);
    EXPECT_EQ(x->i_object, nullptr);
    EXPECT_EQ(Object_FindByIndex(2)->parent, nullptr);
    // X was the link between P and C, so P loses c as well as x.
    EXPECT_EQ(p->instances_recursive.Count(), 0);
    for (int32_t i = 0; i < CollisionPairs.count; ++i) {
        EXPECT_NE(CollisionPairs.items[i].a, 1);
        // A pair may still name index 1 as its other side, but must no longer point at the object.
        if (CollisionPairs.items[i].b == 1) {
            EXPECT_EQ(CollisionPairs.items[i].objectB, nullptr);
        }
    }
    // The instance has no object any more, and its destructor has to cope with that.
    delete x;
    delete c;
    // C itself survived the deletion, so its instance still has to leave its list.
    EXPECT_EQ(Object_FindByIndex(2)->instances.Count(), 0);
}

TEST_F(WorldTest, ReparentingMovesInstancesAndRefusesLoops) {
    ASSERT_TRUE(Load(MakeWorld({Object("A"), Object("B"), Object("C", 1)})));
    auto* c = new CInstance(0, 0, 100001, 2, true);
    CObject* a = Object_FindByIndex(0);
    CObject* b = Object_FindByIndex(1);
    EXPECT_EQ(b->instances_recursive.Count(), 1);
    // The existing instance moves along: it leaves B's recursive list and joins A's.
    EXPECT_TRUE(Object_FindByIndex(2)->SetParent(0));
    EXPECT_EQ(b->instances_recursive.Count(), 0);
    EXPECT_EQ(a->instances_recursive.Count(), 1);
    // A under C would make the chain A, C, A, and a walk up the parents would never end.
    EXPECT_FALSE(a->SetParent(2));  // C is a descendant of A
    EXPECT_FALSE(a->SetParent(0));
    EXPECT_EQ(a->parent_index, -1);
    delete c;
    // The destructor follows the present parent chain, so it is A's list that is emptied.
    EXPECT_EQ(a->instances_recursive.Count(), 0);
}

TEST_F(WorldTest, DamagedObjectChunksFailTheLoadCleanly) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Key codes have an upper bound: 200 loads in the list test above, while 256 fails the load.
    ObjectSpec big = Object("o", -1, {Event(5, 256)});
    // Any object index may stand as a collision subtype, even one past the table, so this one is
    // expected to load at the end.
    ObjectSpec collide = Object("o", -1, {Event(4, 99999)});
    std::vector<Case> cases = {
        {"subtype", MakeWorld({big})},
        {"loop", MakeWorld({Object("a", 1), Object("b", 0)})},
        {"self parent", MakeWorld({Object("a", 0)})},
    };
    // A table count that runs past the chunk.
    cases.push_back({"count", MakeGame({}, [](GameFileWriter& w) {
                         w.BeginChunk("OBJT");
                         // Announces 1000 entries while a single word follows.
                         w.U32(1000);
                         w.U32(0);
                         w.EndChunk();
                     })});
    // An entry offset past the end of the file.
    cases.push_back({"offset", MakeGame({}, [](GameFileWriter& w) {
                         w.BeginChunk("OBJT");
                         w.U32(1);
                         w.U32(0x7FFFFFF0u);
                         w.EndChunk();
                     })});
    for (const Case& c : cases) {
        std::string console;
        EXPECT_FALSE(Load(c.bytes, &console)) << c.what;
        // The message shows that the damage was recognised, and that the load did not fail for
        // some unrelated reason.
        EXPECT_NE(console.find("damaged"), std::string::npos) << c.what << console;
    }
    EXPECT_TRUE(Load(MakeWorld({collide})));
}

TEST(EventNamesTest, ShortNamesAndDescriptions) {
    struct Case {
        int type, subtype;
        const char* shortName;
        const char* description;
    };
    // The rows sit on the edges of the name tables, such as 62 and 64 of type 7. A collision with
    // object 7 gives the "<undefined>" that Object_GetName gives for an empty slot, and its null
    // description leaves out the second check.
    for (Case c : {Case{3, 1, "BeginStep", " Step Event1"}, Case{3, 2, "EndStep", " Step Event2"},
                   Case{2, 11, "Alarm 11", "Alarm Event for alarm 11"},
                   Case{9, 65, "press A-key", "Key Press Event for A-key Key"},
                   Case{5, 32, "<Space>", "Keyboard Event for <Space> Key"},
                   Case{7, 62, "HTTP", "Async Event: HTTP"}, Case{7, 64, "<unknown>", "Async Event: <unknown>"},
                   Case{7, 12, "User Defined 2", "Other Event: User Defined 2"},
                   Case{6, 23, "Joystick 1 Button 3", "Mouse Event for Joystick 1 Button 3"},
                   Case{6, 33, "Joystick 2 Up", "Mouse Event for Joystick 2 Up"},
                   Case{10, 112, "release F1", "Key Release Event for F1 Key"}, Case{8, 64, "Draw", "Draw Event"},
                   Case{11, 0, "<Unknown Event>", "<Unknown Event>"}, Case{4, 7, "<undefined>", nullptr}}) {
        EXPECT_STREQ(Event_ShortName(c.type, c.subtype), c.shortName) << c.type << "," << c.subtype;
        if (c.description) {
            EXPECT_STREQ(Event_GetDescription(c.type, c.subtype), c.description);
        }
    }
    // The first element has to spell out std::pair so that the list has a type to deduce; the
    // others convert to it.
    for (auto [key, name] : {std::pair{112, "F1"}, {96, "Keypad-0"}, {48, "0-key"}, {200, "<unknown>"}, {107, "Keypad +"}})
        EXPECT_STREQ(Event_KeyName(key), name);
    EXPECT_STREQ(Event_MouseName(62), "<unknown>");
    EXPECT_STREQ(Event_OtherName(58), "Animation Update");
    EXPECT_STREQ(Event_OtherName(59), "<unknown>");
}

}  // namespace

namespace {

TEST_F(WorldTest, CompiledGamesTakeEventAndCreationCodeFromTheCodeChunk) {
    Assembly exit;
    std::string error;
    // A single exit instruction is code enough, as only its place in the chunk matters here.
    ASSERT_TRUE(Assemble("exit.i\n", &exit, &error)) << error;
    HeaderSpec v5;
    v5.version = 5;
    v5.roomOrder = {0};
    EventSpec step = Event(3, 0, nullptr);
    // Takes the place of source text and counts the entries passed to WriteCode below: 0 is the
    // room's code, 1 the step event's.
    step.codeIndex = 1;
    RoomSpec room;
    room.codeIndex = 0;
    RoomInstanceSpec record;
    record.id = 100001;
    // Shares entry 1 with the step event; an entry may be used more than once.
    record.codeIndex = 1;
    room.instances = {record};
    ASSERT_TRUE(Load(MakeGame(v5, [&](GameFileWriter& w) {
        // The writers are told the version separately, so this 5 has to agree with the header or
        // the layouts would not match.
        WriteObjects(w, {Object("o", -1, {step})}, 5);
        WriteRooms(w, {room}, false, 5);
        w.WriteCode({{"zxs_Room_room", exit}, {"zxs_Object_o_Step_0", exit}});
    })));
    CEvent* event = Object_FindByIndex(0)->GetEvent(3, 0);
    ASSERT_NE(event, nullptr);
    // The text is empty but not null; the code pointer is what shows that there is something to
    // run.
    EXPECT_STREQ(event->text, "");
    ASSERT_NE(event->code, nullptr);
    // Preparing succeeds although there is no source to compile.
    EXPECT_TRUE(Object_Prepare());
    EXPECT_TRUE(Room_Prepare());
    CRoom* loaded = Room_Data(0);
    ASSERT_NE(loaded->code, nullptr);
    EXPECT_STREQ(loaded->code_text, "");
    EXPECT_EQ(loaded->physics_enabled, 0);
    CRoom running;
    // Assigning a loaded room creates its recorded instances under their own ids, and each
    // record's creation code has to reach its instance.
    running.Assign(loaded, true);
    ASSERT_NE(Instance_FindById(100001), nullptr);
    EXPECT_NE(Instance_FindById(100001)->i_creationcode, nullptr);
}

}  // namespace
