// The graphics group of built-ins: the draw colour, alpha, blending, alpha test and colour
// mask, script colours and clears here; the registration of the whole group in its fixed order.
#include "Files/Function/Function_Graphics.h"

#include <cmath>
#include <cstdio>

#include "Files/Base/Colour.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Value.h"
#include "Files/Graphics/Graphics_Draw.h"
#include "Files/Graphics/Graphics_Settings.h"

namespace GraphicsArgs {

// Narrowing first can change the outcome: 2.5000000001 becomes 2.5 in single precision and rounds
// to the even 2, where rounding the double would give 3.
int32_t SingleRounded(const ScriptValue* args, int i) { return Real_RoundToInt32(double(Single(args, i))); }
int32_t Colour(const ScriptValue* args, int i) {
    // Single precision holds whole numbers exactly up to 16777216, so a 24-bit colour passes
    // through the narrowing unchanged.
    double rounded = std::nearbyint(double(Single(args, i)));
    // Converting a double outside the 64-bit range to int64_t is undefined, and 9.2e18 lies just
    // below that limit. The test is written negated so that NaN, which fails each comparison, also
    // ends as 0.
    if (!(std::fabs(rounded) < 9.2e18)) return 0;
    // Going through unsigned types makes the cut to 32 bits plain wrapping: 4294967296 becomes 0
    // and -1 stays -1.
    return int32_t(uint32_t(uint64_t(int64_t(rounded))));
}
bool Flag(const ScriptValue* args, int i) { return Single(args, i) >= 0.5f; }
const char* ValueText(const ScriptValue* args, int i, char (&buffer)[kValueTextSize]) {
    // A string is returned as it stands, without touching the buffer. Callers must use the
    // returned pointer, not the buffer, and only while the argument still holds its text.
    if (args[i].Kind() == VALUE_STRING) return args[i].str ? args[i].str : "";
    float value = Single(args, i);
    int32_t rounded = Real_RoundToInt32(double(value));
    // Comparing in single precision decides the format: 3 gives "3" and 2.346 gives "2.35". A
    // whole number too large for 32 bits cannot match its rounded value, so 1e10 prints as
    // "10000000000.00".
    if (float(rounded) == value) std::snprintf(buffer, kValueTextSize, "%d", int(rounded));
    else std::snprintf(buffer, kValueTextSize, "%.2f", double(value));
    return buffer;
}

}  // namespace GraphicsArgs

namespace {

using namespace GraphicsArgs;
using Args = ScriptValue*;

void SetNumber(ScriptValue& result, double number) { ScriptValue_SetReal(result, number); }

// A colour argument rounded without narrowing, kept to its low 32 bits.
int32_t RoundedColour(const Args args, int i) {
    // Works on the full double, where Colour narrows first, so whole numbers above 16777216 keep
    // their low bits: 4294967551 wraps to exactly 255. The range test guards the conversion as in
    // Colour.
    double rounded = std::nearbyint(Real(args, i));
    if (!(std::fabs(rounded) < 9.2e18)) return 0;
    return int32_t(uint32_t(uint64_t(int64_t(rounded))));
}

void F_DrawSetColour(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    GR_Draw_Set_Colour(RoundedColour(args, 0));
}
void F_DrawSetAlpha(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) { GR_Draw_Set_Alpha(Single(args, 0)); }
void F_DrawGetColour(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    // The mask keeps the top byte of the stored colour from the script, so the answer lies between
    // 0 and 16777215.
    SetNumber(result, double(GR_Draw_Get_Colour() & 0xFFFFFF));
}
void F_DrawGetAlpha(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetNumber(result, double(GR_Draw_Get_Alpha()));
}

// ((b × 256) + g) × 256 + r of the truncated channels, wrapping in 32 bits, read as signed.
void F_MakeColour(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // Channels are not clamped, and an excess carries into the next one. Red 255, green 128, blue
    // 0 gives 33023, but red 256 alone gives 256, the same as green 1. Unsigned arithmetic keeps
    // the wrapping defined for negative or huge channels; blue 32768 comes out as -2147483648.
    uint32_t r = uint32_t(Real_TruncateToInt32(Real(args, 0)));
    uint32_t g = uint32_t(Real_TruncateToInt32(Real(args, 1)));
    uint32_t b = uint32_t(Real_TruncateToInt32(Real(args, 2)));
    SetNumber(result, double(int32_t((b * 256u + g) * 256u + r)));
}
void F_MakeColourHSV(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // Each component is cut to its low byte, so 300 becomes 44 here instead of carrying into its
    // neighbour as in F_MakeColour.
    auto byte = [&](int i) { return uint8_t(uint32_t(Value_Rounded(args[i])) & 0xFF); };
    SetNumber(result, double(uint32_t(Colour_FromHSV(Colour_PackRGB(byte(0), byte(1), byte(2))))));
}
// Dividing by 1, 256 or 65536 brings red, green or blue to the bottom, and the remainder by 256
// drops what lies above it. For 33023 that gives 255, 128 and 0, undoing F_MakeColour for channels
// between 0 and 255.
template <int Divisor>
void F_ColourGetChannel(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    int32_t c = Value_Rounded(args[0]);
    SetNumber(result, double(c / Divisor % 256));
}
// Bytes 0, 1 and 2 are registered as hue, saturation and value, the order in which F_MakeColourHSV
// packs its arguments.
template <int Byte>
void F_ColourGetHSV(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    SetNumber(result, double(Colour_ToHSV(Value_Rounded(args[0])).bytes[Byte]));
}
void F_MergeColour(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // The cast to unsigned before double keeps a colour with its top bit set from reaching the
    // script as a negative number.
    SetNumber(result, double(uint32_t(Colour_Merge(Colour(args, 0), Colour(args, 1), Single(args, 2)))));
}

void F_DrawSetBlendMode(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    GR_Draw_Set_Blend_Mode(SingleRounded(args, 0));
}
void F_DrawSetBlendModeExt(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    GR_Draw_Set_Blend_Mode_Ext(SingleRounded(args, 0), SingleRounded(args, 1));
}
void F_DrawSetColourWriteEnable(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // Strictly above 0.5 and in double precision, so exactly 0.5 switches a channel off here,
    // while GraphicsArgs::Flag would read it as on.
    GR_Draw_Set_Colour_Write(Real(args, 0) > 0.5, Real(args, 1) > 0.5, Real(args, 2) > 0.5, Real(args, 3) > 0.5);
}
void F_DrawSetAlphaTest(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    GR_Draw_Set_Alpha_Test(Real(args, 0) > 0.5);
}
void F_DrawGetAlphaTest(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetNumber(result, GR_Draw_Get_Alpha_Test() ? 1.0 : 0.0);
}
void F_DrawSetAlphaTestRef(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    GR_Draw_Set_Alpha_Test_Ref(Value_Rounded(args[0]));
}
void F_DrawGetAlphaTestRef(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetNumber(result, double(uint32_t(GR_Draw_Get_Alpha_Test_Ref())));
}
void F_DrawClear(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) { GR_Draw_Clear(Colour(args, 0)); }
void F_DrawClearAlpha(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    GR_Draw_Clear_Alpha(Colour(args, 0), Single(args, 1));
}

// Both spellings of a name must be given the same handler and count, or scripts would behave
// differently by spelling. The channel getters differ only in their template argument, so a wrong
// divisor or byte here would compile and quietly return another channel.
void RegisterDrawState() {
    Function_Register("draw_set_color", F_DrawSetColour, 1);
    Function_Register("draw_set_colour", F_DrawSetColour, 1);
    Function_Register("draw_set_alpha", F_DrawSetAlpha, 1);
    Function_Register("draw_get_color", F_DrawGetColour, 0);
    Function_Register("draw_get_colour", F_DrawGetColour, 0);
    Function_Register("draw_get_alpha", F_DrawGetAlpha, 0);
    Function_Register("make_color", F_MakeColour, 3);
    Function_Register("make_colour", F_MakeColour, 3);
    Function_Register("make_color_rgb", F_MakeColour, 3);
    Function_Register("make_colour_rgb", F_MakeColour, 3);
    Function_Register("make_color_hsv", F_MakeColourHSV, 3);
    Function_Register("make_colour_hsv", F_MakeColourHSV, 3);
    Function_Register("color_get_red", F_ColourGetChannel<1>, 1);
    Function_Register("colour_get_red", F_ColourGetChannel<1>, 1);
    Function_Register("color_get_green", F_ColourGetChannel<256>, 1);
    Function_Register("colour_get_green", F_ColourGetChannel<256>, 1);
    Function_Register("color_get_blue", F_ColourGetChannel<65536>, 1);
    Function_Register("colour_get_blue", F_ColourGetChannel<65536>, 1);
    Function_Register("color_get_hue", F_ColourGetHSV<0>, 1);
    Function_Register("colour_get_hue", F_ColourGetHSV<0>, 1);
    Function_Register("color_get_saturation", F_ColourGetHSV<1>, 1);
    Function_Register("colour_get_saturation", F_ColourGetHSV<1>, 1);
    Function_Register("color_get_value", F_ColourGetHSV<2>, 1);
    Function_Register("colour_get_value", F_ColourGetHSV<2>, 1);
    Function_Register("merge_color", F_MergeColour, 3);
    Function_Register("merge_colour", F_MergeColour, 3);
    Function_Register("draw_set_blend_mode", F_DrawSetBlendMode, 1);
    Function_Register("draw_set_blend_mode_ext", F_DrawSetBlendModeExt, 2);
    Function_Register("draw_set_color_write_enable", F_DrawSetColourWriteEnable, 4);
    Function_Register("draw_set_colour_write_enable", F_DrawSetColourWriteEnable, 4);
    Function_Register("draw_set_alpha_test", F_DrawSetAlphaTest, 1);
    Function_Register("draw_get_alpha_test", F_DrawGetAlphaTest, 0);
    Function_Register("draw_set_alpha_test_ref_value", F_DrawSetAlphaTestRef, 1);
    Function_Register("draw_get_alpha_test_ref_value", F_DrawGetAlphaTestRef, 0);
    Function_Register("draw_clear", F_DrawClear, 1);
    Function_Register("draw_clear_alpha", F_DrawClearAlpha, 2);
}

}  // namespace

// The names defined in this source go in first, then each other part adds its own. The sequence of
// calls decides the order in which Function_Register receives the names, so a new part should not
// be slipped in without regard to it.
void InitGraphicFunctions() {
    RegisterDrawState();
    GraphicsFunctions_RegisterShapes();
    GraphicsFunctions_RegisterSprites();
    GraphicsFunctions_RegisterTextures();
    GraphicsFunctions_RegisterText();
    GraphicsFunctions_RegisterTiles();
    GraphicsFunctions_RegisterSurfaces();
    GraphicsFunctions_RegisterSkeleton();
    GraphicsFunctions_RegisterDisplay();
}
