/*
 * Fires events at instances and checks what the running script code sees. Test functions
 * registered as built-ins append a row of the event globals to g_seen on each call, so a test
 * loads objects, compiles them, performs an event and then reads the rows. Compiling has to come
 * between loading and firing. The event globals, error flags and pending room are shared by the
 * whole process, so TearDown puts the ones changed here back.
 */
#include <vector>

#include "Files/Code/Code_Class.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Variable/Variable_Global.h"
#include "unit/Object/WorldFixture.h"

namespace {

// Copied during the call, because PerformEvent puts the previous event values back before it
// returns to the test.
struct Seen {
    int32_t type, number, object, depth;
    int32_t self;
};
std::vector<Seen> g_seen;
int g_calls;

void Note(ScriptValue&, CInstance* self, CInstance*, int32_t, ScriptValue*) {
    g_seen.push_back({Event_Type, Event_Number, Event_Object, Event_Depth, self ? self->i_id : -1});
}

// Performs the step event of the instance's own object again from inside it.
void PerformAgain(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args) {
    Note(result, self, other, argc, args);
    // The cap of 40 lies above the nesting limit of 32, so it is the dispatcher that ends the
    // chain; the counter still bounds the recursion if that limit ever fails.
    if (++g_calls < 40) PerformEvent(self, self, self->i_objindex, 3, 0);
}

void Register(const char* name, BuiltinFunction function) {
    int32_t index;
    // SetUp runs before each test, so a name registered by an earlier test is left as it is. The
    // index only satisfies the lookup's signature.
    if (!Function_Find(name, &index)) Function_Register(name, function, 0);
}

class EventDispatchTest : public WorldTest {
protected:
    void SetUp() override {
        Register("test_note", Note);
        Register("test_perform_again", PerformAgain);
        Variable_InitGlobals();
        g_seen.clear();
        g_calls = 0;
        Code_ShowErrors = false;
    }
    void TearDown() override {
        // The nesting test ends with Code_ErrorsOff set, which would otherwise carry over into the
        // next test.
        Code_ErrorFlag = Code_ErrorsOff = Code_RunStopped = false;
        Code_ShowErrors = true;
        New_Room = -1;
        // A test's room is a local that is gone by now, so the current room must stop pointing at
        // it before the base class tears down.
        Room_SetCurrent(nullptr);
        WorldTest::TearDown();
    }
    // Loads the objects and compiles their events.
    void LoadAndPrepare(const std::vector<ObjectSpec>& objects) {
        // An ASSERT leaves only the function it stands in, so the helper has to return void; a
        // failed load skips Object_Prepare.
        ASSERT_TRUE(Load(MakeWorld(objects)));
        ASSERT_TRUE(Object_Prepare());
    }
};

TEST_F(EventDispatchTest, InheritedEventsRunWithTheHolderAsEventObject) {
    LoadAndPrepare({Object("P", -1, {Event(3, 0, "test_note()")}), Object("C", 0)});
    CInstance child(0, 0, 100001, 1, true);
    // Values unlike the performed 3, 0 and holder 0, so the checks at the end can tell restored
    // from overwritten.
    Event_Type = 7;
    Event_Number = 4;
    Event_Object = 9;
    PerformEvent(&child, &child, 1, 3, 0);
    PerformEvent(&child, &child, 1, 3, 1);  // no such event: nothing happens
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].type, 3);
    EXPECT_EQ(g_seen[0].number, 0);
    EXPECT_EQ(g_seen[0].object, 0);
    EXPECT_EQ(g_seen[0].depth, 1);
    EXPECT_EQ(Event_Type, 7);
    EXPECT_EQ(Event_Number, 4);
    EXPECT_EQ(Event_Object, 9);
    EXPECT_EQ(Event_Depth, 0);
}

TEST_F(EventDispatchTest, NestingDeeperThan32IsRefused) {
    LoadAndPrepare({Object("R", -1, {Event(3, 0, "test_perform_again()")})});
    CInstance self(0, 0, 100001, 0, true);
    ::testing::internal::CaptureStdout();
    PerformEvent(&self, &self, 0, 3, 0);
    std::string console = ::testing::internal::GetCapturedStdout();
    // Depth counts from 1. The 32nd call still asks for another event, and that 33rd level is the
    // one refused.
    EXPECT_EQ(g_seen.size(), 32u);
    EXPECT_EQ(g_seen.back().depth, 32);
    EXPECT_NE(console.find("PerformEvent recursion depth failure - check for infinite loops, check objects for parenting"),
              std::string::npos);
    EXPECT_TRUE(Code_ErrorsOff);  // fatal
    EXPECT_EQ(Event_Depth, 0);
}

TEST_F(EventDispatchTest, APendingRoomChangeStopsAllButPersistentCreateEvents) {
    ObjectSpec keeper = Object("keeper", -1, {Event(0, 0, "test_note()"), Event(7, 4, "test_note()")});
    keeper.persistent = true;
    LoadAndPrepare({Object("plain", -1, {Event(0, 0, "test_note()"), Event(7, 4, "test_note()")}), keeper});
    CRoom room;
    Room_SetCurrent(&room);
    Instance_SetIdCounter(100000);
    room.AddInstance(0, 0, 0);
    room.AddInstance(0, 0, 1)->i_marked = 0;
    room.AddInstance(0, 0, 0)->i_deactivated = 1;
    PerformEventAll(7, 4);
    // Three instances but two rows: the deactivated one is passed over, and adding instances ran
    // no create event by itself.
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].self, 100001);
    EXPECT_EQ(g_seen[1].self, 100002);
    g_seen.clear();
    New_Room = 3;
    PerformEventAll(7, 4);
    EXPECT_TRUE(g_seen.empty());
    CInstance* plain = Instance_FindById(100001);
    CInstance* kept = Instance_FindById(100002);
    PerformInstanceEvent(plain, plain, 0, 0);
    PerformInstanceEvent(kept, kept, 0, 0);
    PerformInstanceEvent(nullptr, kept, 0, 0);
    // Of the three create events only the persistent instance's runs: the plain one is stopped by
    // the pending room, the last call has no self.
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].self, 100002);
}

TEST_F(EventDispatchTest, CompileFailuresStopThePreparation) {
    ASSERT_TRUE(Load(MakeWorld({Object("ok", -1, {Event(3, 0, "test_note()")}), Object("bad", -1, {Event(2, 3, "x = = 1")})})));
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(Object_Prepare());
    std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("COMPILATION ERROR in code action"), std::string::npos) << console;
    // The message names the failing object by its index and name, here the second in the list.
    EXPECT_NE(console.find("\tObjects 1: bad\n"), std::string::npos) << console;
}

TEST_F(EventDispatchTest, CreationCodesOfRoomsCompileUnderTheirNames) {
    RoomSpec room;
    room.name = "lobby";
    room.source = "test_note()";
    RoomInstanceSpec record;
    record.id = 100001;
    record.source = "x = ";
    room.instances = {record};
    HeaderSpec header;
    header.roomOrder = {0};
    ASSERT_TRUE(Load(MakeWorld({Object("o")}, {room}, header)));
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(Room_Prepare());
    std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("COMPILATION ERROR in room script"), std::string::npos) << console;
    // The room's own code stays compiled although the code of an instance in it failed.
    EXPECT_TRUE(Room_Data(0)->code->compiled);
}

}  // namespace
