// Pixels drawn through the device layer, read back from the back buffer and render targets.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "Host/Graphics/gl/GlDevice.h"
#include "unit/Graphics/GraphicsDeviceFixture.h"

namespace {

// A 4 × 2 sprite's texels: opaque colours, a clear white and a clear black.
constexpr uint32_t kSpriteTexels[8] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x00FFFFFFu,
                                       0xFFFFFFFFu, 0x00000000u, 0xFF808000u, 0xFF00FFFFu};

SD3DTexture* TwoByTwo(const uint32_t pixels[4]) {
    SImageInfo info;
    return GraphicsAPI_CreateTextureFromPixels(pixels, 2, 2, &info);
}

TEST_F(GraphicsDeviceTest, ClearTakesAScriptColourAndReadsBackTopDown) {
    GraphicsAPI_Clear(0x80332211u, 1.0f, 0, 1);  // alpha 0x80, blue 0x33, green 0x22, red 0x11
    std::vector<uint32_t> pixels = Screen();
    ASSERT_EQ(pixels.size(), size_t(kSize * kSize));
    EXPECT_EQ(pixels.front(), 0x80112233u);
    EXPECT_EQ(pixels.back(), 0x80112233u);
    Quad(0, 0, 16, 1, 0xFFFFFFFFu);  // the top row only
    pixels = Screen();
    EXPECT_EQ(At(pixels, 5, 0), 0xFFFFFFFFu);
    EXPECT_EQ(At(pixels, 5, 1), 0x80112233u);
}

TEST_F(GraphicsDeviceTest, QuadsCoverExactlyTheirPixelsAndFlatShadingTakesTheFirstVertex) {
    Quad(2, 3, 6, 5, 0xFF00FF00u);
    std::vector<uint32_t> pixels = Screen();
    EXPECT_EQ(At(pixels, 2, 3), 0xFF00FF00u);
    EXPECT_EQ(At(pixels, 5, 4), 0xFF00FF00u);
    EXPECT_EQ(At(pixels, 1, 3), 0xFF000000u);
    EXPECT_EQ(At(pixels, 6, 4), 0xFF000000u);
    EXPECT_EQ(At(pixels, 2, 5), 0xFF000000u);

    GraphicsAPI_SetRenderState(3, 1);  // flat
    auto* v = static_cast<SVertex2DColour*>(GraphicsAPI_ReserveVertices(4, nullptr, 16, 3));
    v[0] = {8, 8, 0, 0xFFFF0000u};
    v[1] = {16, 8, 0, 0xFF0000FFu};
    v[2] = {8, 16, 0, 0xFF00FF00u};
    pixels = Screen();
    EXPECT_EQ(At(pixels, 9, 9), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 12, 9), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 9, 12), 0xFFFF0000u);
}

TEST_F(GraphicsDeviceTest, TexturedQuadsFilterByPointOrLinearSampling) {
    const uint32_t texels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    SD3DTexture* texture = TwoByTwo(texels);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 2);
    // Point sampling: each texel covers a 4 × 4 block of the 8 × 8 quad.
    GraphicsAPI_SetSamplerState(0, 0, 1);
    GraphicsAPI_SetSamplerState(0, 1, 1);
    Quad(0, 0, 8, 8, 0xFFFFFFFFu, texture);
    std::vector<uint32_t> pixels = Screen();
    EXPECT_EQ(At(pixels, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 7, 0), 0xFF00FF00u);
    EXPECT_EQ(At(pixels, 0, 7), 0xFF0000FFu);
    EXPECT_EQ(At(pixels, 7, 7), 0xFFFFFFFFu);
    // Modulated by the vertex colour.
    Quad(8, 0, 16, 8, 0xFF808080u, texture);
    EXPECT_EQ(At(Screen(), 8, 0), 0xFF800000u);
    // Linear sampling blends the texels between their centres.
    GraphicsAPI_SetSamplerState(0, 0, 0);
    GraphicsAPI_SetSamplerState(0, 1, 0);
    Quad(0, 8, 8, 16, 0xFFFFFFFFu, texture);
    pixels = Screen();
    uint32_t middle = At(pixels, 3, 11);  // a quarter of the way from red towards green
    EXPECT_GT(middle >> 16 & 0xFF, 0x80u);
    EXPECT_GT(middle >> 8 & 0xFF, 0x10u);
    GraphicsAPI_FreeTexture(texture);
}

TEST_F(GraphicsDeviceTest, BlendAlphaTestAndColourWriteMask) {
    GraphicsAPI_Clear(0xFFFF0000u, 1.0f, 0, 1);  // blue
    GraphicsAPI_SetRenderState(12, 1);
    GraphicsAPI_SetRenderState(6, 5);  // source alpha
    GraphicsAPI_SetRenderState(7, 6);  // inverse source alpha
    Quad(0, 0, 4, 4, 0x80FF0000u);     // half-transparent red
    uint32_t blended = At(Screen(), 1, 1);
    EXPECT_NEAR(double(blended >> 16 & 0xFF), 128.0, 1.0);
    EXPECT_NEAR(double(blended & 0xFF), 127.0, 1.0);
    GraphicsAPI_SetRenderState(12, 0);

    GraphicsAPI_SetRenderState(5, 1);    // alpha test: greater than 0x80
    GraphicsAPI_SetRenderState(10, 0x80);
    GraphicsAPI_SetRenderState(11, 5);
    Quad(4, 0, 8, 4, 0x80FFFFFFu);
    Quad(8, 0, 12, 4, 0x81FFFFFFu);
    std::vector<uint32_t> pixels = Screen();
    EXPECT_EQ(At(pixels, 5, 1), 0xFF0000FFu);
    EXPECT_EQ(At(pixels, 9, 1), 0x81FFFFFFu);
    GraphicsAPI_SetRenderState(5, 0);

    GraphicsAPI_SetRenderState(24, 0x1F & ~0x4u);  // red, green and alpha; no blue
    EXPECT_EQ(GraphicsAPI_GetRenderStateShadow(168), 0xBu);
    Quad(12, 0, 16, 4, 0x40FFFFFFu);
    EXPECT_EQ(At(Screen(), 13, 1), 0x40FFFFFFu);  // blue 0xFF kept from the clear
}

TEST_F(GraphicsDeviceTest, CullingFollowsTheWindingOnScreen) {
    GraphicsAPI_SetRenderState(8, 1);  // cull clockwise
    auto* v = static_cast<SVertex2DColour*>(GraphicsAPI_ReserveVertices(4, nullptr, 16, 6));
    v[0] = {0, 0, 0, 0xFFFFFFFFu};  // clockwise on screen (y down)
    v[1] = {8, 0, 0, 0xFFFFFFFFu};
    v[2] = {0, 8, 0, 0xFFFFFFFFu};
    v[3] = {8, 8, 0, 0xFF00FF00u};  // counter-clockwise
    v[4] = {16, 8, 0, 0xFF00FF00u};
    v[5] = {16, 16, 0, 0xFF00FF00u};
    v[4] = {16, 16, 0, 0xFF00FF00u};
    v[5] = {16, 8, 0, 0xFF00FF00u};
    std::vector<uint32_t> pixels = Screen();
    EXPECT_EQ(At(pixels, 1, 1), 0xFF000000u);
    EXPECT_EQ(At(pixels, 15, 12), 0xFF00FF00u);
}

TEST_F(GraphicsDeviceTest, RenderTargetsDrawResolveAndRestoreThroughTheStack) {
    SD3DTexture* target = GraphicsAPI_CreateTexture(8, 8, 1, 1, kTexFormatA8R8G8B8);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->Width(), 8);
    ASSERT_TRUE(GraphicsAPI_PushRenderTarget());
    ASSERT_TRUE(GraphicsAPI_SetRenderTarget(0, target));
    EXPECT_TRUE(target->flags & 0x1);
    SetPixelProjection(8, 8);
    GraphicsAPI_Clear(0xFF00FF00u, 1.0f, 0, 7);  // green
    Quad(0, 0, 4, 8, 0xFFFF0000u);                // the left half red
    int width = 8, height = 8;
    uint32_t* fromTarget = GraphicsAPI_ReadScreenPixels(16, 16, 0, 0, &width, &height);
    ASSERT_NE(fromTarget, nullptr);
    EXPECT_EQ(width, 8);  // cut to the target's size
    EXPECT_EQ(fromTarget[0], 0xFFFF0000u);
    EXPECT_EQ(fromTarget[7], 0xFF00FF00u);
    MemoryManager::Free(fromTarget);
    ASSERT_TRUE(GraphicsAPI_PopRenderTarget());
    EXPECT_FALSE(GraphicsAPI_PopRenderTarget());
    SetPixelProjection(kSize, kSize);
    EXPECT_EQ(At(Screen(), 0, 0), 0xFF000000u);  // the back buffer is untouched

    uint32_t* read = GraphicsAPI_ReadTexturePixels(target, -5, 0, 10, 1);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read[0], 0xFFFF0000u);  // from column 0
    EXPECT_EQ(read[7], 0xFF00FF00u);
    EXPECT_EQ(read[9], 0u);           // past the texture
    MemoryManager::Free(read);

    GraphicsAPI_SetSamplerState(0, 0, 1);
    GraphicsAPI_SetSamplerState(0, 1, 1);
    Quad(8, 8, 16, 16, 0xFFFFFFFFu, target);  // resolves the target before sampling
    std::vector<uint32_t> pixels = Screen();
    EXPECT_FALSE(target->flags & 0x1);
    EXPECT_EQ(At(pixels, 9, 9), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 15, 15), 0xFF00FF00u);
    GraphicsAPI_FreeTexture(target);
}

// Sprites drawn into a target with normal blending, one texel to one pixel (as drawn, mirrored)
// and doubled: each pixel shows its texel, or the background through a clear texel, and the
// pixels around stay the background.
TEST_F(GraphicsDeviceTest, SpritesOnATargetShowTheirTexelsPixelForPixel) {
    const uint32_t background = 0xFF404040u;
    const uint32_t* texels = kSpriteTexels;
    SImageInfo info;
    SD3DTexture* sprite = GraphicsAPI_CreateTextureFromPixels(texels, 4, 2, &info);
    ASSERT_NE(sprite, nullptr);
    SD3DTexture* target = SpriteTarget(background);
    ASSERT_NE(target, nullptr);
    struct Case {
        int left, top, step;  // the pixel of texel (0, 0) and the pixels a texel spans, negative: mirrored
    };
    const Case cases[] = {{2, 2, 1}, {13, 5, -1}, {2, 8, 2}};
    for (const Case& c : cases) {
        int width = 4 * c.step, height = 2 * (c.step < 0 ? -c.step : c.step);
        int right = c.left + width + (c.step < 0 ? 1 : 0), left = c.step < 0 ? c.left + 1 : c.left;
        Quad(float(left), float(c.top), float(right), float(c.top + height), 0xFFFFFFFFu, sprite);
        GraphicsAPI_FlushBatch();  // a draw each
    }
    std::vector<uint32_t> pixels = Screen();
    for (const Case& c : cases) {
        int size = c.step < 0 ? -c.step : c.step;
        for (int y = -1; y <= 2 * size; ++y)
            for (int i = -1; i <= 4 * size; ++i) {
                int x = c.left + (c.step < 0 ? -i : i);
                bool inside = y >= 0 && y < 2 * size && i >= 0 && i < 4 * size;
                uint32_t texel = inside ? texels[(y / size) * 4 + i / size] : 0;
                uint32_t expected = inside && texel >> 24 ? texel : background;
                EXPECT_EQ(At(pixels, x, c.top + y), expected) << "case at " << c.left << "," << c.top << ": " << x
                                                              << "," << c.top + y;
            }
    }
    ASSERT_TRUE(GraphicsAPI_PopRenderTarget());
    GraphicsAPI_FreeTexture(target);
    GraphicsAPI_FreeTexture(sprite);
}

// Sprites placed by a world transform (none, a shift, a half turn about the target's far corner,
// x sheared by z at z 0): pixel (a * (x + i + 1/2) + tx, a * (y + j + 1/2) + ty) shows texel
// (i, j) of a sprite drawn at (x, y), and every other pixel stays the background.
TEST_F(GraphicsDeviceTest, SpritesPlacedByTheWorldTransformShowTheirTexelsThere) {
    const uint32_t background = 0xFF404040u;
    const uint32_t* texels = kSpriteTexels;
    SImageInfo info;
    SD3DTexture* sprite = GraphicsAPI_CreateTextureFromPixels(texels, 4, 2, &info);
    ASSERT_NE(sprite, nullptr);
    SD3DTexture* target = SpriteTarget(background);
    ASSERT_NE(target, nullptr);
    struct Case {
        float a, tx, ty, zShear;
    };
    const Case cases[] = {{1, 0, 0, 0}, {1, 6, 0, 0}, {-1, 16, 16, 0}, {1, 0, 8, 0.5f}};
    const float right = 4.0f / float(info.width), bottom = 2.0f / float(info.height);
    const uint32_t white = 0xFFFFFFFFu;
    std::vector<uint32_t> expected(kSize * kSize, background);
    for (const Case& c : cases) {
        const float world[16] = {c.a, 0, 0, 0, 0, c.a, 0, 0, c.zShear, 0, 1, 0, c.tx, c.ty, 0, 1};
        GraphicsAPI_SetMatrix(2, world);
        auto* v = static_cast<SVertex2DTexture*>(GraphicsAPI_ReserveVertices(4, sprite, 24, 6));
        ASSERT_NE(v, nullptr);
        v[0] = {1, 1, 0, white, 0, 0};
        v[1] = {5, 1, 0, white, right, 0};
        v[2] = {1, 3, 0, white, 0, bottom};
        v[3] = {5, 1, 0, white, right, 0};
        v[4] = {5, 3, 0, white, right, bottom};
        v[5] = {1, 3, 0, white, 0, bottom};
        GraphicsAPI_FlushBatch();
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 4; ++i) {
                const int x = int(std::floor(c.a * (1.5f + float(i)) + c.tx));
                const int y = int(std::floor(c.a * (1.5f + float(j)) + c.ty));
                if (texels[j * 4 + i] >> 24) expected[size_t(y) * kSize + size_t(x)] = texels[j * 4 + i];
            }
    }
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GraphicsAPI_SetMatrix(2, identity);
    std::vector<uint32_t> pixels = Screen();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            EXPECT_EQ(At(pixels, x, y), expected[size_t(y) * kSize + size_t(x)]) << x << "," << y;
    ASSERT_TRUE(GraphicsAPI_PopRenderTarget());
    GraphicsAPI_FreeTexture(target);
    GraphicsAPI_FreeTexture(sprite);
}

// A row of six texels stretched over other widths with point sampling: pixel i of a row w wide
// shows texel (i + 1/2) * 6 / w, counted from the right when mirrored (every ratio here samples
// between texel edges). Each row is drawn as two triangles in both the orders the sprite writers
// use: (TL, TR, BL), (TR, BR, BL) and (TL, TR, BR), (BR, BL, TL).
TEST_F(GraphicsDeviceTest, StretchedRowsShowTheTexelUnderEachPixelCentre) {
    const uint32_t background = 0xFF404040u;
    const uint32_t texels[6] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu};
    SImageInfo info;
    SD3DTexture* sprite = GraphicsAPI_CreateTextureFromPixels(texels, 6, 1, &info);
    ASSERT_NE(sprite, nullptr);
    const float right = 6.0f / float(info.width);  // the texture is rounded up to a power of two
    struct Case {
        int y, left, width;
        bool mirrored;
    };
    const Case cases[] = {{0, 1, 4, false}, {2, 1, 8, false}, {4, 0, 16, false},
                          {6, 1, 12, false}, {8, 1, 2, false}, {10, 1, 4, true}};
    const uint32_t white = 0xFFFFFFFFu;
    enum { TL, TR, BR, BL };
    const int orders[2][6] = {{TL, TR, BL, TR, BR, BL}, {TL, TR, BR, BR, BL, TL}};
    for (const int* order : orders) {
        SD3DTexture* target = SpriteTarget(background);
        ASSERT_NE(target, nullptr);
        for (const Case& c : cases) {
            float x0 = float(c.left), x1 = float(c.left + c.width), y0 = float(c.y), y1 = float(c.y + 1);
            float u0 = c.mirrored ? right : 0, u1 = c.mirrored ? 0 : right;
            const SVertex2DTexture corners[4] = {{x0, y0, 0, white, u0, 0},
                                                 {x1, y0, 0, white, u1, 0},
                                                 {x1, y1, 0, white, u1, 1},
                                                 {x0, y1, 0, white, u0, 1}};
            auto* v = static_cast<SVertex2DTexture*>(GraphicsAPI_ReserveVertices(4, sprite, 24, 6));
            ASSERT_NE(v, nullptr);
            for (int k = 0; k < 6; ++k) v[k] = corners[order[k]];
            GraphicsAPI_FlushBatch();  // a draw each
        }
        std::vector<uint32_t> pixels = Screen();
        for (const Case& c : cases) {
            for (int i = 0; i < c.width; ++i) {
                int texel = (2 * i + 1) * 6 / (2 * c.width);
                EXPECT_EQ(At(pixels, c.left + i, c.y), texels[c.mirrored ? 5 - texel : texel])
                    << "order " << order[2] << " row " << c.y << " pixel " << i;
            }
            for (int x : {c.left - 1, c.left + c.width}) {
                if (x < 0 || x >= kSize) continue;
                EXPECT_EQ(At(pixels, x, c.y), background) << "order " << order[2] << " row " << c.y << " pixel " << x;
            }
            EXPECT_EQ(At(pixels, c.left, c.y + 1), background) << "order " << order[2] << " row " << c.y;
        }
        ASSERT_TRUE(GraphicsAPI_PopRenderTarget());
        GraphicsAPI_FreeTexture(target);
    }
    GraphicsAPI_FreeTexture(sprite);
}

// A white 8 × 4 sprite drawn one texel to a pixel as TL, TR, BR, BR, BL, TL with one vertex
// black: the pixels of the triangles holding that vertex darken towards it, those of a triangle
// of white vertices stay white (the diagonal runs TL to BR, so pixel (5, 3) lies in the second
// triangle and (6, 0) in the first).
TEST_F(GraphicsDeviceTest, ABlackVertexOfAnUnturnedQuadDarkensItsTriangle) {
    const uint32_t background = 0xFF404040u, white = 0xFFFFFFFFu, black = 0xFF000000u;
    std::vector<uint32_t> texels(8 * 4, white);
    SImageInfo info;
    SD3DTexture* sprite = GraphicsAPI_CreateTextureFromPixels(texels.data(), 8, 4, &info);
    ASSERT_NE(sprite, nullptr);
    const float right = 8.0f / float(info.width), bottom = 4.0f / float(info.height);
    struct Case {
        int black;              // the vertex drawn black, -1: none
        bool firstDark, secondDark;
    };
    const Case cases[] = {{-1, false, false}, {1, true, false}, {4, false, true}, {3, false, true}, {5, false, true}};
    for (const Case& c : cases) {
        SD3DTexture* target = SpriteTarget(background);
        ASSERT_NE(target, nullptr);
        auto* v = static_cast<SVertex2DTexture*>(GraphicsAPI_ReserveVertices(4, sprite, 24, 6));
        ASSERT_NE(v, nullptr);
        v[0] = {0, 0, 0, white, 0, 0};
        v[1] = {8, 0, 0, white, right, 0};
        v[2] = {8, 4, 0, white, right, bottom};
        v[3] = v[2];
        v[4] = {0, 4, 0, white, 0, bottom};
        v[5] = v[0];
        if (c.black >= 0) v[c.black].colour = black;
        GraphicsAPI_FlushBatch();
        std::vector<uint32_t> pixels = Screen();
        EXPECT_EQ(At(pixels, 6, 0) != white, c.firstDark) << "black vertex " << c.black;
        EXPECT_EQ(At(pixels, 5, 3) != white, c.secondDark) << "black vertex " << c.black;
        EXPECT_EQ(At(pixels, 8, 0), background) << "black vertex " << c.black;
        ASSERT_TRUE(GraphicsAPI_PopRenderTarget());
        GraphicsAPI_FreeTexture(target);
    }
    GraphicsAPI_FreeTexture(sprite);
}

// A target drawn into itself samples what it held before the draw: mirrored left to right, the
// red left half and the green right half change places.
TEST_F(GraphicsDeviceTest, ATargetDrawnIntoItselfSamplesItsFormerPixels) {
    SD3DTexture* target = GraphicsAPI_CreateTexture(8, 8, 1, 1, kTexFormatA8R8G8B8);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(GraphicsAPI_PushRenderTarget());
    ASSERT_TRUE(GraphicsAPI_SetRenderTarget(0, target));
    SetPixelProjection(8, 8);
    GraphicsAPI_Clear(0xFF00FF00u, 1.0f, 0, 7);
    Quad(0, 0, 4, 8, 0xFFFF0000u);
    GraphicsAPI_SetSamplerState(0, 0, 1);
    GraphicsAPI_SetSamplerState(0, 1, 1);
    auto* v = static_cast<SVertex2DTexture*>(GraphicsAPI_ReserveVertices(4, target, 24, 6));
    ASSERT_NE(v, nullptr);
    const uint32_t white = 0xFFFFFFFFu;
    v[0] = {0, 0, 0, white, 1, 0};
    v[1] = {8, 0, 0, white, 0, 0};
    v[2] = {0, 8, 0, white, 1, 1};
    v[3] = {8, 0, 0, white, 0, 0};
    v[4] = {8, 8, 0, white, 0, 1};
    v[5] = {0, 8, 0, white, 1, 1};
    int width = 8, height = 8;
    uint32_t* pixels = GraphicsAPI_ReadScreenPixels(8, 8, 0, 0, &width, &height);
    ASSERT_NE(pixels, nullptr);
    for (int y : {0, 7})
        for (int x = 0; x < 8; ++x) EXPECT_EQ(pixels[y * 8 + x], x < 4 ? 0xFF00FF00u : 0xFFFF0000u) << x << "," << y;
    MemoryManager::Free(pixels);
    ASSERT_TRUE(GraphicsAPI_PopRenderTarget());
    GraphicsAPI_FreeTexture(target);
}

// The back buffer drawn over three frames, cleared only before the first: sprites one to one
// and mirrored, a sprite and a clear in viewports of their own. Read back, and in the window
// (first row at the bottom), every pixel shows its texel or the clear's colour, and elsewhere the
// first frame's translucent background, alpha and all.
TEST_F(GraphicsDeviceTest, TheBackBufferKeepsItsPixelsFromFrameToFrame) {
    const uint32_t background = 0x80404040u, green = 0xFF00FF00u, white = 0xFFFFFFFFu;
    SImageInfo info;
    SD3DTexture* sprite = GraphicsAPI_CreateTextureFromPixels(kSpriteTexels, 4, 2, &info);
    ASSERT_NE(sprite, nullptr);
    const float right = 4.0f / float(info.width), bottom = 2.0f / float(info.height);
    GraphicsAPI_SetSamplerState(0, 0, 1);
    GraphicsAPI_SetSamplerState(0, 1, 1);
    GraphicsAPI_SetRenderState(12, 1);
    GraphicsAPI_SetRenderState(6, 5);  // source alpha
    GraphicsAPI_SetRenderState(7, 6);  // inverse source alpha
    GraphicsAPI_Clear(background, 1.0f, 0, 1);
    struct Draw {
        int frame;
        int viewport[4];  // the viewport; its size sets the projection
        int left, top;    // the pixel of texel (0, 0) within the viewport
        bool mirrored;    // texel i at left - i
        bool clear;       // a clear of the viewport to green instead of a sprite
    };
    const Draw draws[] = {{2, {0, 0, 16, 16}, 2, 2, false, false},
                          {2, {0, 0, 16, 16}, 13, 5, true, false},
                          {3, {1, 11, 6, 4}, 1, 1, false, false},
                          {3, {9, 9, 5, 6}, 0, 0, false, true}};
    std::vector<uint32_t> expected(kSize * kSize, background);
    for (int frame = 2; frame <= 3; ++frame) {
        GraphicsAPI_EndScene();
        ASSERT_TRUE(GraphicsAPI_Present());
        GraphicsAPI_BeginScene();
        for (const Draw& d : draws) {
            if (d.frame != frame) continue;
            const int* v = d.viewport;
            GraphicsAPI_SetViewport(v[0], v[1], v[2], v[3]);
            SetPixelProjection(v[2], v[3]);
            if (d.clear) {
                GraphicsAPI_Clear(green, 1.0f, 0, 1);
                for (int y = v[1]; y < v[1] + v[3]; ++y)
                    for (int x = v[0]; x < v[0] + v[2]; ++x) expected[size_t(y) * kSize + size_t(x)] = green;
                continue;
            }
            float x0 = float(d.mirrored ? d.left + 1 : d.left), x1 = float(d.mirrored ? d.left - 3 : d.left + 4);
            float y0 = float(d.top), y1 = float(d.top + 2);
            auto* q = static_cast<SVertex2DTexture*>(GraphicsAPI_ReserveVertices(4, sprite, 24, 6));
            ASSERT_NE(q, nullptr);
            q[0] = {x0, y0, 0, white, 0, 0};
            q[1] = {x1, y0, 0, white, right, 0};
            q[2] = {x0, y1, 0, white, 0, bottom};
            q[3] = {x1, y0, 0, white, right, 0};
            q[4] = {x1, y1, 0, white, right, bottom};
            q[5] = {x0, y1, 0, white, 0, bottom};
            GraphicsAPI_FlushBatch();
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 4; ++i) {
                    uint32_t texel = kSpriteTexels[j * 4 + i];
                    int x = v[0] + (d.mirrored ? d.left - i : d.left + i), y = v[1] + d.top + j;
                    if (texel >> 24) expected[size_t(y) * kSize + size_t(x)] = texel;
                }
        }
        GraphicsAPI_SetViewport(0, 0, kSize, kSize);
        SetPixelProjection(kSize, kSize);
    }
    GraphicsAPI_EndScene();
    ASSERT_TRUE(GraphicsAPI_Present());
    GraphicsAPI_BeginScene();
    if (HostGraphics::Gl::State().windowHoldsBack) {
        EXPECT_TRUE(HostGraphics::Gl::State().backInWindow);  // the draws went into the window
        std::vector<uint32_t> shown(kSize * kSize);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(0, 0, kSize, kSize, GL_BGRA, GL_UNSIGNED_BYTE, shown.data());
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                EXPECT_EQ(shown[size_t(kSize - 1 - y) * kSize + size_t(x)], expected[size_t(y) * kSize + size_t(x)])
                    << "window " << x << "," << y;
    }
    std::vector<uint32_t> pixels = Screen();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            EXPECT_EQ(At(pixels, x, y), expected[size_t(y) * kSize + size_t(x)]) << x << "," << y;
    GraphicsAPI_FreeTexture(sprite);
}

TEST_F(GraphicsDeviceTest, TheStackHoldsEightFrames) {
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(GraphicsAPI_PushRenderTarget());
    EXPECT_FALSE(GraphicsAPI_PushRenderTarget());
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(GraphicsAPI_PopRenderTarget());
    EXPECT_FALSE(GraphicsAPI_PopRenderTarget());
}

TEST_F(GraphicsDeviceTest, TheBatchDrawsOnceUntilTypeTextureOrLayoutChanges) {
    const uint32_t white[4] = {~0u, ~0u, ~0u, ~0u};
    SD3DTexture* a = TwoByTwo(white);
    SD3DTexture* b = TwoByTwo(white);
    GraphicsAPI_FlushBatch();
    GraphicsAPI_DrawCallCount = 0;
    Quad(0, 0, 2, 2, ~0u, a);
    Quad(2, 0, 4, 2, ~0u, a);
    GraphicsAPI_FlushBatch();
    EXPECT_EQ(GraphicsAPI_DrawCallCount, 1u);
    Quad(0, 0, 2, 2, ~0u, a);
    Quad(2, 0, 4, 2, ~0u, b);
    GraphicsAPI_FlushBatch();
    EXPECT_EQ(GraphicsAPI_DrawCallCount, 3u);
    // Strips never grow; a second strip of the same texture is a second draw.
    for (int i = 0; i < 2; ++i) {
        auto* v = static_cast<SVertex2DColour*>(GraphicsAPI_ReserveVertices(5, nullptr, 16, 4));
        v[0] = {0, 0, 0, ~0u}, v[1] = {1, 0, 0, ~0u}, v[2] = {0, 1, 0, ~0u}, v[3] = {1, 1, 0, ~0u};
    }
    GraphicsAPI_FlushBatch();
    EXPECT_EQ(GraphicsAPI_DrawCallCount, 5u);
    // Reserved vertices given back are not drawn.
    auto* v = static_cast<SVertex2DColour*>(GraphicsAPI_ReserveVertices(4, nullptr, 16, 6));
    v[0] = {0, 8, 0, 0xFFFF0000u}, v[1] = {4, 8, 0, 0xFFFF0000u}, v[2] = {0, 12, 0, 0xFFFF0000u};
    GraphicsAPI_UnreserveVertices(3);
    EXPECT_EQ(At(Screen(), 1, 9), 0xFFFF0000u);
    // A texture freed while the batch names it leaves the batch untextured.
    Quad(8, 8, 12, 12, 0xFF00FF00u, a);
    GraphicsAPI_FreeTexture(a);
    EXPECT_EQ(At(Screen(), 9, 9), 0xFF00FF00u);
    GraphicsAPI_FreeTexture(b);
}

TEST_F(GraphicsDeviceTest, ALargeReservationGetsABufferOfItsOwnSize) {
    void* memory = GraphicsAPI_ReserveVertices(1, nullptr, 16, 20000);
    ASSERT_NE(memory, nullptr);
    std::memset(memory, 0, 20000 * 16);
    GraphicsAPI_FlushBatch();
}

TEST_F(GraphicsDeviceTest, TextureSizesFormatsAndRawBlocks) {
    struct Case {
        int width, height;
        uint32_t flags;
        int deviceWidth, deviceHeight;
    };
    for (Case c : {Case{100, 60, 0, 128, 64}, Case{100, 60, 1, 100, 60}, Case{5000, 10, 0, 4096, 16}}) {
        SD3DTexture* t = GraphicsAPI_CreateTexture(c.width, c.height, 1, c.flags, kTexFormatA8R8G8B8);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Width(), c.deviceWidth);
        EXPECT_EQ(t->Height(), c.deviceHeight);
        GraphicsAPI_FreeTexture(t);
    }
    SImageInfo info;
    std::vector<uint32_t> huge(size_t(4097) * 2, ~0u);
    EXPECT_EQ(GraphicsAPI_CreateTextureFromPixels(huge.data(), 4097, 2, &info), nullptr);

    // A 32-bit block: bytes R, G, B, A become B, G, R, A; the block itself is left alone.
    uint8_t raw32[20] = {'R', 'A', 'W', ' ', 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44};
    SD3DTexture* t = GraphicsAPI_CreateTextureFromMemory(raw32, sizeof raw32, &info, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(info.depth, 32u);
    EXPECT_EQ(std::memcmp(t->pixels, "\x33\x22\x11\x44", 4), 0);
    EXPECT_EQ(raw32[16], 0x11);
    uint32_t* texel = GraphicsAPI_ReadTexturePixels(t, 0, 0, 1, 1);
    ASSERT_NE(texel, nullptr);
    EXPECT_EQ(*texel, 0x44112233u);
    MemoryManager::Free(texel);
    GraphicsAPI_FreeTexture(t);
    // A 16-bit block: the four fields of every pixel reverse.
    uint8_t raw16[18] = {'R', 'A', 'W', ' ', 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0x34, 0x12};
    t = GraphicsAPI_CreateTextureFromMemory(raw16, sizeof raw16, &info, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pixels[0] | t->pixels[1] << 8, 0x4321);
    GraphicsAPI_FreeTexture(t);
    // Another kind, or pixels the block does not hold: nothing.
    raw32[12] = 2;
    EXPECT_EQ(GraphicsAPI_CreateTextureFromMemory(raw32, sizeof raw32, &info, 0), nullptr);
    raw32[12] = 0;
    EXPECT_EQ(GraphicsAPI_CreateTextureFromMemory(raw32, sizeof raw32 - 1, &info, 0), nullptr);
}

TEST_F(GraphicsDeviceTest, RenderStateIdsConvertAndTheBackupSkipsUnusedNumbers) {
    struct Case {
        int id;
        uint32_t value;
        int number;
        uint32_t device;
    };
    const Case cases[] = {{6, 0, 19, 1},  {6, 20, 19, 1}, {6, 5, 19, 5},   {8, 1, 22, 2},  {8, 2, 22, 3},
                          {8, 0, 22, 1},  {24, 0x1F, 168, 15}, {9, 0, 23, 8}, {16, 7, 35, 3}, {26, 9, 53, 1}};
    for (const Case& c : cases) {
        GraphicsAPI_SetRenderState(c.id, c.value);
        EXPECT_EQ(GraphicsAPI_GetRenderStateShadow(c.number), c.device) << "id " << c.id << " value " << c.value;
    }
    GraphicsAPI_SaveRenderStates();
    EXPECT_EQ(GraphicsAPI_GetRenderStateBackup(22), 1u);
    EXPECT_EQ(GraphicsAPI_GetRenderStateBackup(7), 0u);  // unused by the backup
    EXPECT_EQ(GraphicsAPI_GetRenderStateBackup(70), 0u);
}

TEST_F(GraphicsDeviceTest, TheProjectionKeepsItsHalfPixelShift) {
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GraphicsAPI_SetMatrix(1, identity);
    float stored[16];
    GraphicsAPI_GetMatrix(1, stored);
    EXPECT_FLOAT_EQ(stored[12], -1.0f / kSize);
    EXPECT_FLOAT_EQ(stored[13], 1.0f / kSize);
}

}  // namespace
