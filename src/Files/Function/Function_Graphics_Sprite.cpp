// The graphics group's sprite and background drawing built-ins: they resolve the resource and
// the frame, refuse what does not exist or what the drawing path cannot handle, and fill in the
// defaults of the short forms.
#include <cmath>

#include "Files/Background/Background_Main.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_Value.h"
#include "Files/Graphics/Graphics_Draw.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Draw.h"
#include "Files/Run/Run_Global.h"
#include "Files/Sprite/Sprite_Main.h"

namespace {

using namespace GraphicsArgs;
using Args = ScriptValue*;

// Blend colour handed on by the forms that take no colour argument. All three colour bytes are
// full, so the value is the same whichever way round red and blue are stored.
constexpr int32_t kWhite = 0xFFFFFF;

// Returns void so that a void built-in can report and leave in one statement, as in "return
// NoSprite();".
void NoSprite() { Code_ReportError("Trying to draw non-existing sprite.", false); }

// The room's area for the tiled forms.
float RoomWidth() { return Run_Room ? float(Run_Room->width) : 0.0f; }
// Without a current room both sides are 0, so a tiled call passes an empty area instead of reading
// through a null Run_Room.
float RoomHeight() { return Run_Room ? float(Run_Room->height) : 0.0f; }

// Vector and skeleton sprites cannot be drawn in parts or by corners.
bool KindAllowed(const CSprite* sprite, const char* builtin) {
    // A null text means the kind is allowed. Only the two kinds named here are refused; a bitmap
    // sprite falls through to nullptr and passes.
    const char* what = sprite->kind == kSpriteVector     ? "vector sprites"
                       : sprite->kind == kSpriteSkeleton ? "skeleton based sprites"
                                                         : nullptr;
    if (!what) return true;
    // The report already names the built-in and the kind, so a caller that gets false just skips
    // its draw call.
    Function_ReportError(false, "%s: not supported for %s", builtin, what);
    return false;
}

}  // namespace

// Resolves the two leading arguments shared by the sprite built-ins: the sprite in argument 0 and
// the frame in argument 1. Both must be present, as no count is checked here. False means that the
// sprite was not found and that this has been reported; *sprite is then null, while *frame has
// still been written.
bool Function_GetSpriteAndFrame(CInstance* self, const ScriptValue* args, CSprite** sprite, int32_t* frame) {
    float requested = Single(args, 1);
    // The sign is tested before the fraction is dropped, so -0.4 selects the caller's image_index
    // just as -1 does. With an image_index of 2.7 the frame becomes 2; without an instance it is
    // 0. The image_index may itself be negative, which is why the conversion below still needs the
    // floor: -0.5 gives -1, not 0.
    if (requested < 0) requested = self ? self->i_imageindex : 0.0f;
    // At or above 0 truncating rounds down too, without the library's rounding; a frame beyond the
    // 32-bit range is -2147483648, like any real out of it.
    *frame = Real_TruncateToInt32(requested >= 0 ? requested : std::floor(requested));
    *sprite = Sprite_Get(Real_TruncateToInt32(Real(args, 0)));
    if (!*sprite) NoSprite();
    return *sprite != nullptr;
}

namespace {

// Writes a built-in in two parts: the registered function, which resolves sprite and frame, and a
// _Body function, whose braces follow the macro's use. The body runs only with an existing sprite,
// so it uses s without a null test. Its own arguments start at a[2], because 0 and 1 are spent on
// sprite and frame. The script result is not passed to the body and stays as it was.
#define SPRITE_BUILTIN(name)                                                   \
    void name##_Body(CSprite* s, int32_t f, const Args a);                    \
    void name(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {    \
        CSprite* sprite;                                                       \
        int32_t frame;                                                         \
        if (Function_GetSpriteAndFrame(self, a, &sprite, &frame)) name##_Body(sprite, frame, a); \
    }                                                                          \
    void name##_Body(CSprite* s, int32_t f, const Args a)

// Takes everything from the calling instance instead of from arguments, so it does not go through
// the macro. A missing instance is reported in the same way as a missing sprite.
void F_DrawSelf(ScriptValue&, CInstance* self, CInstance*, int32_t, Args) {
    const CSprite* sprite = self ? Sprite_Get(self->i_spriteindex) : nullptr;
    if (!sprite) return NoSprite();
    // Set only after the early return above, so the global names this instance just while Draw
    // runs and is not left pointing at it when there is nothing to draw.
    Draw_CurrentInstance = self;
    // The floor matters for a negative image_index: -0.5 becomes frame -1, where the cast alone
    // would give 0. For 2.7 both give 2.
    sprite->Draw(int32_t(std::floor(self->i_imageindex)), self->i_x, self->i_y, self->i_imagescalex,
                 self->i_imagescaley, self->i_imageangle, self->i_imageblend, self->i_imagealpha);
    Draw_CurrentInstance = nullptr;
}

// Arguments 2 and 3 are the position; no scale, angle, colour or alpha is passed, unlike in the
// ext form.
SPRITE_BUILTIN(F_DrawSprite) { s->DrawSimple(f, Single(a, 2), Single(a, 3)); }
// Arguments 4 to 8 go to the same Draw parameters that F_DrawSelf fills from the instance: x
// scale, y scale, angle, blend colour and alpha.
SPRITE_BUILTIN(F_DrawSpriteExt) {
    s->Draw(f, Single(a, 2), Single(a, 3), Single(a, 4), Single(a, 5), Single(a, 6), Colour(a, 7), Single(a, 8));
}
// Short form of the part drawing: scales of 1, white, and the current drawing alpha read at the
// time of the call.
SPRITE_BUILTIN(F_DrawSpritePart) {
    if (KindAllowed(s, "draw_sprite_part"))
        s->DrawPart(f, Single(a, 2), Single(a, 3), Single(a, 4), Single(a, 5), Single(a, 6), Single(a, 7), 1, 1,
                    kWhite, GR_Draw_Get_Alpha());
}
// Same DrawPart call, with the scales, colour and alpha taken from arguments 8 to 11 instead of
// the defaults.
SPRITE_BUILTIN(F_DrawSpritePartExt) {
    if (KindAllowed(s, "draw_sprite_part_ext"))
        s->DrawPart(f, Single(a, 2), Single(a, 3), Single(a, 4), Single(a, 5), Single(a, 6), Single(a, 7),
                    Single(a, 8), Single(a, 9), Colour(a, 10), Single(a, 11));
}
// Takes four separate colours, arguments 11 to 14, before the single alpha in argument 15.
SPRITE_BUILTIN(F_DrawSpriteGeneral) {
    if (KindAllowed(s, "draw_sprite_general"))
        s->DrawGeneral(f, Single(a, 2), Single(a, 3), Single(a, 4), Single(a, 5), Single(a, 6), Single(a, 7),
                       Single(a, 8), Single(a, 9), Single(a, 10), Colour(a, 11), Colour(a, 12), Colour(a, 13),
                       Colour(a, 14), Single(a, 15));
}
// The stretched and tiled forms make no KindAllowed test, so vector and skeleton sprites reach
// their drawing methods too.
SPRITE_BUILTIN(F_DrawSpriteStretched) {
    s->DrawStretched(f, Single(a, 2), Single(a, 3), Single(a, 4), Single(a, 5), kWhite, GR_Draw_Get_Alpha());
}
SPRITE_BUILTIN(F_DrawSpriteStretchedExt) {
    s->DrawStretched(f, Single(a, 2), Single(a, 3), Single(a, 4), Single(a, 5), Colour(a, 6), Single(a, 7));
}
// The area passed runs from (0, 0) to the room's size, for example 0, 0, 640, 480 in a room of 640
// by 480, and the scales are 1.
SPRITE_BUILTIN(F_DrawSpriteTiled) {
    s->DrawTiled(f, Single(a, 2), Single(a, 3), 1, 1, true, true, 0, 0, RoomWidth(), RoomHeight(), kWhite,
                 GR_Draw_Get_Alpha());
}
SPRITE_BUILTIN(F_DrawSpriteTiledExt) {
    s->DrawTiled(f, Single(a, 2), Single(a, 3), Single(a, 4), Single(a, 5), true, true, 0, 0, RoomWidth(),
                 RoomHeight(), Colour(a, 6), Single(a, 7));
}

#undef SPRITE_BUILTIN

// The frame is passed on as it is: a negative one counts from the last frame.
void F_DrawSpritePos(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // Looks the sprite up itself instead of using the macro, whose resolver would replace a
    // negative frame with the caller's image_index.
    const CSprite* s = Sprite_Get(Real_TruncateToInt32(Real(a, 0)));
    if (!s) return NoSprite();
    if (!KindAllowed(s, "draw_sprite_pos")) return;
    // Arguments 2 to 9 are the four corners as x and y pairs, and argument 10 is the alpha. The
    // frame is truncated towards zero, so -1.7 is passed as -1 and -0.7 as 0.
    s->DrawPos(Real_TruncateToInt32(Real(a, 1)), Single(a, 2), Single(a, 3), Single(a, 4), Single(a, 5), Single(a, 6),
               Single(a, 7), Single(a, 8), Single(a, 9), -1, Single(a, 10));
}

// Background counterpart of the sprite macro. There is no frame, so the body's arguments start at
// a[1]. The index is rounded where the sprite one is truncated: 1.6 means background 2 here, but
// sprite 1 above.
#define BACKGROUND_BUILTIN(name)                                                 \
    void name##_Body(const CBackground* b, const Args a);                       \
    void name(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {           \
        const CBackground* background = Background_Get(Value_Rounded(a[0]));     \
        if (background)                                                          \
            name##_Body(background, a);                                          \
        else                                                                     \
            Code_ReportError("Trying to draw non-existing background.", false); \
    }                                                                            \
    void name##_Body(const CBackground* b, const Args a)

BACKGROUND_BUILTIN(F_DrawBackground) { b->Draw(Single(a, 1), Single(a, 2)); }
BACKGROUND_BUILTIN(F_DrawBackgroundExt) {
    b->DrawExt(Single(a, 1), Single(a, 2), Single(a, 3), Single(a, 4), Single(a, 5), Colour(a, 6), Single(a, 7));
}
BACKGROUND_BUILTIN(F_DrawBackgroundStretched) {
    b->DrawStretched(Single(a, 1), Single(a, 2), Single(a, 3), Single(a, 4), kWhite, GR_Draw_Get_Alpha());
}
BACKGROUND_BUILTIN(F_DrawBackgroundStretchedExt) {
    b->DrawStretched(Single(a, 1), Single(a, 2), Single(a, 3), Single(a, 4), Colour(a, 5), Single(a, 6));
}
// Parts of a background need no kind test; the defaults are those of draw_sprite_part.
BACKGROUND_BUILTIN(F_DrawBackgroundPart) {
    b->DrawPart(Single(a, 1), Single(a, 2), Single(a, 3), Single(a, 4), Single(a, 5), Single(a, 6), 1, 1, kWhite,
                GR_Draw_Get_Alpha());
}
BACKGROUND_BUILTIN(F_DrawBackgroundPartExt) {
    b->DrawPart(Single(a, 1), Single(a, 2), Single(a, 3), Single(a, 4), Single(a, 5), Single(a, 6), Single(a, 7),
                Single(a, 8), Colour(a, 9), Single(a, 10));
}
BACKGROUND_BUILTIN(F_DrawBackgroundGeneral) {
    b->DrawGeneral(Single(a, 1), Single(a, 2), Single(a, 3), Single(a, 4), Single(a, 5), Single(a, 6), Single(a, 7),
                   Single(a, 8), Single(a, 9), Colour(a, 10), Colour(a, 11), Colour(a, 12), Colour(a, 13),
                   Single(a, 14));
}
// Covers the same room area, with the same unit scales, as draw_sprite_tiled.
BACKGROUND_BUILTIN(F_DrawBackgroundTiled) {
    b->DrawTiled(Single(a, 1), Single(a, 2), 1, 1, true, true, 0, 0, RoomWidth(), RoomHeight(), kWhite,
                 GR_Draw_Get_Alpha());
}
BACKGROUND_BUILTIN(F_DrawBackgroundTiledExt) {
    b->DrawTiled(Single(a, 1), Single(a, 2), Single(a, 3), Single(a, 4), true, true, 0, 0, RoomWidth(), RoomHeight(),
                 Colour(a, 5), Single(a, 6));
}

#undef BACKGROUND_BUILTIN

}  // namespace

// The last number is the argument count. The bodies index their arguments without checking how
// many came, so it has to cover the highest index read: draw_sprite_general reads a[15] and is
// registered with 16.
void GraphicsFunctions_RegisterSprites() {
    Function_Register("draw_self", F_DrawSelf, 0);
    Function_Register("draw_sprite", F_DrawSprite, 4);
    Function_Register("draw_sprite_ext", F_DrawSpriteExt, 9);
    Function_Register("draw_sprite_pos", F_DrawSpritePos, 11);
    Function_Register("draw_sprite_part", F_DrawSpritePart, 8);
    Function_Register("draw_sprite_part_ext", F_DrawSpritePartExt, 12);
    Function_Register("draw_sprite_general", F_DrawSpriteGeneral, 16);
    Function_Register("draw_sprite_stretched", F_DrawSpriteStretched, 6);
    Function_Register("draw_sprite_stretched_ext", F_DrawSpriteStretchedExt, 8);
    Function_Register("draw_sprite_tiled", F_DrawSpriteTiled, 4);
    Function_Register("draw_sprite_tiled_ext", F_DrawSpriteTiledExt, 8);
    // Each background form takes one argument less than its sprite namesake, the frame being
    // absent.
    Function_Register("draw_background", F_DrawBackground, 3);
    Function_Register("draw_background_ext", F_DrawBackgroundExt, 8);
    Function_Register("draw_background_stretched", F_DrawBackgroundStretched, 5);
    Function_Register("draw_background_stretched_ext", F_DrawBackgroundStretchedExt, 7);
    Function_Register("draw_background_part", F_DrawBackgroundPart, 7);
    Function_Register("draw_background_part_ext", F_DrawBackgroundPartExt, 11);
    Function_Register("draw_background_general", F_DrawBackgroundGeneral, 15);
    Function_Register("draw_background_tiled", F_DrawBackgroundTiled, 3);
    Function_Register("draw_background_tiled_ext", F_DrawBackgroundTiledExt, 7);
}
