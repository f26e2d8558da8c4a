/*
 * Exercises the grid: single cells, rectangles, disks, regions copied between grids, aggregates,
 * search, shuffling, sorting and resizing. Results are mostly compared as the whole grid rendered
 * to text, so a cell changed by mistake shows up too. Shapes are built separately and passed to
 * writing and reading calls alike, which clip them to the grid. The grid keeps its own copies of
 * texts, so tests free the values they stored.
 */
#include <string>

#include "Files/Base/Random.h"
#include "Files/Support/DS_Grid.h"
#include "unit/Support/DsFixture.h"

namespace {

// Rows from the top, cells separated by spaces, rows by '|'.
std::string Rows(const CDS_Grid& grid) {
    std::string text;
    for (int32_t y = 0; y < grid.Height(); ++y) {
        if (y) text += "|";
        for (int32_t x = 0; x < grid.Width(); ++x) text += (x ? " " : "") + Show(*grid.Cell(x, y));
    }
    return text;
}

// A grid whose cell (x, y) holds 10 y + x.
void Number(CDS_Grid& grid) {
    for (int32_t y = 0; y < grid.Height(); ++y)
        for (int32_t x = 0; x < grid.Width(); ++x) {
            ScriptValue value = Num(10 * y + x);
            grid.SetValue(x, y, value);
        }
}

double Aggregate(const CDS_Grid& grid, DsGridAggregate kind, const DsGridShape& shape) {
    // An aggregate that finds nothing to work on may leave this 0 in place, so callers cannot tell
    // that from a true result of 0.
    ScriptValue result = Num(0);
    grid.Aggregate(kind, shape, result);
    EXPECT_EQ(result.Kind(), VALUE_REAL);
    return result.real;
}

using DsGridTest = DsTest;

TEST_F(DsGridTest, RectanglesTakeCornersInAnyOrderAndClip) {
    CDS_Grid grid(4, 4);
    ScriptValue seven = Num(7);
    // The corners sort to x -3..5 and y 2..5 and are clipped to x 0..3 and y 2..3, the lower two
    // rows.
    grid.ApplyShape(DS_GRID_SET, DsGridShape::Rectangle(5, 5, -3, 2), seven);
    EXPECT_EQ(Rows(grid), "0 0 0 0|0 0 0 0|7 7 7 7|7 7 7 7");
    grid.ApplyShape(DS_GRID_ADD, DsGridShape::Rectangle(1, 0, 2, 3), seven);
    EXPECT_EQ(Rows(grid), "0 7 7 0|0 7 7 0|7 14 14 7|7 14 14 7");
    grid.ApplyShape(DS_GRID_MULTIPLY, DsGridShape::Rectangle(9, 9, 8, 8), seven);  // wholly outside
    // The upper rows hold four 7s, the lower rows four 14s and four 7s, 84 in total. Multiplying
    // even one of them by 7 would show here.
    EXPECT_EQ(Aggregate(grid, DS_GRID_SUM, DsGridShape::Rectangle(0, 0, 3, 3)), 4 * 7 + 4 * 14 + 4 * 7);
    EXPECT_EQ(Aggregate(grid, DS_GRID_MEAN, DsGridShape::Rectangle(0, 0, 1, 0)), 3.5);
}

TEST_F(DsGridTest, DisksHoldTheCellsWithinTheRadius) {
    CDS_Grid grid(4, 4);
    ScriptValue one = Num(1);
    grid.Fill(one);
    // The four nearest cells lie sqrt(0.5) = 0.707 from (1.5, 1.5).
    EXPECT_EQ(Aggregate(grid, DS_GRID_SUM, DsGridShape::Disk(1.5, 1.5, 0.5)), 0);
    EXPECT_EQ(Aggregate(grid, DS_GRID_SUM, DsGridShape::Disk(1.5, 1.5, 0.75)), 4);
    // The radius is inclusive: (0,1) and (1,0) lie at exactly 1, while (1,1) lies at 1.414.
    EXPECT_EQ(Aggregate(grid, DS_GRID_SUM, DsGridShape::Disk(0, 0, 1)), 3);       // (0,0), (0,1), (1,0)
    // Converting a double this large to an integer is undefined in C++, so a disk's bounds must be
    // limited before they become cell indices.
    EXPECT_EQ(Aggregate(grid, DS_GRID_SUM, DsGridShape::Disk(1e300, 0, 1)), 0);  // nothing near
    EXPECT_EQ(Aggregate(grid, DS_GRID_SUM, DsGridShape::Disk(0, 0, 1.0 / 0.0)), 0);  // not finite: nothing
    ScriptValue nine = Num(9);
    grid.ApplyShape(DS_GRID_SET, DsGridShape::Disk(3, 3, 1), nine);
    EXPECT_EQ(Rows(grid), "1 1 1 1|1 1 1 1|1 1 1 9|1 1 9 9");
    int32_t x = -1, y = -1;
    // Both (2,3) and (3,2) hold 9. The search goes down each column in turn, so it meets (2,3)
    // first; going row by row would give (3,2).
    EXPECT_TRUE(grid.Find(DsGridShape::Disk(3, 3, 1), nine, &x, &y));
    EXPECT_EQ(x, 2);  // columns first
    EXPECT_EQ(y, 3);
    EXPECT_FALSE(grid.Find(DsGridShape::Disk(0, 0, 1), nine, &x, &y));
}

TEST_F(DsGridTest, CellOperationsByKind) {
    CDS_Grid grid(3, 1);
    ScriptValue a = Str("a"), b = Str("b"), two = Num(2), three = Num(3);
    grid.SetValue(0, 0, a);
    grid.SetValue(1, 0, two);
    grid.SetValue(2, 0, a);
    // Text added to text is joined, text added to a real replaces it, and multiplying a text
    // leaves it unchanged.
    grid.ApplyAt(0, DS_GRID_ADD, 0, 0, b);
    grid.ApplyAt(0, DS_GRID_ADD, 1, 0, b);
    grid.ApplyAt(0, DS_GRID_MULTIPLY, 2, 0, three);
    EXPECT_EQ(Rows(grid), "\"ab\" \"b\" \"a\"");
    grid.SetValue(1, 0, two);
    // 2 x 3 = 6, then + 2 = 8.
    grid.ApplyAt(0, DS_GRID_MULTIPLY, 1, 0, three);
    grid.ApplyAt(0, DS_GRID_ADD, 1, 0, two);
    EXPECT_EQ(Show(*grid.Cell(1, 0)), "8");
    std::string console;
    ::testing::internal::CaptureStdout();
    // The first argument is the grid number printed in the message. Column 3 is just past the
    // width of 3, so the write is reported.
    grid.ApplyAt(5, DS_GRID_SET, 3, 0, two);
    console = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(console, "Grid 5, index out of bounds writing [3,0] - size is [3,1]\n");

    // Joined texts are cut to 1,023 bytes.
    ScriptValue longText = Str(std::string(1000, 'x').c_str());
    grid.SetValue(0, 0, longText);
    grid.ApplyAt(0, DS_GRID_ADD, 0, 0, longText);
    // The join would be 2,000 bytes long.
    EXPECT_EQ(std::string(grid.Cell(0, 0)->str).size(), 1023u);
    for (ScriptValue* v : {&a, &b, &two, &three, &longText}) ScriptValue_Free(*v);
}

TEST_F(DsGridTest, MaxAndMinCompeteWithinTheFirstCellsKind) {
    CDS_Grid grid(1, 4);
    ScriptValue values[] = {Str("a"), Num(5), Str("z"), Str("m")};
    for (int y = 0; y < 4; ++y) grid.SetValue(0, y, values[y]);
    ScriptValue result = Num(0);
    // The first cell is a text, so the real 5 is left out and "z" wins among "a", "z" and "m".
    grid.Aggregate(DS_GRID_MAX, DsGridShape::Rectangle(0, 0, 0, 3), result);
    EXPECT_EQ(Show(result), "\"z\"");
    grid.Aggregate(DS_GRID_MIN, DsGridShape::Rectangle(0, 0, 0, 3), result);
    EXPECT_EQ(Show(result), "\"a\"");
    // Starting one row lower, the first cell is the real 5 and the texts are left out.
    grid.Aggregate(DS_GRID_MAX, DsGridShape::Rectangle(0, 1, 0, 3), result);
    EXPECT_EQ(Show(result), "5");
    ScriptValue untouched = Num(42);
    // Rows 2 and 3 hold only texts, so there is nothing to average and the result keeps its 42.
    grid.Aggregate(DS_GRID_MEAN, DsGridShape::Rectangle(0, 2, 0, 3), untouched);  // no reals
    EXPECT_EQ(Show(untouched), "42");
    ScriptValue_Free(result);
    for (ScriptValue& v : values) ScriptValue_Free(v);
}

TEST_F(DsGridTest, GridRegionsMoveWithoutSmearing) {
    struct Case {
        const char* name;
        // Two corners of the source area, then the cell where its upper left corner goes.
        int32_t x1, y1, x2, y2, x, y;
        const char* rows;
    } cases[] = {
        {"right", 0, 0, 2, 2, 1, 0, "0 0 1 2|10 10 11 12|20 20 21 22"},
        {"left", 1, 0, 3, 2, 0, 0, "1 2 3 3|11 12 13 13|21 22 23 23"},
        {"down", 0, 0, 3, 1, 0, 1, "0 1 2 3|0 1 2 3|10 11 12 13"},
        {"up and right", 0, 1, 2, 2, 1, 0, "0 10 11 12|10 20 21 22|20 21 22 23"},
        {"negative corner", 0, 0, 3, 2, -2, -1, "12 13 2 3|22 23 12 13|20 21 22 23"},
        {"reversed corners, clipped", 9, 9, 2, 1, 0, 0, "12 13 2 3|22 23 12 13|20 21 22 23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDS_Grid grid(4, 3);
        Number(grid);
        // Source and target are the same grid and overlap. In the "right" case, copying from left
        // to right would read cells already overwritten and turn row 0 into 0 0 0 0 instead of 0 0
        // 1 2.
        grid.ApplyGridRegion(DS_GRID_SET, grid, c.x1, c.y1, c.x2, c.y2, c.x, c.y);
        EXPECT_EQ(Rows(grid), c.rows);
    }
    CDS_Grid target(2, 2), source(3, 3);
    Number(source);
    // Source cell (1,1), which holds 11, goes to (1,1); the other three would land at x or y 2,
    // outside the target.
    target.ApplyGridRegion(DS_GRID_ADD, source, 1, 1, 2, 2, 1, 1);  // only (1,1) lands inside
    EXPECT_EQ(Rows(target), "0 0|0 11");
}

TEST_F(DsGridTest, ShuffleAndSortColumn) {
    CDS_Grid line(1, 10);
    Number(line);
    line.Shuffle();
    EXPECT_EQ(Aggregate(line, DS_GRID_SUM, DsGridShape::Rectangle(0, 0, 0, 9)), 450);
    EXPECT_EQ(Show(*line.Cell(0, 9)), "90");  // one column: no swap is possible

    CDS_Grid square(3, 3);
    Number(square);
    Random_Seed(3);
    square.Shuffle();  // 72 attempts of four draws each
    uint32_t after = Random_Next();
    Random_Seed(3);
    // 8 x 9 cells gives the 72 attempts. The same next number after 288 discarded ones confirms
    // the draw count.
    for (int i = 0; i < 72 * 4; ++i) Random_Next();
    EXPECT_EQ(after, Random_Next());
    EXPECT_EQ(Aggregate(square, DS_GRID_SUM, DsGridShape::Rectangle(0, 0, 2, 2)), 99);

    CDS_Grid table(2, 3);
    ScriptValue cells[] = {Num(3), Str("a"), Num(1)};
    for (int y = 0; y < 3; ++y) {
        table.SetValue(0, y, cells[y]);
        // The second column records the original row, which shows that whole rows moved.
        table.SetValue(1, y, Num(y));
    }
    // Texts precede reals here, the opposite of a list's ascending sort.
    table.SortColumn(0, 1);
    EXPECT_EQ(Rows(table), "\"a\" 1|1 2|3 0");  // texts first ascending; rows move whole
    table.SortColumn(0, -1);
    EXPECT_EQ(Rows(table), "3 0|1 2|\"a\" 1");
    // Column 2 is outside this two-column grid, so the order stays as it was.
    table.SortColumn(2, 1);
    EXPECT_EQ(Rows(table), "3 0|1 2|\"a\" 1");
    for (ScriptValue& v : cells) ScriptValue_Free(v);
}

TEST_F(DsGridTest, SizesResizeAndCopy) {
    CDS_Grid grid(3, 3);
    Number(grid);
    // Columns 0 and 1 keep their values, column 2 is dropped and the new fourth row is filled with
    // 0.
    ASSERT_TRUE(grid.Resize(2, 4));
    EXPECT_EQ(Rows(grid), "0 1|10 11|20 21|0 0");
    CDS_Grid copy(0, 0);
    copy.CopyFrom(grid);
    EXPECT_EQ(Rows(copy), Rows(grid));
    CDS_Grid negative(-3, 2);
    // A negative size counts as 0, which leaves no cells to return.
    EXPECT_EQ(negative.Width(), 0);
    EXPECT_EQ(negative.Cell(0, 0), nullptr);
    // These sizes multiply to 10,000,000,000 cells, more than 32 bits can count.
    EXPECT_FALSE(CDS_Grid::SizeFits(100000, 100000));
    // The negative width counts as 0, so the product is 0 and fits.
    EXPECT_TRUE(CDS_Grid::SizeFits(-100000, 100000));
    EXPECT_FALSE(grid.SetSize(100000, 100000));
    // A refused size must leave the grid's existing dimensions in place.
    EXPECT_EQ(grid.Width(), 2);
}

}  // namespace
