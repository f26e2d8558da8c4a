// Surfaces: ids, the application surface's kept size, the target stack with its limits, freeing
// a target, a reset, and a surface drawn into and drawn back onto the screen.
#include <cstring>

#include "Files/Code/Code_Error.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Platform/TBitmap.h"
#include "unit/Graphics/GraphicsEngineFixture.h"

namespace {

// Tests run on the engine's real device, and most compare the device state before and after target
// changes. The fixture therefore has to leave neither targets nor surfaces behind for the next
// test.
class SurfaceTest : public GraphicsEngineTest {
protected:
    void SetUp() override {
        GraphicsEngineTest::SetUp();
        // Some tests provoke errors on purpose, such as the full target stack. With the flag off
        // they can go on and read Code_LastError afterwards; TearDown puts the old value back.
        m_showErrors = Code_ShowErrors;
        Code_ShowErrors = false;
    }
    void TearDown() override {
        // Pops until the call reports an empty stack, so a test that stopped half way leaves no
        // target set. This comes before the surfaces are freed, while the stacked targets still
        // exist.
        while (GR_Surface_Reset_Target()) {
        }
        GR_Surface_Free_All();
        g_ApplicationSurface = SApplicationSurface{};
        g_3D.viewCullingOff = false;
        Code_ShowErrors = m_showErrors;
        GraphicsEngineTest::TearDown();
    }

    // What a target change replaces and a reset has to bring back. viewport[2] is the width, which
    // the nesting test uses to tell the levels apart.
    struct SState {
        int viewport[4];
        SViewArea view;
        bool cullingOff;
    };
    static SState State() {
        SState s{};
        GR_D3D_Get_Viewport(&s.viewport[0], &s.viewport[1], &s.viewport[2], &s.viewport[3]);
        s.view = GR_D3D_Get_View();
        s.cullingOff = g_3D.viewCullingOff;
        return s;
    }
    // Compares field by field, so a failure names the part that differs. The floats are compared
    // exactly: a reset must give back the same view, not a nearly equal one.
    static void ExpectSame(const SState& a, const SState& b) {
        for (int i = 0; i < 4; ++i) EXPECT_EQ(a.viewport[i], b.viewport[i]) << i;
        EXPECT_EQ(a.view.x, b.view.x);
        EXPECT_EQ(a.view.y, b.view.y);
        EXPECT_EQ(a.view.w, b.view.w);
        EXPECT_EQ(a.view.h, b.view.h);
        EXPECT_EQ(a.view.angle, b.view.angle);
        EXPECT_EQ(a.cullingOff, b.cullingOff);
    }

private:
    bool m_showErrors = true;
};

TEST_F(SurfaceTest, IdsAreNeverReusedAndUnknownIdsAreHarmless) {
    // With -1 as the last argument a new id is handed out, counting up from 0. Another value names
    // an existing surface, so 77 below gives -1.
    EXPECT_EQ(GR_Surface_Create(8, 8, -1), 0);
    EXPECT_EQ(GR_Surface_Create(8, 8, -1), 1);
    EXPECT_EQ(GR_Surface_Create(16, 4, -1), 2);
    GR_Surface_Free(1, false);
    EXPECT_FALSE(GR_Surface_Exists(1));
    // Id 1 is free by now, yet the next id is 3: a script that still holds 1 cannot end up drawing
    // on somebody else's surface.
    EXPECT_EQ(GR_Surface_Create(8, 8, -1), 3);
    EXPECT_EQ(GR_Surface_Get_Width(2), 16);
    EXPECT_EQ(GR_Surface_Get_Height(2), 4);
    EXPECT_TRUE(GR_Surface_Resize(2, 5, 6));
    EXPECT_EQ(GR_Surface_Get_Width(2), 5);
    EXPECT_EQ(GR_Surface_Create(8, 8, 77), -1);
    EXPECT_EQ(GR_Surface_Get_Width(77), -1);
    EXPECT_EQ(GR_Surface_Get_Texture(77), -1);
    EXPECT_FALSE(GR_Surface_Resize(77, 4, 4));
    EXPECT_FALSE(GR_Surface_Set_Target(77));
    EXPECT_FALSE(GR_Surface_Draw(77, 0, 0));
    EXPECT_EQ(GR_Surface_Grab_Bitmap(77, 0, 0, 4, 4), nullptr);
    // Surface 0 exists here, so it is the 4 that gets refused.
    EXPECT_FALSE(GR_Surface_Set_Target_Ext(4, 0));
    // The refused calls above pushed nothing, so there is nothing to pop.
    EXPECT_FALSE(GR_Surface_Reset_Target());
}

TEST_F(SurfaceTest, TheApplicationSurfaceKeepsItsSizeAndSurvivesAnUnforcedFree) {
    // No surface with id 5 was created: the size comes from the record itself, which answers for
    // its id even without a surface behind it.
    g_ApplicationSurface = {5, 320, 240};
    EXPECT_EQ(GR_Surface_Get_Width(5), 320);
    EXPECT_EQ(GR_Surface_Get_Height(5), 240);
    g_ApplicationSurface.id = GR_Surface_Create(32, 24, -1);
    // The record still says 320 × 240 from above. Resizing updates it even though the surface
    // already has this size.
    EXPECT_TRUE(GR_Surface_Resize(g_ApplicationSurface.id, 32, 24));
    EXPECT_EQ(g_ApplicationSurface.width, 32);
    GR_Surface_Free(g_ApplicationSurface.id, false);
    EXPECT_TRUE(GR_Surface_Exists(g_ApplicationSurface.id));
    // Unlike the unforced free, a reset drops the application surface too, and its id is cleared
    // with it.
    EXPECT_TRUE(Graphics::Reset());
    EXPECT_FALSE(GR_Surface_Exists(0));
    EXPECT_EQ(g_ApplicationSurface.id, kNoApplicationSurface);
}

TEST_F(SurfaceTest, NineNestedTargetsOverflowTheDeviceStackAndEightResetsRestoreTheScreen) {
    // All nine numbers differ, so a field that is swapped or not restored shows up in the final
    // comparison.
    GR_D3D_Set_Viewport(3, 4, 50, 60);
    GR_D3D_Set_View(10, 20, 30, 40, 5);
    SState screen = State();
    int32_t ids[9];
    // The address difference is the index, so the widths run from 8 to 16 and each level can be
    // recognised by its width.
    for (int32_t& id : ids) id = GR_Surface_Create(8 + int(&id - ids), 8, -1);
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(GR_Surface_Set_Target(ids[i])) << i;
        SState inside = State();
        // Viewport and view both take the size of the new target: 8 at the first level, 15 at the
        // eighth.
        EXPECT_EQ(inside.viewport[2], 8 + i);
        EXPECT_EQ(inside.view.w, float(8 + i));
        EXPECT_TRUE(inside.cullingOff);
    }
    // Eight levels are in use, so the ninth is refused and must push nothing. Otherwise the eight
    // resets below would not end at the screen.
    EXPECT_FALSE(GR_Surface_Set_Target(ids[8]));
    ASSERT_NE(Code_LastError, nullptr);
    EXPECT_STREQ(Code_LastError,
                 "surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(GR_Surface_Reset_Target()) << i;
    ExpectSame(State(), screen);
    EXPECT_FALSE(GR_Surface_Reset_Target());
}

TEST_F(SurfaceTest, SettingTheSameTargetAgainPushesNothing) {
    int32_t a = GR_Surface_Create(8, 8, -1), b = GR_Surface_Create(12, 12, -1);
    SState screen = State();
    ASSERT_TRUE(GR_Surface_Set_Target(a));
    SState inA = State();
    ASSERT_TRUE(GR_Surface_Set_Target(b));
    // Surface b is current already. If this call pushed a level, the next reset would return to b,
    // 12 wide, instead of to a, 8 wide.
    EXPECT_TRUE(GR_Surface_Set_Target(b));
    EXPECT_TRUE(GR_Surface_Reset_Target());
    ExpectSame(State(), inA);
    EXPECT_TRUE(GR_Surface_Reset_Target());
    ExpectSame(State(), screen);
}

TEST_F(SurfaceTest, FreeingOrResizingTheTargetResetsItOnce) {
    int32_t a = GR_Surface_Create(8, 8, -1), b = GR_Surface_Create(8, 8, -1);
    SState screen = State();
    ASSERT_TRUE(GR_Surface_Set_Target(a));
    SState inA = State();
    ASSERT_TRUE(GR_Surface_Set_Target(b));
    // Freeing the current target pops one level, so a is current again and not the screen.
    GR_Surface_Free(b, false);
    ExpectSame(State(), inA);
    // Resizing the current target ends its use as a target as well. Code that resizes while
    // drawing into a surface has to set it again afterwards.
    EXPECT_TRUE(GR_Surface_Resize(a, 20, 20));
    ExpectSame(State(), screen);
    EXPECT_TRUE(GR_Surface_Stack_Empty());
}

// draw_clear makes its target opaque: a surface cleared to red and drawn over green shows red,
// while one cleared with alpha 0 lets the green through.
TEST_F(SurfaceTest, ClearingMakesTheTargetOpaque) {
    const int32_t kRed = 0x0000FF, kGreen = 0x00FF00;  // BGR
    int32_t opaque = GR_Surface_Create(8, 8, -1);
    int32_t clear = GR_Surface_Create(8, 8, -1);
    ASSERT_TRUE(GR_Surface_Set_Target(opaque));
    GR_Draw_Clear(kRed);
    ASSERT_TRUE(GR_Surface_Reset_Target());
    ASSERT_TRUE(GR_Surface_Set_Target(clear));
    // The colour is red here too, so a blend that ignored the zero alpha would show red at (14, 4)
    // instead of green.
    GR_Draw_Clear_Alpha(kRed, 0.0f);
    ASSERT_TRUE(GR_Surface_Reset_Target());
    // The first surface covers columns 0 to 7 and the second 10 to 17, so the probes at x = 4 and
    // x = 14 each lie well inside one of them.
    GR_Draw_Clear(kGreen);
    GR_Surface_Draw(opaque, 0, 0);
    GR_Surface_Draw(clear, 10, 0);
    std::vector<uint32_t> screen = Screen();
    EXPECT_EQ(At(screen, 4, 4), 0xFF0000u);   // 0xRRGGBB: red 255
    EXPECT_EQ(At(screen, 14, 4), 0x00FF00u);  // green 255
    // The screen pixels above carry no alpha, so the surface's own alpha is read from a grabbed
    // bitmap, which the caller deletes.
    IBitmap* bitmap = GR_Surface_Grab_Bitmap(opaque, 0, 0, 1, 1);
    ASSERT_NE(bitmap, nullptr);
    int stride = 0;
    uint8_t* base = bitmap->Lock(0, nullptr, &stride);
    uint32_t pixel;
    std::memcpy(&pixel, base, 4);
    bitmap->Unlock(base);
    EXPECT_EQ(pixel, 0xFFFF0000u);  // 0xAARRGGBB: opaque red
    delete bitmap;
}

TEST_F(SurfaceTest, ASurfaceDrawnIntoAndDrawnBack) {
    int32_t s = GR_Surface_Create(40, 30, -1);
    ASSERT_TRUE(GR_Surface_Set_Target(s));
    // Starts fully transparent, so whatever the outlines do not touch lets the grey screen show
    // through later.
    GR_Draw_Clear_Alpha(0x000000, 0.0f);
    GR_Draw_Set_Colour(0x00FFFF);
    // The last argument asks for an outline. Script colours hold red in the low byte, so 0x00FFFF
    // is yellow.
    GR_Draw_Rectangle(2, 2, 37, 27, true);
    GR_Draw_Set_Colour(0x0000FF);
    GR_Draw_Circle(12, 15, 8, false);
    GR_Draw_Set_Colour(0xFF8000);
    GR_Draw_Triangle(22, 25, 30, 5, 36, 25, false);
    ASSERT_TRUE(GR_Surface_Reset_Target());
    GR_Draw_Clear(0x404040);
    // The same surface goes through six drawing calls with different scaling, rotation, tint and
    // alpha, all held against one golden picture.
    GR_Surface_Draw(s, 4, 4);
    GR_Surface_Draw_Ext(s, 100, 10, 1.5f, 1.0f, 30, 0xFFFFFF, 1.0f);
    GR_Surface_Draw_Stretched(s, 4, 40, 80, 30, 0x80FF80, 1.0f);
    GR_Surface_Draw_Part(s, 10, 5, 20, 20, 100, 60, 2, 2, 0xFFFFFF, 0.5f);
    GR_Surface_Draw_General(s, 0, 0, 40, 30, 10, 80, 1, 1, 0, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 1.0f);
    GR_Surface_Draw_Tiled(s, 60, 80, 0.5f, 0.5f, true, false, 60, 80, 40, 40, 0xFFFFFF, 1.0f);
    ExpectGolden("surface_roundtrip");

    // Rows 1 to 3 of columns 10 to 13: transparent above the yellow outline's top edge.
    IBitmap* bitmap = GR_Surface_Grab_Bitmap(s, 10, 1, 4, 3);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 4);
    EXPECT_EQ(bitmap->GetHeight(), 3);
    int stride = 0;
    uint8_t* base = bitmap->Lock(0, nullptr, &stride);
    uint32_t pixels[3];
    // Reads the first pixel of each row, stepping by the stride Lock returned and not by 4 pixels
    // of 4 bytes, since rows may be padded. Index 0 is surface row 1, index 2 is row 3.
    for (int row = 0; row < 3; ++row) std::memcpy(&pixels[row], base + row * stride, 4);
    bitmap->Unlock(base);
    EXPECT_EQ(pixels[0], 0u);
    EXPECT_EQ(pixels[2], 0xFFFFFF00u);  // 0xAARRGGBB
    delete bitmap;
}

}  // namespace
