// The room built-ins: names, settings, background layers and views of stored rooms, new rooms and
// copies, and the instances and tiles a room starts with.
#include "Files/Background/Background_Main.h"
#include "Files/Base/Common.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Function/Function_Value.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"

namespace {

using Args = ScriptValue*;

// Bounds both the background layers and the views, so valid indices are 0 to 7.
constexpr int32_t kLayers = 8;

// May be null, so callers go through Edit or test the pointer themselves.
CRoom* RoomArg(const ScriptValue& value) { return Room_Data(Value_Rounded(value)); }
// Counts as true from 0.5 upwards, so 0.4 and -1 are both false.
bool Flag(const ScriptValue& value) { return Value_Number(value) >= 0.5; }
float Single(const ScriptValue& value) { return float(Value_Number(value)); }

// Applies the change; nothing, silently, for a room that does not exist.
template <typename Change>
void Edit(const ScriptValue& index, Change change) {
    // The change runs before Edit returns. That is why the callers' lambdas may hold the argument
    // pointer, or references to locals, without copying the values.
    if (CRoom* room = RoomArg(index)) change(*room);
}

void F_RoomExists(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    ScriptValue_SetReal(r, Room_Exists(Value_Rounded(a[0])) ? 1 : 0);
}

void F_RoomGetName(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    // Frees what the result held before it is overwritten with a fresh copy of the name.
    ScriptValue_Free(r);
    ScriptValue_SetString(r, String_Duplicate(Room_GetName(Value_Rounded(a[0]))));
}

void F_RoomSetWidth(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    int32_t width = Value_Rounded(a[1]);
    // Changes the stored room's field only; nothing else is updated from here.
    Edit(a[0], [width](CRoom& room) { room.width = width; });
}

void F_RoomSetHeight(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    int32_t height = Value_Rounded(a[1]);
    Edit(a[0], [height](CRoom& room) { room.height = height; });
}

void F_RoomSetCaption(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // The text is read inside the lambda, so it is not fetched when the room does not exist.
    Edit(a[0], [a](CRoom& room) { room.SetCaption(Value_Text(a[1])); });
}

void F_RoomSetPersistent(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    Edit(a[0], [a](CRoom& room) { room.persistent = Flag(a[1]); });
}

void F_RoomSetCode(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    Edit(a[0], [a](CRoom& room) { room.SetCode(Value_Text(a[1])); });
}

void F_RoomSetBackgroundColour(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // The colour and its switch are set together, so a colour can be stored while its drawing is
    // off.
    Edit(a[0], [a](CRoom& room) {
        room.colour = uint32_t(Value_Rounded(a[1]));
        room.show_colour = Flag(a[2]);
    });
}

void F_RoomSetBackground(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    int32_t layer = Value_Rounded(a[1]);
    // An index outside 0 to 7 is ignored without a message, and it must be stopped here because it
    // is used directly as an array index below.
    if (layer < 0 || layer >= kLayers) return;
    Edit(a[0], [a, layer](CRoom& room) {
        // A reference, so the assignments change the room's own layer and not a copy.
        RoomBackground& b = *room.backgrounds[layer];
        b.visible = Flag(a[2]);
        b.foreground = Flag(a[3]);
        b.index = Value_Rounded(a[4]);
        b.x = Single(a[5]);
        b.y = Single(a[6]);
        b.htiled = Flag(a[7]);
        b.vtiled = Flag(a[8]);
        // The built-in has no scale arguments, so any earlier scale is reset to 1 in both
        // directions.
        b.xscale = b.yscale = 1;
        b.hspeed = Single(a[9]);
        b.vspeed = Single(a[10]);
        b.alpha = Single(a[11]);
    });
}

void F_RoomSetView(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    int32_t index = Value_Rounded(a[1]);
    // The same silent limit as for layers, needed before the index reaches the view array.
    if (index < 0 || index >= kLayers) return;
    Edit(a[0], [a, index](CRoom& room) {
        RoomView& v = *room.views[index];
        v.visible = Flag(a[2]);
        // The view rectangle is held in floats but only takes whole numbers from here: 10.6 is
        // stored as 11.0.
        v.xview = float(Value_Rounded(a[3]));
        v.yview = float(Value_Rounded(a[4]));
        v.wview = float(Value_Rounded(a[5]));
        v.hview = float(Value_Rounded(a[6]));
        // From here on the fields take the rounded integers directly, with no step through float.
        v.xport = Value_Rounded(a[7]);
        v.yport = Value_Rounded(a[8]);
        v.wport = Value_Rounded(a[9]);
        v.hport = Value_Rounded(a[10]);
        v.hborder = Value_Rounded(a[11]);
        v.vborder = Value_Rounded(a[12]);
        v.hspeed = Value_Rounded(a[13]);
        v.vspeed = Value_Rounded(a[14]);
        v.object = Value_Rounded(a[15]);
    });
}

void F_RoomSetViewEnabled(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    Edit(a[0], [a](CRoom& room) { room.views_enabled = Flag(a[1]); });
}

void F_RoomAdd(ScriptValue& r, CInstance*, CInstance*, int32_t, Args) { ScriptValue_SetReal(r, Room_Add()); }

void F_RoomDuplicate(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    int32_t index = Value_Rounded(a[0]);
    // The missing source is reported here and the result is left unwritten, so the copy is only
    // tried for a room that exists.
    if (!Room_Exists(index)) {
        Code_ReportError("Trying to duplicate non-existing room.", false);
        return;
    }
    ScriptValue_SetReal(r, Room_Duplicate(index));
}

void F_RoomAssign(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // The two room indices are passed in the script's order, and a failed assignment only brings
    // the message.
    if (!Room_Assign(Value_Rounded(a[0]), Value_Rounded(a[1]))) Code_ReportError("Error assigning a room.", false);
}

void F_RoomInstanceAdd(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    CRoom* room = RoomArg(a[0]);
    // The record's value is returned, or -1 without a message when the room does not exist.
    ScriptValue_SetReal(r, room ? room->AddInstanceRecord(Value_Rounded(a[1]), Value_Rounded(a[2]), Value_Rounded(a[3]))
                                : -1);
}

void F_RoomInstanceClear(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    Edit(a[0], [](CRoom& room) { room.ClearInstanceRecords(); });
}

// False (reported) when the background does not exist.
bool BackgroundChecked(const ScriptValue& index) {
    // Only tests and reports; the tile functions read the index again for themselves.
    if (Background_Exists(Value_Rounded(index))) return true;
    Code_ReportError("Background does not exist.", false);
    return false;
}

void F_RoomTileAdd(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    // Stays for both failures: an unknown background, which is reported, and an unknown room,
    // which Edit passes over silently.
    ScriptValue_SetReal(r, -1);
    if (!BackgroundChecked(a[1])) return;
    Edit(a[0], [&](CRoom& room) {
        // The short form has no arguments for the last three values, so the tile gets both scales
        // 1 and a blend with all bits set. Every argument, the position included, is rounded.
        ScriptValue_SetReal(r, room.AddTileRecord(Value_Rounded(a[1]), Value_Rounded(a[2]), Value_Rounded(a[3]),
                                                  Value_Rounded(a[4]), Value_Rounded(a[5]), Value_Rounded(a[6]),
                                                  Value_Rounded(a[7]), Value_Rounded(a[8]), 1, 1, 0xFFFFFFFFu));
    });
}

void F_RoomTileAddExt(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    if (!BackgroundChecked(a[1])) return;
    Edit(a[0], [&](CRoom& room) {
        // The braces zero the whole record first, so a field not assigned below holds 0 and not
        // leftover memory.
        RoomTile tile{};
        tile.background = Value_Rounded(a[1]);
        tile.left = Value_Rounded(a[2]);
        tile.top = Value_Rounded(a[3]);
        tile.width = Value_Rounded(a[4]);
        tile.height = Value_Rounded(a[5]);
        // Position, depth, scales and alpha keep their fractions here: an x of 2.5 stays 2.5,
        // whereas F_RoomTileAdd rounds it.
        tile.x = Single(a[6]);
        tile.y = Single(a[7]);
        tile.depth = Single(a[8]);
        tile.xscale = Single(a[9]);
        tile.yscale = Single(a[10]);
        tile.alpha = Single(a[11]);
        // Scripts pass no blend colour, so all bits are set as in the short form; the alpha
        // travels in its own field.
        tile.blend = 0xFFFFFFFFu;
        tile.visible = 1;
        ScriptValue_SetReal(r, room.AddTile(tile));
    });
}

void F_RoomTileClear(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // Removes the tiles from the stored room and leaves its instance records alone.
    Edit(a[0], [](CRoom& room) { room.ClearTiles(); });
}

}  // namespace

void InitRoomFunctions() {
    Function_Register("room_name", F_RoomGetName, 1);
    Function_Register("room_exists", F_RoomExists, 1);
    Function_Register("room_get_name", F_RoomGetName, 1);
    Function_Register("room_set_width", F_RoomSetWidth, 2);
    Function_Register("room_set_height", F_RoomSetHeight, 2);
    Function_Register("room_set_caption", F_RoomSetCaption, 2);
    Function_Register("room_set_persistent", F_RoomSetPersistent, 2);
    Function_Register("room_set_code", F_RoomSetCode, 2);
    // Both spellings of colour lead to the same function, so a change to it serves the two names.
    Function_Register("room_set_background_color", F_RoomSetBackgroundColour, 3);
    Function_Register("room_set_background_colour", F_RoomSetBackgroundColour, 3);
    Function_Register("room_set_background", F_RoomSetBackground, 12);
    // F_RoomSetView reads a[0] to a[15], hence 16. A new view setting needs a higher number here
    // as well.
    Function_Register("room_set_view", F_RoomSetView, 16);
    Function_Register("room_set_view_enabled", F_RoomSetViewEnabled, 2);
    Function_Register("room_add", F_RoomAdd, 0);
    Function_Register("room_duplicate", F_RoomDuplicate, 1);
    Function_Register("room_assign", F_RoomAssign, 2);
    Function_Register("room_instance_add", F_RoomInstanceAdd, 4);
    Function_Register("room_instance_clear", F_RoomInstanceClear, 1);
    Function_Register("room_tile_add", F_RoomTileAdd, 9);
    // Three more than the short form, for the two scales and the alpha.
    Function_Register("room_tile_add_ext", F_RoomTileAddExt, 12);
    Function_Register("room_tile_clear", F_RoomTileClear, 1);
}
