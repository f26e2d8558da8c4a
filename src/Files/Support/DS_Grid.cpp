/*
 * Holds a two-dimensional table of script values in one row-after-row block and runs cell
 * operations, aggregates, searches, shuffles and row sorts on it. ApplyShape, Aggregate and Find
 * hand a lambda to Walk, which clips the shape to the grid and passes the cells on one by one.
 * What happens to a written cell is decided in DsValue_Apply, which ApplyAt and ApplyGridRegion
 * share. The block and the two sizes belong together: Release counts the cells from the sizes, so
 * it has to run before they change.
 */
#include "Files/Support/DS_Grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Files/Base/Random.h"
#include "Files/Base/VCL.h"
#include "Files/Support/DS_Value.h"
#include "Platform/MemoryManager.h"

namespace {

// Joined texts are cut to this many bytes.
constexpr size_t kMaxJoinedText = 1023;

// Each side is raised to 0 before multiplying, so two negative sizes cannot make a positive count:
// -2 by -3 gives 0, not 6.
int64_t Cells(int64_t width, int64_t height) { return std::max<int64_t>(width, 0) * std::max<int64_t>(height, 0); }

void Join(ScriptValue& cell, const char* text) {
    const char* left = cell.str ? cell.str : "";
    size_t leftLength = std::min(std::strlen(left), kMaxJoinedText);
    // With 1000 bytes in the cell and 50 to add, length is 1023 and just 23 bytes of the added
    // text are taken.
    size_t length = std::min(leftLength + std::strlen(text), kMaxJoinedText);
    auto* joined = static_cast<char*>(MEM_ALLOC(length + 1, false));
    std::memcpy(joined, left, leftLength);
    std::memcpy(joined + leftLength, text, length - leftLength);
    joined[length] = '\0';
    // The cell is freed only after both copies, because left points into it and text may too, when
    // a cell is added to itself.
    ScriptValue_Free(cell);
    ScriptValue_SetString(cell, joined);
}

// The row order of SortColumn: reals by their difference, texts by bytes, a text before a real.
int CompareRows(const ScriptValue& a, const ScriptValue& b, int sign) {
    if (a.kind == VALUE_REAL && b.kind == VALUE_REAL) {
        // A NaN difference fails both tests, so the pair counts as equal. With sign -1, 3 against
        // 5 gives -2 and returns 1, which puts 3 after 5.
        double difference = a.real - b.real;
        return difference < 0 ? -sign : difference > 0 ? sign : 0;
    }
    if (a.kind == VALUE_STRING && b.kind == VALUE_STRING) {
        if (!a.str || !b.str) return -sign;
        int order = std::strcmp(a.str, b.str);
        return order < 0 ? -sign : order > 0 ? sign : 0;
    }
    return a.kind == VALUE_REAL ? sign : -sign;
}

// A whole real held within [low, high].
int64_t Clamped(double value, int64_t low, int64_t high) {
    // The limits are applied while the value is still a double, since converting a real beyond the
    // integer's range is undefined. 1e300 held within [-1, 9] becomes 9.
    return int64_t(std::min(std::max(value, double(low)), double(high)));
}

}  // namespace

void DsValue_Apply(DsGridCellOp op, ScriptValue& cell, const ScriptValue& value) {
    bool reals = cell.kind == VALUE_REAL && value.kind == VALUE_REAL;
    // Multiply claims its branch before the kinds are looked at, so an unsuited pair ends here and
    // does not fall through to the copy at the bottom.
    if (op == DS_GRID_MULTIPLY) {
        if (reals) cell.real *= value.real;
    } else if (op == DS_GRID_ADD && reals) {
        cell.real += value.real;
    } else if (op == DS_GRID_ADD && cell.kind == VALUE_STRING && value.kind == VALUE_STRING) {
        Join(cell, value.str ? value.str : "");
    } else {
        ScriptValue_Copy(cell, value);
    }
}

bool CDS_Grid::SizeFits(int64_t width, int64_t height) {
    // The limit is on the bytes of the whole block, not on the cells. It also keeps the cell count
    // within 32 bits, which the cast in Release relies on.
    return Cells(width, height) <= 0x7FFFFFFF / int64_t(sizeof(ScriptValue));
}

CDS_Grid::CDS_Grid(int32_t width, int32_t height) {
    SetSize(std::max(width, 0), std::max(height, 0));
    // SetSize turns a size with a 0 side into 0 by 0. Storing both sides again keeps the other
    // one, so a grid made as 0 by 5 reports a height of 5.
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
}

CDS_Grid::~CDS_Grid() {
    Release();
    MemoryManager::Free(m_cells);
}

void CDS_Grid::Release() {
    if (m_cells) DsSlots_Release(m_cells, static_cast<int32_t>(Cells(m_width, m_height)));
}

bool CDS_Grid::SetSize(int32_t width, int32_t height) {
    if (!SizeFits(width, height)) return false;
    Release();
    if (width <= 0 || height <= 0) {
        MemoryManager::Free(m_cells);
        m_cells = nullptr;
        m_width = m_height = 0;
        return true;
    }
    DsSlots_Reserve(m_cells, Cells(width, height));
    m_width = width;
    m_height = height;
    return true;
}

bool CDS_Grid::Resize(int32_t width, int32_t height) {
    if (!SizeFits(width, height)) return false;
    ScriptValue* cells = nullptr;
    DsSlots_Reserve(cells, Cells(width, height));
    // Kept cells are swapped into the new block, so their texts change hands without being copied.
    // Going from 4 by 3 to 2 by 5 swaps 2 columns of 3 rows; the other 6 old cells stay behind for
    // Release, which still sees the old sizes.
    for (int32_t y = 0; y < std::min(height, m_height); ++y)
        for (int32_t x = 0; x < std::min(width, m_width); ++x) std::swap(cells[y * width + x], *Cell(x, y));
    Release();
    MemoryManager::Free(m_cells);
    m_cells = cells;
    m_width = width;
    m_height = height;
    return true;
}

void CDS_Grid::CopyFrom(const CDS_Grid& other) {
    // A grid copied onto itself stops here, because SetSize would release the very cells that are
    // to be read.
    if (&other == this || !SetSize(other.m_width, other.m_height)) return;
    for (int64_t i = 0; i < Cells(m_width, m_height); ++i) ScriptValue_Copy(m_cells[i], other.m_cells[i]);
}

void CDS_Grid::Fill(const ScriptValue& value) {
    for (int64_t i = 0; i < Cells(m_width, m_height); ++i) ScriptValue_Copy(m_cells[i], value);
}

template <class Visit>
void CDS_Grid::Walk(const DsGridShape& shape, Visit visit) const {
    int64_t xFirst, xLast, yFirst, yLast;
    if (shape.disk) {
        double cx = shape.centreX, cy = shape.centreY, r = shape.radius;
        // Clamped cannot order a NaN, so a disk with one must not get as far as the bounds below.
        if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r)) return;
        // The first bound may reach m_width and the last may drop to -1, so a disk wholly beside
        // the grid gives an empty range. With width 10, centre 20 and radius 1, xFirst is 10 and
        // xLast is 9, and no column is visited.
        xFirst = Clamped(std::floor(cx - r), 0, m_width);
        xLast = Clamped(std::ceil(cx + r), -1, m_width - 1);
        yFirst = Clamped(std::floor(cy - r), 0, m_height);
        yLast = Clamped(std::ceil(cy + r), -1, m_height - 1);
    } else {
        // On a width of 10, corners 12 and -3 give columns 0 to 9. A rectangle wholly to the left,
        // -5 to -2, gives 0 to -2 and visits nothing.
        xFirst = std::max(0, std::min(shape.x1, shape.x2));
        xLast = std::min(m_width - 1, std::max(shape.x1, shape.x2));
        yFirst = std::max(0, std::min(shape.y1, shape.y2));
        yLast = std::min(m_height - 1, std::max(shape.y1, shape.y2));
    }
    for (int64_t x = xFirst; x <= xLast; ++x) {
        for (int64_t y = yFirst; y <= yLast; ++y) {
            if (shape.disk) {
                double dx = double(x) - shape.centreX, dy = double(y) - shape.centreY;
                // Squares are compared, so no root is needed and a cell exactly on the rim counts:
                // radius 5 with offsets 3 and 4 gives 25 >= 25.
                if (!(shape.radius * shape.radius >= dx * dx + dy * dy)) continue;
            }
            if (!visit(int32_t(x), int32_t(y), *Cell(x, y))) return;
        }
    }
}

void CDS_Grid::ApplyAt(int32_t handle, DsGridCellOp op, int32_t x, int32_t y, const ScriptValue& value) {
    if (ScriptValue* cell = Cell(x, y)) {
        DsValue_Apply(op, *cell, value);
        return;
    }
    ProgramConsole->Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", handle, x, y, m_width,
                           m_height);
}

void CDS_Grid::ApplyShape(DsGridCellOp op, const DsGridShape& shape, const ScriptValue& value) {
    Walk(shape, [&](int32_t, int32_t, ScriptValue& cell) {
        DsValue_Apply(op, cell, value);
        return true;
    });
}

void CDS_Grid::ApplyGridRegion(DsGridCellOp op, const CDS_Grid& source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                               int32_t x, int32_t y) {
    int64_t xa = std::max(0, std::min(x1, x2)), xb = std::min(source.m_width - 1, std::max(x1, x2));
    int64_t ya = std::max(0, std::min(y1, y2)), yb = std::min(source.m_height - 1, std::max(y1, y2));
    int64_t toX = x, toY = y;
    // A destination left of the grid drops as many source columns as would land outside. Columns 0
    // to 4 sent to x = -2 become columns 2 to 4 sent to 0; the rows below work the same way.
    if (toX < 0) {
        xa -= toX;
        toX = 0;
    }
    if (toY < 0) {
        ya -= toY;
        toY = 0;
    }
    if (xa > xb || ya > yb) return;
    // Against the direction of the move, so that a rectangle moved within one grid reads each
    // cell before it is overwritten.
    int64_t xStep = xa < toX ? -1 : 1, yStep = ya < toY ? -1 : 1;
    // Columns 0 to 2 moved to 1 in the same grid go 2 to 3, 1 to 2, 0 to 1. In rising order column
    // 1 would be overwritten before it was read.
    for (int64_t sx = xStep < 0 ? xb : xa; sx >= xa && sx <= xb; sx += xStep) {
        for (int64_t sy = yStep < 0 ? yb : ya; sy >= ya && sy <= yb; sy += yStep) {
            const ScriptValue* from = source.Cell(sx, sy);
            ScriptValue* to = Cell(sx - xa + toX, sy - ya + toY);
            // Cell gives null beyond the right and bottom edges of the destination, which clips
            // the two sides not handled above.
            if (from && to) DsValue_Apply(op, *to, *from);
        }
    }
}

void CDS_Grid::Aggregate(DsGridAggregate kind, const DsGridShape& shape, ScriptValue& result) const {
    double sum = 0;
    int64_t reals = 0;
    const ScriptValue* best = nullptr;
    int direction = kind == DS_GRID_MAX ? 1 : -1;
    Walk(shape, [&](int32_t, int32_t, const ScriptValue& cell) {
        if (kind == DS_GRID_SUM || kind == DS_GRID_MEAN) {
            if (cell.kind == VALUE_REAL) {
                sum += cell.real;
                ++reals;
            }
        } else if (!best) {
            // The first cell visited fixes the kind for max and min. In a walk over "b", 7, "c"
            // the maximum is "c", and 7 is passed over. Later cells must be strictly better, so
            // the first of equal ones stays.
            best = &cell;
        } else if (cell.kind == best->kind) {
            if (cell.kind == VALUE_REAL && (direction > 0 ? cell.real > best->real : cell.real < best->real))
                best = &cell;
            else if (cell.kind == VALUE_STRING && cell.str && best->str &&
                     std::strcmp(cell.str, best->str) * direction > 0)
                best = &cell;
        }
        return true;
    });
    // A sum is written even when no real was met, and is then 0. The mean returns early in that
    // case, which avoids dividing by 0 and keeps the old result.
    if (kind == DS_GRID_SUM) {
        ScriptValue_Free(result);
        ScriptValue_SetReal(result, sum);
    } else if (kind == DS_GRID_MEAN) {
        if (reals == 0) return;
        ScriptValue_Free(result);
        ScriptValue_SetReal(result, sum / double(reals));
    } else if (best) {
        DsValue_CopyOut(result, *best);
    }
}

bool CDS_Grid::Find(const DsGridShape& shape, const ScriptValue& value, int32_t* x, int32_t* y) const {
    bool found = false;
    Walk(shape, [&](int32_t cx, int32_t cy, const ScriptValue& cell) {
        // True sends the walk on to the next cell. x and y are not written before a match, so they
        // keep their values when nothing is found.
        if (DS_CompareValues(cell, value) != 0) return true;
        found = true;
        *x = cx;
        *y = cy;
        return false;
    });
    return found;
}

void CDS_Grid::Shuffle() {
    for (int64_t attempts = Cells(m_width, m_height) * 8; attempts > 0; --attempts) {
        uint32_t x1 = Random_Int(m_width), x2 = Random_Int(m_width);
        uint32_t y1 = Random_Int(m_height), y2 = Random_Int(m_height);
        // Both coordinates must differ, so a grid with a single row or column keeps its order.
        if (x1 != x2 && y1 != y2) std::swap(*Cell(x1, y1), *Cell(x2, y2));
    }
}

void CDS_Grid::SortColumn(int32_t column, int sign) {
    if (column < 0 || column >= m_width) return;
    // A merge sort of the row numbers: it never reads outside its arrays, whatever the order says.
    std::vector<int32_t> rows(static_cast<size_t>(m_height)), merged(static_cast<size_t>(m_height));
    for (int32_t r = 0; r < m_height; ++r) rows[size_t(r)] = r;
    // Each pass merges neighbouring sorted runs of width rows into runs of twice that. Five rows
    // take three passes, at widths 1, 2 and 4; min cuts the last run short.
    for (size_t width = 1; width < rows.size(); width *= 2) {
        for (size_t start = 0; start < rows.size(); start += 2 * width) {
            size_t middle = std::min(start + width, rows.size()), end = std::min(start + 2 * width, rows.size());
            // A row from the right run goes first only when it compares strictly less, so equal
            // rows keep their order.
            size_t a = start, b = middle, out = start;
            while (a < middle && b < end)
                merged[out++] = CompareRows(*Cell(column, rows[b]), *Cell(column, rows[a]), sign) < 0 ? rows[b++] : rows[a++];
            while (a < middle) merged[out++] = rows[a++];
            while (b < end) merged[out++] = rows[b++];
        }
        rows.swap(merged);
    }
    // The cells move as they are: each row r takes old row rows[r].
    std::vector<ScriptValue> old(m_cells, m_cells + Cells(m_width, m_height));
    // Column values 30, 10, 20 sorted ascending give rows 1, 2, 0. Each old row number occurs once
    // in rows, so the raw copy neither loses nor doubles a text. The snapshot is needed because
    // rows already written may still be sources for later ones.
    for (int32_t r = 0; r < m_height; ++r)
        std::memcpy(&m_cells[int64_t(r) * m_width], &old[size_t(rows[size_t(r)]) * size_t(m_width)],
                    sizeof(ScriptValue) * size_t(m_width));
}
