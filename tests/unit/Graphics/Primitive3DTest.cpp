// The 3D primitive builder and shapes: long primitives drawn in pieces that join, colour
// markers, texture coordinates through a page entry, the shapes' vertex counts, and pixels lit,
// hidden and culled as the numbers the test sets say.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "Files/Graphics/Graphics_Prim3D.h"
#include "Files/Graphics/Graphics_Shapes3D.h"
#include "Files/Graphics_API/GraphicsRecorder.h"
#include "unit/Graphics/Scene3DFixture.h"

namespace {

std::vector<int> Numbers(const SRecordedList& list) {
    std::vector<int> numbers;
    for (int i = 0; i < list.count; ++i) numbers.push_back(int(list.vertices[i].x));
    return numbers;
}

// Records what the builder submits while it lives.
struct Capture {
    GraphicsRecorder recorder;
    Capture() { g_PrimitiveBuilder.recorder = &recorder; }
    ~Capture() {
        g_PrimitiveBuilder.recorder = nullptr;
        GraphicsRecorder_Release(&recorder);
    }
};

void Numbered(int kind, int count) {
    Prim_Begin(kind, -1);
    for (int i = 0; i < count; ++i) Prim_Vertex(float(i), 0, 0, 0, 0, 0, 0, 0, 0);
    Prim_End();
}

TEST_F(GraphicsEngineTest, LongPrimitivesArriveInPiecesThatJoin) {
    {
        // A strip of 2500 in pieces of 1000, 1000 and 502 loses no segment at the joins.
        Capture capture;
        Numbered(3, 2500);
        std::vector<int> expected;
        for (int i = 0; i < 2499; ++i) expected.insert(expected.end(), {i, i + 1});
        EXPECT_EQ(Numbers(capture.recorder.lines), expected);
    }
    {
        // A list of 2000: pieces of 999, 999 and the last 2, which make no triangle.
        Capture capture;
        Numbered(4, 2000);
        std::vector<int> expected(1998);
        std::iota(expected.begin(), expected.end(), 0);
        std::vector<int> triangles = Numbers(capture.recorder.triangles);
        triangles.resize(std::min<size_t>(triangles.size(), 1998));
        EXPECT_EQ(triangles, expected);
    }
    {
        // A fan keeps its centre.
        Capture capture;
        Numbered(6, 1001);
        const std::vector<int> triangles = Numbers(capture.recorder.triangles);
        ASSERT_EQ(triangles.size(), 999u * 3);
        EXPECT_EQ(std::vector<int>(triangles.end() - 3, triangles.end()), (std::vector<int>{0, 999, 1000}));
    }
    // A triangle strip that overflows after an odd count restarts with the second-to-last twice.
    Prim_Begin(5, -1);
    for (int i = 0; i < 5; ++i) Prim_Vertex(float(i), 0, 0, 0, 0, 0, 0, 0, 0);
    {
        Capture capture;
        Prim_FlushFull();
    }
    ASSERT_EQ(g_PrimitiveBuilder.count, 3);
    EXPECT_EQ(g_PrimitiveBuilder.vertices[0].x, 3.0f);
    EXPECT_EQ(g_PrimitiveBuilder.vertices[1].x, 3.0f);
    EXPECT_EQ(g_PrimitiveBuilder.vertices[2].x, 4.0f);
    Prim_Begin(0, -1);
}

TEST_F(GraphicsEngineTest, VertexColoursCarryTheirMarker) {
    GR_Draw_Set_Colour(0xFFFFFF);
    GR_Draw_Set_Alpha(1);
    EXPECT_EQ(Prim_OwnColour(0xFFFFFF, 1), 0xFFFFFFFFu);
    EXPECT_EQ(Prim_DrawColour(), 0xFFFFFFFEu);
    // Red is the script colour's low byte; alpha 0.5 is 127.
    EXPECT_EQ(Prim_OwnColour(0x0000FE, 0.5f), 0x7FFE0001u);
}

TEST_F(GraphicsEngineTest, TextureCoordinatesMapThroughAPageEntry) {
    const int page = GR_Texture_Create_Empty(256, 256, false);
    ASSERT_GE(page, 0);
    TPE entry{};
    entry.x = 64, entry.y = 32, entry.w = 32, entry.h = 32;
    entry.targetW = 32, entry.targetH = 32, entry.frameW = 32, entry.frameH = 32;
    entry.page = int16_t(page);
    Prim_Begin(4, TPE_Add(entry));
    EXPECT_EQ(g_PrimitiveBuilder.texture, page);
    float u = 1, v = 1;
    Prim_MapUV(u, v);
    EXPECT_EQ(u, 0.375f);
    EXPECT_EQ(v, 0.25f);
    // A texture id maps nothing; a value that names no texture is no texture.
    Prim_Begin(4, page);
    u = v = 1;
    Prim_MapUV(u, v);
    EXPECT_EQ(u, 1.0f);
    Prim_Begin(4, 12345);
    EXPECT_EQ(g_PrimitiveBuilder.texture, -1);
    Prim_Begin(0, -1);
}

TEST_F(GraphicsEngineTest, ShapesClampTheirStepsAndBandTheEllipsoid) {
    struct Case {
        const char* name;
        void (*draw)();
        int triangles;
    };
    const Case cases[] = {
        // An open cylinder of n steps is a strip of n quads.
        {"cylinder 2 steps", [] { Shape_DrawCylinder(0, 0, 0, 1, 1, 1, -1, 1, 1, false, 2); }, 3 * 2},
        {"cylinder 500 steps", [] { Shape_DrawCylinder(0, 0, 0, 1, 1, 1, -1, 1, 1, false, 500); }, 128 * 2},
        // Closed adds two fans of n triangles.
        {"closed cylinder", [] { Shape_DrawCylinder(0, 0, 0, 1, 1, 1, -1, 1, 1, true, 8); }, 8 * 2 + 2 * 8},
        {"cone", [] { Shape_DrawCone(0, 0, 0, 1, 1, 1, -1, 1, 1, false, 8); }, 8 * 2},
        // 24 steps: 12 bands of 24 quads; 3 steps: 2 bands of 3.
        {"ellipsoid 24", [] { Shape_DrawEllipsoid(0, 0, 0, 1, 1, 1, -1, 1, 1, 24); }, 12 * 24 * 2},
        {"ellipsoid 3", [] { Shape_DrawEllipsoid(0, 0, 0, 1, 1, 1, -1, 1, 1, 3); }, 2 * 3 * 2},
        {"block", [] { Shape_DrawBlock(0, 0, 0, 1, 1, 1, -1, 1, 1); }, 12},
        {"wall", [] { Shape_DrawWall(0, 0, 0, 1, 1, 1, -1, 1, 1); }, 2},
        {"floor", [] { Shape_DrawFloor(0, 0, 0, 1, 1, 1, -1, 1, 1); }, 2},
        {"wall on one spot", [] { Shape_DrawWall(5, 5, 0, 5, 5, 1, -1, 1, 1); }, 0},
        {"floor on one spot", [] { Shape_DrawFloor(5, 0, 3, 5, 1, 3, -1, 1, 1); }, 0},
    };
    GR_Texture_Set_Repeat(false);
    for (const Case& c : cases) {
        Capture capture;
        c.draw();
        EXPECT_EQ(capture.recorder.triangles.count, c.triangles * 3) << c.name;
        EXPECT_FALSE(GR_Texture_Get_Repeat()) << c.name;
    }
}

TEST_F(Scene3D, ADirectionalLightAddsCosineTimesItsColourToTheAmbient) {
    // Ambient 32 grey, a light of 128 grey arriving 60 degrees off the surface normal.
    GR_3D_Set_Lighting(true);
    GraphicsAPI_SetAmbientLight(0xFF202020);
    const float angle = 60.0f * 3.14159265f / 180.0f;
    GraphicsAPI_SetDirectionalLight(0, std::sin(angle), 0, std::cos(angle), 0xFF808080);
    GraphicsAPI_EnableLight(0, true);
    // A point light of full white beyond its range adds nothing.
    GraphicsAPI_SetPointLight(1, 80, 60, -200, 50, 0xFFFFFFFF);
    GraphicsAPI_EnableLight(1, true);
    Rectangle(20, 20, 140, 100, 0);
    GraphicsAPI_FlushBatch();
    const int expected = 32 + int(std::lround(0.5 * 128));
    const uint32_t pixel = At(Screen(), 80, 60);
    for (int shift : {0, 8, 16}) EXPECT_NEAR(Channel(pixel, shift), expected, 2) << std::hex << pixel;
    EXPECT_EQ(At(Screen(), 5, 5), 0u);
}

TEST_F(Scene3D, HiddenSurfacesKeepTheNearBlockInFront) {
    GR_Draw_Set_Colour(0x0000FF);  // red
    Rectangle(20, 20, 100, 100, 10);
    GR_Draw_Set_Colour(0x00FF00);  // green, further away
    Rectangle(60, 20, 140, 100, 100);
    GraphicsAPI_FlushBatch();
    EXPECT_EQ(At(Screen(), 80, 60), 0xFF0000u);
    EXPECT_EQ(At(Screen(), 120, 60), 0x00FF00u);

    GR_3D_Set_Hidden(false);
    Rectangle(60, 20, 140, 100, 100);
    GraphicsAPI_FlushBatch();
    EXPECT_EQ(At(Screen(), 80, 60), 0x00FF00u);
}

TEST_F(Scene3D, CullingDropsCounterClockwiseTriangles) {
    GR_3D_Set_Culling(true);
    GR_Draw_Set_Colour(0xFFFFFF);
    const float clockwise[3][2] = {{10, 10}, {70, 10}, {10, 70}};
    const float counter[3][2] = {{90, 10}, {90, 70}, {150, 10}};
    for (const auto* triangle : {clockwise, counter}) {
        Prim_Begin(4, -1);
        for (int i = 0; i < 3; ++i) Prim_Vertex(triangle[i][0], triangle[i][1], 0, 0, 0, -1, 0, 0, Prim_DrawColour());
        Prim_End();
    }
    GraphicsAPI_FlushBatch();
    EXPECT_EQ(At(Screen(), 25, 25), 0xFFFFFEu);  // the draw colour's marker bit
    EXPECT_EQ(At(Screen(), 105, 25), 0u);
}

}  // namespace
