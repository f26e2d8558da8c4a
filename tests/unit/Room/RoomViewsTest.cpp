// Views following their instances, the port mappings they leave, and the port scale onto the
// application surface.
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_ViewMapping.h"
#include "Files/Room/Room_Draw.h"
#include "unit/Object/WorldFixture.h"

namespace {

class RoomViewsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ASSERT_TRUE(Load(MakeWorld({Object("target")}, {RoomSpec{}})));
        room.width = 1200, room.height = 600;
        room.views_enabled = 1;
        Room_SetCurrent(&room);
        g_ApplicationSurface = {kNoApplicationSurface, 640, 480};
        g_RoomDraw = SRoomDrawState{};
    }
    void TearDown() override {
        Room_SetCurrent(nullptr);
        room.Reset();
        GR_View_Clear_All_Mappings();
        g_ApplicationSurface = SApplicationSurface{};
        g_RoomDraw = SRoomDrawState{};
        ActiveLists_Reset();
        WorldTest::TearDown();
    }
    RoomView& View(int k, float xview, float wview, int hborder, int hspeed, int32_t object) {
        RoomView& v = *room.views[k];
        v.visible = 1;
        v.xview = xview, v.yview = 0, v.wview = wview, v.hview = 200;
        v.hborder = hborder, v.vborder = 0, v.hspeed = hspeed, v.vspeed = -1;
        v.object = object;
        return v;
    }
    CRoom room;
};

TEST_F(RoomViewsTest, AViewFollowsItsInstanceWithinBordersSpeedAndTheRoom) {
    CInstance* target = room.AddInstance(1000, 100, 0);
    struct Case {
        float xview, wview;
        int hborder, hspeed;
        float x, expected;
    };
    const Case cases[] = {
        {700, 300, 32, -1, 1000, 732},   // 1000 + 32 - 300
        {700, 300, 32, 5, 1000, 705},    // at most 5 a step
        {0, 300, 200, -1, 1000, 850},    // borders wider than half the view centre it
        {700, 300, 32, -1, 1190, 900},   // never past the room's right edge
        {700, 300, 32, -1, 10, 0},       // nor its left edge
        {0, 1500, 32, -1, 600, -300},    // a view wider than the room ends at a negative position
        {500, 300, 32, -1, 600, 500},    // inside the borders: stays
    };
    for (const Case& c : cases) {
        View(0, c.xview, c.wview, c.hborder, c.hspeed, 0);
        target->SetPosition(c.x, 100);
        Room_UpdateViews();
        EXPECT_EQ(room.views[0]->xview, c.expected) << c.x << " " << c.hborder << " " << c.hspeed;
    }
    // By instance id; a destroyed or missing instance leaves the view where it is.
    View(0, 100, 300, 32, -1, target->i_id);
    target->SetPosition(1000, 100);
    Room_UpdateViews();
    EXPECT_EQ(room.views[0]->xview, 732);
    target->i_marked = 1;
    target->SetPosition(20, 100);
    Room_UpdateViews();
    EXPECT_EQ(room.views[0]->xview, 732);
    View(0, 100, 300, 32, -1, 123456);
    Room_UpdateViews();
    EXPECT_EQ(room.views[0]->xview, 100);
}

TEST_F(RoomViewsTest, VisibleViewsLeaveMappingsAndThePortScale) {
    RoomView& a = View(0, 0, 320, 32, -1, -1);
    a.xport = 0, a.yport = 0, a.wport = 160, a.hport = 120;
    RoomView& b = View(3, 40, 320, 32, -1, -1);
    b.xport = 160, b.yport = 0, b.wport = 160, b.hport = 240;
    Room_UpdateViews();
    EXPECT_TRUE(GR_View_Get_Port_Mapping(0)->active);
    EXPECT_FALSE(GR_View_Get_Port_Mapping(1)->active);
    const SViewPortMapping* m = GR_View_Get_Port_Mapping(3);
    ASSERT_TRUE(m->active);
    EXPECT_EQ(m->portX, 160);
    EXPECT_EQ(m->viewX, 40);
    EXPECT_EQ(m->surface, -1);
    EXPECT_FLOAT_EQ(g_RoomDraw.portScaleX, 640.0f / 320.0f);
    EXPECT_FLOAT_EQ(g_RoomDraw.portScaleY, 480.0f / 240.0f);
    room.views_enabled = 0;
    Room_UpdateViews();
    EXPECT_FALSE(GR_View_Get_Port_Mapping(0)->active);
    EXPECT_FALSE(GR_View_Get_Port_Mapping(3)->active);
}

}  // namespace
