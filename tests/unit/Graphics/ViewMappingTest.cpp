// The application rectangle and the conversions between window and room positions through the
// view-to-port mappings, including empty windows and ports that must not divide by zero.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_ViewMapping.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/IO/IO_Input.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Draw.h"
#include "Files/Run/Run_Global.h"
#include "Host/Window/HostWindow.h"
#include "Win32/MainWindow.h"

namespace {

class ViewMappingTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_TRUE(CreateMainWindow(640, 480));
        m_device = g_GraphicsDevice;
        g_GraphicsDevice.backBufferWidth = 640;
        g_GraphicsDevice.backBufferHeight = 480;
        g_ApplicationSurface = {kNoApplicationSurface, 640, 480};
        g_RoomDraw = SRoomDrawState{};
        GR_View_Clear_All_Mappings();
    }
    void TearDown() override {
        Room_SetCurrent(nullptr);
        GR_View_Clear_All_Mappings();
        g_ApplicationSurface = SApplicationSurface{};
        g_GraphicsDevice = m_device;
        InputStep.deviceX[0] = InputStep.deviceY[0] = 0;
        DestroyMainWindow();
        HostWindow::StopVideo();
    }
    // A room 1000 × 800 with views 0 and 1 visible, both to the screen.
    void TwoViews(CRoom& room) {
        room.width = 1000, room.height = 800;
        room.views_enabled = 1;
        room.views[0]->visible = 1;
        room.views[1]->visible = 1;
        Room_SetCurrent(&room);
    }

private:
    SGraphicsDevice m_device;
};

TEST_F(ViewMappingTest, TheApplicationAreaIsLetterboxedOnlyWithKeepAspect) {
    int l, t, r, b;
    g_GraphicsDevice.backBufferWidth = 1920, g_GraphicsDevice.backBufferHeight = 1080;
    GR_Get_Application_Rect(&l, &t, &r, &b);
    EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{0, 0, 1920, 1080}));
    g_GraphicsDevice.keepAspectRatio = true;
    GR_Get_Application_Rect(&l, &t, &r, &b);
    EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{240, 0, 1680, 1080}));
    g_GraphicsDevice.backBufferWidth = 640, g_GraphicsDevice.backBufferHeight = 960;
    GR_Get_Application_Rect(&l, &t, &r, &b);
    EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{0, 240, 640, 720}));
    g_ApplicationSurface.height = 0;  // no size yet: the whole buffer
    GR_Get_Application_Rect(&l, &t, &r, &b);
    EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{0, 0, 640, 960}));
}

TEST_F(ViewMappingTest, WindowAndRoomPositionsMapThroughOneView) {
    struct Case {
        float angle;
        int wx, wy, x, y;
    };
    // View (100, 50, 320, 240) shown in port (0, 0, 640, 480).
    const Case cases[] = {
        {0.0f, 64, 48, 132, 74},
        {0.005f, 64, 48, 132, 74},   // below 0.01 degrees: no rotation
        {90.0f, 320, 240, 260, 170},  // the port's centre is the view's centre
        {0.0f, 0, 0, 100, 50},
    };
    for (const Case& c : cases) {
        GR_View_Set_Port_Mapping(0, 0, 0, 640, 480, 100, 50, 320, 240, c.angle, -1);
        int x = -1, y = -1;
        GR_Window_To_Room(0, c.wx, c.wy, &x, &y);
        EXPECT_EQ(x, c.x) << c.angle;
        EXPECT_EQ(y, c.y) << c.angle;
        int wx = -1, wy = -1;
        GR_Room_To_Window(0, float(c.x), float(c.y), &wx, &wy);
        EXPECT_EQ(wx, c.wx) << c.angle;
        EXPECT_EQ(wy, c.wy) << c.angle;
    }
    // Inactive and empty mappings leave the position alone.
    int x = 7, y = 8;
    GR_View_Set_Port_Mapping(2, 0, 0, 0, 0, 0, 0, 10, 10, 0, -1);
    GR_Window_To_Room(2, 50, 50, &x, &y);
    GR_Window_To_Room(3, 50, 50, &x, &y);
    GR_Window_To_Room(40, 50, 50, &x, &y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    int wx, wy;
    GR_Room_To_Window(3, 12.4f, 13.6f, &wx, &wy);
    EXPECT_EQ(wx, 12);
    EXPECT_EQ(wy, 14);
}

TEST_F(ViewMappingTest, TheMouseMapsThroughTheHighestViewThatShowsIt) {
    CRoom room;
    TwoViews(room);
    // View 0 shows (0, 0)-(640, 480) in the whole window; view 1 shows (500, 300)-(660, 420) in
    // the right half.
    GR_View_Set_Port_Mapping(0, 0, 0, 640, 480, 0, 0, 640, 480, 0, -1);
    GR_View_Set_Port_Mapping(1, 320, 0, 320, 480, 500, 300, 160, 120, 0, -1);
    int x, y;
    GR_Mouse_To_Room(480, 240, &x, &y);
    EXPECT_EQ(x, 580);
    EXPECT_EQ(y, 360);
    // Left of view 1's port its mapping falls outside view 1: view 0 answers.
    GR_Mouse_To_Room(100, 240, &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 240);
    // A view drawn into a surface is never used.
    GR_View_Set_Port_Mapping(1, 320, 0, 320, 480, 500, 300, 160, 120, 0, 3);
    GR_Mouse_To_Room(480, 240, &x, &y);
    EXPECT_EQ(x, 480);
    InputStep.deviceX[0] = 480, InputStep.deviceY[0] = 120;
    EXPECT_EQ(GR_Mouse_Get_X(0), 480);
    EXPECT_EQ(GR_Mouse_Get_Y(0), 120);
    EXPECT_EQ(GR_Mouse_Get_X(10), 0);
    EXPECT_EQ(GR_Mouse_Get_Y(-1), 0);
}

TEST_F(ViewMappingTest, WithoutViewsTheWindowScalesOntoTheRoom) {
    CRoom room;
    room.width = 320, room.height = 960;
    Room_SetCurrent(&room);
    int x, y;
    GR_Mouse_To_Room(320, 240, &x, &y);
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 480);
    Room_SetCurrent(nullptr);
    InputStep.deviceX[0] = 33, InputStep.deviceY[0] = 44;
    EXPECT_EQ(GR_Mouse_Get_X(0), 33);
    EXPECT_EQ(GR_Mouse_Get_Y(0), 44);
}

TEST_F(ViewMappingTest, AnEmptyWindowOrPortScaleNeverDividesByZero) {
    CRoom room;
    TwoViews(room);
    GR_View_Set_Port_Mapping(0, 0, 0, 640, 480, 0, 0, 640, 480, 0, -1);
    g_RoomDraw.portScaleX = 0;
    int x = -5, y = -6;
    GR_Window_To_Room(0, 10, 10, &x, &y);
    EXPECT_EQ(x, -5);
    g_RoomDraw.portScaleX = 1;
    DestroyMainWindow();  // the client area is now 0 × 0, as when minimised
    GR_Window_To_Room(0, 10, 10, &x, &y);
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, -6);
    room.views_enabled = 0;
    GR_Mouse_To_Room(10, 20, &x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
}

}  // namespace
