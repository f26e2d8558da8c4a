// The global built-in variables: script arguments, the room and its backgrounds and views, the
// game's score, lives and health with their captions, input, time, the running event and the
// error state. They ignore the instance they are asked for.
#include <cstdlib>
#include "Files/Debug/DebugOverlay.h"
#include <cstring>
#include <ctime>

#include "Files/Background/Background_Main.h"
#include "Files/Base/Common.h"
#include "Files/Base/DateZone.h"
#include "Files/Base/Timing.h"
#include "Files/Base/UTF8.h"
#include "Files/Base/VCL.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Error.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Transition.h"
#include "Files/Graphics/Graphics_ViewMapping.h"
#include "Files/IO/IO_Input.h"
#include "Files/IO/LoadSave.h"
#include "Files/Object/Event_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Command.h"
#include "Files/Run/Run_Global.h"
#include "Files/Runner/GameHeader.h"
#include "Files/Support/Win32/Support_TempDirectoryM.h"
#include "Files/Variable/ScriptArguments.h"
#include "Files/Variable/ScriptArray.h"
#include "Files/Variable/ScriptValue_Read.h"
#include "Files/Variable/Variable_BuiltIn.h"
#include "Files/Variable/Variable_Device.h"
#include "Platform/MemoryManager.h"
#include "Win32/SaveFolders.h"

namespace {

using Accessor = BuiltinVariableAccessor;

bool Give(ScriptValue* value, double number) {
    ScriptValue_SetReal(*value, number);
    return true;
}
// A string value owning a copy of the text (a null text stays null).
bool GiveText(ScriptValue* value, const char* text) {
    ScriptValue_SetString(*value, String_Duplicate(text));
    return true;
}
// Whole-number settings such as room ids and key codes pass through here, so 2.7 is taken as 3 and
// not cut to 2.
int32_t Rounded(const ScriptValue* value) { return Real_RoundToInt32(Value_Number(*value)); }
// Since the number is rounded first, the test amounts to 1 or more: 0.7 becomes 1 and counts as
// true, while 0.3 and negative numbers end at 0 or below and count as false.
bool Boolean(const ScriptValue* value) { return Rounded(value) > 0.5; }
float Single(const ScriptValue* value) { return float(Value_Number(*value)); }
// Swaps an owned text for a copy of another. The old block is freed before the new one is made, so
// text must not point into it; the text getters hand out copies, which is why a value just read
// from the same variable can be written back. *block must hold a block of the MemoryManager.
void ReplaceText(char** block, const char* text) {
    MemoryManager::Free(*block);
    *block = String_Duplicate(text);
}

// ---- Script arguments ----

bool GetArgumentRelative(CInstance*, int32_t, ScriptValue* value) { return Give(value, Argument_Relative ? 1 : 0); }

// Here the index picks the argument. One outside the passed arguments is reported first; if the
// report returns, the slot number decides what is read. With 2 arguments, index 5 is reported and
// slot 5 copied, while index 20 is reported and gives 0.
bool GetArgument(CInstance*, int32_t index, ScriptValue* value) {
    if (index < 0 || index >= ScriptArgumentCount)
        Code_ReportError("illegal access of argument, argument is not provided to script", true);
    // Past the 16 slots nothing is read: the value stays real 0.
    if (index < 0 || index >= SCRIPT_ARGUMENT_SLOTS) return Give(value, 0);
    ScriptValue_Copy(*value, ScriptArguments[index]);
    return true;
}
// An index outside the 16 slots writes slot 0, so argument[20] = 5 changes argument0, and no error
// is reported here. ARRAY_NO_INDEX is passed because the index has already chosen the slot and
// names no array element.
bool SetArgument(CInstance*, int32_t index, ScriptValue* value) {
    if (index < 0 || index >= SCRIPT_ARGUMENT_SLOTS) index = 0;
    ScriptArguments_Use(index);
    ScriptValue_Assign(ScriptArguments[index], *value, ARRAY_NO_INDEX);
    return true;
}
// For argument0 to argument15 the slot is fixed at compile time, which leaves the index free to
// select an array element: argument0[3] reads element 3 of slot 0. The argument count isn't
// checked, and the element read decides success.
template <int N>
bool GetArgumentN(CInstance*, int32_t index, ScriptValue* value) {
    return ScriptValue_GetArrayElement(*value, ScriptArguments[N], index);
}
// Unlike in SetArgument, the index goes on to the assignment: argument2[4] = 7 addresses element 4
// of slot 2.
template <int N>
bool SetArgumentN(CInstance*, int32_t index, ScriptValue* value) {
    ScriptArguments_Use(N);
    ScriptValue_Assign(ScriptArguments[N], *value, index);
    return true;
}
bool GetArgumentCount(CInstance*, int32_t, ScriptValue* value) { return Give(value, ScriptArgumentCount); }

// ---- Game ----

bool GetDebugMode(CInstance*, int32_t, ScriptValue* value) { return Give(value, 1 - GameHeader_DebugBit()); }
bool GetRoom(CInstance*, int32_t, ScriptValue* value) { return Give(value, Run_RoomIndex); }
// Run_RoomIndex isn't written here; the request goes to Command_RoomGoto, so room need not read
// back as the new number right after a write.
bool SetRoom(CInstance*, int32_t, ScriptValue* value) {
    Command_RoomGoto(Rounded(value));
    return true;
}
bool GetRoomFirst(CInstance*, int32_t, ScriptValue* value) { return Give(value, Room_First()); }
bool GetRoomLast(CInstance*, int32_t, ScriptValue* value) { return Give(value, Room_Last()); }
bool GetTransitionKind(CInstance*, int32_t, ScriptValue* value) { return Give(value, Transition_Kind); }
bool SetTransitionKind(CInstance*, int32_t, ScriptValue* value) {
    Transition_Kind = Rounded(value);
    DebugConsole->Output(
        "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn SV_TransitionKind() .\n");
    Transition_Kind = 0;
    return true;
}
bool GetTransitionSteps(CInstance*, int32_t, ScriptValue* value) { return Give(value, GR_Transition_Get_Steps()); }
bool SetTransitionSteps(CInstance*, int32_t, ScriptValue* value) {
    GR_Transition_Set_Steps(Rounded(value));
    return true;
}

// The address of the global is a template argument, so each variable gets a function of its own
// that fits the accessor type and needs no lookup or stored pointer.
template <int32_t* Global>
bool GetGlobalInt(CInstance*, int32_t, ScriptValue* value) {
    return Give(value, *Global);
}
template <int32_t* Global>
bool SetGlobalInt(CInstance*, int32_t, ScriptValue* value) {
    *Global = Rounded(value);
    return true;
}
// A flag byte other than 0 reads as 1, so scripts see just 0 or 1.
template <uint8_t* Global>
bool GetGlobalFlag(CInstance*, int32_t, ScriptValue* value) {
    return Give(value, *Global ? 1 : 0);
}
template <uint8_t* Global>
bool SetGlobalFlag(CInstance*, int32_t, ScriptValue* value) {
    *Global = Boolean(value);
    return true;
}
template <char** Global>
bool GetGlobalText(CInstance*, int32_t, ScriptValue* value) {
    return GiveText(value, *Global);
}
template <char** Global>
bool SetGlobalText(CInstance*, int32_t, ScriptValue* value) {
    ReplaceText(Global, Value_Text(*value));
    return true;
}

// Reading lives takes the global directly, but a write goes through Run_SetLives, as a health
// write goes through Run_SetHealth, so that the run code takes part in the change.
bool SetLives(CInstance*, int32_t, ScriptValue* value) {
    Run_SetLives(Rounded(value));
    return true;
}
bool GetHealth(CInstance*, int32_t, ScriptValue* value) { return Give(value, Health); }
bool SetHealth(CInstance*, int32_t, ScriptValue* value) {
    Run_SetHealth(Value_Number(*value));
    return true;
}
// Needs its own setter because it also raises Caption_Changed, which SetGlobalFlag wouldn't do.
bool SetShowScore(CInstance*, int32_t, ScriptValue* value) {
    Show_Score = Boolean(value);
    Caption_Changed = 1;
    return true;
}
bool GetGameId(CInstance*, int32_t, ScriptValue* value) { return Give(value, g_GameHeader.gameId); }
bool GetGameGuid(CInstance*, int32_t, ScriptValue* value) {
    ScriptValue_SetString(*value, nullptr);
    return true;
}
bool GetWorkingDirectory(CInstance*, int32_t, ScriptValue* value) {
    return GiveText(value, LoadSave_GetWorkingDirectory());
}
bool GetTempDirectory(CInstance*, int32_t, ScriptValue* value) {
    ScriptValue_SetString(*value, File_GetTempDirectory());
    return true;
}
// Cuts the program path at its last slash: "/games/demo/data" gives "/games/demo". A path that is
// null or has no slash gives an empty text.
bool GetProgramDirectory(CInstance*, int32_t, ScriptValue* value) {
    const char* path = GetProgramPath();
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    if (!slash) return GiveText(value, "");
    // Copying the whole path first gives a writable block; the terminator then shortens the text
    // while the block keeps its full length, and the value takes it over.
    char* folder = String_Duplicate(path);
    folder[slash - path] = 0;  // the folder without its trailing separator
    ScriptValue_SetString(*value, folder);
    return true;
}

// ---- The current room ----

bool GetInstanceCount(CInstance*, int32_t, ScriptValue* value) {
    return Give(value, Run_Room ? Run_Room->active.count : 0);
}
// Follows the links of the active list from its head, so the cost grows with the index. With 3
// instances, index 2 takes two steps to the last one, and index 3 runs off the end. That case, a
// negative index and a missing room give -4.
bool GetInstanceId(CInstance*, int32_t index, ScriptValue* value) {
    CInstance* instance = Run_Room && index >= 0 ? Run_Room->active.head : nullptr;
    for (int32_t i = 0; instance && i < index; ++i) instance = instance->i_next;
    return Give(value, instance ? instance->i_id : -4);
}

// Room fields: reads give 0 and writes change nothing without a current room.
template <auto Field>
bool GetRoomField(CInstance*, int32_t, ScriptValue* value) {
    // Field may be a member pointer to a flag, an integer or a float; the cast to double gives
    // both branches one type.
    return Give(value, Run_Room ? double(Run_Room->*Field) : 0.0);
}
// Returns true even without a current room, so a script's write is then dropped rather than
// failing.
template <auto Field>
bool SetRoomFlag(CInstance*, int32_t, ScriptValue* value) {
    if (Run_Room) Run_Room->*Field = Boolean(value);
    return true;
}
bool GetRoomCaption(CInstance*, int32_t, ScriptValue* value) {
    return GiveText(value, Run_Room ? Run_Room->caption : nullptr);
}
bool SetRoomCaption(CInstance*, int32_t, ScriptValue* value) {
    if (Run_Room) ReplaceText(&Run_Room->caption, Value_Text(*value));
    return true;
}
// The number is rounded before the test, so 0.3 becomes 0 and is refused while 0.8 becomes 1 and
// is stored. A refusal reports an error, returns false and keeps the old speed; it happens whether
// or not there is a current room.
bool SetRoomSpeed(CInstance*, int32_t, ScriptValue* value) {
    int32_t speed = Rounded(value);
    if (speed <= 0) {
        Code_ReportError("Trying to set the room speed to a value <= 0.", false);
        return false;
    }
    if (Run_Room) Run_Room->speed = speed;
    return true;
}
bool GetBackgroundColour(CInstance*, int32_t, ScriptValue* value) {
    return Give(value, Run_Room ? double(Run_Room->colour) : 0.0);
}
// The cast keeps the 32 bits of the rounded number: -1 turns into 4294967295.
bool SetBackgroundColour(CInstance*, int32_t, ScriptValue* value) {
    if (Run_Room) Run_Room->colour = uint32_t(Rounded(value));
    return true;
}

// Backgrounds and views 0 to 7 of the current room; another index addresses entry 0.
int Layer(int32_t index) { return index >= 0 && index < 8 ? index : 0; }

// Each entry is reached through a pointer that isn't tested, so a current room must have all eight
// in place. Layer guards the index: 8 or -1 reads entry 0.
template <auto Field>
bool GetBackground(CInstance*, int32_t index, ScriptValue* value) {
    return Give(value, Run_Room ? double(Run_Room->backgrounds[Layer(index)]->*Field) : 0.0);
}
template <auto Field>
bool SetBackgroundFlag(CInstance*, int32_t index, ScriptValue* value) {
    if (Run_Room) Run_Room->backgrounds[Layer(index)]->*Field = Boolean(value);
    return true;
}
template <auto Field>
bool SetBackgroundWhole(CInstance*, int32_t index, ScriptValue* value) {
    if (Run_Room) Run_Room->backgrounds[Layer(index)]->*Field = Rounded(value);
    return true;
}
template <auto Field>
bool SetBackgroundFloat(CInstance*, int32_t index, ScriptValue* value) {
    if (Run_Room) Run_Room->backgrounds[Layer(index)]->*Field = Single(value);
    return true;
}
// The size belongs to the background resource named by the entry, not to the entry, so scaling has
// no part in it: a resource 640 wide reads 640 at background_xscale 2. No room or no such resource
// gives 0.
template <bool Width>
bool GetBackgroundSize(CInstance*, int32_t index, ScriptValue* value) {
    CBackground* resource = Run_Room ? Background_Get(Run_Room->backgrounds[Layer(index)]->index) : nullptr;
    if (!resource) return Give(value, 0);
    return Give(value, Width ? resource->GetWidth() : resource->GetHeight());
}

// Views work like backgrounds: eight entries behind untested pointers, an index outside 0 to 7
// meaning view 0, and 0 without a current room.
template <auto Field>
bool GetView(CInstance*, int32_t index, ScriptValue* value) {
    return Give(value, Run_Room ? double(Run_Room->views[Layer(index)]->*Field) : 0.0);
}
template <auto Field>
bool SetViewFlag(CInstance*, int32_t index, ScriptValue* value) {
    if (Run_Room) Run_Room->views[Layer(index)]->*Field = Boolean(value);
    return true;
}
// Takes the port rectangle, borders, speeds, object and surface, which are rounded: view_wport =
// 639.6 stores 640.
template <auto Field>
bool SetViewWhole(CInstance*, int32_t index, ScriptValue* value) {
    if (Run_Room) Run_Room->views[Layer(index)]->*Field = Rounded(value);
    return true;
}
template <auto Field>
bool SetViewFloat(CInstance*, int32_t index, ScriptValue* value) {
    if (Run_Room) Run_Room->views[Layer(index)]->*Field = Single(value);
    return true;
}
bool GetViewCurrent(CInstance*, int32_t, ScriptValue* value) { return Give(value, View_Current); }

// ---- Input ----

bool GetMouseX(CInstance*, int32_t, ScriptValue* value) { return Give(value, GR_Mouse_Get_X(0)); }
bool GetMouseY(CInstance*, int32_t, ScriptValue* value) { return Give(value, GR_Mouse_Get_Y(0)); }
bool GetMouseButton(CInstance*, int32_t, ScriptValue* value) { return Give(value, IO_GetMouseButton(0)); }
bool SetMouseButton(CInstance*, int32_t, ScriptValue* value) {
    IO_SetMouseButton(Rounded(value), 0);
    return true;
}
bool GetMouseLastButton(CInstance*, int32_t, ScriptValue* value) { return Give(value, IO_GetMouseLastButton(0)); }
bool SetMouseLastButton(CInstance*, int32_t, ScriptValue* value) {
    IO_SetMouseLastButton(Rounded(value), 0);
    return true;
}
bool GetKeyboardKey(CInstance*, int32_t, ScriptValue* value) { return Give(value, IO_GetKey()); }
bool SetKeyboardKey(CInstance*, int32_t, ScriptValue* value) {
    IO_SetKey(Rounded(value));
    return true;
}
bool GetKeyboardLastKey(CInstance*, int32_t, ScriptValue* value) { return Give(value, IO_GetLastKey()); }
bool SetKeyboardLastKey(CInstance*, int32_t, ScriptValue* value) {
    IO_SetLastKey(Rounded(value));
    return true;
}
// The character is cut to 16 bits, which takes at most three bytes in UTF-8, and the zeroed buffer
// of eight ends the text after them. Character 233 gives the bytes C3 A9 followed by a zero.
bool GetKeyboardLastChar(CInstance*, int32_t, ScriptValue* value) {
    char text[8] = {};
    char* end = text;
    utf8_encode_char(end, uint16_t(IO_GetLastChar()));
    return GiveText(value, text);
}
// Takes the first byte of the text, 65 for "A", and does nothing for a value without text. The
// unsigned cast keeps a byte above 127 from turning negative where char is signed.
bool SetKeyboardLastChar(CInstance*, int32_t, ScriptValue* value) {
    const char* text = Value_Text(*value);
    if (text) IO_SetLastChar(static_cast<unsigned char>(text[0]));
    return true;
}
bool GetKeyboardString(CInstance*, int32_t, ScriptValue* value) { return GiveText(value, IO_GetKeyboardString()); }
bool SetKeyboardString(CInstance*, int32_t, ScriptValue* value) {
    IO_SetKeyboardString(Value_Text(*value));
    return true;
}

// ---- Time ----

bool GetFps(CInstance*, int32_t, ScriptValue* value) { return Give(value, Run_FPS); }
bool GetFpsReal(CInstance*, int32_t, ScriptValue* value) { return Give(value, DebugOverlay_GetFPSReal()); }
// Division comes before the conversion, so with a whole-number clock the rest is dropped: 1999
// gives 1 and not 1.999.
bool GetCurrentTime(CInstance*, int32_t, ScriptValue* value) { return Give(value, double(Timing_GetTime() / 1000)); }
// Reads one field of the current date. Offset turns the counting of std::tm into the script's:
// tm_year starts at 1900, so 124 gives 2024, and tm_mon starts at 0, so January gives 1. Weekdays
// need none and run from 0 for Sunday.
template <int std::tm::*Field, int Offset>
bool GetDateField(CInstance*, int32_t, ScriptValue* value) {
    std::tm fields{};
    // Each read asks for the time anew, so two variables read in turn can fall on either side of a
    // second's change. A failure gives 0 without the offset, so the year is then 0 and not 1900.
    if (!Date_CurrentFields(fields)) return Give(value, 0);
    return Give(value, fields.*Field + Offset);
}

// ---- The running event and errors ----

bool GetSecureMode(CInstance*, int32_t, ScriptValue* value) { return Give(value, 0); }
bool GetErrorOccurred(CInstance*, int32_t, ScriptValue* value) { return Give(value, Code_ErrorOccurred ? 1 : 0); }
// Compares the number without rounding it, so 0.5 itself already counts as true and 0.49 as false.
bool SetErrorOccurred(CInstance*, int32_t, ScriptValue* value) {
    Code_ErrorOccurred = Value_Number(*value) >= 0.5;
    return true;
}
bool GetErrorLast(CInstance*, int32_t, ScriptValue* value) { return GiveText(value, Code_LastError); }
bool SetErrorLast(CInstance*, int32_t, ScriptValue* value) {
    ReplaceText(&Code_LastError, Value_Text(*value));
    return true;
}
bool GetApplicationSurface(CInstance*, int32_t, ScriptValue* value) {
    return Give(value, GR_Surface_Get_Application_Surface());
}

struct Entry {
    const char* name;
    Accessor getter;
    Accessor setter;
};

using B = RoomBackground;
using V = RoomView;
// Row order is id order. With the 84 instance variables registered first, argument_relative gets
// id 84 and application_surface id 193; a row inserted in between moves the ids of the rows after
// it and of the device variables. The color and colour spellings are separate ids that share their
// accessors and so reach the same field.
const Entry kGlobalVariables[] = {
    {"argument_relative", GetArgumentRelative, nullptr},
    {"argument", GetArgument, SetArgument},
    {"argument0", GetArgumentN<0>, SetArgumentN<0>},
    {"argument1", GetArgumentN<1>, SetArgumentN<1>},
    {"argument2", GetArgumentN<2>, SetArgumentN<2>},
    {"argument3", GetArgumentN<3>, SetArgumentN<3>},
    {"argument4", GetArgumentN<4>, SetArgumentN<4>},
    {"argument5", GetArgumentN<5>, SetArgumentN<5>},
    {"argument6", GetArgumentN<6>, SetArgumentN<6>},
    {"argument7", GetArgumentN<7>, SetArgumentN<7>},
    {"argument8", GetArgumentN<8>, SetArgumentN<8>},
    {"argument9", GetArgumentN<9>, SetArgumentN<9>},
    {"argument10", GetArgumentN<10>, SetArgumentN<10>},
    {"argument11", GetArgumentN<11>, SetArgumentN<11>},
    {"argument12", GetArgumentN<12>, SetArgumentN<12>},
    {"argument13", GetArgumentN<13>, SetArgumentN<13>},
    {"argument14", GetArgumentN<14>, SetArgumentN<14>},
    {"argument15", GetArgumentN<15>, SetArgumentN<15>},
    {"argument_count", GetArgumentCount, nullptr},
    {"debug_mode", GetDebugMode, nullptr},
    {"room", GetRoom, SetRoom},
    {"room_first", GetRoomFirst, nullptr},
    {"room_last", GetRoomLast, nullptr},
    {"transition_kind", GetTransitionKind, SetTransitionKind},
    {"transition_steps", GetTransitionSteps, SetTransitionSteps},
    {"score", GetGlobalInt<&Score>, SetGlobalInt<&Score>},
    {"lives", GetGlobalInt<&Lives>, SetLives},
    {"health", GetHealth, SetHealth},
    {"game_id", GetGameId, nullptr},
    {"game_guid", GetGameGuid, nullptr},
    {"working_directory", GetWorkingDirectory, nullptr},
    {"temp_directory", GetTempDirectory, nullptr},
    {"program_directory", GetProgramDirectory, nullptr},
    {"instance_count", GetInstanceCount, nullptr},
    {"instance_id", GetInstanceId, nullptr},
    {"room_width", GetRoomField<&CRoom::width>, nullptr},
    {"room_height", GetRoomField<&CRoom::height>, nullptr},
    {"room_caption", GetRoomCaption, SetRoomCaption},
    {"room_speed", GetRoomField<&CRoom::speed>, SetRoomSpeed},
    {"room_persistent", GetRoomField<&CRoom::persistent>, SetRoomFlag<&CRoom::persistent>},
    {"background_color", GetBackgroundColour, SetBackgroundColour},
    {"background_showcolor", GetRoomField<&CRoom::show_colour>, SetRoomFlag<&CRoom::show_colour>},
    {"background_colour", GetBackgroundColour, SetBackgroundColour},
    {"background_showcolour", GetRoomField<&CRoom::show_colour>, SetRoomFlag<&CRoom::show_colour>},
    {"background_visible", GetBackground<&B::visible>, SetBackgroundFlag<&B::visible>},
    {"background_foreground", GetBackground<&B::foreground>, SetBackgroundFlag<&B::foreground>},
    {"background_index", GetBackground<&B::index>, SetBackgroundWhole<&B::index>},
    {"background_x", GetBackground<&B::x>, SetBackgroundFloat<&B::x>},
    {"background_y", GetBackground<&B::y>, SetBackgroundFloat<&B::y>},
    {"background_width", GetBackgroundSize<true>, nullptr},
    {"background_height", GetBackgroundSize<false>, nullptr},
    {"background_htiled", GetBackground<&B::htiled>, SetBackgroundFlag<&B::htiled>},
    {"background_vtiled", GetBackground<&B::vtiled>, SetBackgroundFlag<&B::vtiled>},
    {"background_xscale", GetBackground<&B::xscale>, SetBackgroundFloat<&B::xscale>},
    {"background_yscale", GetBackground<&B::yscale>, SetBackgroundFloat<&B::yscale>},
    {"background_hspeed", GetBackground<&B::hspeed>, SetBackgroundFloat<&B::hspeed>},
    {"background_vspeed", GetBackground<&B::vspeed>, SetBackgroundFloat<&B::vspeed>},
    {"background_blend", GetBackground<&B::blend>, SetBackgroundWhole<&B::blend>},
    {"background_alpha", GetBackground<&B::alpha>, SetBackgroundFloat<&B::alpha>},
    {"view_enabled", GetRoomField<&CRoom::views_enabled>, SetRoomFlag<&CRoom::views_enabled>},
    {"view_current", GetViewCurrent, nullptr},
    {"view_visible", GetView<&V::visible>, SetViewFlag<&V::visible>},
    {"view_xview", GetView<&V::xview>, SetViewFloat<&V::xview>},
    {"view_yview", GetView<&V::yview>, SetViewFloat<&V::yview>},
    {"view_wview", GetView<&V::wview>, SetViewFloat<&V::wview>},
    {"view_hview", GetView<&V::hview>, SetViewFloat<&V::hview>},
    {"view_xport", GetView<&V::xport>, SetViewWhole<&V::xport>},
    {"view_yport", GetView<&V::yport>, SetViewWhole<&V::yport>},
    {"view_wport", GetView<&V::wport>, SetViewWhole<&V::wport>},
    {"view_hport", GetView<&V::hport>, SetViewWhole<&V::hport>},
    {"view_angle", GetView<&V::angle>, SetViewFloat<&V::angle>},
    {"view_hborder", GetView<&V::hborder>, SetViewWhole<&V::hborder>},
    {"view_vborder", GetView<&V::vborder>, SetViewWhole<&V::vborder>},
    {"view_hspeed", GetView<&V::hspeed>, SetViewWhole<&V::hspeed>},
    {"view_vspeed", GetView<&V::vspeed>, SetViewWhole<&V::vspeed>},
    {"view_object", GetView<&V::object>, SetViewWhole<&V::object>},
    {"view_surface_id", GetView<&V::surface_id>, SetViewWhole<&V::surface_id>},
    {"mouse_x", GetMouseX, nullptr},
    {"mouse_y", GetMouseY, nullptr},
    {"mouse_button", GetMouseButton, SetMouseButton},
    {"mouse_lastbutton", GetMouseLastButton, SetMouseLastButton},
    {"keyboard_key", GetKeyboardKey, SetKeyboardKey},
    {"keyboard_lastkey", GetKeyboardLastKey, SetKeyboardLastKey},
    {"keyboard_lastchar", GetKeyboardLastChar, SetKeyboardLastChar},
    {"keyboard_string", GetKeyboardString, SetKeyboardString},
    {"cursor_sprite", GetGlobalInt<&Cursor_Sprite>, SetGlobalInt<&Cursor_Sprite>},
    {"show_score", GetGlobalFlag<&Show_Score>, SetShowScore},
    {"show_lives", GetGlobalFlag<&Show_Lives>, SetGlobalFlag<&Show_Lives>},
    {"show_health", GetGlobalFlag<&Show_Health>, SetGlobalFlag<&Show_Health>},
    {"caption_score", GetGlobalText<&Caption_Score>, SetGlobalText<&Caption_Score>},
    {"caption_lives", GetGlobalText<&Caption_Lives>, SetGlobalText<&Caption_Lives>},
    {"caption_health", GetGlobalText<&Caption_Health>, SetGlobalText<&Caption_Health>},
    {"fps", GetFps, nullptr},
    {"fps_real", GetFpsReal, nullptr},
    {"current_time", GetCurrentTime, nullptr},
    {"current_year", GetDateField<&std::tm::tm_year, 1900>, nullptr},
    {"current_month", GetDateField<&std::tm::tm_mon, 1>, nullptr},
    {"current_day", GetDateField<&std::tm::tm_mday, 0>, nullptr},
    {"current_weekday", GetDateField<&std::tm::tm_wday, 0>, nullptr},
    {"current_hour", GetDateField<&std::tm::tm_hour, 0>, nullptr},
    {"current_minute", GetDateField<&std::tm::tm_min, 0>, nullptr},
    {"current_second", GetDateField<&std::tm::tm_sec, 0>, nullptr},
    {"event_type", GetGlobalInt<&Event_Type>, nullptr},
    {"event_number", GetGlobalInt<&Event_Number>, nullptr},
    {"event_object", GetGlobalInt<&Event_Object>, nullptr},
    {"event_action", GetGlobalInt<&Event_Action>, nullptr},
    {"secure_mode", GetSecureMode, nullptr},
    {"error_occurred", GetErrorOccurred, SetErrorOccurred},
    {"error_last", GetErrorLast, SetErrorLast},
    {"application_surface", GetApplicationSurface, nullptr},
};
// Stops the build when a row is added or dropped without adjusting the number, since the device
// variables' ids start right after, at 84 + 110 = 194.
static_assert(sizeof kGlobalVariables / sizeof kGlobalVariables[0] == 110);

}  // namespace

void Variable_BuiltIn_Init() {
    // Emptying first lets a repeated call start at id 0; otherwise the second set would be
    // appended and Variable_FindBuiltIn would keep finding the old entries.
    Variable_FreeBuiltIns();
    Variable_InitInstanceBuiltIns();
    for (const Entry& entry : kGlobalVariables) Variable_AddBuiltIn(entry.name, entry.getter, entry.setter);
    InitVornakVariables();
}
