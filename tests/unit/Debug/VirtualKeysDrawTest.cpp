// The shown virtual keys drawn over a started device.
#include "Files/Debug/DebugOverlay_VirtualKeys.h"
#include "Files/Graphics/Graphics_ViewMapping.h"
#include "Files/IO/IO_VirtualKeys.h"
#include "Files/Room/Room_Draw.h"
#include "unit/Graphics/GraphicsEngineFixture.h"

namespace {

TEST_F(GraphicsEngineTest, ShownVirtualKeysAreWhiteRectanglesInGuiCoordinates) {
    const bool keepAspect = g_GraphicsDevice.keepAspectRatio;
    const SGuiSettings gui = g_RoomDraw.gui;
    const int portWidth = GR_Get_Port_Width(), portHeight = GR_Get_Port_Height();
    GR_Set_Port_Size(kWidth, kHeight);  // the overlay's drawing area: an application surface as big as the window
    g_GraphicsDevice.keepAspectRatio = false;
    g_RoomDraw.gui.width = kWidth / 2;  // GUI pixels are two window pixels wide and high
    g_RoomDraw.gui.height = kHeight / 2;
    IO_CreateVirtualKeys();
    struct Row {
        int x, y, w, h;
        uint16_t flags;
    } rows[] = {
        {10, 15, 20, 25, kVirtualKeyActive | kVirtualKeyShown},
        {60, 0, 10, 10, kVirtualKeyShown},   // shown but not active: drawn too
        {0, 50, 10, 5, kVirtualKeyActive},    // active but not shown: not drawn
    };
    for (const Row& row : rows) {
        SVirtualKey* r = IO_FindFreeVirtualKey();
        r->x = row.x, r->y = row.y, r->width = row.w, r->height = row.h;
        r->right = row.x + row.w, r->bottom = row.y + row.h;
        r->flags = row.flags;
    }
    IO_DrawVirtualKeys();
    std::vector<uint32_t> screen = Screen();
    ASSERT_FALSE(screen.empty());
    for (const Row& row : rows) {
        const uint32_t expected = (row.flags & kVirtualKeyShown) ? 0xFFFFFFu : 0u;
        const int left = 2 * row.x, top = 2 * row.y, right = 2 * (row.x + row.w), bottom = 2 * (row.y + row.h);
        EXPECT_EQ(At(screen, left, top), expected) << row.x;
        EXPECT_EQ(At(screen, right - 1, bottom - 1), expected) << row.x;
        EXPECT_EQ(At(screen, right, bottom - 1), 0u) << row.x;
        EXPECT_EQ(At(screen, left, bottom), 0u) << row.x;
        if (left > 0) {
            EXPECT_EQ(At(screen, left - 1, top), 0u) << row.x;
        }
    }
    ExpectGolden("virtual_keys");
    IO_CreateVirtualKeys();
    g_GraphicsDevice.keepAspectRatio = keepAspect;
    g_RoomDraw.gui = gui;
    GR_Set_Port_Size(portWidth, portHeight);
}

}  // namespace
