// The device built-ins that do real work here: virtual keys, URLs, the timer, locale and
// configuration, the GUI layer and pointer devices, the application surface, the release mode
// and running another game.
#include <cmath>
#include <cstdint>
#include <string>
#include <strings.h>

#include "Files/Base/Common.h"
#include "Files/Base/Timing.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_DS.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Function/Function_Value.h"
#include "Files/Function/Function_Vornak.h"
#include "Files/Function/Win32/Vornak_FunctionsM.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_ViewMapping.h"
#include "Files/IO/IO_Input.h"
#include "Files/IO/IO_VirtualKeys.h"
#include "Files/IO/LoadSave.h"
#include "Files/Room/Room_Draw.h"
#include "Files/Runner/GameHeader.h"
#include "Win32/SaveFolders.h"
#include "Win32/PlayerRun.h"

namespace {

using Args = ScriptValue*;

// Drops the fraction, so 2.9 gives 2. The button queries further down use Value_Rounded instead,
// and the two differ for fractional arguments.
int32_t Trunc(const ScriptValue& value) { return Real_TruncateToInt32(Value_Number(value)); }
// Null becomes an empty string. The text goes through String_Duplicate, so callers can pass
// literals and header fields.
void SetText(ScriptValue& result, const char* text) { ScriptValue_SetString(result, String_Duplicate(text ? text : "")); }

// ---- Virtual keys ----

void F_VirtualKeyAdd(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    // The key needs exactly five reals: x, y, width, height and key code. A failed check returns
    // with the result untouched.
    if (!Function_CheckArgs(argc, args, {VALUE_REAL, VALUE_REAL, VALUE_REAL, VALUE_REAL, VALUE_REAL})) return;
    SVirtualKey* key = IO_FindFreeVirtualKey();
    // With no free record the call ends without a message, and the result is not set.
    if (!key) return;
    key->x = Trunc(args[0]);
    key->y = Trunc(args[1]);
    key->width = Trunc(args[2]);
    key->height = Trunc(args[3]);
    key->key = Trunc(args[4]);
    // The edges are added as unsigned numbers because signed overflow is undefined. An x of 100
    // and a width of 50 give a right edge of 150, and a sum past the int32 maximum wraps round.
    key->right = int32_t(uint32_t(key->x) + uint32_t(key->width));
    key->bottom = int32_t(uint32_t(key->y) + uint32_t(key->height));
    key->u = key->v = key->button = 0;
    // Assigned rather than or-ed in, so no flag from an earlier use of the record survives.
    key->flags = kVirtualKeyActive;
    // Handles are the index plus one: index 0 is handed out as 1, and HandleKey takes the one off
    // again.
    ScriptValue_SetReal(result, key->index + 1);
}

// The record a handle names, after the checks the three handle built-ins share; null when
// something was reported.
SVirtualKey* HandleKey(int32_t argc, Args args) {
    if (argc != 1) {
        Code_ReportError("Illegal argument count", false);
        return nullptr;
    }
    if (args[0].Kind() != VALUE_REAL) {
        Code_ReportError("Illegal argument", false);
        return nullptr;
    }
    // Handle 3 looks up index 2, and a handle of 0 asks for index -1. This relies on
    // IO_GetVirtualKey answering null for an index without a record, which is then reported.
    SVirtualKey* key = IO_GetVirtualKey(Trunc(args[0]) - 1);
    if (!key) Code_ReportError("Illegal virtual key handle", false);
    return key;
}
// Deletes by the record's own index, not by the script's handle, which is one higher.
void F_VirtualKeyDelete(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) {
    if (SVirtualKey* key = HandleKey(argc, args)) IO_DeleteVirtualKey(key->index);
}
void F_VirtualKeyShow(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) {
    if (SVirtualKey* key = HandleKey(argc, args)) key->flags |= kVirtualKeyShown;
}
void F_VirtualKeyHide(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) {
    // The ~ operator works on a value promoted to int, so the cast brings the mask back to 16
    // bits. Only the shown flag is cleared.
    if (SVirtualKey* key = HandleKey(argc, args)) key->flags &= uint16_t(~kVirtualKeyShown);
}

// ---- URLs ----

void OpenUrl(int32_t argc, Args args, int32_t expected) {
    // The expected count is an upper limit, so url_open_full takes one, two or three arguments.
    // Only the first is used; the others do not change how the URL is opened.
    if (argc < 1 || argc > expected) return Code_ReportError("Illegal argument count", false);
    if (args[0].Kind() != VALUE_STRING) return Code_ReportError("Illegal argument type", false);
    // The null test must stay ahead of strncasecmp, which may not be given a null pointer. The
    // comparison covers six characters and ignores case, so "FILE:/" is dropped as well, without a
    // message.
    const char* url = Value_Text(args[0]);
    // Local files are never opened from game code.
    if (!url || strncasecmp(url, "file:/", 6) == 0) return;
    Platform_OpenURL(url);
}
void F_UrlOpen(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) { OpenUrl(argc, args, 1); }
void F_UrlOpenExt(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) { OpenUrl(argc, args, 2); }
void F_UrlOpenFull(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) { OpenUrl(argc, args, 3); }
void F_UrlGetDomain(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) { SetText(result, "localhost"); }

// ---- Timer, configuration, locale, display ----

void F_GetTimer(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    // The empty list means that no arguments are allowed. After a failed check the result is not
    // written.
    if (Function_CheckArgs(argc, args, {})) ScriptValue_SetReal(result, double(Timing_GetTime()));
}
void F_OsGetConfig(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    if (Function_CheckArgs(argc, args, {})) SetText(result, g_GameHeader.configName);
}
void F_OsGetLanguage(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) { SetText(result, Platform_GetLanguage()); }
void F_OsGetRegion(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    // Unlike the language text, the region string is handed over without a duplicate, which relies
    // on Platform_GetRegion returning one that the value may keep. Only the fallback literal is
    // duplicated.
    char* region = Platform_GetRegion();
    ScriptValue_SetString(result, region ? region : String_Duplicate(""));
}
void F_DisplayGetDpiX(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) { ScriptValue_SetReal(result, Platform_GetDpiX()); }
void F_DisplayGetDpiY(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) { ScriptValue_SetReal(result, Platform_GetDpiY()); }
void F_OsIsNetworkConnected(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    ScriptValue_SetReal(result, Platform_IsNetworkConnected() ? 1 : 0);
}
void F_OsIsPaused(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    if (Function_CheckArgs(argc, args, {})) ScriptValue_SetReal(result, Platform_IsPaused() ? 1 : 0);
}
// A constant answer; the real focus state is not consulted.
void F_WindowHasFocus(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) { ScriptValue_SetReal(result, 1); }
// Checks that there are no arguments and leaves the result as it was on entry.
void F_CodeIsCompiled(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) { Function_CheckArgs(argc, args, {}); }

// ---- GUI layer ----

void GuiChanged() {
    // The projection is renewed at once only while the GUI layer is being drawn. At other times
    // the new settings are just stored.
    if (g_RoomDraw.drawingGui) GUI_SetProjection();
}
void F_DisplaySetGuiSize(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    SGuiSettings& gui = g_RoomDraw.gui;
    // Starting from defaults drops the maximise flag, scales and offsets of an earlier
    // display_set_gui_maximise, so the two setters replace each other instead of adding up.
    gui = SGuiSettings{};
    gui.width = Trunc(args[0]);
    gui.height = Trunc(args[1]);
    GuiChanged();
}
void F_DisplaySetGuiMaximise(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) {
    SGuiSettings& gui = g_RoomDraw.gui;
    gui = SGuiSettings{};
    gui.maximise = true;
    // Arguments fill these fields in order. Two arguments set the scales and leave the offsets at
    // their defaults, and any past the fourth are ignored.
    float* fields[] = {&gui.xscale, &gui.yscale, &gui.xoffset, &gui.yoffset};
    for (int32_t i = 0; i < argc && i < 4; ++i) *fields[i] = float(Value_Number(args[i]));
    GuiChanged();
}
// A negative size stands for the display's own, while 0 is returned as it is. After
// display_set_gui_size(-1, 360) the width follows the display and the height is 360.
double GuiWidth() { return g_RoomDraw.gui.width < 0 ? Platform_GetDisplayWidth() : g_RoomDraw.gui.width; }
double GuiHeight() { return g_RoomDraw.gui.height < 0 ? Platform_GetDisplayHeight() : g_RoomDraw.gui.height; }
void F_DisplayGetGuiWidth(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) { ScriptValue_SetReal(result, GuiWidth()); }
void F_DisplayGetGuiHeight(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) { ScriptValue_SetReal(result, GuiHeight()); }

// The raw position of a pointer device scaled from the back buffer to the GUI layer.
void MouseToGui(ScriptValue& result, int32_t argc, Args args, bool vertical) {
    // A wrong call is logged but still answered if there is a first argument to work with. Only a
    // call without arguments stops below.
    if (argc != 1 || args[0].Kind() != VALUE_REAL)
        Code_LogError(vertical ? "Too few arguments to device_mouse_y_to_gui()" : "Too few arguments to device_mouse_x_to_gui()",
                      false);
    if (argc < 1) return;
    int32_t device = Trunc(args[0]);
    // The index must be within the device arrays before they are read. Outside that range the
    // result stays unset.
    if (device < 0 || device >= kMouseDevices) return;
    float raw = float(vertical ? InputStep.deviceY[device] : InputStep.deviceX[device]);
    float gui = float(vertical ? GuiHeight() : GuiWidth());
    float buffer = float(vertical ? Platform_GetDisplayHeight() : Platform_GetDisplayWidth());
    // Guards the division below against a display size of 0.
    if (buffer <= 0) return;
    // With a raw position of 501, a GUI width of 640 and a display width of 1280, the quotient is
    // 250.5 and the result 250. The floor also takes -0.5 to -1, so positions just left of or
    // above the layer do not collapse onto 0.
    ScriptValue_SetReal(result, std::floor(float(double(raw) * double(gui) / double(buffer))));
}
void F_DeviceMouseXToGui(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) { MouseToGui(result, argc, args, false); }
void F_DeviceMouseYToGui(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) { MouseToGui(result, argc, args, true); }

// ---- Pointer devices ----

void F_DeviceMouseRawX(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    int32_t device = Trunc(args[0]);
    if (device >= 0 && device < kMouseDevices) ScriptValue_SetReal(result, InputStep.deviceX[device]);
}
void F_DeviceMouseRawY(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    int32_t device = Trunc(args[0]);
    if (device >= 0 && device < kMouseDevices) ScriptValue_SetReal(result, InputStep.deviceY[device]);
}
// Scripts give the device first and the button second, but the Input_ calls take the button first.
// The pressed and released forms swap them in the same way.
void F_DeviceMouseCheckButton(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetReal(result, Input_MouseCheck(Value_Rounded(args[1]), Value_Rounded(args[0])) ? 1 : 0);
}
void F_DeviceMouseCheckButtonPressed(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetReal(result, Input_MouseCheckPressed(Value_Rounded(args[1]), Value_Rounded(args[0])) ? 1 : 0);
}
void F_DeviceMouseCheckButtonReleased(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetReal(result, Input_MouseCheckReleased(Value_Rounded(args[1]), Value_Rounded(args[0])) ? 1 : 0);
}
// Goes through GR_Mouse_Get_X, where the raw form reads InputStep directly. The device is rounded
// here but truncated there, so 0.6 means device 1 here and device 0 for the raw position.
void F_DeviceMouseX(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetReal(result, GR_Mouse_Get_X(Value_Rounded(args[0])));
}
void F_DeviceMouseY(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetReal(result, GR_Mouse_Get_Y(Value_Rounded(args[0])));
}

// ---- Release mode and the application surface ----

// The switches that log a wrong call and still use a first argument.
bool LoggedSwitch(int32_t argc, Args args, const char* message, bool* on) {
    // A wrong type or a surplus argument is logged, and the first argument is used all the same.
    if (argc != 1 || args[0].Kind() != VALUE_REAL) Code_LogError(message, false);
    // False means there was no argument, and *on keeps the caller's value. Otherwise anything
    // above 0.5 switches on, so 1 is on and exactly 0.5 is off.
    if (argc < 1) return false;
    *on = Value_Number(args[0]) > 0.5;
    return true;
}
void F_ReleaseMode(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) {
    bool on = false;
    // The sense is inverted on the way: switching release mode on passes false.
    if (LoggedSwitch(argc, args, "Too few arguments to zxl_release_mode()", &on)) DsGrid_SetReleaseMode(!on);
}
void F_ApplicationSurfaceDrawEnable(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) {
    bool on = false;
    // The setting changes only when an argument was given, so a call without any leaves the
    // automatic drawing as it is.
    if (LoggedSwitch(argc, args, "Wrong arguments to application_surface_draw_enable()", &on))
        g_RoomDraw.surfaceAutoDraw = on;
}
void F_ApplicationSurfaceEnable(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // The size is saved before the flag changes, and only while the surface is enabled. Disabling
    // an 800 by 600 surface remembers 800 and 600; a second disable finds the flag already off and
    // keeps those numbers.
    if (g_RoomDraw.surfaceEnabled) {
        g_RoomDraw.rememberedWidth = g_ApplicationSurface.width;
        g_RoomDraw.rememberedHeight = g_ApplicationSurface.height;
    }
    g_RoomDraw.surfaceEnabled = Value_Number(args[0]) > 0.5;
}
void F_ApplicationSurfaceIsEnabled(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    ScriptValue_SetReal(result, g_RoomDraw.surfaceEnabled ? 1 : 0);
}
void F_ApplicationGetPosition(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    int left = 0, top = 0, right = 0, bottom = 0;
    GR_Get_Application_Rect(&left, &top, &right, &bottom);
    // Scripts get left, top, width and height, not the right and bottom edges. A rectangle from
    // (100, 50) to (740, 530) is returned as 100, 50, 640, 480.
    const double values[] = {double(left), double(top), double(right - left), double(bottom - top)};
    Function_ReturnRealArray(result, 4, values);
}

// ---- Running another game ----

// A name in the save area, else beside the game, else where the save area would have it.
std::string ResolveGamePath(const char* name) {
    // The save area comes first, so a game present in both places runs from there.
    if (LoadSave_SaveFileExists(name)) return LoadSave_ResolveSavePath(name);
    if (LoadSave_BundleFileExists(name)) return LoadSave_ResolveReadPath(name);
    // A name found in neither place still gives a path, so a missing game is not noticed here.
    return LoadSave_ResolveSavePath(name);
}
void F_PlayerRun(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) {
    // A wrong count is only logged. The argc tests below keep absent arguments from being read,
    // and the call ends only if there is no game name.
    if (argc != 2) Code_LogError("Incorrect arguments to player_run()", false);
    const char* game = argc > 0 ? Value_Text(args[0]) : nullptr;
    if (!game) return;
    const char* back = argc > 1 ? Value_Text(args[1]) : nullptr;
    std::string gamePath = ResolveGamePath(game);
    // A missing or empty second argument means returning to the current game. The null test on
    // GetGamePath is needed because a std::string must not be built from a null pointer.
    std::string returnPath = back && *back ? ResolveGamePath(back) : std::string(GetGamePath() ? GetGamePath() : "");
    // Both strings are locals, so the pointers passed here are valid only for the duration of this
    // call.
    PlayerRun_Request(gamePath.c_str(), returnPath.c_str());
}

// Many handlers appear under two names, an older-style Vornak_ one and a plain one. Both rows have
// to be changed together if a handler is replaced.
constexpr VornakBuiltin kBuiltins[] = {
    {"Vornak_AddVirtualKey", F_VirtualKeyAdd},
    {"Vornak_DeleteVirtualKey", F_VirtualKeyDelete},
    {"Vornak_ShowVirtualKey", F_VirtualKeyShow},
    {"Vornak_HideVirtualKey", F_VirtualKeyHide},
    {"virtual_key_add", F_VirtualKeyAdd},
    {"virtual_key_delete", F_VirtualKeyDelete},
    {"virtual_key_show", F_VirtualKeyShow},
    {"virtual_key_hide", F_VirtualKeyHide},
    {"Vornak_OpenURL", F_UrlOpen},
    {"Vornak_OpenURL_ext", F_UrlOpenExt},
    {"Vornak_OpenURL_full", F_UrlOpenFull},
    {"url_open", F_UrlOpen},
    {"url_open_ext", F_UrlOpenExt},
    {"url_open_full", F_UrlOpenFull},
    {"url_get_domain", F_UrlGetDomain},
    {"Vornak_GetTimer", F_GetTimer},
    {"Vornak_GetConfig", F_OsGetConfig},
    {"get_timer", F_GetTimer},
    {"os_get_config", F_OsGetConfig},
    {"os_get_language", F_OsGetLanguage},
    {"os_get_region", F_OsGetRegion},
    {"code_is_compiled", F_CodeIsCompiled},
    {"display_get_dpi_x", F_DisplayGetDpiX},
    {"display_get_dpi_y", F_DisplayGetDpiY},
    {"display_set_gui_size", F_DisplaySetGuiSize},
    {"display_get_gui_width", F_DisplayGetGuiWidth},
    {"display_get_gui_height", F_DisplayGetGuiHeight},
    {"display_set_gui_maximise", F_DisplaySetGuiMaximise},
    {"device_mouse_x_to_gui", F_DeviceMouseXToGui},
    {"device_mouse_y_to_gui", F_DeviceMouseYToGui},
    {"Vornak_MouseCheckButton", F_DeviceMouseCheckButton},
    {"Vornak_MouseCheckButtonPressed", F_DeviceMouseCheckButtonPressed},
    {"Vornak_MouseCheckButtonReleased", F_DeviceMouseCheckButtonReleased},
    {"Vornak_MouseX", F_DeviceMouseX},
    {"Vornak_MouseY", F_DeviceMouseY},
    {"Vornak_MouseXRaw", F_DeviceMouseRawX},
    {"Vornak_MouseYRaw", F_DeviceMouseRawY},
    {"device_mouse_check_button", F_DeviceMouseCheckButton},
    {"device_mouse_check_button_pressed", F_DeviceMouseCheckButtonPressed},
    {"device_mouse_check_button_released", F_DeviceMouseCheckButtonReleased},
    {"device_mouse_x", F_DeviceMouseX},
    {"device_mouse_y", F_DeviceMouseY},
    {"device_mouse_raw_x", F_DeviceMouseRawX},
    {"device_mouse_raw_y", F_DeviceMouseRawY},
    {"Vornak_OSPauseEvent", F_OsIsPaused},
    {"os_is_paused", F_OsIsPaused},
    {"window_has_focus", F_WindowHasFocus},
    {"os_is_network_connected", F_OsIsNetworkConnected},
    {"zxl_release_mode", F_ReleaseMode},
    {"application_surface_draw_enable", F_ApplicationSurfaceDrawEnable},
    {"application_get_position", F_ApplicationGetPosition},
    {"application_surface_enable", F_ApplicationSurfaceEnable},
    {"application_surface_is_enabled", F_ApplicationSurfaceIsEnabled},
    {"player_run", F_PlayerRun},
};

}  // namespace

// The table has static storage, so the span stays valid for as long as the program runs.
std::span<const VornakBuiltin> Vornak_DeviceBuiltins() { return kBuiltins; }
