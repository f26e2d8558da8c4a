// Motion-planning grids: the table, cells and rectangles, instances, and the breadth-first
// search with its route and preferences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Files/Motion/Motion_Grid.h"
#include "Files/Path/Path_Class.h"
#include "Files/Support/DS_Grid.h"
#include "Files/Support/DS_Handles.h"
#include "unit/Collision/CollisionFixture.h"

namespace {

struct XY {
    float x, y;
    bool operator==(const XY&) const = default;
};

std::vector<XY> Points(const CPath& path) {
    std::vector<XY> points;
    for (int32_t i = 0; i < path.GetCount(); ++i) points.push_back({path.GetPoint(i).x, path.GetPoint(i).y});
    return points;
}

std::string Quiet(void (*fn)()) {
    ::testing::internal::CaptureStdout();
    fn();
    return ::testing::internal::GetCapturedStdout();
}

class MotionGrid : public CollisionTest {
protected:
    void TearDown() override {
        MotionGrid_FreeAll();
        CollisionTest::TearDown();
    }
    // A grid of cols × rows cells of 10 pixels at (0, 0).
    static int32_t Grid(int32_t cols, int32_t rows) { return MotionGrid_Create(0, 0, cols, rows, 10, 10); }
    CPath path;
};

TEST_F(MotionGrid, IdsReuseTheFirstEmptySlotAndBadGridsAreRefused) {
    EXPECT_EQ(Grid(2, 2), 0);
    EXPECT_EQ(Grid(2, 2), 1);
    MotionGrid_Destroy(0);
    EXPECT_EQ(MotionGrid_GetCell(0, 0, 0), -1);  // a destroyed grid answers as none
    EXPECT_EQ(Grid(3, 3), 0);
    static int32_t results[3];
    std::string printed = Quiet([] {
        results[0] = MotionGrid_Create(0, 0, 0, 5, 10, 10);
        results[1] = MotionGrid_Create(0, 0, 5, 5, 10, 0);
        results[2] = MotionGrid_Create(0, 0, 100000, 100000, 1, 1);
    });
    EXPECT_EQ(results[0], -1);
    EXPECT_EQ(results[1], -1);
    EXPECT_EQ(results[2], -1);
    EXPECT_NE(printed.find("the cell counts and cell sizes must be at least 1"), std::string::npos) << printed;
    EXPECT_NE(printed.find("a grid of 100000 x 100000 cells is too large"), std::string::npos) << printed;
}

TEST_F(MotionGrid, CellsAndRectanglesAreClippedToTheGrid) {
    int32_t id = Grid(4, 3);
    MotionGrid_AddCell(id, 1, 2);
    MotionGrid_AddCell(id, 9, 9);  // outside: ignored
    EXPECT_EQ(MotionGrid_GetCell(id, 1, 2), -1);
    EXPECT_EQ(MotionGrid_GetCell(id, 4, 0), -1);  // outside the grid reads blocked
    EXPECT_EQ(MotionGrid_GetCell(7, 0, 0), -1);   // no such grid
    MotionGrid_ClearCell(id, 1, 2);
    EXPECT_EQ(MotionGrid_GetCell(id, 1, 2), 0);
    // Less than one cell to the left still reaches column 0 (the division truncates).
    MotionGrid_AddRectangle(id, -5, 25, -1, 15);
    EXPECT_EQ(MotionGrid_GetCell(id, 0, 1), -1);
    EXPECT_EQ(MotionGrid_GetCell(id, 0, 2), -1);
    EXPECT_EQ(MotionGrid_GetCell(id, 1, 1), 0);
    MotionGrid_AddRectangle(id, 35, 0, 500, 9);  // clipped at the right
    EXPECT_EQ(MotionGrid_GetCell(id, 3, 0), -1);
    MotionGrid_ClearRectangle(id, 0, 20, 0, 20);
    EXPECT_EQ(MotionGrid_GetCell(id, 0, 2), 0);
    MotionGrid_ClearAll(id);
    for (int h = 0; h < 4; ++h)
        for (int v = 0; v < 3; ++v) EXPECT_EQ(MotionGrid_GetCell(id, h, v), 0);
}

TEST_F(MotionGrid, CellsCopyIntoADsGridOfTheSameSize) {
    int32_t id = Grid(3, 2);
    MotionGrid_AddCell(id, 2, 1);
    int32_t same = DsGrids.Add(new CDS_Grid(3, 2)), other = DsGrids.Add(new CDS_Grid(2, 3));
    std::string printed = Quiet([] {
        MotionGrid_ToDsGrid(0, 1);   // sizes differ
        MotionGrid_ToDsGrid(0, 7);   // no such ds_grid
        MotionGrid_ToDsGrid(5, 0);   // no such grid
    });
    EXPECT_NE(printed.find("Error, grid sizes do not match (mp_grid_to_ds_grid) "), std::string::npos) << printed;
    EXPECT_NE(printed.find("Invalid source or destination grid"), std::string::npos) << printed;
    EXPECT_EQ(DsGrids.Get(other)->Cell(1, 2)->real, 0);
    MotionGrid_ToDsGrid(id, same);
    EXPECT_EQ(DsGrids.Get(same)->Cell(2, 1)->real, -1);
    EXPECT_EQ(DsGrids.Get(same)->Cell(1, 1)->real, 0);
    DS_FreeAll();
}

TEST_F(MotionGrid, InstancesBlockTheirBoxOrWithPreciseOnlyTheCellsTheirShapeTouches) {
    // 20 × 20 with one solid pixel at (3, 3): the box covers 2 × 2 cells, the shape one.
    int32_t dot = Add(MakeSprite(20, 20, 0, 0, true, [](int x, int y) { return x == 3 && y == 3; }));
    CInstance* instance = Place(dot, 10, 10);
    int32_t boxGrid = Grid(4, 4), shapeGrid = Grid(4, 4);
    MotionGrid_AddInstance(boxGrid, instance, false);
    MotionGrid_AddInstance(shapeGrid, instance, true);
    for (int h = 0; h < 4; ++h) {
        for (int v = 0; v < 4; ++v) {
            EXPECT_EQ(MotionGrid_GetCell(boxGrid, h, v), (h == 1 || h == 2) && (v == 1 || v == 2) ? -1 : 0) << h << v;
            EXPECT_EQ(MotionGrid_GetCell(shapeGrid, h, v), h == 1 && v == 1 ? -1 : 0) << h << v;
        }
    }
}

TEST_F(MotionGrid, OneCellGivesTheTwoExactPoints) {
    int32_t id = Grid(1, 1);
    path.AddPoint(99, 99, 1);
    ASSERT_TRUE(MotionGrid_Path(id, &path, 2, 3, 8, 7, false));
    EXPECT_EQ(Points(path), (std::vector<XY>{{2, 3}, {8, 7}}));
    EXPECT_FALSE(path.GetClosed());
    EXPECT_EQ(path.GetKind(), 0);
    EXPECT_EQ(path.GetPoint(0).speed, 100);
}

TEST_F(MotionGrid, StraightRoutesTurnAtRightAnglesPreferringLeftThenUpFromTheGoal) {
    int32_t id = Grid(3, 3);
    MotionGrid_AddCell(id, 1, 1);
    ASSERT_TRUE(MotionGrid_Path(id, &path, 1, 1, 28, 28, false));
    // Traced back from the goal: left twice, then up; so the route goes down first.
    EXPECT_EQ(Points(path), (std::vector<XY>{{1, 1}, {5, 15}, {5, 25}, {15, 25}, {28, 28}}));
    // Diagonals do not cut the blocked corner: the route has the same length.
    ASSERT_TRUE(MotionGrid_Path(id, &path, 1, 1, 28, 28, true));
    EXPECT_EQ(path.GetCount(), 5);
    MotionGrid_ClearCell(id, 1, 1);
    ASSERT_TRUE(MotionGrid_Path(id, &path, 1, 1, 28, 28, true));
    EXPECT_EQ(Points(path), (std::vector<XY>{{1, 1}, {15, 15}, {28, 28}}));
}

TEST_F(MotionGrid, ADiagonalNeedsBothStraightCellsFree) {
    // Only the cell below the start is blocked: the diagonal down-right may not pass it.
    int32_t id = Grid(2, 2);
    MotionGrid_AddCell(id, 0, 1);
    ASSERT_TRUE(MotionGrid_Path(id, &path, 5, 5, 15, 15, true));
    EXPECT_EQ(Points(path), (std::vector<XY>{{5, 5}, {15, 5}, {15, 15}}));
}

TEST_F(MotionGrid, TheRouteTracedBackNeverCutsABlockedCorner) {
    // From the goal cell (3, 1) the first cell one step nearer in trace order is (2, 2), down
    // and to the left past the blocked (3, 2); the route takes (2, 0) instead.
    int32_t id = Grid(4, 4);
    MotionGrid_AddCell(id, 1, 1);
    MotionGrid_AddCell(id, 3, 2);
    ASSERT_TRUE(MotionGrid_Path(id, &path, 5, 15, 35, 15, true));
    EXPECT_EQ(Points(path), (std::vector<XY>{{5, 15}, {5, 5}, {15, 5}, {25, 5}, {35, 15}}));
}

TEST_F(MotionGrid, BlockedOrOutsideEndsAndWalledGoalsFailAndLeaveThePathAlone) {
    int32_t id = Grid(5, 5);
    path.AddPoint(7, 7, 100);
    MotionGrid_AddCell(id, 4, 4);
    EXPECT_FALSE(MotionGrid_Path(id, &path, 5, 5, 45, 45, true));   // goal blocked
    EXPECT_FALSE(MotionGrid_Path(id, &path, 45, 45, 5, 5, true));   // start blocked
    EXPECT_FALSE(MotionGrid_Path(id, &path, 5, 5, 50, 5, true));    // goal outside
    EXPECT_FALSE(MotionGrid_Path(id, &path, -1, 5, 5, 5, true));    // start outside
    EXPECT_FALSE(MotionGrid_Path(9, &path, 5, 5, 15, 5, true));     // no grid
    EXPECT_FALSE(MotionGrid_Path(id, nullptr, 5, 5, 15, 5, true));  // no path
    // A goal walled in: the search fails and every cell reads free or blocked again.
    MotionGrid_ClearCell(id, 4, 4);
    MotionGrid_AddRectangle(id, 20, 20, 40, 40);
    MotionGrid_ClearCell(id, 3, 3);
    EXPECT_FALSE(MotionGrid_Path(id, &path, 5, 5, 35, 35, true));
    for (int h = 0; h < 5; ++h)
        for (int v = 0; v < 5; ++v) EXPECT_LE(MotionGrid_GetCell(id, h, v), 0);
    EXPECT_EQ(Points(path), (std::vector<XY>{{7, 7}}));
}

TEST_F(MotionGrid, TheQueueGrowsForLargeGrids) {
    int32_t id = MotionGrid_Create(0, 0, 300, 300, 1, 1);
    ASSERT_TRUE(MotionGrid_Path(id, &path, 0, 0, 299, 299, false));
    EXPECT_EQ(path.GetCount(), 299 + 299 + 1);  // every cell of the route but the start's, and the start
    EXPECT_EQ(MotionGrid_GetCell(id, 150, 150), 0);
}

}  // namespace
