// The ds_grid built-ins, and the release-mode rebinding of ds_grid_set and ds_grid_get.
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_DS.h"
#include "Files/Support/DS_Grid.h"
#include "Files/Support/DS_Value.h"

namespace {

using Args = ScriptValue*;

// A bad handle has already been reported when this gives null, so the built-ins below just return
// and leave their result as it was.
CDS_Grid* Grid(const ScriptValue& arg) { return DsArg_Container(DsGrids, arg); }

// Takes the four corners from args[1] to args[4], so a built-in that also needs a value finds it
// in args[5]. Corners are rounded to whole cells: a corner at 1.6 means column or row 2.
DsGridShape Rectangle(const Args args) {
    return DsGridShape::Rectangle(DsArg_Round(args[1]), DsArg_Round(args[2]), DsArg_Round(args[3]),
                                  DsArg_Round(args[4]));
}

// Centre and radius stay reals, so a disk can be centred between cells, for example at 2.5. The
// disk uses args[1] to args[3], which puts a following value in args[4], one place earlier than
// for a rectangle.
DsGridShape Disk(const Args args) {
    return DsGridShape::Disk(DsArg_Real(args[1]), DsArg_Real(args[2]), DsArg_Real(args[3]));
}

// Has its own create because the shared DsBuiltin_Create calls a constructor without arguments,
// and a grid needs its size.
void F_DsGridCreate(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    int32_t width = DsArg_Round(args[0]), height = DsArg_Round(args[1]);
    // The size is tested before anything is allocated, so a refused grid takes no slot and the
    // script gets -1 in place of a handle.
    if (!CDS_Grid::SizeFits(width, height)) {
        DsSlots_ReportTooLarge();
        DsResult_Real(result, -1);
        return;
    }
    // The table holds the new grid from here on; ds_grid_destroy gives it up again through
    // DS_Destroy.
    DsResult_Real(result, DsGrids.Add(new CDS_Grid(width, height)));
}

void F_DsGridResize(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    CDS_Grid* grid = Grid(args[0]);
    if (!grid) return;
    int32_t width = DsArg_Round(args[1]), height = DsArg_Round(args[2]);
    // A dimension that is no number reads as INT32_MIN and also ends here, before Resize is
    // called, so the grid keeps its old size.
    if (width <= 0 || height <= 0) {
        Code_ReportError("Error: Can not resize a grid with a dimension of 0\n", true);
        return;
    }
    // Resize refuses a size by returning false, which gets the same report as a create that is too
    // large.
    if (!grid->Resize(width, height)) DsSlots_ReportTooLarge();
}

void F_DsGridWidth(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_Grid* grid = Grid(args[0])) DsResult_Real(result, grid->Width());
}

void F_DsGridHeight(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_Grid* grid = Grid(args[0])) DsResult_Real(result, grid->Height());
}

// A grid is cleared to a given value, so it cannot use the shared DsBuiltin_Clear, which passes
// none.
void F_DsGridClear(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_Grid* grid = Grid(args[0])) grid->Fill(args[1]);
}

// (grid, x, y, value) on one cell; outside, the program console says so.
template <DsGridCellOp Op>
void F_DsGridApply(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // The operation is a template argument, so set, add and multiply share this body and differ
    // only in the Op handed to ApplyAt.
    if (CDS_Grid* grid = Grid(args[0]))
        grid->ApplyAt(DsArg_Round(args[0]), Op, DsArg_Round(args[1]), DsArg_Round(args[2]), args[3]);
}

// Sets the cell and gives back the new value. The handle is tested first so that a bad one is
// reported once and leaves the result alone; a position outside the grid still returns args[3].
void F_DsGridSetPre(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, Args args) {
    if (!Grid(args[0])) return;
    F_DsGridApply<DS_GRID_SET>(result, self, other, argc, args);
    ScriptValue_Copy(result, args[3]);
}

// Sets the cell and gives back what it held before: a cell holding 3 that is set to 8 returns 3.
void F_DsGridSetPost(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, Args args) {
    CDS_Grid* grid = Grid(args[0]);
    if (!grid) return;
    // The old value has to be copied out before the set below overwrites it. Outside the grid
    // there is no cell, so the result stays as it was and ApplyAt does the reporting.
    if (ScriptValue* cell = grid->Cell(DsArg_Round(args[1]), DsArg_Round(args[2]))) DsValue_CopyOut(result, *cell);
    F_DsGridApply<DS_GRID_SET>(result, self, other, argc, args);
}

// (grid, x1, y1, x2, y2, value) over the rectangle.
template <DsGridCellOp Op>
void F_DsGridRegion(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // The value sits in args[5], behind the four corners that Rectangle reads.
    if (CDS_Grid* grid = Grid(args[0])) grid->ApplyShape(Op, Rectangle(args), args[5]);
}

// (grid, centre x, centre y, radius, value) over the disk.
template <DsGridCellOp Op>
void F_DsGridDisk(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // The value sits in args[4], because Disk reads only three numbers.
    if (CDS_Grid* grid = Grid(args[0])) grid->ApplyShape(Op, Disk(args), args[4]);
}

// (grid, source, x1, y1, x2, y2, x, y).
template <DsGridCellOp Op>
void F_DsGridGridRegion(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    CDS_Grid* grid = Grid(args[0]);
    // The source is looked up only once the target is known to exist, so two bad handles give one
    // report. Both handles may name the same grid, and then ApplyGridRegion gets the grid itself
    // as its source.
    CDS_Grid* source = grid ? Grid(args[1]) : nullptr;
    if (source)
        grid->ApplyGridRegion(Op, *source, DsArg_Round(args[2]), DsArg_Round(args[3]), DsArg_Round(args[4]),
                              DsArg_Round(args[5]), DsArg_Round(args[6]), DsArg_Round(args[7]));
}

void F_DsGridGet(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    CDS_Grid* grid = Grid(args[0]);
    // A position outside the grid gives no cell, and the result is left as the caller set it.
    ScriptValue* cell = grid ? grid->Cell(DsArg_Round(args[1]), DsArg_Round(args[2])) : nullptr;
    if (cell) DsValue_CopyOut(result, *cell);
}

// The release-mode forms: no message of any kind, and still nothing outside the grid.
void F_DsGridSetFast(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // Asking the table directly, not through Grid, is what skips the report for a bad handle.
    CDS_Grid* grid = DsGrids.Get(DsArg_Round(args[0]));
    ScriptValue* cell = grid ? grid->Cell(DsArg_Round(args[1]), DsArg_Round(args[2])) : nullptr;
    // Writes the cell itself without ApplyAt, so a change to how ApplyAt stores a set has to be
    // repeated here.
    if (cell) ScriptValue_Copy(*cell, args[3]);
}

// Differs from F_DsGridGet only in the lookup, which does not report a bad handle. Keep the two
// alike otherwise, since DsGrid_SetReleaseMode swaps one for the other.
void F_DsGridGetFast(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    CDS_Grid* grid = DsGrids.Get(DsArg_Round(args[0]));
    ScriptValue* cell = grid ? grid->Cell(DsArg_Round(args[1]), DsArg_Round(args[2])) : nullptr;
    if (cell) DsValue_CopyOut(result, *cell);
}

// Kind picks sum, max, min or mean at compile time. Aggregate writes the result itself, so nothing
// is set here.
template <DsGridAggregate Kind>
void F_DsGridGetRegion(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_Grid* grid = Grid(args[0])) grid->Aggregate(Kind, Rectangle(args), result);
}

// The disk counterpart of F_DsGridGetRegion; only the shape differs.
template <DsGridAggregate Kind>
void F_DsGridGetDisk(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_Grid* grid = Grid(args[0])) grid->Aggregate(Kind, Disk(args), result);
}

// What the value searches answer: whether a cell matched, or its column or row (else -1).
enum Answer { kExists, kColumn, kRow };

// One search serves all three answers. For a match at column 4, row 2, kExists gives 1, kColumn
// gives 4 and kRow gives 2. Column 0 and row 0 are real matches, so a script has to compare a
// position with -1, not with 0.
void Search(ScriptValue& result, const CDS_Grid& grid, const DsGridShape& shape, const ScriptValue& value,
            enum Answer answer) {
    int32_t x = -1, y = -1;
    bool found = grid.Find(shape, value, &x, &y);
    DsResult_Real(result, answer == kExists ? (found ? 1 : 0) : answer == kColumn ? x : y);
}

// The value to look for is args[5], after the rectangle.
template <enum Answer A>
void F_DsGridValueRegion(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_Grid* grid = Grid(args[0])) Search(result, *grid, Rectangle(args), args[5], A);
}

// The value to look for is args[4], after the disk.
template <enum Answer A>
void F_DsGridValueDisk(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_Grid* grid = Grid(args[0])) Search(result, *grid, Disk(args), args[4], A);
}

void F_DsGridShuffle(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (CDS_Grid* grid = Grid(args[0])) grid->Shuffle();
}

// Only with exactly three real arguments; the handle and column are truncated.
void F_DsGridSort(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) {
    // The kinds are compared with VALUE_REAL alone, so an integer argument makes the call return
    // silently, even one that holds a valid handle.
    if (argc != 3 || args[0].kind != VALUE_REAL || args[1].kind != VALUE_REAL || args[2].kind != VALUE_REAL) return;
    // A third argument of exactly 0.5 gives -1 here, while ds_list_sort counts 0.5 as true. A
    // column of 1.9 means column 1.
    if (CDS_Grid* grid = DsArg_Find(DsGrids, DsArg_Truncate(args[0])))
        grid->SortColumn(DsArg_Truncate(args[1]), args[2].real > 0.5 ? 1 : -1);
}

}  // namespace

// Rebinds by name, so both strings must match the names in RegisterGridFunctions. The other grid
// built-ins keep their reports, including ds_grid_set_pre and ds_grid_set_post, which call
// F_DsGridApply directly.
void DsGrid_SetReleaseMode(bool checksOn) {
    Function_Replace("ds_grid_set", checksOn ? F_DsGridApply<DS_GRID_SET> : F_DsGridSetFast);
    Function_Replace("ds_grid_get", checksOn ? F_DsGridGet : F_DsGridGetFast);
}

// The number after each handler is its argument count. Most handlers index args without looking at
// argc, so the count must cover the highest index read: F_DsGridGridRegion reads up to args[7] and
// is registered with 8.
void RegisterGridFunctions() {
    Function_Register("ds_grid_create", F_DsGridCreate, 2);
    Function_Register("ds_grid_destroy", (DsBuiltin_Destroy<CDS_Grid, DsGrids>), 1);
    Function_Register("ds_grid_copy", (DsBuiltin_Copy<CDS_Grid, DsGrids>), 2);
    Function_Register("ds_grid_resize", F_DsGridResize, 3);
    Function_Register("ds_grid_width", F_DsGridWidth, 1);
    Function_Register("ds_grid_height", F_DsGridHeight, 1);
    Function_Register("ds_grid_clear", F_DsGridClear, 2);
    Function_Register("ds_grid_set", F_DsGridApply<DS_GRID_SET>, 4);
    Function_Register("ds_grid_set_pre", F_DsGridSetPre, 4);
    Function_Register("ds_grid_set_post", F_DsGridSetPost, 4);
    Function_Register("ds_grid_add", F_DsGridApply<DS_GRID_ADD>, 4);
    Function_Register("ds_grid_multiply", F_DsGridApply<DS_GRID_MULTIPLY>, 4);
    Function_Register("ds_grid_set_region", F_DsGridRegion<DS_GRID_SET>, 6);
    Function_Register("ds_grid_add_region", F_DsGridRegion<DS_GRID_ADD>, 6);
    Function_Register("ds_grid_multiply_region", F_DsGridRegion<DS_GRID_MULTIPLY>, 6);
    Function_Register("ds_grid_set_disk", F_DsGridDisk<DS_GRID_SET>, 5);
    Function_Register("ds_grid_add_disk", F_DsGridDisk<DS_GRID_ADD>, 5);
    Function_Register("ds_grid_multiply_disk", F_DsGridDisk<DS_GRID_MULTIPLY>, 5);
    Function_Register("ds_grid_set_grid_region", F_DsGridGridRegion<DS_GRID_SET>, 8);
    Function_Register("ds_grid_add_grid_region", F_DsGridGridRegion<DS_GRID_ADD>, 8);
    Function_Register("ds_grid_multiply_grid_region", F_DsGridGridRegion<DS_GRID_MULTIPLY>, 8);
    Function_Register("ds_grid_get", F_DsGridGet, 3);
    Function_Register("ds_grid_get_sum", F_DsGridGetRegion<DS_GRID_SUM>, 5);
    Function_Register("ds_grid_get_max", F_DsGridGetRegion<DS_GRID_MAX>, 5);
    Function_Register("ds_grid_get_min", F_DsGridGetRegion<DS_GRID_MIN>, 5);
    Function_Register("ds_grid_get_mean", F_DsGridGetRegion<DS_GRID_MEAN>, 5);
    Function_Register("ds_grid_get_disk_sum", F_DsGridGetDisk<DS_GRID_SUM>, 4);
    Function_Register("ds_grid_get_disk_max", F_DsGridGetDisk<DS_GRID_MAX>, 4);
    Function_Register("ds_grid_get_disk_min", F_DsGridGetDisk<DS_GRID_MIN>, 4);
    Function_Register("ds_grid_get_disk_mean", F_DsGridGetDisk<DS_GRID_MEAN>, 4);
    Function_Register("ds_grid_value_exists", F_DsGridValueRegion<kExists>, 6);
    Function_Register("ds_grid_value_x", F_DsGridValueRegion<kColumn>, 6);
    Function_Register("ds_grid_value_y", F_DsGridValueRegion<kRow>, 6);
    Function_Register("ds_grid_value_disk_exists", F_DsGridValueDisk<kExists>, 5);
    Function_Register("ds_grid_value_disk_x", F_DsGridValueDisk<kColumn>, 5);
    Function_Register("ds_grid_value_disk_y", F_DsGridValueDisk<kRow>, 5);
    Function_Register("ds_grid_shuffle", F_DsGridShuffle, 1);
    Function_Register("ds_grid_write", (DsBuiltin_Write<CDS_Grid, DsGrids>), 1);
    Function_Register("ds_grid_read", (DsBuiltin_Read<CDS_Grid, DsGrids>), 2);
    Function_Register("ds_grid_sort", F_DsGridSort, 3);
}
