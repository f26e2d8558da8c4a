// The graphics group's display, window and screen-capture built-ins: the desktop's display and
// its mode requests, antialiasing and vsync, the switches of frame drawing and vector-sprite
// antialiasing, the game window and the pointer, screen pixels and screenshots. The desktop's
// mode is never changed; the window built-ins that have no meaning here stay registered and
// do nothing.
#include "Files/Base/Common.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_Value.h"
#include "Files/Graphics/Graphics_Frame.h"
#include "Files/Graphics/Graphics_Settings.h"
#include "Files/Graphics/Graphics_ViewMapping.h"
#include "Files/Graphics/Graphics_Window.h"
#include "Files/Graphics/PNG_Write.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/IO/IO_Input.h"
#include "Files/Option/Option.h"
#include "Files/Run/Run_Global.h"
#include "Platform/MemoryManager.h"

namespace {

using namespace GraphicsArgs;
using Args = ScriptValue*;

// Every number a built-in here hands back goes through SetNumber as a real, so integer sizes,
// coordinates and colours are widened to double on the way out. In the other direction Rounded
// turns one script argument into the whole number that the window and display calls take. The
// handlers themselves are thin: they convert arguments by position, make the platform or window
// call, and fill the result. State that outlives a call sits elsewhere, in the option flags, the
// vector-sprite settings, the run globals and the input record.
void SetNumber(ScriptValue& result, double number) { ScriptValue_SetReal(result, number); }
// The index is not checked against the number of arguments passed. A handler may ask only for
// positions covered by the count it is registered with at the end of the file.
int32_t Rounded(const Args args, int i) { return Value_Rounded(args[i]); }

// Comes from the display side of GraphicsAPI, so it is separate from the client size that
// window_get_width reads through GR_Window_Get_Width.
void F_DisplayGetWidth(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetNumber(result, GraphicsAPI_GetDisplayWidth());
}
void F_DisplayGetHeight(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetNumber(result, GraphicsAPI_GetDisplayHeight());
}
void F_DisplayGetColourDepth(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetNumber(result, GraphicsAPI_GetDisplayColourDepth());
}
void F_DisplayGetFrequency(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetNumber(result, GraphicsAPI_GetDisplayFrequency());
}
// The desktop keeps its landscape orientation.
void F_DisplayGetOrientation(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) { SetNumber(result, 0); }

// A mode request answers whether the mode holds; the graphics are reset either way.
void ModeResult(ScriptValue& result, bool changed) {
    // By the time this runs the request has been made, because the callers pass its outcome as the
    // argument. The reset therefore comes after the mode call, and a refused mode gives 0 and
    // still resets.
    SetNumber(result, changed ? 1 : 0);
    Graphics::Reset();
}
// The pattern of the four mode setters: round the arguments, make the request, and let ModeResult
// turn the bool into 1 or 0.
void F_DisplaySetSize(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ModeResult(result, GraphicsAPI_SetDisplaySize(Rounded(args, 0), Rounded(args, 1)));
}
void F_DisplaySetColourDepth(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ModeResult(result, GraphicsAPI_SetDisplayColourDepth(Rounded(args, 0)));
}
void F_DisplaySetFrequency(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ModeResult(result, GraphicsAPI_SetDisplayFrequency(Rounded(args, 0)));
}
// Takes its four values in the same order as display_test_all, so a script can test a combination
// and then request it with the same argument list.
void F_DisplaySetAll(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ModeResult(result, GraphicsAPI_SetDisplayMode(Rounded(args, 0), Rounded(args, 1), Rounded(args, 2),
                                                  Rounded(args, 3)));
}
// Only asks. Unlike display_set_all it does not go through ModeResult, so testing a mode does not
// reset the graphics.
void F_DisplayTestAll(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    SetNumber(result, GraphicsAPI_TestDisplayMode(Rounded(args, 0), Rounded(args, 1), Rounded(args, 2),
                                                  Rounded(args, 3))
                          ? 1
                          : 0);
}
// Changes the antialiasing and vsync settings first and then asks for a reset. The result is left
// untouched, so a script learns nothing here about whether the settings were accepted.
void F_DisplayReset(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // Truncated, not rounded, and then cut to the low eight bits: 4.9 gives 4, and 260 (0x104)
    // also gives 4.
    GraphicsAPI_SetMultisample(Real_TruncateToInt32(Real(args, 0)) & 0xFF);
    // Truncation comes before the comparison, so 0.9 becomes 0 and turns vsync off, while 1 or
    // more turns it on. Negative values also mean off.
    GraphicsAPI_SetVsync(Real_TruncateToInt32(Real(args, 1)) >= 1);
    // The reset is only flagged here, while ModeResult calls Graphics::Reset on the spot. Code
    // that needs the new settings in force cannot count on them as soon as this built-in returns.
    Run_GraphicsResetPending = 1;
}
// The pointer comes from GraphicsAPI here, while window_mouse_get_x reads device 0 from InputStep.
// The two pairs have different sources and should not be mixed in one calculation.
void F_DisplayMouseGetX(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetNumber(result, GraphicsAPI_GetMouseX());
}
void F_DisplayMouseGetY(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetNumber(result, GraphicsAPI_GetMouseY());
}
void F_DisplayMouseSet(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    GraphicsAPI_SetMousePosition(Rounded(args, 0), Rounded(args, 1));
}

// The switches take exactly one real.
bool OneReal(int32_t argc, const Args args) {
    // The count is tested first and the type only in the else branch, so args[0] is not read when
    // the count is wrong and at most one error is reported. The return line repeats both tests in
    // the same order for the same reason.
    if (argc != 1) Code_ReportError("Illegal argument count", false);
    else if (args[0].Kind() != VALUE_REAL) Code_ReportError("Illegal argument type", false);
    return argc == 1 && args[0].Kind() == VALUE_REAL;
}
// Run_DrawEnabled is stored as a plain 1 or 0. A call that OneReal refuses leaves the switch as it
// was.
void F_DrawEnableDrawEvent(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) {
    if (OneReal(argc, args)) Run_DrawEnabled = Flag(args, 0) ? 1 : 0;
}
// Touches only the enabled switch. The level beside it in g_VectorSpriteAA is kept, so turning
// antialiasing off and on again brings back the same level.
void F_DrawEnableSwfAA(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) {
    if (OneReal(argc, args)) g_VectorSpriteAA.enabled = Flag(args, 0);
}
void F_DrawSetSwfAALevel(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) {
    if (!OneReal(argc, args)) return;
    float level = Single(args, 0);
    // Clamps to the range 0 to 1: 1.7 becomes 1, 0.25 stays, -3 becomes 0. The middle test is
    // written as level >= 0 so that a NaN, which fails both comparisons, also ends up as 0 and is
    // not stored.
    g_VectorSpriteAA.level = level > 1.0f ? 1.0f : level >= 0.0f ? level : 0.0f;
}
// With a wrong count the error is reported and the result keeps what the caller put there.
void F_DrawGetSwfAALevel(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args) {
    if (argc != 0) return Code_ReportError("Illegal argument count", false);
    // The level is held as a float, so what a script reads back may differ slightly from what it
    // set: 0.1 returns as about 0.100000001.
    SetNumber(result, double(g_VectorSpriteAA.level));
}

void F_WindowSetFullscreen(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    GR_Window_Set_Fullscreen(Flag(args, 0));
}
void F_WindowGetFullscreen(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetNumber(result, GR_Window_Get_Fullscreen() ? 1 : 0);
}
// A caption that is not a text changes nothing.
void F_WindowSetCaption(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    if (args[0].Kind() == VALUE_STRING) GR_Window_Set_Caption(args[0].str, false);
}
// The caption goes through String_Duplicate before it is put in the result, so the script value is
// not given the window's own pointer.
void F_WindowGetCaption(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    ScriptValue_SetString(result, String_Duplicate(GR_Window_Get_Caption()));
}
// Keeps two things in step: the window's cursor and the show-cursor bit in the game options. A
// change to one without the other would leave them disagreeing about whether a cursor is shown.
void F_WindowSetCursor(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // Rounded once and kept, so the window call and the test below judge the same number. An
    // argument of -1.2, for example, counts as -1 in both.
    int32_t cursor = Rounded(args, 0);
    GR_Window_Set_Cursor(cursor);
    // The value -1 means no cursor and clears the bit; any other value, 0 included, sets it. The
    // other option bits are preserved by the masks.
    if (cursor != -1) g_GameOptions.flags |= kOptionShowCursor;
    else g_GameOptions.flags &= ~kOptionShowCursor;
}
void F_WindowGetCursor(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetNumber(result, GR_Window_Get_Cursor());
}
void F_WindowSetColour(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    GR_Window_Set_Colour(Rounded(args, 0));
}
void F_WindowGetColour(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetNumber(result, GR_Window_Get_Colour());
}
void F_WindowSetPosition(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    GR_Window_Set_Position(Rounded(args, 0), Rounded(args, 1));
}
// Passes only a width and a height. Use window_set_rectangle to give position and size in one
// request, in the order x, y, width, height.
void F_WindowSetSize(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    GR_Window_Set_Size(Rounded(args, 0), Rounded(args, 1));
}
void F_WindowSetRectangle(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    GR_Window_Set_Rectangle(Rounded(args, 0), Rounded(args, 1), Rounded(args, 2), Rounded(args, 3));
}
void F_WindowCenter(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { GR_Window_Center(); }
void F_WindowGetX(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) { SetNumber(result, GR_Window_Get_X()); }
void F_WindowGetY(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) { SetNumber(result, GR_Window_Get_Y()); }
void F_WindowGetWidth(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetNumber(result, GR_Window_Get_Width());
}
void F_WindowGetHeight(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetNumber(result, GR_Window_Get_Height());
}
// Read from the InputStep record, not asked of the window, so a script sees the position held
// there for device 0. ViewMouse starts from the same two fields, which keeps the window and view
// answers consistent.
void F_WindowMouseGetX(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetNumber(result, InputStep.deviceX[0]);
}
void F_WindowMouseGetY(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetNumber(result, InputStep.deviceY[0]);
}
void F_WindowMouseSet(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    GR_Window_Mouse_Set(Rounded(args, 0), Rounded(args, 1));
}

// Device 0's pointer through one view; the application area's left edge for both when the view
// maps nothing.
void ViewMouse(const Args args, int* x, int* y) {
    int left, top, right, bottom;
    // Only the left and top edges are used below; they are the origin that pointer positions are
    // measured from.
    GR_Get_Application_Rect(&left, &top, &right, &bottom);
    *x = *y = left;
    // GR_Window_To_Room is given positions relative to the application area, so its origin is
    // taken off first. With the area starting at 100 and the pointer at 350, the view is asked
    // about 250. The preset above stands if the call writes nothing, so x and y are never read
    // unset.
    GR_Window_To_Room(Rounded(args, 0), InputStep.deviceX[0] - left, InputStep.deviceY[0] - top, x, y);
}
// ViewMouse maps both axes in one go, so the X and Y built-ins each run the whole mapping and keep
// one half of it.
void F_WindowViewMouseGetX(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    int x, y;
    ViewMouse(args, &x, &y);
    SetNumber(result, x);
}
void F_WindowViewMouseGetY(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    int x, y;
    ViewMouse(args, &x, &y);
    SetNumber(result, y);
}
// No view is named here, so which view applies is left to GR_Mouse_Get_X; window_view_mouse_get_x
// uses the one the script names.
void F_WindowViewsMouseGetX(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetNumber(result, GR_Mouse_Get_X(0));
}
void F_WindowViewsMouseGetY(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetNumber(result, GR_Mouse_Get_Y(0));
}
void F_WindowGetVisible(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetNumber(result, GR_Window_Get_Visible() ? 1 : 0);
}
// The window's frame, icons, stacking and sizing are the desktop's: these answer 0 and do nothing.
void F_WindowNothing(ScriptValue&, CInstance*, CInstance*, int32_t, Args) {}

// The pixel under a room position in the current view, as 0xAABBGGRR.
uint32_t PixelAt(const Args args) {
    int wx, wy;
    // The coordinates are room positions and are passed as floats, without rounding first. The
    // mapping yields whole window pixels, which is what the screen read takes.
    GR_Room_To_Window(View_Current, Single(args, 0), Single(args, 1), &wx, &wy);
    return GR_Screen_Get_Pixel(wx, wy);
}
void F_DrawGetPixel(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // The mask drops the top byte, the alpha, and leaves blue, green and red: 0xFF0000FF, an
    // opaque pure red, is returned as 255.
    SetNumber(result, double(PixelAt(args) & 0xFFFFFF));
}
void F_DrawGetPixelExt(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // All 32 bits are kept. The value is unsigned when it is widened, so an opaque pixel stays
    // positive, 0xFF0000FF giving 4278190335, and a double holds any such number exactly.
    SetNumber(result, double(PixelAt(args)));
}

// Saves a rectangle of the client area, cut to it, as an opaque image. A name that is not a
// text is refused like an empty one.
void SaveScreen(const ScriptValue& name, int x, int y, int w, int h) {
    const char* file = Value_Text(name);
    // The null test must come first, since the second test reads the first character. Nothing has
    // been allocated yet, so this return has nothing to free.
    if (!file || !*file) return Code_ReportError("Trying to save screen to empty image file name.", false);
    int width = GR_Window_Get_Width(), height = GR_Window_Get_Height();
    // The clip edits the rectangle in place through the four addresses, and the read below uses
    // the edited values. A false answer ends the call with no file written and no error reported.
    if (!Image_ClipRectangle(&x, &y, &w, &h, width, height)) return;
    // Width and height go in by address as well, so the steps after this must use w and h as they
    // stand after the call, not the size that was asked for.
    uint32_t* pixels = GraphicsAPI_ReadScreenPixels(width, height, x, y, &w, &h);
    if (!pixels) return;
    // A byte view of the same buffer, not a copy. The two image steps change it in place, and both
    // have to run before the write.
    auto* bytes = reinterpret_cast<uint8_t*>(pixels);
    Image_SwapRedBlue(bytes, w, h);
    Image_SetOpaque(bytes, w, h);
    write_png_file(file, bytes, w, h);
    // The buffer belongs to this function once the read succeeds. It is released only after the
    // file is written, through MemoryManager and not delete or free.
    MemoryManager::Free(pixels);
}
// The rectangle is the full client area from the corner 0, 0, taken from the same two calls that
// SaveScreen uses for its clip limits.
void F_ScreenSave(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    SaveScreen(args[0], 0, 0, GR_Window_Get_Width(), GR_Window_Get_Height());
}
// The name is passed on as a raw script value so that SaveScreen does the one check for both
// built-ins. Arguments 1 to 4 are the left, top, width and height, each rounded.
void F_ScreenSavePart(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    SaveScreen(args[0], Rounded(args, 1), Rounded(args, 2), Rounded(args, 3), Rounded(args, 4));
}

}  // namespace

// The number at the end of each entry is the argument count. Apart from the draw-event and swf
// switches, the handlers ignore argc and index args directly, so the count must cover the highest
// index the handler reads: F_ScreenSavePart reads args[4] and is entered with 5.
void GraphicsFunctions_RegisterDisplay() {
    Function_Register("display_get_width", F_DisplayGetWidth, 0);
    Function_Register("display_get_height", F_DisplayGetHeight, 0);
    Function_Register("display_get_colordepth", F_DisplayGetColourDepth, 0);
    Function_Register("display_get_frequency", F_DisplayGetFrequency, 0);
    Function_Register("display_get_orientation", F_DisplayGetOrientation, 0);
    Function_Register("display_set_size", F_DisplaySetSize, 2);
    Function_Register("display_set_colordepth", F_DisplaySetColourDepth, 1);
    Function_Register("display_set_frequency", F_DisplaySetFrequency, 1);
    Function_Register("display_set_all", F_DisplaySetAll, 4);
    Function_Register("display_test_all", F_DisplayTestAll, 4);
    Function_Register("display_reset", F_DisplayReset, 2);
    Function_Register("display_mouse_get_x", F_DisplayMouseGetX, 0);
    Function_Register("display_mouse_get_y", F_DisplayMouseGetY, 0);
    Function_Register("display_mouse_set", F_DisplayMouseSet, 2);
    Function_Register("draw_enable_drawevent", F_DrawEnableDrawEvent, 1);
    Function_Register("draw_enable_swf_aa", F_DrawEnableSwfAA, 1);
    Function_Register("draw_set_swf_aa_level", F_DrawSetSwfAALevel, 1);
    Function_Register("draw_get_swf_aa_level", F_DrawGetSwfAALevel, 0);
    Function_Register("window_set_fullscreen", F_WindowSetFullscreen, 1);
    Function_Register("window_get_fullscreen", F_WindowGetFullscreen, 0);
    Function_Register("window_set_caption", F_WindowSetCaption, 1);
    Function_Register("window_get_caption", F_WindowGetCaption, 0);
    Function_Register("window_set_cursor", F_WindowSetCursor, 1);
    Function_Register("window_get_cursor", F_WindowGetCursor, 0);
    // Both spellings lead to the same handler. A change to the count must be made in both entries.
    Function_Register("window_set_color", F_WindowSetColour, 1);
    Function_Register("window_set_colour", F_WindowSetColour, 1);
    Function_Register("window_get_color", F_WindowGetColour, 0);
    Function_Register("window_get_colour", F_WindowGetColour, 0);
    Function_Register("window_set_position", F_WindowSetPosition, 2);
    Function_Register("window_set_size", F_WindowSetSize, 2);
    Function_Register("window_set_rectangle", F_WindowSetRectangle, 4);
    Function_Register("window_center", F_WindowCenter, 0);
    Function_Register("window_get_x", F_WindowGetX, 0);
    Function_Register("window_get_y", F_WindowGetY, 0);
    Function_Register("window_get_width", F_WindowGetWidth, 0);
    Function_Register("window_get_height", F_WindowGetHeight, 0);
    Function_Register("window_mouse_get_x", F_WindowMouseGetX, 0);
    Function_Register("window_mouse_get_y", F_WindowMouseGetY, 0);
    Function_Register("window_mouse_set", F_WindowMouseSet, 2);
    Function_Register("window_view_mouse_get_x", F_WindowViewMouseGetX, 1);
    Function_Register("window_view_mouse_get_y", F_WindowViewMouseGetY, 1);
    Function_Register("window_views_mouse_get_x", F_WindowViewsMouseGetX, 0);
    Function_Register("window_views_mouse_get_y", F_WindowViewsMouseGetY, 0);
    Function_Register("window_get_visible", F_WindowGetVisible, 0);
    // One handler can serve entries with different counts because F_WindowNothing reads no
    // argument and writes no result. The entries keep the names known to scripts that call them.
    Function_Register("window_set_visible", F_WindowNothing, 1);
    Function_Register("window_set_showborder", F_WindowNothing, 1);
    Function_Register("window_set_showicons", F_WindowNothing, 1);
    Function_Register("window_set_stayontop", F_WindowNothing, 1);
    Function_Register("window_set_sizeable", F_WindowNothing, 1);
    Function_Register("window_get_showborder", F_WindowNothing, 0);
    Function_Register("window_get_showicons", F_WindowNothing, 0);
    Function_Register("window_get_stayontop", F_WindowNothing, 0);
    Function_Register("window_get_sizeable", F_WindowNothing, 0);
    Function_Register("window_default", F_WindowNothing, 0);
    Function_Register("window_view_mouse_set", F_WindowNothing, 3);
    Function_Register("window_views_mouse_set", F_WindowNothing, 2);
    Function_Register("draw_getpixel_ext", F_DrawGetPixelExt, 2);
    Function_Register("draw_getpixel", F_DrawGetPixel, 2);
    Function_Register("screen_save", F_ScreenSave, 1);
    Function_Register("screen_save_part", F_ScreenSavePart, 5);
}
