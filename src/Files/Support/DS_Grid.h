#pragma once
// ds_grid: width x height script values, cell (x, y) at cells[y * width + x]. Operations apply to
// single cells, rectangles (corners in any order, clipped to the grid), disks (cells whose centre
// lies within the radius) and rectangles of another grid; aggregates and searches walk the same
// shapes column by column, each column from the top.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

// What the set, add and multiply built-ins do to a cell.
enum DsGridCellOp : int32_t {
    DS_GRID_SET = 1,
    DS_GRID_ADD = 2,
    DS_GRID_MULTIPLY = 3,
};

// Set: a copy of the value. Add: two reals add, two texts join (cut to 1,023 bytes), anything
// else sets. Multiply: two reals multiply, anything else leaves the cell alone.
void DsValue_Apply(DsGridCellOp op, ScriptValue& cell, const ScriptValue& value);

// A rectangle (corners rounded by the caller) or a disk (centre and radius as reals).
struct DsGridShape {
    bool disk;
    int32_t x1, y1, x2, y2;
    double centreX, centreY, radius;

    static DsGridShape Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        return {false, x1, y1, x2, y2, 0, 0, 0};
    }
    static DsGridShape Disk(double centreX, double centreY, double radius) {
        return {true, 0, 0, 0, 0, centreX, centreY, radius};
    }
};

enum DsGridAggregate : int32_t {
    DS_GRID_SUM,
    DS_GRID_MAX,
    DS_GRID_MIN,
    DS_GRID_MEAN,
};

class CDS_Grid {
public:
    // Whether a grid of that size can be held (negative sizes count as 0).
    static bool SizeFits(int64_t width, int64_t height);

    // Negative sizes make an empty grid; the caller checked SizeFits.
    CDS_Grid(int32_t width, int32_t height);
    ~CDS_Grid();
    CDS_Grid(const CDS_Grid&) = delete;
    CDS_Grid& operator=(const CDS_Grid&) = delete;

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    bool Inside(int64_t x, int64_t y) const { return x >= 0 && x < m_width && y >= 0 && y < m_height; }
    // The cell inside the grid, else null.
    ScriptValue* Cell(int64_t x, int64_t y) const { return Inside(x, y) ? &m_cells[y * m_width + x] : nullptr; }

    // Every cell released; then the size (a 0 frees the block), every cell real 0. False, the
    // grid unchanged, when the size cannot be held.
    bool SetSize(int32_t width, int32_t height);
    // Keeps the cells that lie inside both sizes; new cells are real 0. False as SetSize.
    bool Resize(int32_t width, int32_t height);
    void CopyFrom(const CDS_Grid& other);
    void Fill(const ScriptValue& value);
    // The caller guarantees the cell exists.
    void SetValue(int32_t x, int32_t y, const ScriptValue& value) { ScriptValue_Copy(*Cell(x, y), value); }

    // One cell; outside the grid the program console says so (naming the handle).
    void ApplyAt(int32_t handle, DsGridCellOp op, int32_t x, int32_t y, const ScriptValue& value);
    void ApplyShape(DsGridCellOp op, const DsGridShape& shape, const ScriptValue& value);
    // Source rectangle (clipped to the source) to the destination corner (x, y); a rectangle moved
    // within one grid reads every cell before it is overwritten. Pairs outside either grid are
    // skipped.
    void ApplyGridRegion(DsGridCellOp op, const CDS_Grid& source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         int32_t x, int32_t y);

    // Sum and mean of the real cells; max and min among the cells of the first cell's kind (reals
    // by value, texts by bytes). The result is left alone for an empty shape.
    void Aggregate(DsGridAggregate kind, const DsGridShape& shape, ScriptValue& result) const;
    // The first cell of the walk that compares equal (DS_CompareValues); false when none does.
    bool Find(const DsGridShape& shape, const ScriptValue& value, int32_t* x, int32_t* y) const;

    // 8 x width x height attempts, each swapping two random cells in different rows and columns.
    void Shuffle();
    // Sorts the rows by their cells in the column (sign 1 ascending, -1 descending); texts come
    // before reals ascending. A column outside the grid changes nothing.
    void SortColumn(int32_t column, int sign);

    // The text form; ReadText refuses (false, grid unchanged) a text that is not a whole grid form.
    char* WriteText() const;
    bool ReadText(const char* text, bool legacy);

private:
    // Calls visit (x, y, cell) over the shape: columns ascending, each from the top; stops when
    // visit returns false.
    template <class Visit>
    void Walk(const DsGridShape& shape, Visit visit) const;
    void Release();

    ScriptValue* m_cells = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
};
