/*
 * Keeps grids of free and blocked cells and finds routes through them for moving instances. Script
 * calls name a grid by its id, which is looked up in one table before the work passes to the grid
 * object. A path request floods outward from the start cell, writing step counts into the cells
 * themselves, then follows the falling counts back from the goal and hands the reversed points to
 * the path. The counts are wiped before the request returns, so between calls the cells hold only
 * free or blocked. The queue and the route buffer are shared by all grids, so only one search can
 * run at a time.
 */
#include "Files/Motion/Motion_Grid.h"

#include <algorithm>
#include <cstdio>

#include "Files/Code/Code_Error.h"
#include "Files/Graphics/Graphics_Draw.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Path/Path_Class.h"
#include "Files/Support/DS_Grid.h"
#include "Files/Support/DS_Handles.h"
#include "Platform/MemoryManager.h"

namespace {

// Negative means blocked and 0 means free. During a search a positive value is the step count from
// the start cell, which itself counts as 1.
constexpr int32_t kFree = 0, kBlocked = -1;
constexpr int32_t kRed = 255, kGreen = 32768;
constexpr float kPointSpeed = 100;
// The most cells a grid may have: its cells and a search queue that can hold them all stay
// within a few hundred megabytes.
constexpr int64_t kMaxCells = int64_t(1) << 26;

// The breadth-first queue of cell indices that every search shares: circular, its capacity a
// power of two, grown by doubling and never shrunk.
struct SSearchQueue {
    int32_t* items = nullptr;
    int32_t capacity = 0;
    int32_t write = 0, read = 0, count = 0;

    void Reset() { write = read = count = 0; }
    void Push(int32_t index) {
        // Grows while one slot is still empty, so write never catches up with read. It also makes
        // the first allocation, as capacity starts at 0.
        if (count + 1 >= capacity) Grow();
        items[write] = index;
        // Masking wraps the index only because the capacity is a power of two: at 4096, slot 4095
        // is followed by slot 0.
        write = (write + 1) & (capacity - 1);
        ++count;
    }
    // -1 when empty.
    int32_t Pop() {
        if (count == 0) return -1;
        int32_t index = items[read];
        read = (read + 1) & (capacity - 1);
        --count;
        return index;
    }
    void Grow() {
        int32_t grown = capacity ? capacity * 2 : 4096;
        auto* fresh = static_cast<int32_t*>(MEM_ALLOC(sizeof(int32_t) * size_t(grown), false));
        // Unrolls the ring so the oldest entry lands at 0. This must use the old capacity as its
        // mask, so it comes before the capacity is updated.
        for (int32_t i = 0; i < count; ++i) fresh[i] = items[(read + i) & (capacity - 1)];
        MemoryManager::Free(items);
        items = fresh;
        capacity = grown;
        read = 0;
        write = count;
    }
    void Free() {
        MemoryManager::Free(items);
        *this = SSearchQueue{};
    }
};

SSearchQueue g_queue;

// The route being traced, grown as needed and kept for the next search.
struct SRoute {
    SPathPoint* points = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;

    void Reset() { count = 0; }
    void Add(const SPathPoint& point) {
        // Also true on the first call, when both are 0, which makes the first block 256 points;
        // after that it doubles.
        if (count == capacity) {
            capacity = capacity ? capacity * 2 : 256;
            MemoryManager::ReallocInPlace(points, sizeof(SPathPoint) * size_t(capacity), __FILE__, __LINE__);
        }
        points[count++] = point;
    }
    void Free() {
        MemoryManager::Free(points);
        *this = SRoute{};
    }
};

SRoute g_route;

struct SGridTable {
    CGrid** items = nullptr;
    int32_t count = 0;
};
SGridTable g_grids;

// The neighbours of a cell in the order the search visits them and the order the route is
// traced back: left, right, up, down, then the diagonals.
enum Neighbour { L, R, U, D, LU, LD, RU, RD, kNeighbours };
// Both step tables are indexed by Neighbour, so their entries must keep the enum's order.
constexpr int32_t kStepH[kNeighbours] = {-1, 1, 0, 0, -1, -1, 1, 1};
constexpr int32_t kStepV[kNeighbours] = {0, 0, -1, 1, -1, 1, -1, 1};
// A diagonal and the two straight neighbours it passes between.
struct SDiagonal {
    Neighbour diagonal, first, second;
};
constexpr SDiagonal kSearchDiagonals[] = {{LD, L, D}, {LU, L, U}, {RD, R, D}, {RU, R, U}};
// The trace takes the first neighbour that fits, so this order decides which of several equally
// distant diagonals the route runs through.
constexpr SDiagonal kTraceDiagonals[] = {{LD, L, D}, {RD, R, D}, {LU, L, U}, {RU, R, U}};

// Truncates toward zero, so a rectangle less than one cell outside still reaches the edge cell.
int32_t Divide(int64_t value, int32_t divisor) { return int32_t(value / divisor); }

}  // namespace

// The cell count is multiplied in 32 bits; it fits because MotionGrid_Create refuses more than
// 2^26 cells before it gets here.
CGrid::CGrid(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth, int32_t cellHeight)
    : m_left(left),
      m_top(top),
      m_cellWidth(cellWidth),
      m_cellHeight(cellHeight),
      m_hcells(hcells),
      m_vcells(vcells),
      m_cells(static_cast<int32_t*>(MEM_ALLOC(sizeof(int32_t) * size_t(hcells) * size_t(vcells), true))),
      m_cellCount(hcells * vcells) {}

CGrid::~CGrid() { MemoryManager::Free(m_cells); }

void CGrid::ClearAll() { std::fill(m_cells, m_cells + m_cellCount, kFree); }

void CGrid::SetCell(int32_t h, int32_t v, int32_t value) {
    if (Contains(h, v)) Cell(h, v) = value;
}

// Cells are stored column by column, v running fastest. Outside the grid reads as blocked, which
// lets WriteRoute probe neighbours without checking the edges.
int32_t CGrid::GetCell(int32_t h, int32_t v) const { return Contains(h, v) ? m_cells[h * m_vcells + v] : kBlocked; }

// Gives the inclusive range left, top, right, bottom of the touched cells, with the corners in
// either order. A rectangle wholly outside gives an empty range whose last index is below its
// first, so the callers' loops do nothing. With left 0 and cells 32 wide, x from -50 to -40 gives
// 0 to -1, while -50 to -10 gives 0 to 0.
void CGrid::CellRange(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t range[4]) const {
    range[0] = std::max(0, Divide(int64_t(std::min(x1, x2)) - m_left, m_cellWidth));
    range[1] = std::max(0, Divide(int64_t(std::min(y1, y2)) - m_top, m_cellHeight));
    range[2] = std::min(m_hcells - 1, Divide(int64_t(std::max(x1, x2)) - m_left, m_cellWidth));
    range[3] = std::min(m_vcells - 1, Divide(int64_t(std::max(y1, y2)) - m_top, m_cellHeight));
}

void CGrid::FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value) {
    int32_t range[4];
    CellRange(x1, y1, x2, y2, range);
    for (int32_t h = range[0]; h <= range[2]; ++h)
        for (int32_t v = range[1]; v <= range[3]; ++v) Cell(h, v) = value;
}

// Without precise, each cell under the bounding box is blocked. With it, a cell is blocked only if
// the instance's collision test hits that cell's rectangle.
void CGrid::AddInstance(CInstance* instance, bool precise) {
    const SBoundingBox& box = instance->GetBoundingBox();
    int32_t range[4];
    CellRange(box.left, box.top, box.right, box.bottom, range);
    for (int32_t h = range[0]; h <= range[2]; ++h) {
        for (int32_t v = range[1]; v <= range[3]; ++v) {
            int32_t& cell = Cell(h, v);
            if (!precise) {
                cell = kBlocked;
                continue;
            }
            // An already blocked cell cannot change, so the collision test is skipped.
            if (cell < 0) continue;
            float x1 = float(int64_t(m_left) + int64_t(h) * m_cellWidth);
            float y1 = float(int64_t(m_top) + int64_t(v) * m_cellHeight);
            // The far edge is the cell's last pixel, so neighbouring cells do not overlap: with
            // left 0 and width 32, column 1 covers 32 to 63.
            float x2 = float(int64_t(m_left) + int64_t(h + 1) * m_cellWidth - 1);
            float y2 = float(int64_t(m_top) + int64_t(v + 1) * m_cellHeight - 1);
            if (instance->CollisionRectangle(x1, y1, x2, y2, true)) cell = kBlocked;
        }
    }
}

bool CGrid::CellOf(int32_t x, int32_t y, int32_t* h, int32_t* v) const {
    int64_t dx = int64_t(x) - m_left, dy = int64_t(y) - m_top;
    // Negative offsets must be turned away before the division, which would round -1 up into cell
    // 0. Unlike CellRange, nothing is clamped: 10 columns of 32 from left 0 accept x from 0 to
    // 319.
    if (dx < 0 || dy < 0 || dx >= int64_t(m_cellWidth) * m_hcells || dy >= int64_t(m_cellHeight) * m_vcells)
        return false;
    *h = int32_t(dx / m_cellWidth);
    *v = int32_t(dy / m_cellHeight);
    return true;
}

// Breadth-first flood from start; true once goal is taken from the queue. A cell is marked when it
// is queued, so it enters the queue at most once. A diagonal step counts 1, the same as a straight
// one. The marks stay in the cells for WriteRoute, and ComputePath must clear them afterwards.
bool CGrid::Search(int32_t start, int32_t goal, bool diagonal) {
    m_cells[start] = 1;
    g_queue.Push(start);
    while (g_queue.count > 0) {
        int32_t index = g_queue.Pop();
        if (index == goal) return true;
        int32_t h = index / m_vcells, v = index % m_vcells;
        int32_t distance = m_cells[index] + 1;
        // Taken for all eight neighbours before any is visited. The straight visits below mark
        // their cells, and a test made after them would find those flanks no longer free and shut
        // out the diagonals.
        bool free[kNeighbours];
        for (int n = 0; n < kNeighbours; ++n) {
            int32_t nh = h + kStepH[n], nv = v + kStepV[n];
            free[n] = Contains(nh, nv) && m_cells[nh * m_vcells + nv] == kFree;
        }
        auto visit = [&](int n) {
            int32_t next = (h + kStepH[n]) * m_vcells + v + kStepV[n];
            m_cells[next] = distance;
            g_queue.Push(next);
        };
        for (int n : {L, R, U, D})
            if (free[n]) visit(n);
        if (!diagonal) continue;
        // Both flanks must be free, so the route does not cut the corner of a blocked cell. A
        // flank already marked by an earlier cell also rules out the diagonal; the corner cell can
        // still be reached through that flank by straight steps.
        for (const SDiagonal& d : kSearchDiagonals)
            if (free[d.diagonal] && free[d.first] && free[d.second]) visit(d.diagonal);
    }
    return false;
}

void CGrid::WriteRoute(CPath* path, int32_t hs, int32_t vs, int32_t hg, int32_t vg, int32_t xs, int32_t ys, int32_t xg,
                       int32_t yg, bool diagonal) {
    // Traced from the goal back to the start, then turned round and written in one go.
    g_route.Reset();
    // The route ends at the exact goal and start positions; only the cells between them contribute
    // their centres.
    g_route.Add({float(xg), float(yg), kPointSpeed});
    int32_t h = hg, v = vg;
    while (h != hs || v != vs) {
        // Marks fall by 1 per step toward the start. In a straight run with the goal three cells
        // away, the goal holds 4 and the trace passes 3 and 2 before reaching the start's 1,
        // giving four points in all.
        int32_t previous = m_cells[h * m_vcells + v] - 1;
        auto leadsBack = [&](int n) { return GetCell(h + kStepH[n], v + kStepV[n]) == previous; };
        auto open = [&](int n) { return GetCell(h + kStepH[n], v + kStepV[n]) >= 0; };
        int step = -1;
        // Straight neighbours are tried first, so a diagonal is used only where no straight step
        // leads back.
        for (int n : {L, R, U, D}) {
            if (leadsBack(n)) {
                step = n;
                break;
            }
        }
        // A diagonal step leads back only between two open cells, as the search took it.
        for (const SDiagonal& d : kTraceDiagonals) {
            if (step >= 0 || !diagonal) break;
            if (leadsBack(d.diagonal) && open(d.first) && open(d.second)) step = d.diagonal;
        }
        if (step < 0) break;  // cannot happen: every reached cell has a neighbour it was reached from
        h += kStepH[step];
        v += kStepV[step];
        // The start cell's centre is left out, since the exact start position is added after the
        // loop.
        if (h == hs && v == vs) break;
        // The half size is an integer division: column 1 of 32-wide cells from left 0 has its
        // centre at 48, and a 33-wide cell puts it 16 in from its edge.
        float cx = float(int64_t(m_left) + int64_t(h) * m_cellWidth + m_cellWidth / 2);
        float cy = float(int64_t(m_top) + int64_t(v) * m_cellHeight + m_cellHeight / 2);
        g_route.Add({cx, cy, kPointSpeed});
    }
    g_route.Add({float(xs), float(ys), kPointSpeed});
    // Start and goal in the same cell skip the loop, leaving just the two given positions.
    std::reverse(g_route.points, g_route.points + g_route.count);
    path->Clear();
    path->SetKind(0);
    path->SetClosed(false);
    path->AssignPoints(g_route.points, g_route.count);
}

// Turns step counts back into free cells and leaves blocked ones alone. If marks stayed behind,
// the next search would treat those cells as already visited.
void CGrid::ResetSearchMarks() {
    for (int32_t i = 0; i < m_cellCount; ++i)
        if (m_cells[i] > 0) m_cells[i] = kFree;
}

// False, with the path untouched, when the path is null, either end lies outside the grid or in a
// blocked cell, or no route joins them.
bool CGrid::ComputePath(CPath* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool diagonal) {
    if (!path) return false;
    // A search that finds its goal can leave entries queued, and these must not leak into the next
    // one.
    g_queue.Reset();
    int32_t hs, vs, hg, vg;
    if (!CellOf(xs, ys, &hs, &vs) || GetCell(hs, vs) < 0) return false;
    if (!CellOf(xg, yg, &hg, &vg) || GetCell(hg, vg) < 0) return false;
    bool found = Search(hs * m_vcells + vs, hg * m_vcells + vg, diagonal);
    if (found) WriteRoute(path, hs, vs, hg, vg, xs, ys, xg, yg, diagonal);
    // Runs after WriteRoute, which needs the marks, and also when the search failed, since that
    // leaves marks too.
    ResetSearchMarks();
    return found;
}

void CGrid::Draw() const {
    for (int32_t h = 0; h < m_hcells; ++h) {
        for (int32_t v = 0; v < m_vcells; ++v) {
            int32_t colour = m_cells[h * m_vcells + v] < 0 ? kRed : kGreen;
            float x1 = float(int64_t(m_left) + int64_t(h) * m_cellWidth);
            float y1 = float(int64_t(m_top) + int64_t(v) * m_cellHeight);
            float x2 = float(int64_t(m_left) + int64_t(h + 1) * m_cellWidth);
            float y2 = float(int64_t(m_top) + int64_t(v + 1) * m_cellHeight);
            GR_Draw_Rectangle_Colour(x1, y1, x2, y2, colour, colour, colour, colour, false);
        }
    }
}

int32_t MotionGrid_Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth,
                          int32_t cellHeight) {
    if (hcells < 1 || vcells < 1 || cellWidth < 1 || cellHeight < 1) {
        Code_ReportError("mp_grid_create: the cell counts and cell sizes must be at least 1", false);
        return -1;
    }
    // Multiplied in 64 bits so that huge counts cannot wrap round and pass the limit.
    if (int64_t(hcells) * vcells > kMaxCells) {
        char message[96];
        std::snprintf(message, sizeof message, "mp_grid_create: a grid of %d x %d cells is too large", int(hcells),
                      int(vcells));
        Code_ReportError(message, false);
        return -1;
    }
    // The lowest empty slot is reused, so a destroyed grid's id can come back for a new grid. The
    // table grows by one only when it has no gap.
    int32_t id = 0;
    while (id < g_grids.count && g_grids.items[id]) ++id;
    if (id == g_grids.count) {
        MemoryManager::ReallocInPlace(g_grids.items, sizeof(CGrid*) * size_t(id + 1), __FILE__, __LINE__);
        g_grids.count = id + 1;
    }
    g_grids.items[id] = new CGrid(left, top, hcells, vcells, cellWidth, cellHeight);
    return id;
}

// Null for a negative id, one past the table or a destroyed grid; the functions below rely on this
// to ignore such ids.
CGrid* MotionGrid_Get(int32_t id) { return id >= 0 && id < g_grids.count ? g_grids.items[id] : nullptr; }

void MotionGrid_Destroy(int32_t id) {
    if (!MotionGrid_Get(id)) return;
    delete g_grids.items[id];
    // Clearing the slot makes the id invalid and marks it for reuse. The table keeps its length,
    // so other ids stay valid.
    g_grids.items[id] = nullptr;
}

void MotionGrid_ClearAll(int32_t id) {
    if (CGrid* grid = MotionGrid_Get(id)) grid->ClearAll();
}

void MotionGrid_ClearCell(int32_t id, int32_t h, int32_t v) {
    if (CGrid* grid = MotionGrid_Get(id)) grid->SetCell(h, v, kFree);
}

void MotionGrid_AddCell(int32_t id, int32_t h, int32_t v) {
    if (CGrid* grid = MotionGrid_Get(id)) grid->SetCell(h, v, kBlocked);
}

int32_t MotionGrid_GetCell(int32_t id, int32_t h, int32_t v) {
    const CGrid* grid = MotionGrid_Get(id);
    // An unknown grid reads as blocked, just like a cell outside a grid.
    return grid ? grid->GetCell(h, v) : kBlocked;
}

void MotionGrid_ClearRectangle(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (CGrid* grid = MotionGrid_Get(id)) grid->FillRectangle(x1, y1, x2, y2, kFree);
}

void MotionGrid_AddRectangle(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (CGrid* grid = MotionGrid_Get(id)) grid->FillRectangle(x1, y1, x2, y2, kBlocked);
}

void MotionGrid_AddInstance(int32_t id, CInstance* instance, bool precise) {
    if (CGrid* grid = MotionGrid_Get(id); grid && instance) grid->AddInstance(instance, precise);
}

bool MotionGrid_Path(int32_t id, CPath* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool diagonal) {
    CGrid* grid = MotionGrid_Get(id);
    return grid && grid->ComputePath(path, xs, ys, xg, yg, diagonal);
}

void MotionGrid_Draw(int32_t id) {
    if (const CGrid* grid = MotionGrid_Get(id)) grid->Draw();
}

// Destroys the grids and the shared search buffers. Each is put back to its empty state, so a grid
// created later starts again at id 0 and the buffers are allocated anew on demand.
void MotionGrid_FreeAll() {
    for (int32_t i = 0; i < g_grids.count; ++i) delete g_grids.items[i];
    MemoryManager::Free(g_grids.items);
    g_grids = SGridTable{};
    g_queue.Free();
    g_route.Free();
}

void MotionGrid_ToDsGrid(int32_t gridId, int32_t dsGridId) {
    const CGrid* grid = MotionGrid_Get(gridId);
    CDS_Grid* target = DsGrids.Get(dsGridId);
    if (!grid || !target) {
        Code_ReportError("Invalid source or destination grid", false);
        return;
    }
    // Sizes must match exactly; on a mismatch the target is left as it was.
    if (target->Width() != grid->HCells() || target->Height() != grid->VCells()) {
        Code_ReportError("Error, grid sizes do not match (mp_grid_to_ds_grid) ", false);
        return;
    }
    for (int32_t v = 0; v < grid->VCells(); ++v) {
        for (int32_t h = 0; h < grid->HCells(); ++h) {
            ScriptValue cell{};
            // Searches clear their marks before returning, so the values copied are 0 for free and
            // -1 for blocked.
            ScriptValue_SetReal(cell, grid->GetCell(h, v));
            target->SetValue(h, v, cell);
        }
    }
}
