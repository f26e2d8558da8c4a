// The engine's state, settings, texture table, transforms and read-back, on a started device.
#include <bit>
#include <cmath>

#include "Files/Code/Code_Error.h"
#include "Files/Graphics/Graphics_Matrix.h"
#include "Files/Graphics/RenderStateCache.h"
#include "Files/Platform/TBitmap.h"
#include "unit/Graphics/GraphicsEngineFixture.h"

namespace {

// The compared matrices come from different calculations, so their elements may differ in the last
// bits.
void ExpectMatrixNear(const float* a, const float* b) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], 1e-6) << "element " << i;
}

TEST(RenderStateCacheRule, AStateChangedAndChangedBackIsNeverSent) {
    CRenderStateCache cache;
    cache.SetRenderState(6, 2);
    // The mask has one bit per state. State 6 starts with 5 applied, so writing 2 sets bit 6 and
    // writing 5 again clears it.
    EXPECT_EQ(cache.RenderDirtyMask(), uint64_t(1) << 6);
    cache.SetRenderState(6, 5);  // back to the applied value
    EXPECT_EQ(cache.RenderDirtyMask(), 0u);
    EXPECT_FALSE(cache.HasPending());
    cache.SetSamplerState(3, 2, 1);
    // Each stage takes four bits, so state 2 of stage 3 is bit 3 × 4 + 2 = 14.
    EXPECT_EQ(cache.SamplerDirtyMask(), uint64_t(1) << 14);
    EXPECT_EQ(cache.GetSamplerState(3, 2), 1u);
    EXPECT_EQ(cache.GetRenderState(33), 0u);
    EXPECT_EQ(cache.GetSamplerState(8, 0), 0u);
    EXPECT_EQ(cache.GetSamplerState(0, 4), 0u);
    // Float states are held as their bit pattern, not converted to an integer: 1.0f is 0x3F800000.
    EXPECT_EQ(cache.GetRenderState(18), std::bit_cast<uint32_t>(1.0f));
    EXPECT_EQ(cache.GetRenderState(31), 0xFFFFFFFFu);
    // Save and restore go through the same rule.
    cache.Save();
    // Writing 0 makes state 12 dirty. Restore writes the 1 back, which equals the applied value,
    // so the bit clears without a flush. The sampler write above is still pending, which is why
    // the check looks at the render mask alone.
    cache.SetRenderState(12, 0);
    cache.Restore();
    EXPECT_EQ(cache.GetRenderState(12), 1u);
    EXPECT_EQ(cache.RenderDirtyMask(), 0u);
}

TEST_F(GraphicsEngineTest, TheCacheFlushesDirtyStatesToTheDeviceWithTheBatch) {
    g_RenderStateCache.SetRenderState(6, 2);
    EXPECT_TRUE(g_RenderStateCache.HasPending());
    GraphicsAPI_FlushBatch();
    EXPECT_FALSE(g_RenderStateCache.HasPending());
    // The cache and the device number their states differently: index 6 in the cache arrives as
    // state 19. The shadow is read after the flush because a pending value has not reached the
    // device yet.
    EXPECT_EQ(GraphicsAPI_GetRenderStateShadow(19), 2u);  // source blend
    GR_Draw_Set_Blend_Mode(7);                             // anything unknown is normal
    // The cache getter returns pending values too, so these checks need no flush.
    EXPECT_EQ(g_RenderStateCache.GetRenderState(6), 5u);
    EXPECT_EQ(g_RenderStateCache.GetRenderState(7), 6u);
    GR_Draw_Set_Blend_Mode(1);
    EXPECT_EQ(g_RenderStateCache.GetRenderState(7), 2u);
    GR_Draw_Set_Colour_Write(true, false, true, false);
    // Red is bit 1, green 2, blue 4 and alpha 8, so red and blue without the others give 1 + 4 =
    // 5.
    EXPECT_EQ(g_RenderStateCache.GetRenderState(24), 5u);
    GR_Draw_Set_Colour_Write(true, true, true, true);
}

TEST_F(GraphicsEngineTest, FogWithoutSupportStaysOffAndTheOrthographicRangeIsScaled) {
    uint32_t caps = g_GraphicsDevice.caps.rasterCaps;
    // With no raster capabilities reported, the request to turn fog on leaves state 13 at 0. The
    // real value goes back before the next fog call, which needs it.
    g_GraphicsDevice.caps.rasterCaps = 0;
    GR_3D_Set_Fog(true, 0x0000FF, 0, 1000);
    EXPECT_EQ(g_RenderStateCache.GetRenderState(13), 0u);
    g_GraphicsDevice.caps.rasterCaps = caps;
    // Through the view setter the projection is orthographic.
    GR_3D_Set_Fog(true, 0x0000FF, 100, 500);
    GraphicsAPI_FlushBatch();
    EXPECT_EQ(g_RenderStateCache.GetRenderState(13), 1u);
    // Drawing colours have red in the low byte while the device wants 0xAARRGGBB, so 0x0000FF
    // becomes opaque 0xFFFF0000.
    EXPECT_EQ(g_RenderStateCache.GetRenderState(15), 0xFFFF0000u);
    // An orthographic projection needs fog distances as fractions of the depth range from 1 to
    // 32000. 100 becomes (100 − 1) / (32000 − 1) and 500 becomes (500 − 1) / (32000 − 1). The bits
    // are compared because the state holds a float.
    EXPECT_EQ(GraphicsAPI_GetRenderStateShadow(36), std::bit_cast<uint32_t>(99.0f / 31999.0f));
    EXPECT_EQ(GraphicsAPI_GetRenderStateShadow(37), std::bit_cast<uint32_t>(499.0f / 31999.0f));
    GR_3D_Set_Fog(false, 0, 0, 0);
}

TEST_F(GraphicsEngineTest, AResetAppliesTheGamesInterpolationToEveryStage) {
    GR_Texture_Set_Interpolation_Option(false);
    GR_Texture_Set_Interpolation_Ext(3, true);
    // The sampler value runs opposite to the flag: interpolation on is 0 and off is 1. Stage 3 is
    // therefore interpolated here, against the option set just above, until the reset puts it back
    // to 1.
    EXPECT_EQ(g_RenderStateCache.GetSamplerState(3, 0), 0u);
    GR_Texture_Set_Interpolation_Ext(9, true);  // ignored
    // The reset happens between two frames. The frame started at the end of the test is the one
    // TearDown finishes.
    GR_D3D_Finish_Frame(false);
    ASSERT_TRUE(Graphics::Reset());
    EXPECT_EQ(g_RenderStateCache.GetSamplerState(3, 0), 1u);
    EXPECT_EQ(g_RenderStateCache.GetSamplerState(3, 1), 1u);
    GR_Texture_Set_Interpolation_Option(true);
    ASSERT_TRUE(GR_D3D_Start_Frame());
}

TEST_F(GraphicsEngineTest, DrawAlphaAndCirclePrecision) {
    // Alpha is limited to 0 to 1 and then scaled to a byte by truncation: 1.7 gives 255, and 0.5
    // gives 127 from 127.5. Reading it back therefore returns 127 / 255, about 0.498, not the 0.5
    // that was set. NaN ends up as 0.
    GR_Draw_Set_Alpha(1.7f);
    EXPECT_EQ(GR_Draw_Get_Colour() >> 24, 255u);
    GR_Draw_Set_Alpha(0.5f);
    EXPECT_EQ(GR_Draw_Get_Colour() >> 24, 127u);
    EXPECT_FLOAT_EQ(GR_Draw_Get_Alpha(), 127.0f / 255.0f);
    GR_Draw_Set_Alpha(std::nanf(""));
    EXPECT_EQ(GR_Draw_Get_Colour() >> 24, 0u);
    EXPECT_EQ(ColourToARGB(0x0000FF, -0.5f), 0x00FF0000u);
    // The same truncation in the white used for untinted drawing: 0.25 × 255 = 63.75 gives 0x3F.
    const struct {
        float alpha;
        uint32_t white;
    } whites[] = {{1.0f, 0xFFFFFFFFu}, {0.5f, 0x7FFFFFFFu}, {0.25f, 0x3FFFFFFFu}, {0.0f, 0x00FFFFFFu}};
    for (const auto& w : whites) {
        GR_Draw_Set_Alpha(w.alpha);
        EXPECT_EQ(GR_Draw_Get_White(), w.white) << w.alpha;
    }
    GR_Draw_Set_Alpha(0.5f);
    // Setting the colour replaces the low 24 bits and keeps the alpha byte 0x7F from the line
    // before. The getter returns the bytes in the order they were set, with no red and blue swap.
    GR_Draw_Set_Colour(0x123456);
    EXPECT_EQ(GR_Draw_Get_Colour(), 0x7F123456u);
    // The precision is limited to 4 to 64 and rounded down to a multiple of 4: 30 becomes 28, 100
    // becomes 64, and both 3 and −5 become 4.
    const int cases[][2] = {{30, 28}, {3, 4}, {100, 64}, {24, 24}, {-5, 4}};
    for (const auto& c : cases) {
        GR_Draw_Set_Circle_Precision(c[0]);
        EXPECT_EQ(GR_Draw_Get_Circle_Precision(), c[1]) << c[0];
    }
    // The low byte goes half way from 0xFF to 0. Here 127.5 comes out as 128 (0x80), whereas the
    // alpha conversion above gives 127.
    EXPECT_EQ(GR_Colour_Merge(0x00FFFF, 0x00FF00, 0.5f), 0x00FF80);
}

TEST_F(GraphicsEngineTest, RectanglesWithReversedCornersDrawTheSamePixels) {
    GR_Draw_Rectangle(5, 5, 10, 10, false);
    std::vector<uint32_t> ordered = Screen();
    // Without this clear the second rectangle would land on the first, and the comparison would
    // pass even if it drew nothing.
    GR_Draw_Clear(0);
    GR_Draw_Rectangle(10, 10, 5, 5, false);
    std::vector<uint32_t> reversed = Screen();
    EXPECT_EQ(ordered, reversed);
    // The far edges reach their last pixel.
    EXPECT_EQ(At(ordered, 5, 5), 0xFFFFFFu);
    EXPECT_EQ(At(ordered, 10, 10), 0xFFFFFFu);
    EXPECT_EQ(At(ordered, 11, 10), 0u);
    EXPECT_EQ(At(ordered, 4, 5), 0u);
}

TEST_F(GraphicsEngineTest, TextureSlotsAreReusedAndScalesFollowTheDeviceTexture) {
    std::vector<uint32_t> pixels(100 * 60, 0xFFFFFFFFu);
    int first = GR_Texture_Create_From_Pixels(100, 60, pixels.data(), pixels.size() * 4);
    int second = GR_Texture_Create_From_Pixels(100, 60, pixels.data(), pixels.size() * 4);
    ASSERT_GE(first, 0);
    ASSERT_EQ(second, first + 1);
    const STextureEntry* entry = GR_Texture_Get(first);
    EXPECT_EQ(entry->width, 100);
    // The device texture is rounded up to powers of two, 128 × 64 for an image of 100 × 60. The
    // scales turn texels into texture coordinates, so the image's right edge lies at 100 / 128 =
    // 0.78125.
    EXPECT_FLOAT_EQ(entry->uScale, 1.0f / 128);
    EXPECT_FLOAT_EQ(entry->vScale, 1.0f / 64);
    EXPECT_FLOAT_EQ(GR_Texture_Get_UV_Width(first), 0.78125f);
    GR_Texture_Free(first);
    EXPECT_FALSE(GR_Texture_Exists(first));
    // A freed slot and a negative id both answer with the neutral size 1.0, and drawing the freed
    // slot reports false.
    EXPECT_FLOAT_EQ(GR_Texture_Get_UV_Width(first), 1.0f);
    EXPECT_FLOAT_EQ(GR_Texture_Get_UV_Height(-1), 1.0f);
    EXPECT_FALSE(GR_Texture_Draw(first, 0, 0));
    // The freed slot is filled first. With no gap left, the next texture goes behind the second
    // one.
    EXPECT_EQ(GR_Texture_Create_From_Pixels(100, 60, pixels.data(), pixels.size() * 4), first);
    EXPECT_EQ(GR_Texture_Create_From_Pixels(100, 60, pixels.data(), pixels.size() * 4), second + 1);
    GR_Texture_Free(12345);  // ignored
    // Alpha bytes become white texels with that alpha, so 85 (0x55) reads back as 0x55FFFFFF.
    // Index 3 is the second texel of the second row.
    const uint8_t alpha[4] = {0, 85, 170, 255};
    int font = GR_Texture_Create_From_Alpha(2, 2, alpha);
    ASSERT_TRUE(GR_Texture_Exists(font));
    // The caller owns the block that is read back and returns it through MemoryManager::Free.
    uint32_t* read = GraphicsAPI_ReadTexturePixels(GR_Texture_Get_API_Texture(font), 0, 0, 2, 2);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read[1], 0x55FFFFFFu);
    EXPECT_EQ(read[3], 0xFFFFFFFFu);
    MemoryManager::Free(read);
}

TEST_F(GraphicsEngineTest, TilesStartAtOrBeforeTheAreaAndStopAtItsEnd) {
    // A 32 × 4 tile whose first column is red and the rest white.
    std::vector<uint32_t> tile(32 * 4, 0xFFFFFFFFu);
    for (int y = 0; y < 4; ++y) tile[size_t(y) * 32] = 0xFFFF0000u;
    int id = GR_Texture_Create_From_Pixels(32, 4, tile.data(), tile.size() * 4);
    EXPECT_TRUE(GR_Texture_Draw_Tiled(id, 0, 0, 10, 20, 1, 1, true, false, 0, 0, 100, 100, 0xFFFFFF, 1));
    std::vector<uint32_t> pixels = Screen();
    for (int x : {10, 42, 74}) EXPECT_EQ(At(pixels, x, 21), 0xFF0000u) << x;  // columns at -22, 10, 42, 74
    // The tile at 10 − 32 = −22 reaches x 9 and so covers the left edge. The last one starts at
    // 74, inside the area of 100, and is drawn whole up to 105: tiles are not cut at the area's
    // end.
    EXPECT_EQ(At(pixels, 0, 21), 0xFFFFFFu);
    EXPECT_EQ(At(pixels, 105, 21), 0xFFFFFFu);
    EXPECT_EQ(At(pixels, 106, 21), 0u);
    EXPECT_EQ(At(pixels, 50, 24), 0u);  // one row only
    // Tiles smaller than a pixel draw nothing.
    EXPECT_FALSE(GR_Texture_Draw_Tiled(id, 0, 0, 0, 0, 0.01f, 1, true, true, 0, 0, 100, 100, 0xFFFFFF, 1));
}

TEST_F(GraphicsEngineTest, PageEntryHandlesAreCheckedAndDrawingCorrectsAZeroTargetInTheEntry) {
    std::vector<uint32_t> page(8 * 8, 0xFFFFFFFFu);
    int id = GR_Texture_Create_From_Pixels(8, 8, page.data(), page.size() * 4);
    // The fields are the source rectangle, the offset inside the frame, the target size, the frame
    // size and the page's texture id. The target width is 0 on purpose.
    int32_t handle = TPE_Add({0, 0, 4, 4, 2, 2, 0, 4, 8, 8, int16_t(id)});
    EXPECT_GE(handle, kTPEHandleBase);
    EXPECT_EQ(TPE_Get(handle - 1), nullptr);
    EXPECT_EQ(TPE_Get(handle + 1), nullptr);
    TPE* entry = TPE_Get(handle);
    ASSERT_NE(entry, nullptr);
    // A target width of 0 draws one pixel wide.
    EXPECT_TRUE(GR_Texture_Draw_TPE(entry, 10, 10));
    std::vector<uint32_t> pixels = Screen();
    // Drawing at 10 plus the entry's offset of 2 puts the image at x 12. With the width corrected
    // to 1, x 13 stays black.
    EXPECT_EQ(At(pixels, 12, 12), 0xFFFFFFu);
    EXPECT_EQ(At(pixels, 13, 12), 0u);
    EXPECT_EQ(entry->targetW, 1);  // the correction stays in the entry
    EXPECT_EQ(entry->targetH, 4);
    // A page that is not a valid texture draws nothing.
    TPE orphan = *entry;
    // The page number is changed in a copy, so the stored entry stays usable for the checks below.
    orphan.page = int16_t(id + 50);
    EXPECT_FALSE(GR_Texture_Draw_TPE(&orphan, 0, 0));
    EXPECT_FALSE(GR_Texture_Draw_TPE_Tiled(nullptr, 0, 0, 0, 0, 1, 1, true, true, 0, 0, 0, 0, 0, 1));
    // Tiles advance by the scaled frame size. Here that is 8 × 0.00001 pixels, and with a frame
    // width of 0 it is nothing at all, so a loop over the area would hardly move or not move. Both
    // calls are refused, as is a null entry.
    EXPECT_FALSE(GR_Texture_Draw_TPE_Tiled(entry, 0, 0, 0, 0, 0.00001f, 1, true, true, 0, 0, 0, 0, 0, 1));
    TPE frameless = *entry;
    frameless.frameW = 0;
    EXPECT_FALSE(GR_Texture_Draw_TPE_Tiled(&frameless, 0, 0, 0, 0, 1, 1, true, false, 0, 0, 0, 0, 0, 1));
}

// A resource's entry gets one handle while it keeps its place and fields; the handle holds a copy.
TEST(PageEntryHandles, AnEntryKeepsItsHandleUntilItsFieldsChange) {
    TPE entry{1, 2, 3, 4, 0, 0, 3, 4, 3, 4, 0};
    int32_t handle = TPE_Handle(&entry);
    EXPECT_GE(handle, kTPEHandleBase);
    EXPECT_EQ(TPE_Handle(&entry), handle);
    EXPECT_NE(TPE_Get(handle), &entry);
    entry.w = 5;  // the same place now holds another entry
    // The handle depends on the address and on the contents. The changed width therefore gives a
    // new handle, while the old one still answers with its own copy and the old width of 3.
    int32_t other = TPE_Handle(&entry);
    EXPECT_NE(other, handle);
    ASSERT_NE(TPE_Get(other), nullptr);
    EXPECT_EQ(TPE_Get(other)->w, 5);
    EXPECT_EQ(TPE_Get(handle)->w, 3);
    // The table is global and this test has no fixture to clear it. Clearing also makes handles
    // given out earlier resolve to null.
    TPE_Clear();
    EXPECT_EQ(TPE_Get(handle), nullptr);
}

// An image of no size draws as 8 × 8 texels, and its entry keeps that size.
TEST_F(GraphicsEngineTest, AnImageWithoutASizeBecomesEightByEight) {
    std::vector<uint32_t> page(16 * 16, 0xFFFFFFFFu);
    int id = GR_Texture_Create_From_Pixels(16, 16, page.data(), page.size() * 4);
    STextureEntry* entry = GR_Texture_Get(id);
    ASSERT_NE(entry, nullptr);
    // Only the height is made invalid, yet the draw replaces both sizes, so the valid width of 16
    // becomes 8 as well. The scales follow as 1 / 8, which a float holds exactly.
    entry->height = 0;
    EXPECT_TRUE(GR_Texture_Draw_Ext(id, 0, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1));
    EXPECT_EQ(entry->width, 8);
    EXPECT_EQ(entry->height, 8);
    EXPECT_EQ(entry->uScale, 0.125f);
    EXPECT_EQ(entry->vScale, 0.125f);
    std::vector<uint32_t> pixels = Screen();
    EXPECT_EQ(At(pixels, 17, 17), 0xFFFFFFu);
    EXPECT_EQ(At(pixels, 18, 10), 0u);
    EXPECT_EQ(At(pixels, 10, 18), 0u);
}

TEST_F(GraphicsEngineTest, IllegalPrimitiveTexturesAreFatalErrors) {
    bool showErrors = Code_ShowErrors;
    Code_ShowErrors = false;
    // A slot with no texture, a negative id other than −1, and a page entry handle that was not
    // given out.
    const int32_t bad[] = {20, -2, kTPEHandleBase + 99};
    for (int32_t texture : bad) {
        // Cleared in each round, since a flag left by the previous texture would satisfy the check
        // below.
        Code_ErrorsOff = Code_RunStopped = false;
        GR_Primitive_Begin(4, texture);
        EXPECT_TRUE(Code_ErrorsOff) << texture;
        GR_Primitive_Vertex(0, 0);
        GR_Primitive_End();  // draws untextured, nothing crashes
    }
    Code_ErrorsOff = Code_RunStopped = Code_ErrorFlag = false;
    Code_ShowErrors = showErrors;
    // −1 is the legal way to ask for no texture. The flags were cleared just before, so a set flag
    // could come from this call alone.
    GR_Primitive_Begin(4, -1);
    EXPECT_FALSE(Code_ErrorsOff);
}

TEST_F(GraphicsEngineTest, ModeDepthAndTheTransformStack) {
    // Outside 3D mode the depth is ignored and stays 0. In 3D mode, below, it is limited to −16000
    // to 16000.
    GR_3D_Set_Depth(500);
    EXPECT_EQ(g_3D.depth, 0.0f);
    EXPECT_TRUE(GR_3D_Set_Mode(true));
    EXPECT_TRUE(GR_3D_Set_Mode(true));
    EXPECT_EQ(g_RenderStateCache.GetRenderState(1), 1u);  // depth test with hidden-surface removal
    GR_3D_Set_Depth(20000);
    EXPECT_EQ(g_3D.depth, 16000.0f);
    GR_3D_Set_Depth(-20000);
    EXPECT_EQ(g_3D.depth, -16000.0f);
    GR_3D_Set_Mode(false);
    EXPECT_EQ(g_RenderStateCache.GetRenderState(1), 0u);

    float world[16], saved[16];
    // On an empty stack, pop, top and discard report false.
    EXPECT_FALSE(GR_3D_Transform_Stack_Pop());
    EXPECT_FALSE(GR_3D_Transform_Stack_Top());
    EXPECT_FALSE(GR_3D_Transform_Stack_Discard());
    // The stack holds 51 matrices. The pushes of 0 to 50 fit, and the one with 99 is refused and
    // stores nothing.
    for (int i = 0; i < 51; ++i) {
        GR_3D_Transform_Set_Translation(float(i), 0, 0);
        EXPECT_TRUE(GR_3D_Transform_Stack_Push()) << i;
    }
    GR_3D_Transform_Set_Translation(99, 0, 0);
    EXPECT_FALSE(GR_3D_Transform_Stack_Push());
    // Pop loads the top matrix and removes it, giving x = 50. Discard then removes 49 without
    // loading it, and Top loads 48 and leaves it on the stack. Element 12 is the x translation.
    EXPECT_TRUE(GR_3D_Transform_Stack_Pop());
    GraphicsAPI_GetMatrix(2, world);
    EXPECT_EQ(world[12], 50.0f);
    EXPECT_TRUE(GR_3D_Transform_Stack_Discard());
    EXPECT_TRUE(GR_3D_Transform_Stack_Top());
    GraphicsAPI_GetMatrix(2, world);
    EXPECT_EQ(world[12], 48.0f);
    GR_3D_Transform_Stack_Clear();
    EXPECT_TRUE(GR_3D_Transform_Stack_Empty());

    GR_3D_Transform_Set_Rotation_Axis(0, 0, 1, 30);
    GraphicsAPI_GetMatrix(2, world);
    GR_3D_Transform_Set_Rotation_Z(30);
    GraphicsAPI_GetMatrix(2, saved);
    ExpectMatrixNear(world, saved);
    // Rotation first, then the translation.
    GR_3D_Transform_Add_Translation(10, 20, 0);
    float x = 1, y = 0, z = 0;
    // The vertex is changed in place. Turning (1, 0) by 30 degrees gives (0.866, −0.5), and the
    // translation makes it (10.866, 19.5). The y falls because a positive angle turns
    // anticlockwise on a screen whose y runs down.
    GR_3D_Transform_Vertex(x, y, z);
    EXPECT_NEAR(x, 10 + std::cos(30 * M_PI / 180), 1e-5);
    EXPECT_NEAR(y, 20 - std::sin(30 * M_PI / 180), 1e-5);
    GR_3D_Transform_Set_Identity();
}

TEST_F(GraphicsEngineTest, ProjectionSettersKeepTheirRangeAndFlags) {
    GR_3D_Set_Projection_Ext(0, 0, -100, 0, 0, 0, 0, 1, 0, 60, 4.0f / 3, 2, 5000);
    EXPECT_FALSE(g_3D.orthographic);
    EXPECT_EQ(g_3D.zNear, 2.0f);
    EXPECT_EQ(g_3D.zFar, 5000.0f);
    EXPECT_FALSE(g_3D.viewCullingOff);
    // An orthographic room area maps its corners to the corners of the target.
    GR_3D_Set_Projection_Ortho(0, 0, 640, 480, 0);
    EXPECT_TRUE(g_3D.orthographic && g_3D.viewCullingOff);
    float view[16], projection[16], both[16];
    GraphicsAPI_GetMatrix(0, view);
    GraphicsAPI_GetMatrix(1, projection);
    Matrix_Multiply(both, view, projection);
    // Each row is a room corner and its place in clip space. Clip y points up and room y points
    // down, so the top-left corner becomes (−1, 1).
    const float corners[2][4] = {{0, 0, -1, 1}, {640, 480, 1, -1}};
    for (const auto& c : corners) {
        // Vectors are rows multiplied from the left, so the translation sits in elements 12 and
        // 13. The z terms are left out because the corners lie at z = 0, and an orthographic
        // projection needs no division by w.
        float px = c[0] * both[0] + c[1] * both[4] + both[12];
        float py = c[0] * both[1] + c[1] * both[5] + both[13];
        EXPECT_NEAR(px, c[2], 0.02) << c[0];
        EXPECT_NEAR(py, c[3], 0.02) << c[1];
    }
    GR_3D_Set_Projection_Perspective(0, 0, 640, 480, 0);
    EXPECT_FALSE(g_3D.orthographic || g_3D.viewCullingOff);
}

TEST_F(GraphicsEngineTest, ScreenSizeViewAndReadBack) {
    GR_D3D_Set_View(0, 0, 160, 120, 90);
    float view[16];
    GraphicsAPI_GetMatrix(0, view);
    EXPECT_NEAR(view[1], -1.0f, 1e-6);  // the up vector (-1, 0, 0) is the view's y axis
    EXPECT_NEAR(view[5], 0.0f, 1e-6);
    GR_D3D_Set_View(0, 0, 160, 120, 0);
    int width, height;
    GR_D3D_Set_Screen_Size(4000, 3000);
    GR_D3D_Get_Screen_Size(&width, &height);
    // The request is cut to the display, whose size depends on the host, so the test checks an
    // upper limit and not exact numbers.
    EXPECT_LE(width, GraphicsAPI_GetDisplayWidth());
    EXPECT_LE(height, GraphicsAPI_GetDisplayHeight());
    // The target returns to the fixture's size before the pixel reads below, which count on 160 ×
    // 120.
    GR_D3D_Set_Screen_Size(kWidth, kHeight);

    GR_Draw_Clear(0x0000FF);  // red
    GR_Draw_Set_Colour(0xFF0000);
    GR_Draw_Point(2, 3);
    EXPECT_EQ(GR_Screen_Get_Pixel(20, 20) & 0xFFFFFF, 0x0000FFu);  // red + green × 256 + blue × 65536
    IBitmap* grab = GR_Screen_Grab_Bitmap(-10, -10, 50, 50);
    ASSERT_NE(grab, nullptr);
    // The negative start does not shrink the bitmap: it is still 50 wide, not 40.
    EXPECT_EQ(grab->GetWidth(), 50);
    EXPECT_EQ(grab->GetHeight(), 50);
    int stride;
    uint8_t* row;
    // Lock returns a pointer to row 5 itself, so its first pixel is at offset 0. The bytes run
    // blue, green, red.
    grab->Lock(5, &row, &stride);
    EXPECT_EQ(row[0], 0x00);  // blue
    EXPECT_EQ(row[2], 0xFF);  // red
    // The grabbed bitmap belongs to the caller. A grab that starts at x 160, just past the last
    // column, gives null instead of an empty bitmap.
    delete grab;
    EXPECT_EQ(GR_Screen_Grab_Bitmap(kWidth, 0, 10, 10), nullptr);

    EXPECT_TRUE(GR_D3D_Finish_Frame(false));
    EXPECT_LT(GR_D3D_Get_Present_Time(), 1000u);
    EXPECT_TRUE(GR_D3D_Start_Frame());
}

}  // namespace
