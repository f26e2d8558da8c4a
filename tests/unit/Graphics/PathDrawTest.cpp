// draw_path and mp_grid_draw through their built-ins: lines along paths drawn at their own
// coordinates or moved to a start, the cells of a grid in red and green, and a missing path.
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Game.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Motion/Motion_Grid.h"
#include "Files/Path/Path_Main.h"
#include "unit/Function/FunctionFixture.h"
#include "unit/Graphics/GraphicsEngineFixture.h"

namespace {

class PathDraw : public GraphicsEngineTest, public OwnBuiltins {
protected:
    void SetUp() override {
        GraphicsEngineTest::SetUp();
        Open({InitGraphicFunctions, GameFunctions_RegisterPlanning});
    }
    void TearDown() override {
        Close();
        Path_DeleteAll();
        MotionGrid_FreeAll();
        GraphicsEngineTest::TearDown();
    }
    static double Call(const char* name, std::initializer_list<double> numbers) { return CallReal(name, numbers); }
};

constexpr uint32_t kWhite = 0xFFFFFF, kYellow = 0xFFFF00, kRed = 0xFF0000, kGreen = 0x008000;

TEST_F(PathDraw, PathsAndGridCells) {
    // An L of two legs: 100 to the right, then 40 down, from (20, 10).
    int32_t bend = Path_Add();
    CPath* path = Path_Get(bend);
    path->SetClosed(false);
    path->AddPoint(20, 10, 100);
    path->AddPoint(120, 10, 100);
    path->AddPoint(120, 50, 100);
    Call("draw_path", {double(bend), 500, 500, 1});  // absolute: x and y play no part
    Call("draw_set_colour", {0x00FFFF});              // yellow (blue-green-red order)
    Call("draw_path", {double(bend), 10, 60, 0});     // moved to start at (10, 60)

    // A grid of 4 × 2 cells of 8 pixels at (4, 100) with cell (1, 0) and cell (3, 1) blocked.
    int32_t grid = int32_t(Call("mp_grid_create", {4, 100, 4, 2, 8, 8}));
    Call("mp_grid_add_cell", {double(grid), 1, 0});
    Call("mp_grid_add_cell", {double(grid), 3, 1});
    Call("mp_grid_draw", {double(grid)});

    std::vector<uint32_t> screen = Screen();
    EXPECT_EQ(At(screen, 70, 10), kWhite);
    EXPECT_EQ(At(screen, 119, 30), kWhite);  // a vertical line at x lights the column left of it
    EXPECT_EQ(At(screen, 70, 20), 0u);
    EXPECT_EQ(At(screen, 60, 60), kYellow);   // the first leg moved by (-10, +50)
    EXPECT_EQ(At(screen, 109, 80), kYellow);  // the second leg
    EXPECT_EQ(At(screen, 8, 104), kGreen);    // cell (0, 0)
    EXPECT_EQ(At(screen, 16, 104), kRed);     // cell (1, 0)
    EXPECT_EQ(At(screen, 32, 112), kRed);     // cell (3, 1)
    EXPECT_EQ(At(screen, 24, 112), kGreen);   // cell (2, 1)
    EXPECT_EQ(At(screen, 40, 104), 0u);       // right of the grid
    ExpectGolden("paths_and_grid");
}

TEST_F(PathDraw, AMissingPathIsReportedAndDrawsNothing) {
    ::testing::internal::CaptureStdout();
    Call("draw_path", {3, 0, 0, 1});
    std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Trying to drawn non-existing path."), std::string::npos) << printed;
    for (uint32_t pixel : Screen()) ASSERT_EQ(pixel & 0xFFFFFFu, 0u);
}

}  // namespace
