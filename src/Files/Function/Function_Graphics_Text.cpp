// The text built-ins of the graphics group: draw font and alignment, measuring and the drawing
// of text plain, wrapped, transformed and with corner colours. Any value is drawn and measured
// as its text (GraphicsArgs::ValueText).
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_Value.h"
#include "Files/Graphics/Graphics_Text.h"

namespace {

using namespace GraphicsArgs;
using Args = ScriptValue*;

// Takes an integer, as the measuring functions below hand on whole numbers.
void SetNumber(ScriptValue& result, int32_t number) { ScriptValue_SetReal(result, double(number)); }

// The font index is narrowed to single precision and rounded, so 1.6 selects font 2. It is not
// checked here.
void F_DrawSetFont(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) { GR_Text_Set_Font(SingleRounded(a, 0)); }
// Like the vertical one below, the alignment is only rounded; a number that stands for no
// alignment is passed on too.
void F_DrawSetHAlign(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    GR_Text_Set_HAlign(SingleRounded(a, 0));
}
void F_DrawSetVAlign(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    GR_Text_Set_VAlign(SingleRounded(a, 0));
}

// The buffer gives ValueText room to write a value that is not yet text. It is on the stack, so
// the returned text may be used only until this function ends, which suffices for the measuring
// call.
void F_StringWidth(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    char text[kValueTextSize];
    // The two -1 values take the places that string_width_ext fills from its arguments 1 and 2, so
    // both forms share one measuring function.
    SetNumber(r, GR_Text_Width(ValueText(a, 0, text), -1, -1));
}
// Has to treat its text just as F_StringWidth does, with the same -1 pair, so that width and
// height describe the same layout.
void F_StringHeight(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    char text[kValueTextSize];
    SetNumber(r, GR_Text_Height(ValueText(a, 0, text), -1, -1));
}
// Arguments 1 and 2 are rounded to integers and replace the -1 pair. Passing -1 for both therefore
// measures the same as string_width.
void F_StringWidthExt(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    char text[kValueTextSize];
    SetNumber(r, GR_Text_Width(ValueText(a, 0, text), SingleRounded(a, 1), SingleRounded(a, 2)));
}
void F_StringHeightExt(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    char text[kValueTextSize];
    SetNumber(r, GR_Text_Height(ValueText(a, 0, text), SingleRounded(a, 1), SingleRounded(a, 2)));
}

// In the drawing forms the position comes first and the text is argument 2. The -1 pair again
// marks the form without layout arguments, matching what string_width and string_height measure.
void F_DrawText(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    char text[kValueTextSize];
    GR_Text_Draw(Single(a, 0), Single(a, 1), ValueText(a, 2, text), -1, -1);
}
// Passes arguments 3 and 4 where string_width_ext passes 1 and 2; a script has to give both the
// same pair for the measured size to fit the drawn text.
void F_DrawTextExt(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    char text[kValueTextSize];
    GR_Text_Draw(Single(a, 0), Single(a, 1), ValueText(a, 2, text), SingleRounded(a, 3), SingleRounded(a, 4));
}
// Arguments 3 to 5 are the transformation, handed on as single-precision numbers without rounding.
void F_DrawTextTransformed(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    char text[kValueTextSize];
    GR_Text_Draw_Transformed(Single(a, 0), Single(a, 1), ValueText(a, 2, text), -1, -1, Single(a, 3), Single(a, 4),
                             Single(a, 5));
}
// The layout pair comes before the transformation here, which moves the latter from arguments 3 to
// 5 to arguments 5 to 7.
void F_DrawTextExtTransformed(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    char text[kValueTextSize];
    GR_Text_Draw_Transformed(Single(a, 0), Single(a, 1), ValueText(a, 2, text), SingleRounded(a, 3),
                             SingleRounded(a, 4), Single(a, 5), Single(a, 6), Single(a, 7));
}
// Four colours, arguments 3 to 6, are followed by one alpha for the whole text. The forms without
// colours pass no alpha at all.
void F_DrawTextColour(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    char text[kValueTextSize];
    GR_Text_Draw_Colour(Single(a, 0), Single(a, 1), ValueText(a, 2, text), -1, -1, Colour(a, 3), Colour(a, 4),
                        Colour(a, 5), Colour(a, 6), Single(a, 7));
}
// Transformation first, then the four colours from argument 6 and the alpha in argument 10.
void F_DrawTextTransformedColour(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    char text[kValueTextSize];
    GR_Text_Draw_Transformed_Colour(Single(a, 0), Single(a, 1), ValueText(a, 2, text), -1, -1, Single(a, 3),
                                    Single(a, 4), Single(a, 5), Colour(a, 6), Colour(a, 7), Colour(a, 8),
                                    Colour(a, 9), Single(a, 10));
}
// With the layout pair in 3 and 4, the colours start at argument 5 and the alpha is argument 9.
void F_DrawTextExtColour(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    char text[kValueTextSize];
    GR_Text_Draw_Colour(Single(a, 0), Single(a, 1), ValueText(a, 2, text), SingleRounded(a, 3), SingleRounded(a, 4),
                        Colour(a, 5), Colour(a, 6), Colour(a, 7), Colour(a, 8), Single(a, 9));
}
// The longest form: position, text, layout pair, transformation, four colours, alpha. The shorter
// colour forms keep this order and leave groups out, so a new argument shifts the indices of what
// follows it.
void F_DrawTextExtTransformedColour(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    char text[kValueTextSize];
    GR_Text_Draw_Transformed_Colour(Single(a, 0), Single(a, 1), ValueText(a, 2, text), SingleRounded(a, 3),
                                    SingleRounded(a, 4), Single(a, 5), Single(a, 6), Single(a, 7), Colour(a, 8),
                                    Colour(a, 9), Colour(a, 10), Colour(a, 11), Single(a, 12));
}

}  // namespace

// The functions do not look at argc, so a count must reach the highest index read: the longest
// form reads a[12] and is registered with 13.
void GraphicsFunctions_RegisterText() {
    Function_Register("draw_set_font", F_DrawSetFont, 1);
    Function_Register("draw_set_halign", F_DrawSetHAlign, 1);
    Function_Register("draw_set_valign", F_DrawSetVAlign, 1);
    Function_Register("string_width", F_StringWidth, 1);
    Function_Register("string_height", F_StringHeight, 1);
    Function_Register("string_width_ext", F_StringWidthExt, 3);
    Function_Register("string_height_ext", F_StringHeightExt, 3);
    Function_Register("draw_text", F_DrawText, 3);
    Function_Register("draw_text_ext", F_DrawTextExt, 5);
    Function_Register("draw_text_transformed", F_DrawTextTransformed, 6);
    Function_Register("draw_text_ext_transformed", F_DrawTextExtTransformed, 8);
    // The color and colour spellings are two names for the same function. A change to the count or
    // the function has to be made in both lines, or scripts would behave differently by spelling.
    Function_Register("draw_text_color", F_DrawTextColour, 8);
    Function_Register("draw_text_colour", F_DrawTextColour, 8);
    Function_Register("draw_text_transformed_color", F_DrawTextTransformedColour, 11);
    Function_Register("draw_text_transformed_colour", F_DrawTextTransformedColour, 11);
    Function_Register("draw_text_ext_color", F_DrawTextExtColour, 10);
    Function_Register("draw_text_ext_colour", F_DrawTextExtColour, 10);
    Function_Register("draw_text_ext_transformed_color", F_DrawTextExtTransformedColour, 13);
    Function_Register("draw_text_ext_transformed_colour", F_DrawTextExtTransformedColour, 13);
}
