// The graphics recorder: strips and fans recorded as lists, the growth of its lists, recolouring
// by the key colour, and a replay moved by an offset.
#include <vector>

#include "Files/Graphics_API/GraphicsRecorder.h"
#include "Files/Graphics/Graphics_Matrix.h"
#include "unit/Graphics/GraphicsEngineFixture.h"

namespace {

// Vertices numbered by their x.
std::vector<SVertex3D> Numbered(int count) {
    std::vector<SVertex3D> v(size_t(count), SVertex3D{});
    for (int i = 0; i < count; ++i) v[size_t(i)].x = float(i);
    return v;
}

std::vector<int> Numbers(const SRecordedList& list) {
    std::vector<int> numbers;
    for (int i = 0; i < list.count; ++i) numbers.push_back(int(list.vertices[i].x));
    return numbers;
}

TEST(GraphicsRecorder, StripsAndFansBecomeLists) {
    struct Case {
        int type, count;
        std::vector<int> triangles, lines, points;
    };
    const Case cases[] = {
        {5, 5, {0, 1, 2, 3, 2, 1, 2, 3, 4}, {}, {}},  // odd triangles keep the strip's winding
        {6, 4, {0, 1, 2, 0, 2, 3}, {}, {}},
        {3, 3, {}, {0, 1, 1, 2}, {}},
        {4, 3, {0, 1, 2}, {}, {}},
        {2, 4, {}, {0, 1, 2, 3}, {}},
        {1, 2, {}, {}, {0, 1}},
        {9, 1, {}, {}, {0}},  // any other type: points
        {3, 1, {}, {}, {}},   // too few for a strip or a fan
        {5, 2, {}, {}, {}},
        {6, 2, {}, {}, {}},
    };
    for (const Case& c : cases) {
        GraphicsRecorder recorder;
        std::vector<SVertex3D> v = Numbered(c.count);
        GraphicsRecorder_AddPrimitive(&recorder, c.type, c.count, v.data());
        EXPECT_EQ(Numbers(recorder.triangles), c.triangles) << "type " << c.type << " of " << c.count;
        EXPECT_EQ(Numbers(recorder.lines), c.lines) << "type " << c.type << " of " << c.count;
        EXPECT_EQ(Numbers(recorder.points), c.points) << "type " << c.type << " of " << c.count;
        GraphicsRecorder_Release(&recorder);
    }
}

TEST(GraphicsRecorder, ListsGrowByDoublingAndShrinkToFit) {
    SVertex3D* array = nullptr;
    int capacity = 0, count = 0;
    const int steps[][3] = {
        // n, capacity after, count after
        {0, 0, 0}, {3, 3, 3}, {2, 6, 5}, {1, 6, 6}, {4, 12, 10}, {-1, 10, 10}, {-1, 10, 10}, {25, 40, 35},
    };
    for (const auto& step : steps) {
        array = GraphicsRecorder_GrowArray(array, &capacity, &count, step[0]);
        for (int i = 0; i < count; ++i) array[i].x = float(i);  // every counted vertex is usable
        EXPECT_EQ(capacity, step[1]) << "n " << step[0];
        EXPECT_EQ(count, step[2]) << "n " << step[0];
    }
    // Moving the block keeps the vertices.
    int kept = count;
    array = GraphicsRecorder_GrowArray(array, &capacity, &count, -1);
    for (int i = 0; i < kept; ++i) EXPECT_EQ(array[i].x, float(i));
    MemoryManager::Free(array);
}

TEST(GraphicsRecorder, RecolouringChangesOnlyTheKeyColouredVertices) {
    const uint32_t white = 0xFFFFFFFE, green = 0xFF00FF00, red = 0xFFFF0000;
    for (bool locked : {false, true}) {
        GraphicsRecorder recorder;
        recorder.keyColour = locked ? white | 1 : white;
        std::vector<SVertex3D> v = Numbered(4);
        v[0].colour = white, v[1].colour = green, v[2].colour = white, v[3].colour = white;
        GraphicsRecorder_AddPrimitive(&recorder, 4, 3, v.data());
        GraphicsRecorder_AddPrimitive(&recorder, 1, 1, v.data() + 3);
        GraphicsRecorder_Recolour(&recorder, red | 1);
        uint32_t expected = locked ? white : red;
        EXPECT_EQ(recorder.triangles.vertices[0].colour, expected);
        EXPECT_EQ(recorder.triangles.vertices[1].colour, green);
        EXPECT_EQ(recorder.triangles.vertices[2].colour, expected);
        EXPECT_EQ(recorder.points.vertices[0].colour, expected);
        EXPECT_EQ(recorder.keyColour, locked ? white | 1 : red);
        GraphicsRecorder_Release(&recorder);
    }
}

// A square of 20 × 20 pixels at (20, 20) as two triangles, and a line below it.
void RecordSquare(GraphicsRecorder* recorder, uint32_t colour) {
    auto at = [&](float x, float y) {
        SVertex3D v{};
        v.x = x, v.y = y, v.colour = colour;
        return v;
    };
    SVertex3D strip[] = {at(20, 20), at(40, 20), at(20, 40), at(40, 40)};
    GraphicsRecorder_AddPrimitive(recorder, 5, 4, strip);
    SVertex3D line[] = {at(20, 50.5f), at(40, 50.5f)};
    GraphicsRecorder_AddPrimitive(recorder, 2, 2, line);
}

TEST_F(GraphicsEngineTest, AReplayIsMovedByItsOffsetAndLeavesTheWorldMatrix) {
    float before[16];
    GraphicsAPI_GetMatrix(2, before);
    GraphicsRecorder recorder;
    recorder.keyColour = 0xFFFF0000;
    RecordSquare(&recorder, 0xFFFF0000);
    uint32_t calls = GraphicsAPI_DrawCallCount;
    bool repeat = GR_Texture_Get_Repeat();
    GraphicsRecorder_Draw(&recorder, 10, 0, 0);
    EXPECT_EQ(GraphicsAPI_DrawCallCount - calls, 2u);  // one call per list
    EXPECT_EQ(GR_Texture_Get_Repeat(), repeat);
    float after[16];
    GraphicsAPI_GetMatrix(2, after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], before[i]) << "element " << i;

    // The square now covers x 30 to 49, the line runs from 30 to 49 on row 50.
    std::vector<uint32_t> screen = Screen();
    EXPECT_EQ(At(screen, 30, 20), 0xFF0000u);
    EXPECT_EQ(At(screen, 49, 39), 0xFF0000u);
    EXPECT_EQ(At(screen, 29, 30), 0u);
    EXPECT_EQ(At(screen, 50, 30), 0u);
    EXPECT_EQ(At(screen, 40, 50), 0xFF0000u);
    EXPECT_EQ(At(screen, 25, 50), 0u);
    ExpectGolden("recorder_replay");

    // A recolour rebuilds the buffers: the next replay shows the new colour.
    GraphicsRecorder_Recolour(&recorder, 0xFF00FF00);
    EXPECT_EQ(recorder.triangles.buffer, nullptr);
    GraphicsRecorder_Draw(&recorder, 10, 0, 0);
    EXPECT_EQ(At(Screen(), 35, 30), 0x00FF00u);
    GraphicsRecorder_Release(&recorder);
}

}  // namespace
