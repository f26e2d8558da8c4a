#pragma once
// Motion-planning grids: a grid of cells laid over the room, cells marked blocked one by one, by
// rectangle or by the boxes or masks of instances, and shortest paths of cells between two
// positions by a breadth-first search, written into a path. Grids are named by their index in
// one table; a destroyed grid leaves an empty slot that the next creation takes.
#include <cstdint>

class CInstance;
class CPath;

class CGrid {
public:
    CGrid(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth, int32_t cellHeight);
    virtual ~CGrid();
    CGrid(const CGrid&) = delete;
    CGrid& operator=(const CGrid&) = delete;

    void ClearAll();
    // 0 free, -1 blocked; cells outside the grid are ignored.
    void SetCell(int32_t h, int32_t v, int32_t value);
    // -1 for a cell outside the grid.
    int32_t GetCell(int32_t h, int32_t v) const;
    // Every cell the rectangle (room coordinates, corners in any order) reaches gets the value.
    void FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value);
    // Blocks the cells of the instance's box (with precise, only those its shape touches).
    void AddInstance(CInstance* instance, bool precise);
    // The shortest route of cells from the start to the goal, written into the path from the
    // exact start through the cell centres to the exact goal; false (the path untouched) when
    // the start or goal lies outside the grid or on a blocked cell, or no route exists.
    bool ComputePath(CPath* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool diagonal);
    // Every cell as a filled rectangle: red when blocked, green otherwise.
    void Draw() const;

    int32_t HCells() const { return m_hcells; }
    int32_t VCells() const { return m_vcells; }

private:
    bool Contains(int32_t h, int32_t v) const { return h >= 0 && h < m_hcells && v >= 0 && v < m_vcells; }
    int32_t& Cell(int32_t h, int32_t v) { return m_cells[h * m_vcells + v]; }
    // The cell of a room position; false when it lies outside the grid.
    bool CellOf(int32_t x, int32_t y, int32_t* h, int32_t* v) const;
    // The rectangle of cells the room rectangle reaches, clipped to the grid.
    void CellRange(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t range[4]) const;
    bool Search(int32_t start, int32_t goal, bool diagonal);
    void WriteRoute(CPath* path, int32_t hs, int32_t vs, int32_t hg, int32_t vg, int32_t xs, int32_t ys, int32_t xg,
                    int32_t yg, bool diagonal);
    void ResetSearchMarks();

    int32_t m_left, m_top;
    int32_t m_cellWidth, m_cellHeight;
    int32_t m_hcells, m_vcells;
    int32_t* m_cells;
    int32_t m_cellCount;
};

// A new grid: its id, or -1 (reported) when a cell size or count is below 1 or the grid is too
// large.
int32_t MotionGrid_Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth,
                          int32_t cellHeight);
// Null for an id outside the table or an empty slot.
CGrid* MotionGrid_Get(int32_t id);
void MotionGrid_Destroy(int32_t id);
void MotionGrid_ClearAll(int32_t id);
void MotionGrid_ClearCell(int32_t id, int32_t h, int32_t v);
void MotionGrid_AddCell(int32_t id, int32_t h, int32_t v);
int32_t MotionGrid_GetCell(int32_t id, int32_t h, int32_t v);
void MotionGrid_ClearRectangle(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void MotionGrid_AddRectangle(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void MotionGrid_AddInstance(int32_t id, CInstance* instance, bool precise);
bool MotionGrid_Path(int32_t id, CPath* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool diagonal);
void MotionGrid_Draw(int32_t id);
// Copies the cells (0 free, -1 blocked) into a ds_grid of the same size.
void MotionGrid_ToDsGrid(int32_t gridId, int32_t dsGridId);
// Shutdown: deletes every grid and the table.
void MotionGrid_FreeAll();
