/*
 * Keeps a room's tiles in one growing array and finds, changes, deletes and sorts them by id,
 * position or depth; a layer is simply the tiles whose depth is exactly equal. Deletions go
 * through RemoveTiles, which closes the gaps, so an index holds only until the next deletion or
 * sort, while an id lasts. FindTile therefore checks the remembered index against the id before
 * using it.
 */
#include "Files/Room/Room_Class.h"
#include "Platform/MemoryManager.h"

namespace {

// The scale applies to the size, not the position: x 100, width 16 and scale 2 give a right edge
// of 132.
float Right(const RoomTile& t) { return t.x + float(t.width) * t.xscale; }
float Bottom(const RoomTile& t) { return t.y + float(t.height) * t.yscale; }

// Left and top edges inclusive, right and bottom exclusive.
bool Contains(const RoomTile& t, float x, float y) { return x >= t.x && y >= t.y && x < Right(t) && y < Bottom(t); }
bool ContainsInclusive(const RoomTile& t, float x, float y) {
    return x >= t.x && y >= t.y && x <= Right(t) && y <= Bottom(t);
}

// What the position-based deletions pass through the untyped context of RemoveTiles; each fills in
// all the fields but reads only those it needs.
struct PointInLayer {
    float depth;
    float x, y;
    bool foreground;
};

}  // namespace

int32_t CRoom::AddTile(const RoomTile& tile) {
    if (tile_count == tile_capacity) {
        // Grows ten at a time, so the eleventh tile takes the capacity from 10 to 20. The array
        // may move, which makes pointers to tiles stale.
        tile_capacity += 10;
        MemoryManager::ReallocInPlace(tiles, sizeof(RoomTile) * size_t(tile_capacity), __FILE__, __LINE__);
    }
    tiles[tile_count] = tile;
    // Whatever id the caller's tile carries is replaced by a fresh one.
    tiles[tile_count].id = Tile_NextId();
    tile_cache = tile_count;
    return tile_count++;
}

int32_t CRoom::FindTile(int32_t id) {
    // The remembered index may be out of date after a deletion or sort, so both its range and the
    // id are checked before it is trusted.
    if (tile_cache >= 0 && tile_cache < tile_count && tiles[tile_cache].id == id) return tile_cache;
    for (int32_t i = 0; i < tile_count; ++i) {
        if (tiles[i].id == id) return tile_cache = i;
    }
    return -1;
}

int32_t CRoom::FindTileAt(int32_t x, int32_t y, bool foreground) {
    for (int32_t i = 0; i < tile_count; ++i) {
        const RoomTile& t = tiles[i];
        if (Contains(t, float(x), float(y)) && (foreground ? t.depth < 0 : t.depth >= 0)) return tile_cache = i;
    }
    return -1;
}

int32_t CRoom::FindTileInLayer(float depth, int32_t x, int32_t y) {
    int32_t best = -1;
    float bestDistance = 0;
    for (int32_t i = 0; i < tile_count; ++i) {
        const RoomTile& t = tiles[i];
        if (t.depth != depth || !Contains(t, float(x), float(y))) continue;
        // Among overlapping tiles the one whose centre is nearest wins, judged by squared
        // distance. For 32x32 tiles at x 0 and 16, both at y 0, the point 20, 16 gives 16 and 144,
        // so the first is chosen; on a tie the earlier tile stays.
        float dx = t.x + float(t.width) * t.xscale / 2 - float(x);
        float dy = t.y + float(t.height) * t.yscale / 2 - float(y);
        float distance = dx * dx + dy * dy;
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void CRoom::HideTileLayer(float depth) {
    for (int32_t i = 0; i < tile_count; ++i)
        if (tiles[i].depth == depth) tiles[i].visible = 0;
}

void CRoom::ShowTileLayer(float depth) {
    for (int32_t i = 0; i < tile_count; ++i)
        if (tiles[i].depth == depth) tiles[i].visible = 1;
}

void CRoom::ShiftTileLayer(float depth, float dx, float dy) {
    for (int32_t i = 0; i < tile_count; ++i) {
        if (tiles[i].depth != depth) continue;
        tiles[i].x += dx;
        tiles[i].y += dy;
    }
}

void CRoom::SetTileLayerDepth(float depth, float newDepth) {
    for (int32_t i = 0; i < tile_count; ++i)
        if (tiles[i].depth == depth) tiles[i].depth = newDepth;
}

// Keeps the tiles that do not match, in their old order, by copying them down over the gaps. The
// array is freed once it is empty; otherwise its capacity stays.
void CRoom::RemoveTiles(bool (*matches)(const RoomTile& tile, const void* context), const void* context) {
    int32_t kept = 0;
    for (int32_t i = 0; i < tile_count; ++i)
        if (!matches(tiles[i], context)) tiles[kept++] = tiles[i];
    tile_count = kept;
    if (tile_count == 0) ClearTiles();
}

void CRoom::DeleteTile(int32_t index) {
    if (index < 0 || index >= tile_count) return;
    // Matches by address, which picks exactly one tile even if ids repeat. Copies go only to slots
    // already visited, so the tile at this address is still the original when its turn comes.
    RemoveTiles([](const RoomTile& tile, const void* context) { return &tile == context; }, &tiles[index]);
}

void CRoom::DeleteTilesAt(int32_t x, int32_t y, bool foreground) {
    PointInLayer where = {0, float(x), float(y), foreground};
    RemoveTiles(
        [](const RoomTile& t, const void* context) {
            const auto& at = *static_cast<const PointInLayer*>(context);
            // Edges count on all four sides here, unlike in FindTileAt, and a tile at depth 0
            // matches for either value of foreground.
            return ContainsInclusive(t, at.x, at.y) && (at.foreground ? t.depth <= 0 : t.depth >= 0);
        },
        &where);
}

void CRoom::DeleteTileLayer(float depth) {
    RemoveTiles([](const RoomTile& t, const void* context) { return t.depth == *static_cast<const float*>(context); },
                &depth);
}

void CRoom::DeleteTileLayerAt(float depth, int32_t x, int32_t y) {
    PointInLayer where = {depth, float(x), float(y), false};
    RemoveTiles(
        [](const RoomTile& t, const void* context) {
            const auto& at = *static_cast<const PointInLayer*>(context);
            return t.depth == at.depth && Contains(t, at.x, at.y);
        },
        &where);
}

void CRoom::ClearTiles() {
    MemoryManager::Free(tiles);
    tiles = nullptr;
    tile_count = tile_capacity = 0;
    tile_cache = -1;
}

void CRoom::SortTiles() {
    bool sorted = true;
    // One pass finds out whether the tiles already run from the greatest depth to the smallest, so
    // a sorted array costs no moves.
    for (int32_t i = 0; i + 1 < tile_count && sorted; ++i) sorted = !(tiles[i + 1].depth > tiles[i].depth);
    if (sorted) return;
    for (int32_t i = 1; i < tile_count; ++i) {
        RoomTile tile = tiles[i];
        int32_t j = i;
        // The strict comparison keeps tiles of equal depth in their existing order: depths 0, 10,
        // 10, -5 become 10, 10, 0, -5 with the two tens unswapped.
        for (; j > 0 && tile.depth > tiles[j - 1].depth; --j) tiles[j] = tiles[j - 1];
        tiles[j] = tile;
    }
}
