/*
 * Checks how variables are read and written by target number and how marked instances are kept out
 * of it. The fixture registers the built-in variables and owns the room, which the test makes
 * current so that targets resolve against its instances. The same instances then serve to check
 * the World_VMOps lookups.
 */
#include "Files/Object/Instance_World.h"
#include "Files/Variable/CVariableList.h"
#include "Files/Variable/Variable_Access.h"
#include "Files/Variable/Variable_BuiltIn.h"
#include "unit/Object/WorldFixture.h"

namespace {

class VariableAccessTest : public WorldTest {
protected:
    void SetUp() override {
        Variable_FreeBuiltIns();
        Variable_InitInstanceBuiltIns();
    }
    void TearDown() override {
        room.Reset();
        Room_SetCurrent(nullptr);
        Variable_FreeBuiltIns();
        WorldTest::TearDown();
    }
    static ScriptValue Real(double number) {
        ScriptValue value;
        ScriptValue_SetReal(value, number);
        return value;
    }
    CRoom room;
};

TEST_F(VariableAccessTest, TargetsReachTheLiveInstancesTheyName) {
    // 0 P, 1 C child of P, 2 Q.
    ASSERT_TRUE(Load(MakeWorld({Object("P"), Object("C", 0), Object("Q")})));
    Room_SetCurrent(&room);
    Instance_SetIdCounter(100000);
    CInstance* c = room.AddInstance(0, 0, 1);
    CInstance* q = room.AddInstance(0, 0, 2);
    CInstance* gone = room.AddInstance(0, 0, 1);
    // Only the mark is set, so the instance stays in the room and each lookup below has to skip
    // it.
    gone->i_marked = 1;
    const int32_t user = 100000 + 7, xId = Variable_FindBuiltIn("x");

    ScriptValue five = Real(5);
    // Object 0 has no instance of its own here; the value reaches c because its object is a child
    // of P.
    EXPECT_TRUE(Variable_SetByTarget(0, user, 0, five));  // through the parent's list
    ScriptValue result = Real(0);
    EXPECT_TRUE(Variable_GetById(c, user, 0, result));
    EXPECT_EQ(result.real, 5);
    EXPECT_FALSE(gone->i_variables->Contains(user));
    EXPECT_FALSE(q->i_variables->Contains(user));

    ScriptValue seven = Real(7);
    EXPECT_TRUE(Variable_SetByTarget(-3, xId, 0, seven));
    EXPECT_EQ(q->i_x, 7.0f);
    EXPECT_EQ(gone->i_x, 0.0f);
    // Writing to a marked instance still reports success, while reading from it fails, as there is
    // no value to give.
    EXPECT_TRUE(Variable_SetByTarget(gone->i_id, xId, 0, five));  // marked: nothing written
    EXPECT_EQ(gone->i_x, 0.0f);
    EXPECT_FALSE(Variable_GetByTarget(gone->i_id, xId, 0, result));
    EXPECT_FALSE(Variable_SetByTarget(-4, xId, 0, five));
    // Reads the 7 stored through -3, so the refused write of 5 to -4 left q alone.
    EXPECT_TRUE(Variable_GetByTarget(q->i_id, xId, 0, result));
    EXPECT_EQ(result.real, 7);

    ScriptValue three = Real(3);
    EXPECT_FALSE(Variable_SetById(c, Variable_FindBuiltIn("id"), 0, three));  // read-only
    EXPECT_EQ(World_VMOps.findLiveInstance(gone->i_id), nullptr);
    EXPECT_EQ(World_VMOps.findLiveInstance(c->i_id), c);
    int visited = 0;
    EXPECT_TRUE(World_VMOps.collectInstances(0, [](CInstance*, void* n) { ++*static_cast<int*>(n); }, &visited));
    // One visit: c counts through its parent, gone is skipped.
    EXPECT_EQ(visited, 1);
    EXPECT_FALSE(World_VMOps.collectInstances(9, [](CInstance*, void*) {}, nullptr));
    EXPECT_STREQ(World_VMOps.objectName(1), "C");
}

}  // namespace
