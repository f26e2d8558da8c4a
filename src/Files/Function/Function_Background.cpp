// The background built-ins: queries, backgrounds from colours, gradients, files and the screen,
// copies, deletion and saving as PNG files.
#include <memory>

#include "Files/Background/Background_Main.h"
#include "Files/Base/Common.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Function/Function_Value.h"
#include "Files/Graphics/Graphics_Frame.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Platform/TBitmap.h"

namespace {

using Args = ScriptValue*;

// Null stands for a missing background, and the callers use that as their existence test.
CBackground* BackgroundArg(const ScriptValue& value) { return Background_Get(Value_Rounded(value)); }
// Differs from AboveHalf only at exactly 0.5, which is on here and off there. Files use this one,
// and grabs from the screen or a surface use the other.
bool AtLeastHalf(const ScriptValue& value) { return Value_Number(value) >= 0.5; }
bool AboveHalf(const ScriptValue& value) { return Value_Number(value) > 0.5; }
int32_t Whole(const ScriptValue& value) { return Value_Rounded(value); }

// Shared by the property queries: read picks one field, and a missing background gives -1. Going
// through double lets whole numbers and switches use the same path.
template <typename Read>
void Get(ScriptValue& result, const ScriptValue& index, Read read) {
    const CBackground* background = BackgroundArg(index);
    ScriptValue_SetReal(result, background ? double(read(*background)) : -1.0);
}

void F_BackgroundExists(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    ScriptValue_SetReal(r, BackgroundArg(a[0]) ? 1.0 : 0.0);
}
void F_BackgroundGetName(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    // The old value is released before kind and str are overwritten. The name is copied because
    // the result owns its string and frees it later.
    ScriptValue_Free(r);
    r.kind = VALUE_STRING;
    r.str = String_Duplicate(Background_GetName(Whole(a[0])));
}
void F_BackgroundGetWidth(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CBackground& b) { return b.width; });
}
void F_BackgroundGetHeight(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CBackground& b) { return b.height; });
}
void F_BackgroundGetTransparent(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CBackground& b) { return b.transparent; });
}
void F_BackgroundGetSmooth(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CBackground& b) { return b.smooth; });
}
void F_BackgroundGetPreload(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CBackground& b) { return b.preload; });
}

void F_BackgroundSetAlphaFromBackground(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    CBackground* background = BackgroundArg(a[0]);
    const CBackground* source = BackgroundArg(a[1]);
    // Does nothing, and reports nothing, unless both backgrounds exist.
    if (background && source) background->SetAlphaFromBackground(*source);
}

// The empty slot is made first and then filled in place, so Background_Get can be used without a
// null test. The script gets the index whatever comes of the filling.
void F_BackgroundCreateColour(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    int32_t index = Background_AddEmpty();
    Background_Get(index)->CreateColour(Whole(a[0]), Whole(a[1]), Whole(a[2]), true);
    ScriptValue_SetReal(r, index);
}

void F_BackgroundReplace(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    // Checked first so that a bad index gets its own message; r is then left as it was. Once the
    // index is good, a failed replacement gives 0 without a message from here.
    if (!BackgroundArg(a[0])) return Function_ReportError(false, "Trying to replace non-existing background.");
    ScriptValue_SetReal(r, Background_Replace(Whole(a[0]), Value_Text(a[1]), AtLeastHalf(a[2]), AtLeastHalf(a[3]), true)
                               ? 1.0
                               : 0.0);
}

// background_create_from_screen and background_create_from_surface: a new background of the
// rectangle (x, y, w, h, remove-back, smooth from rect); it stays empty when nothing was read.
void CreateFrom(ScriptValue& r, const ScriptValue* surface, Args rect) {
    int32_t index = Background_AddEmpty();
    // Set before the grab, so the script gets a usable index even when the early return below
    // leaves the background empty.
    ScriptValue_SetReal(r, index);
    const int x = Whole(rect[0]), y = Whole(rect[1]), w = Whole(rect[2]), h = Whole(rect[3]);
    // A null surface means the screen. The grabbed bitmap belongs to this function and is freed at
    // its end, after the background has been built from it.
    std::unique_ptr<IBitmap> grab(surface ? GR_Surface_Grab_Bitmap(Whole(*surface), x, y, w, h)
                                          : GR_Screen_Grab_Bitmap(x, y, w, h));
    if (!grab) return;
    const bool removeBack = AboveHalf(rect[4]);
    // The last value is the opposite of remove-back: 0 when the back is removed and 1 when it is
    // kept.
    Background_Get(index)->CreateFromBitmap(grab.get(), removeBack, AboveHalf(rect[5]), false, removeBack ? 0 : 1);
}

void F_BackgroundCreateFromScreen(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) { CreateFrom(r, nullptr, a); }

void F_BackgroundCreateFromSurface(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    // The surface takes argument 0, so the rectangle starts one further on. The shared code then
    // sees the same six values as for the screen.
    CreateFrom(r, &a[0], a + 1);
}

// Works like F_BackgroundCreateColour, with a slot first and its contents second. All five
// arguments are rounded to whole numbers.
void F_BackgroundCreateGradient(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    int32_t index = Background_AddEmpty();
    Background_Get(index)->CreateGradient(Whole(a[0]), Whole(a[1]), Whole(a[2]), Whole(a[3]), Whole(a[4]), true);
    ScriptValue_SetReal(r, index);
}

// The result of Background_Add goes straight to the script, with no check of the file name here.
void F_BackgroundAdd(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    ScriptValue_SetReal(r, Background_Add(Value_Text(a[0]), AtLeastHalf(a[1]), AtLeastHalf(a[2]), true));
}

// Stands in for two registered names with different argument counts, which is possible because it
// reads no arguments. It only logs a line and gives -1.
void F_BackgroundUnsupported(ScriptValue& r, CInstance*, CInstance*, int32_t, Args) {
    DebugConsole->Output("unsupported function\n");
    ScriptValue_SetReal(r, -1.0);
}

void F_BackgroundDelete(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    // The existence test keeps two failures apart: a bad index is reported, while a deletion that
    // fails gives 0.
    if (!BackgroundArg(a[0])) return Function_ReportError(false, "Trying to delete non-existing background.");
    ScriptValue_SetReal(r, Background_Delete(Whole(a[0])) ? 1.0 : 0.0);
}

// On success the result is the index of the copy, and the original stays in place.
void F_BackgroundDuplicate(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    if (!BackgroundArg(a[0])) return Function_ReportError(false, "Trying to duplicate non-existing background.");
    ScriptValue_SetReal(r, Background_Duplicate(Whole(a[0])));
}

void F_BackgroundAssign(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // Gives the script no result value; failure shows only as the reported error.
    if (!Background_Assign(Whole(a[0]), Whole(a[1]))) Function_ReportError(false, "Error assigning a background.");
}

void F_BackgroundSave(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    const CBackground* background = BackgroundArg(a[0]);
    const char* file = Value_Text(a[1]);
    if (!background) return Function_ReportError(false, "Trying to save non-existing background bitmap.");
    // Covers both a null text and an empty one. The background is tested first, so when both
    // arguments are wrong only the background is reported.
    if (!file || !*file) return Function_ReportError(false, "Trying to save background bitmap to empty image file name.");
    background->Save(file);
}

}  // namespace

// The handlers index their arguments without looking at argc, so each count here must cover the
// highest index used: 7 for the surface form, whose rect[5] is argument 6. The colour function has
// both spellings, and background_name is a second name for background_get_name.
void InitBackgroundFunctions() {
    Function_Register("background_name", F_BackgroundGetName, 1);
    Function_Register("background_exists", F_BackgroundExists, 1);
    Function_Register("background_get_name", F_BackgroundGetName, 1);
    Function_Register("background_get_width", F_BackgroundGetWidth, 1);
    Function_Register("background_get_height", F_BackgroundGetHeight, 1);
    Function_Register("background_get_transparent", F_BackgroundGetTransparent, 1);
    Function_Register("background_get_smooth", F_BackgroundGetSmooth, 1);
    Function_Register("background_get_preload", F_BackgroundGetPreload, 1);
    Function_Register("background_set_alpha_from_background", F_BackgroundSetAlphaFromBackground, 2);
    Function_Register("background_create_color", F_BackgroundCreateColour, 3);
    Function_Register("background_create_colour", F_BackgroundCreateColour, 3);
    Function_Register("background_replace", F_BackgroundReplace, 4);
    Function_Register("background_create_from_screen", F_BackgroundCreateFromScreen, 6);
    Function_Register("background_create_from_surface", F_BackgroundCreateFromSurface, 7);
    Function_Register("background_create_gradient", F_BackgroundCreateGradient, 5);
    Function_Register("background_add", F_BackgroundAdd, 3);
    Function_Register("background_add_background", F_BackgroundUnsupported, 1);
    Function_Register("background_replace_background", F_BackgroundUnsupported, 2);
    Function_Register("background_delete", F_BackgroundDelete, 1);
    Function_Register("background_duplicate", F_BackgroundDuplicate, 1);
    Function_Register("background_assign", F_BackgroundAssign, 2);
    Function_Register("background_save", F_BackgroundSave, 2);
}
