// The font built-ins: queries, fonts from font files and sprites, replacement and deletion.
#include "Files/Function/Function_Resource.h"

#include "Files/Base/Common.h"
#include "Files/Code/Code_Function.h"
#include "Files/Font/Font_Main.h"
#include "Files/Function/Function_Value.h"
#include "Files/Sprite/Sprite_Main.h"

namespace {

using Args = ScriptValue*;

// Indices, sizes and the other whole numbers of this group all pass through this one conversion,
// so a fractional index picks the same font in a query, a replacement and a deletion.
int32_t Whole(const ScriptValue& value) { return Value_Rounded(value); }
// Flags are true from 0.5 up: 0.5 and 2 give true, while 0.49 and negative numbers such as -1 give
// false, unlike a plain C++ conversion to bool.
bool AtLeastHalf(const ScriptValue& value) { return Value_Number(value) >= 0.5; }
// A null text becomes the empty string here, so the font calls below are handed a valid C string
// in each case. The pointer is borrowed from the value, not copied.
const char* Text(const ScriptValue& value) {
    const char* text = Value_Text(value);
    return text ? text : "";
}

// The result gets a duplicate and not the pointer it was given, which may be a font's own name
// field; the script's string then does not depend on the font staying alive.
void SetText(ScriptValue& result, const char* text) { ScriptValue_SetString(result, String_Duplicate(text)); }

// A getter of one field: -1 for a font that does not exist.
template <typename Read>
void Get(ScriptValue& result, const ScriptValue& index, Read read) {
    // One lookup serves both the test and the read. The reader runs only on a non-null font, so
    // the lambdas passed in below can use the reference without a check of their own.
    const CFontZX* font = Font_Get(Whole(index));
    ScriptValue_SetReal(result, font ? double(read(*font)) : -1.0);
}

void F_FontExists(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    ScriptValue_SetReal(r, Font_Exists(Whole(a[0])) ? 1.0 : 0.0);
}
void F_FontGetName(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) { SetText(r, Font_GetName(Whole(a[0]))); }
void F_FontGetFontName(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    const CFontZX* font = Font_Get(Whole(a[0]));
    // A font that does not exist and a font without a name both give the empty string; the -1 of
    // the numeric getters has no counterpart here.
    SetText(r, font && font->name ? font->name : "");
}
void F_FontGetSize(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CFontZX& f) { return f.size; });
}
void F_FontGetBold(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    // The flag is brought to exactly 1 or 0, so -1 stays distinct as the answer for a missing
    // font. A script that tests for 0.5 and above reads that -1 as not bold.
    Get(r, a[0], [](const CFontZX& f) { return f.bold ? 1 : 0; });
}
void F_FontGetItalic(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CFontZX& f) { return f.italic ? 1 : 0; });
}
void F_FontGetFirst(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CFontZX& f) { return f.first; });
}
void F_FontGetLast(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CFontZX& f) { return f.last; });
}

void F_FontAdd(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    // Nothing is tested before the call, unlike in the sprite forms: whatever Font_Add returns
    // goes to the script as it is.
    ScriptValue_SetReal(r, Font_Add(Text(a[0]), Whole(a[1]), AtLeastHalf(a[2]), AtLeastHalf(a[3]), Whole(a[4]),
                                    Whole(a[5])));
}
void F_FontAddSprite(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    int32_t sprite = Whole(a[0]);
    // The test comes before the font is made, and on this path the result is left unset.
    if (!Sprite_Exists(sprite))
        return Function_ReportError(false, "Trying to create font from non-existing sprite.");
    ScriptValue_SetReal(r, Font_AddSprite(sprite, Whole(a[1]), AtLeastHalf(a[2]), Whole(a[3])));
}
void F_FontAddSpriteExt(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    int32_t sprite = Whole(a[0]);
    if (!Sprite_Exists(sprite))
        return Function_ReportError(false, "Trying to create font from non-existing sprite.");
    // The second argument is text here, where F_FontAddSprite takes a whole number; the others
    // match.
    ScriptValue_SetReal(r, Font_AddSpriteExt(sprite, Text(a[1]), AtLeastHalf(a[2]), Whole(a[3])));
}

void F_FontReplace(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    int32_t font = Whole(a[0]);
    if (!Font_Exists(font)) return Function_ReportError(false, "Trying to replace non-existing font.");
    // Arguments 1 to 6 are those of font_add in the same order, moved up by one because the font
    // index comes first.
    ScriptValue_SetReal(r, Font_Replace(font, Text(a[1]), Whole(a[2]), AtLeastHalf(a[3]), AtLeastHalf(a[4]),
                                        Whole(a[5]), Whole(a[6])));
}
// The two checks of the sprite replacements; false after reporting.
bool CanReplaceFromSprite(int32_t font, int32_t sprite) {
    // The font is tested before the sprite, so when both are missing only the font is reported.
    // Callers must return at once on false, since the error is already out and their result stays
    // unset.
    if (!Font_Exists(font)) {
        Function_ReportError(false, "Trying to replace non-existing font.");
        return false;
    }
    if (!Sprite_Exists(sprite)) {
        Function_ReportError(false, "Trying to replace font from non-existing sprite.");
        return false;
    }
    return true;
}
void F_FontReplaceSprite(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    int32_t font = Whole(a[0]), sprite = Whole(a[1]);
    if (!CanReplaceFromSprite(font, sprite)) return;
    ScriptValue_SetReal(r, Font_ReplaceSprite(font, sprite, Whole(a[2]), AtLeastHalf(a[3]), Whole(a[4])));
}
void F_FontReplaceSpriteExt(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    int32_t font = Whole(a[0]), sprite = Whole(a[1]);
    if (!CanReplaceFromSprite(font, sprite)) return;
    ScriptValue_SetReal(r, Font_ReplaceSpriteExt(font, sprite, Text(a[2]), AtLeastHalf(a[3]), Whole(a[4])));
}
void F_FontDelete(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    int32_t font = Whole(a[0]);
    if (!Font_Exists(font)) return Function_ReportError(false, "Trying to delete non-existing font.");
    ScriptValue_SetReal(r, Font_Delete(font) ? 1.0 : 0.0);
}

}  // namespace

// The functions above ignore the argument count they are passed, so the number in each row has to
// cover the highest index its function reads: F_FontReplace reads up to a[6] and is registered
// with 7.
void InitFontFunctions() {
    // This name shares its function with font_get_name, so a change to F_FontGetName shows under
    // both.
    Function_Register("font_name", F_FontGetName, 1);
    Function_Register("font_exists", F_FontExists, 1);
    Function_Register("font_get_name", F_FontGetName, 1);
    Function_Register("font_get_fontname", F_FontGetFontName, 1);
    Function_Register("font_get_size", F_FontGetSize, 1);
    Function_Register("font_get_bold", F_FontGetBold, 1);
    Function_Register("font_get_italic", F_FontGetItalic, 1);
    Function_Register("font_get_first", F_FontGetFirst, 1);
    Function_Register("font_get_last", F_FontGetLast, 1);
    Function_Register("font_add", F_FontAdd, 6);
    Function_Register("font_replace", F_FontReplace, 7);
    Function_Register("font_add_sprite", F_FontAddSprite, 4);
    Function_Register("font_add_sprite_ext", F_FontAddSpriteExt, 4);
    Function_Register("font_replace_sprite", F_FontReplaceSprite, 5);
    Function_Register("font_replace_sprite_ext", F_FontReplaceSpriteExt, 5);
    Function_Register("font_delete", F_FontDelete, 1);
}
