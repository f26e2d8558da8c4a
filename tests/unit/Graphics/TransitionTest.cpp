// Room transition settings: the step count's lower bound, kinds bound to functions by name, and
// the built-in kinds 1 to 21.
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Game.h"
#include "Files/Graphics/Graphics_Transition.h"
#include "unit/Function/FunctionFixture.h"

namespace {

// The geometry functions are registered only to have a real name, point_in_circle, that kinds can
// be bound to.
class Transition : public BuiltinTest {
protected:
    Transition() : BuiltinTest({GameFunctions_RegisterGeometry}) {}
};

TEST_F(Transition, StepsAreAtLeastOne) {
    // The step count outlives the test, so the old value is put back at the end.
    int saved = GR_Transition_Get_Steps();
    // Pairs of the value set and the value read back: 0 and -7 both become 1, while 45 stays.
    for (auto [set, read] : {std::pair{0, 1}, {-7, 1}, {1, 1}, {45, 45}}) {
        GR_Transition_Set_Steps(set);
        EXPECT_EQ(GR_Transition_Get_Steps(), read) << set;
    }
    GR_Transition_Set_Steps(saved);
}

TEST_F(Transition, KindsAreBoundToFunctionsByNameAndOnlyTheBuiltInKindsExist) {
    int32_t function = -1;
    ASSERT_TRUE(Function_Find("point_in_circle", &function));
    EXPECT_TRUE(GR_Transition_Define(30, "point_in_circle"));
    EXPECT_EQ(GR_Transition_Function(30), function);
    EXPECT_FALSE(GR_Transition_Define(31, "no_such_function"));
    EXPECT_EQ(GR_Transition_Function(31), -1);
    EXPECT_TRUE(GR_Transition_Define(1000000, "point_in_circle"));  // known, but beyond the table: not kept
    EXPECT_EQ(GR_Transition_Function(1000000), -1);
    // A kind that exists prints nothing.
    std::string printed = Console([] {
        EXPECT_TRUE(TransFunctionExists(1));
        EXPECT_TRUE(TransFunctionExists(21));
    });
    EXPECT_EQ(printed, "");
    // Each refused kind prints one line, hence three lines for three calls. Kind 30 is refused
    // although a function was bound to it above: the check covers the built-in range only.
    printed = Console([] {
        EXPECT_FALSE(TransFunctionExists(22));
        EXPECT_FALSE(TransFunctionExists(0));
        EXPECT_FALSE(TransFunctionExists(30));
    });
    EXPECT_EQ(printed, "TransFunctionExists()\nTransFunctionExists()\nTransFunctionExists()\n");
}

}  // namespace
