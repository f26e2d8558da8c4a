// The graphics group's tile built-ins: tiles of the running room added, found, read, changed and
// deleted by id, and whole tile layers (the tiles of one depth) hidden, shown, moved, re-depthed
// and deleted. Values are stored as given; the room drawer copes with what it finds.
#include <vector>

#include "Files/Background/Background_Main.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_Value.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Global.h"

namespace {

using namespace GraphicsArgs;
using Args = ScriptValue*;

void SetNumber(ScriptValue& result, double number) { ScriptValue_SetReal(result, number); }

// The running room's tile of that id; null after "Tile does not exist." when there is none.
RoomTile* TileById(int32_t id) {
    // With no running room the index stays -1, so the call ends in the same report as an unknown
    // id and the room is not touched.
    int32_t index = Run_Room ? Run_Room->FindTile(id) : -1;
    // The pointer leads into the room's own tile array, so the getters and setters use it at once
    // and do not keep it past the call.
    if (index >= 0) return &Run_Room->tiles[index];
    Code_ReportError("Tile does not exist.", false);
    return nullptr;
}
// The tile of argument 0: its id rounded from the double, or from the single-precision value.
RoomTile* Tile(const Args args) { return TileById(Value_Rounded(args[0])); }
// A single holds every whole number only up to 16777216, so this lookup and the one above agree
// for ids up to there. Past it, 16777217 becomes 16777216.
RoomTile* TileBySingleId(const Args args) { return TileById(SingleRounded(args, 0)); }

// A whole number argument given to the room's tile searches: single, rounded.
int32_t Coordinate(const Args args, int i) { return SingleRounded(args, i); }

// The answer is set to -1 first, so each early return below leaves -1 for the script. The id of
// the new tile replaces it only at the very end.
void F_TileAdd(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    SetNumber(result, -1);
    int32_t background = Value_Rounded(args[0]);
    // Checked before the room, so an unknown background is reported even when no room is running,
    // while a missing room alone gives a silent -1.
    if (!Background_Exists(background)) return Code_ReportError("Background does not exist.", false);
    if (!Run_Room) return;
    // The braces zero every field, so those not filled below start at 0. The id is not set here
    // but read back from the stored tile after AddTile.
    RoomTile tile{};
    tile.background = background;
    // The region in the background is rounded to whole numbers, while position and depth keep
    // their fraction as singles: an x of 10.5 stays 10.5.
    tile.left = Value_Rounded(args[1]);
    tile.top = Value_Rounded(args[2]);
    tile.width = Value_Rounded(args[3]);
    tile.height = Value_Rounded(args[4]);
    tile.x = Single(args, 5);
    tile.y = Single(args, 6);
    tile.depth = Single(args, 7);
    // A new tile starts at its natural size, untinted, opaque and shown. Zero would not do for
    // these fields: a scale or alpha of 0 would leave nothing to see.
    tile.xscale = tile.yscale = 1;
    tile.blend = 0xFFFFFF;
    tile.alpha = 1;
    tile.visible = 1;
    int32_t index = Run_Room->AddTile(tile);
    if (index >= 0) SetNumber(result, Run_Room->tiles[index].id);
}

// The index is looked up here instead of through TileById because DeleteTile wants the place in
// the array, not a pointer.
void F_TileDelete(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    int32_t index = Run_Room ? Run_Room->FindTile(Value_Rounded(args[0])) : -1;
    if (index < 0) return Code_ReportError("Tile does not exist.", false);
    Run_Room->DeleteTile(index);
}

// A missing tile or room is an ordinary answer of 0 here, without the error report of the other
// calls by id.
void F_TileExists(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    SetNumber(result, Run_Room && Run_Room->FindTile(Value_Rounded(args[0])) >= 0 ? 1 : 0);
}

void F_TileDeleteAt(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (Run_Room) Run_Room->DeleteTilesAt(Value_Rounded(args[0]), Value_Rounded(args[1]), Flag(args, 2));
}

// The room answers a place in its array. Scripts get the id instead, since that is what the other
// built-ins take, or -1 when nothing is found.
void F_TileFind(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    int32_t index = Run_Room ? Run_Room->FindTileAt(Value_Rounded(args[0]), Value_Rounded(args[1]), Flag(args, 2)) : -1;
    SetNumber(result, index >= 0 ? Run_Room->tiles[index].id : -1);
}

void F_TileGetCount(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetNumber(result, Run_Room ? Run_Room->tile_count : 0);
}

// Turns a place in the room's tile array, 0 to count - 1, into an id. With 3 tiles, 2.9 is cut to
// 2 and answers the last one, while 3 answers -1.
void F_TileGetId(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    if (argc != 1 || args[0].Kind() != VALUE_REAL) return Code_ReportError("Incorrect argument type", false);
    int32_t index = Real_TruncateToInt32(args[0].real);
    // With no room the count is 0, so no index passes the range test and the room is not read.
    int32_t count = Run_Room ? Run_Room->tile_count : 0;
    SetNumber(result, index >= 0 && index < count ? Run_Room->tiles[index].id : -1);
}

void F_TileGetIds(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args) {
    // This test comes before the argument check: without a room or tiles the result is left as it
    // came in, with no array and no report.
    if (!Run_Room || Run_Room->tile_count == 0) return;
    if (argc != 0) return Code_ReportError("Incorrect argument count", false);
    std::vector<double> ids;
    for (int32_t i = 0; i < Run_Room->tile_count; ++i) ids.push_back(Run_Room->tiles[i].id);
    Function_ReturnRealArray(result, int32_t(ids.size()), ids.data());
}

// A room without a matching tile still answers an array: one element, 0.
void F_TileGetIdsAtDepth(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    // Only a room that has tiles gets as far as the one-element answer. With no tiles at all the
    // result is left untouched.
    if (!Run_Room || Run_Room->tile_count == 0) return;
    if (argc != 1 || args[0].Kind() != VALUE_REAL) return Code_ReportError("Incorrect arguments", false);
    // Tile depths are set from singles and compared exactly, so the argument has to be narrowed
    // too: 0.1 as a double differs from 0.1 as a single and would match nothing.
    float depth = float(args[0].real);
    std::vector<double> ids;
    for (int32_t i = 0; i < Run_Room->tile_count; ++i)
        if (Run_Room->tiles[i].depth == depth) ids.push_back(Run_Room->tiles[i].id);
    if (ids.empty()) ids.push_back(0);
    Function_ReturnRealArray(result, int32_t(ids.size()), ids.data());
}

// Makes one getter: find is the lookup to use and field an expression on the tile t. When the
// lookup fails it has already reported, and the result is left as it was.
#define TILE_GETTER(name, find, field)                                        \
    void name(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) { \
        if (const RoomTile* t = find(args)) SetNumber(result, double(field));   \
    }
// The position, depth, scale and alpha getters look the tile up by the single-precision id, the
// remaining ones by the id rounded from the double.
TILE_GETTER(F_TileGetX, TileBySingleId, t->x)
TILE_GETTER(F_TileGetY, TileBySingleId, t->y)
TILE_GETTER(F_TileGetDepth, TileBySingleId, t->depth)
TILE_GETTER(F_TileGetXScale, TileBySingleId, t->xscale)
TILE_GETTER(F_TileGetYScale, TileBySingleId, t->yscale)
TILE_GETTER(F_TileGetAlpha, TileBySingleId, t->alpha)
TILE_GETTER(F_TileGetLeft, Tile, t->left)
TILE_GETTER(F_TileGetTop, Tile, t->top)
TILE_GETTER(F_TileGetWidth, Tile, t->width)
TILE_GETTER(F_TileGetHeight, Tile, t->height)
TILE_GETTER(F_TileGetVisible, Tile, t->visible ? 1 : 0)
TILE_GETTER(F_TileGetBlend, Tile, t->blend)
TILE_GETTER(F_TileGetBackground, Tile, t->background)
#undef TILE_GETTER

#define TILE_SETTER(name)                                                      \
    void name##_Body(RoomTile* t, const Args a);                              \
    void name(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {         \
        if (RoomTile* t = Tile(a)) name##_Body(t, a);                          \
    }                                                                          \
    void name##_Body(RoomTile* t, const Args a)

TILE_SETTER(F_TileSetPosition) { t->x = Single(a, 1), t->y = Single(a, 2); }
// The braces after TILE_SETTER become the body function, which runs only once Tile has found the
// tile, so t is not null here. Argument 0 is the id; the new values start at a[1].
TILE_SETTER(F_TileSetVisible) { t->visible = Flag(a, 1) ? 1 : 0; }
// Unlike tile_add, this does not check that the background exists.
TILE_SETTER(F_TileSetBackground) { t->background = SingleRounded(a, 1); }
// Takes left, top, width and height in that order, rounded from singles, where tile_add rounds the
// doubles.
TILE_SETTER(F_TileSetRegion) {
    t->left = SingleRounded(a, 1), t->top = SingleRounded(a, 2);
    t->width = SingleRounded(a, 3), t->height = SingleRounded(a, 4);
}
// Since a layer is just the tiles of one depth, this also moves the tile from one layer to
// another.
TILE_SETTER(F_TileSetDepth) { t->depth = Single(a, 1); }
TILE_SETTER(F_TileSetScale) { t->xscale = Single(a, 1), t->yscale = Single(a, 2); }
// The rounded number is signed and is converted modulo 2^32, so -1 turns into 0xFFFFFFFF. No bits
// are masked off.
TILE_SETTER(F_TileSetBlend) { t->blend = uint32_t(Value_Rounded(a[1])); }
// There is no clamping to 0..1: an alpha of 1.5 is stored as 1.5.
TILE_SETTER(F_TileSetAlpha) { t->alpha = Single(a, 1); }
#undef TILE_SETTER

// The layer calls name their layer by depth, passed as a single like the depths the tiles are
// given. Without a running room they do nothing and report nothing.
void F_TileLayerHide(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (Run_Room) Run_Room->HideTileLayer(Single(args, 0));
}
void F_TileLayerShow(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (Run_Room) Run_Room->ShowTileLayer(Single(args, 0));
}
void F_TileLayerDelete(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (Run_Room) Run_Room->DeleteTileLayer(Single(args, 0));
}
void F_TileLayerShift(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (Run_Room) Run_Room->ShiftTileLayer(Single(args, 0), Single(args, 1), Single(args, 2));
}
// The depth keeps its fraction, but the two coordinates are rounded to whole numbers. The answer
// is an id as in tile_find, or -1.
void F_TileLayerFind(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    int32_t index = Run_Room ? Run_Room->FindTileInLayer(Single(args, 0), Coordinate(args, 1), Coordinate(args, 2)) : -1;
    SetNumber(result, index >= 0 ? Run_Room->tiles[index].id : -1);
}
void F_TileLayerDeleteAt(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (Run_Room) Run_Room->DeleteTileLayerAt(Single(args, 0), Coordinate(args, 1), Coordinate(args, 2));
}
// The first argument is the depth the layer has now, the second the depth it gets.
void F_TileLayerDepth(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (Run_Room) Run_Room->SetTileLayerDepth(Single(args, 0), Single(args, 1));
}

}  // namespace

// The number beside each name matches the arguments its handler reads: tile_add uses args[0] to
// args[7], hence 8. Handlers such as F_TileAdd index args without looking at argc, so the number
// must change together with the handler.
void GraphicsFunctions_RegisterTiles() {
    Function_Register("tile_add", F_TileAdd, 8);
    Function_Register("tile_delete", F_TileDelete, 1);
    Function_Register("tile_exists", F_TileExists, 1);
    Function_Register("tile_delete_at", F_TileDeleteAt, 3);
    Function_Register("tile_find", F_TileFind, 3);
    Function_Register("tile_get_count", F_TileGetCount, 0);
    Function_Register("tile_get_id", F_TileGetId, 1);
    Function_Register("tile_get_ids", F_TileGetIds, 0);
    Function_Register("tile_get_ids_at_depth", F_TileGetIdsAtDepth, 1);
    Function_Register("tile_get_x", F_TileGetX, 1);
    Function_Register("tile_get_y", F_TileGetY, 1);
    Function_Register("tile_get_left", F_TileGetLeft, 1);
    Function_Register("tile_get_top", F_TileGetTop, 1);
    Function_Register("tile_get_width", F_TileGetWidth, 1);
    Function_Register("tile_get_height", F_TileGetHeight, 1);
    Function_Register("tile_get_depth", F_TileGetDepth, 1);
    Function_Register("tile_get_visible", F_TileGetVisible, 1);
    Function_Register("tile_get_xscale", F_TileGetXScale, 1);
    Function_Register("tile_get_yscale", F_TileGetYScale, 1);
    Function_Register("tile_get_blend", F_TileGetBlend, 1);
    Function_Register("tile_get_alpha", F_TileGetAlpha, 1);
    Function_Register("tile_get_background", F_TileGetBackground, 1);
    Function_Register("tile_set_position", F_TileSetPosition, 3);
    Function_Register("tile_set_visible", F_TileSetVisible, 2);
    Function_Register("tile_set_background", F_TileSetBackground, 2);
    Function_Register("tile_set_region", F_TileSetRegion, 5);
    Function_Register("tile_set_depth", F_TileSetDepth, 2);
    Function_Register("tile_set_scale", F_TileSetScale, 3);
    Function_Register("tile_set_blend", F_TileSetBlend, 2);
    Function_Register("tile_set_alpha", F_TileSetAlpha, 2);
    Function_Register("tile_layer_hide", F_TileLayerHide, 1);
    Function_Register("tile_layer_show", F_TileLayerShow, 1);
    Function_Register("tile_layer_delete", F_TileLayerDelete, 1);
    Function_Register("tile_layer_shift", F_TileLayerShift, 3);
    Function_Register("tile_layer_find", F_TileLayerFind, 3);
    Function_Register("tile_layer_delete_at", F_TileLayerDeleteAt, 3);
    Function_Register("tile_layer_depth", F_TileLayerDepth, 2);
}
