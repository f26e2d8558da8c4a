// The room built-ins on stored rooms: views and background layers by index (0 to 7 only), the
// rounding of view rectangles, and the background check of added tiles.
#include "Files/Function/Function_Resource.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "unit/Function/FunctionFixture.h"

namespace {

// Registers the room functions and frees the stored rooms after each test, so that rooms added by
// one test are not met by the next.
class RoomBuiltins : public BuiltinTest {
protected:
    RoomBuiltins() : BuiltinTest({InitRoomFunctions}) {}
    void TearDown() override {
        Room_FreeAll();
        BuiltinTest::TearDown();
    }
};

TEST_F(RoomBuiltins, ViewsAndLayersChangeOnlyForIndicesZeroToSeven) {
    double r = RealOf("room_add", {});
    CRoom* room = Room_Data(int32_t(r));
    ASSERT_NE(room, nullptr);
    // A copy and not a reference, so the comparison below can show a change in view 7.
    const RoomView before = *room->views[7];
    // 8 and -1 lie just outside the range on either side. The byte comparison then shows that
    // neither was pulled in to the last view.
    RealOf("room_set_view", {r, 8, 1, 10, 20, 30, 40, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    RealOf("room_set_view", {r, -1, 1, 10, 20, 30, 40, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(std::memcmp(&before, room->views[7], sizeof before), 0);
    // The position is rounded to the nearest whole number: 10.4 becomes 10 and 20.6 becomes 21.
    RealOf("room_set_view", {r, 7, 1, 10.4, 20.6, 30, 40, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    const RoomView& view = *room->views[7];
    EXPECT_EQ(view.visible, 1);
    EXPECT_EQ(view.xview, 10);
    EXPECT_EQ(view.yview, 21);
    EXPECT_EQ(view.wport, 3);
    EXPECT_EQ(view.vspeed, 8);
    EXPECT_EQ(view.object, 9);
    RealOf("room_set_background", {r, 8, 1, 1, 3, 5, 6, 0, 0, 1, 2, 0.5});
    // A layer without a background holds index -1, so the call for layer 8 did not reach layer 7.
    EXPECT_EQ(room->backgrounds[7]->index, -1);
    RealOf("room_set_background", {r, 7, 1, 1, 3, 5, 6, 0, 0, 1, 2, 0.5});
    EXPECT_EQ(room->backgrounds[7]->index, 3);
    EXPECT_EQ(room->backgrounds[7]->x, 5);
    // 0.5 has an exact float form, so testing for equality is sound.
    EXPECT_EQ(room->backgrounds[7]->alpha, 0.5f);
}

TEST_F(RoomBuiltins, TilesNeedABackgroundAndMissingRoomsAnswerAsTheirRowsSay) {
    double r = RealOf("room_add", {});
    // No background 4 is loaded, so the tile is refused with a message and -1 comes back in place
    // of a tile id.
    std::string printed = Console([&] { EXPECT_EQ(RealOf("room_tile_add", {r, 4, 0, 0, 8, 8, 0, 0, 0}), -1); });
    EXPECT_NE(printed.find("Background does not exist."), std::string::npos) << printed;
    // Only one room was added, so r + 5 names none. Adding an instance answers -1, duplicating
    // prints a message, and asking for the name gives a fixed text.
    EXPECT_EQ(RealOf("room_instance_add", {r + 5, 0, 0, 0}), -1);
    printed = Console([&] { RealOf("room_duplicate", {r + 5}); });
    EXPECT_NE(printed.find("Trying to duplicate non-existing room."), std::string::npos) << printed;
    EXPECT_EQ(Text("room_get_name", {Num(r + 5)}), "<undefined>");
}

}  // namespace
