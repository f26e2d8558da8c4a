// The sprite built-ins: queries, origin, box and mask changes, sprites from files and the
// screen, copies, merges, deletion and saving frames as PNG files.
#include "Files/Function/Function_Resource.h"

#include <memory>

#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Value.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/Graphics_Frame.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Platform/TBitmap.h"
#include "Files/Sprite/Sprite_Main.h"

namespace {

using Args = ScriptValue*;

// Looks the sprite up afresh from the rounded script number, so 2.3 asks for sprite 2. It gives
// null for an index without a sprite, which the built-ins here must test before they touch a
// field.
CSprite* SpriteArg(const ScriptValue& value) { return Sprite_Get(Value_Rounded(value)); }
// Script booleans are numbers, and two thresholds are in use: this one counts exactly 0.5 as on,
// while AboveHalf counts it as off. Which one an argument gets is part of its behaviour, so the
// two can't be swapped freely: 0.5 passed to sprite_set_precise switches precise collision on, but
// 0.5 as the smooth flag of sprite_create_from_screen leaves smoothing off.
bool AtLeastHalf(const ScriptValue& value) { return Value_Number(value) >= 0.5; }
bool AboveHalf(const ScriptValue& value) { return Value_Number(value) > 0.5; }
int32_t Whole(const ScriptValue& value) { return Value_Rounded(value); }

// The old content of the result is released before the kind and pointer are overwritten, since
// afterwards nothing would refer to it. The text is duplicated, so the result owns its copy and
// does not depend on the sprite's name staying alive.
void SetText(ScriptValue& result, const char* text) {
    ScriptValue_Free(result);
    result.kind = VALUE_STRING;
    result.str = String_Duplicate(text);
}

// A getter of one field: -1 for a sprite that does not exist.
template <typename Read>
void Get(ScriptValue& result, const ScriptValue& index, Read read) {
    // The field is picked by the small lambda each getter passes in, which runs only when the
    // sprite was found. Fields of different types all leave as a double, because scripts see plain
    // reals. A stored -1, for example an origin of -1, looks the same to the script as a missing
    // sprite; sprite_exists tells them apart.
    const CSprite* sprite = SpriteArg(index);
    ScriptValue_SetReal(result, sprite ? double(read(*sprite)) : -1.0);
}

// Answers 1 or 0 and reports no error for a bad index, so scripts can use it as a guard before the
// built-ins that do report one.
void F_SpriteExists(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    ScriptValue_SetReal(r, SpriteArg(a[0]) ? 1.0 : 0.0);
}
// Passes the rounded index straight to Sprite_GetName instead of going through Get, because the
// result is a text and the -1 convention of the numeric getters does not fit it.
void F_SpriteGetName(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    SetText(r, Sprite_GetName(Value_Rounded(a[0])));
}
void F_SpriteGetNumber(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CSprite& s) { return s.frameCount; });
}
void F_SpriteGetWidth(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CSprite& s) { return s.width; });
}
void F_SpriteGetHeight(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CSprite& s) { return s.height; });
}
void F_SpriteGetTransparent(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CSprite& s) { return s.transparent; });
}
void F_SpriteGetSmooth(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CSprite& s) { return s.smooth; });
}
void F_SpriteGetPreload(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CSprite& s) { return s.preload; });
}
void F_SpriteGetXOffset(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CSprite& s) { return s.originX; });
}
void F_SpriteGetYOffset(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CSprite& s) { return s.originY; });
}
void F_SpriteGetBBoxMode(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CSprite& s) { return s.bboxMode; });
}
void F_SpriteGetBBoxLeft(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CSprite& s) { return s.bboxLeft; });
}
void F_SpriteGetBBoxRight(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CSprite& s) { return s.bboxRight; });
}
void F_SpriteGetBBoxTop(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CSprite& s) { return s.bboxTop; });
}
void F_SpriteGetBBoxBottom(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CSprite& s) { return s.bboxBottom; });
}
void F_SpriteGetPrecise(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CSprite& s) { return s.precise; });
}

void F_SpriteCollisionMask(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    CSprite* sprite = SpriteArg(a[0]);
    if (!sprite) return Function_ReportError(false, "sprite_collision_mask: sprite %d does not exist", Whole(a[0]));
    // Only bitmap sprites pass, so skeleton sprites are turned away here along with vector ones,
    // although the message names just the latter.
    if (sprite->kind != kSpriteBitmap)
        return Function_ReportError(false, "sprite_collision_mask: not supported for vector sprites");
    // The tolerance becomes unsigned in the call below, so negative values are raised to 0 first.
    // Without that, -1 would turn into 4294967295, the largest tolerance possible.
    int32_t tolerance = Whole(a[8]);
    sprite->CollisionMask(AboveHalf(a[1]), Whole(a[2]), Whole(a[3]), Whole(a[4]), Whole(a[5]), Whole(a[6]), Whole(a[7]),
                          uint32_t(tolerance < 0 ? 0 : tolerance));
    // Instances using this sprite have to be marked after its mask or box changes, so that what
    // was worked out from the old shape is not kept. The setters below end with the same call for
    // that reason.
    Sprite_MarkInstancesDirty(sprite->index);
}

// Cache sizes and page-entry queries: nothing to do here.
void F_SpriteNothing(ScriptValue&, CInstance*, CInstance*, int32_t, Args) {}

// A missing sprite is ignored silently here and in the two box setters below, unlike in the
// built-ins that report an error. The origin may lie outside the image: neither value is limited
// to the sprite's width or height.
void F_SpriteSetOffset(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    CSprite* sprite = SpriteArg(a[0]);
    if (!sprite) return;
    sprite->originX = Whole(a[1]);
    sprite->originY = Whole(a[2]);
    Sprite_MarkInstancesDirty(sprite->index);
}

void F_SpriteSetBBoxMode(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    CSprite* sprite = SpriteArg(a[0]);
    if (!sprite) return;
    int32_t mode = Whole(a[1]);
    // Modes of 3 and above are ignored, and setting the current mode again skips the
    // recalculation. The new mode is stored before CalcBoundingBox runs, so that the box is worked
    // out under the new mode and not the old one.
    if (mode < 3 && mode != sprite->bboxMode) {
        sprite->bboxMode = mode;
        sprite->CalcBoundingBox();
    }
    Sprite_MarkInstancesDirty(sprite->index);
}

void F_SpriteSetBBox(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    CSprite* sprite = SpriteArg(a[0]);
    if (!sprite) return;
    // The four edges are taken over only in mode 2; in other modes the call leaves the box as it
    // is. A script therefore has to call sprite_set_bbox_mode with 2 before this one, or its
    // values are dropped without an error. The arguments come in the order left, top, right,
    // bottom.
    if (sprite->bboxMode == 2) {
        sprite->bboxLeft = Whole(a[1]);
        sprite->bboxTop = Whole(a[2]);
        sprite->bboxRight = Whole(a[3]);
        sprite->bboxBottom = Whole(a[4]);
    }
    Sprite_MarkInstancesDirty(sprite->index);
}

void F_SpriteSetPrecise(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    CSprite* sprite = SpriteArg(a[0]);
    if (!sprite) return;
    const bool on = AtLeastHalf(a[1]);
    // Precise collision needs masks, and a sprite that is not a bitmap can't have them built
    // below, so it must already own some. Switching precision off needs no masks and is allowed
    // for every kind.
    if (on && sprite->kind != kSpriteBitmap && !sprite->hasMasks)
        return Function_ReportError(false, "sprite_set_precise: can't set precise collision on vector sprite with no "
                                           "collision masks generated");
    // Masks are rebuilt only when the setting really changes, which keeps repeated calls with the
    // same value cheap. The field is written first, so BuildMasks works with the new setting.
    if (uint8_t(on) != sprite->precise) {
        sprite->precise = on;
        if (sprite->kind == kSpriteBitmap) sprite->BuildMasks();
    }
    Sprite_MarkInstancesDirty(sprite->index);
}

void F_SpriteSetAlphaFromSprite(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    CSprite* sprite = SpriteArg(a[0]);
    const CSprite* source = SpriteArg(a[1]);
    // A missing sprite on either side ends the call quietly, while the wrong kind of sprite or one
    // without bitmaps is reported.
    if (!sprite || !source) return;
    if (sprite->kind == kSpriteVector)
        return Function_ReportError(false, "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite "
                                           "to change is a vector sprite");
    if (source->kind == kSpriteVector)
        return Function_ReportError(false, "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite "
                                           "to derive transparency from is a vector sprite");
    // A sprite can have frames and still a bitmapCount of 0, when its images lie on the game
    // file's texture pages. Alpha is copied between bitmaps, so both sprites need their own; a
    // script gets them by calling sprite_duplicate first, as the message says.
    if (sprite->bitmapCount == 0)
        return Function_ReportError(false, "sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated");
    if (source->bitmapCount == 0)
        return Function_ReportError(false, "sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated");
    sprite->SetAlphaFrom(*source);
}

// The script supplies six values and the two remaining flags are fixed to false. The result is
// whatever Sprite_Add returns, passed on as a real. The two script flags use different thresholds,
// so 0.5 turns on the one in a[2] but not the one in a[3].
void F_SpriteAdd(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    ScriptValue_SetReal(r, Sprite_Add(Value_Text(a[0]), Whole(a[1]), false, AtLeastHalf(a[2]), AboveHalf(a[3]), false,
                                      Whole(a[4]), Whole(a[5])));
}

void F_SpriteReplace(ScriptValue& r, CInstance*, CInstance*, int32_t argc, Args a) {
    // Registered with a count of -1, so both lengths are told apart here. This has to come before
    // any argument is read, because the code below reaches a[6] in the short form and a[8] in the
    // long one.
    if (argc != 7 && argc != 9) return Function_ReportError(false, "sprite_replace: illegal argument count");
    if (!Sprite_Exists(Whole(a[0]))) return Function_ReportError(false, "Trying to replace non-existing sprite.");
    // The file name must be a string, and everything from index 2 to the end a real. The loop
    // keeps the result false once one argument fails, and the test stands before the calls so that
    // Sprite_Replace never sees converted values of the wrong kind.
    bool kinds = a[1].Kind() == VALUE_STRING;
    for (int32_t i = 2; i < argc; ++i) kinds = kinds && a[i].Kind() == VALUE_REAL;
    if (!kinds) return Function_ReportError(false, "sprite_replace: illegal argument type");
    // The short form leaves out two flags and passes true for both. The origin is always the last
    // pair: a[5] and a[6] with seven arguments, a[7] and a[8] with nine. The flag in a[3] also
    // changes its meaning between the forms, since it fills the fifth parameter in the short form
    // and the fourth in the long one.
    bool ok = argc == 7 ? Sprite_Replace(Whole(a[0]), Value_Text(a[1]), Whole(a[2]), true, AboveHalf(a[3]),
                                         AboveHalf(a[4]), true, Whole(a[5]), Whole(a[6]))
                        : Sprite_Replace(Whole(a[0]), Value_Text(a[1]), Whole(a[2]), AtLeastHalf(a[3]),
                                         AtLeastHalf(a[4]), AboveHalf(a[5]), AboveHalf(a[6]), Whole(a[7]), Whole(a[8]));
    ScriptValue_SetReal(r, ok ? 1.0 : 0.0);
}

// The rectangle (x, y, w, h from rect) of the screen, or of the surface when one is given, as a
// frame bitmap; null when nothing of it can be read.
CBitmap32* Grab(const ScriptValue* surface, const Args rect, bool removeBack, bool smooth) {
    const int x = Whole(rect[0]), y = Whole(rect[1]), w = Whole(rect[2]), h = Whole(rect[3]);
    // The grabbed bitmap is temporary: CBitmap32 is built from it, and the unique_ptr deletes it
    // on leaving the function. The caller gets a raw pointer to a new object and must hand it to a
    // sprite, otherwise it leaks.
    std::unique_ptr<IBitmap> grab(surface ? GR_Surface_Grab_Bitmap(Whole(*surface), x, y, w, h)
                                          : GR_Screen_Grab_Bitmap(x, y, w, h));
    if (!grab) return nullptr;
    // The last flag is the reverse of removeBack, so exactly one of the two is set for every grab.
    return new CBitmap32(grab.get(), removeBack, smooth, !removeBack);
}

// sprite_create_from_screen and sprite_create_from_surface: the rectangle as the single frame of
// a new sprite; the short form is precise and preloaded.
void CreateFrom(ScriptValue& r, const char* name, const ScriptValue* surface, int32_t argc, Args a) {
    const bool shortForm = argc == 8;
    // The count is checked before a sprite is created, so a call with the wrong number of
    // arguments leaves no empty sprite behind.
    if (argc != 8 && argc != 10) return Function_ReportError(false, "%s: illegal argument count", name);
    const int32_t index = Sprite_CreateEmpty();
    // The index is returned before the grab is tried. When nothing can be read, the script still
    // receives a valid index, but of a sprite without frames.
    ScriptValue_SetReal(r, index);
    // The long form has an extra precise flag at a[4], which moves the next two along by one.
    // Short: x, y, w, h, removeBack, smooth, origin x, origin y. Long: x, y, w, h, precise,
    // removeBack, smooth, preload, origin x, origin y.
    const bool removeBack = AboveHalf(a[shortForm ? 4 : 5]);
    const bool smooth = AboveHalf(a[shortForm ? 5 : 6]);
    CBitmap32* frame = Grab(surface, a, removeBack, smooth);
    if (!frame) return;
    const bool precise = shortForm || AtLeastHalf(a[4]);
    const bool preload = shortForm || AboveHalf(a[7]);
    // Counting from the end finds the origin in both forms: a[6] and a[7] for 8 arguments, a[8]
    // and a[9] for 10. SetFrames takes an array of frames, and the address of the single pointer
    // serves as an array of one.
    Sprite_Get(index)->SetFrames(&frame, 1, Whole(a[argc - 2]), Whole(a[argc - 1]), precise, removeBack, smooth,
                                 preload);
}

void F_SpriteCreateFromScreen(ScriptValue& r, CInstance*, CInstance*, int32_t argc, Args a) {
    CreateFrom(r, "sprite_create_from_screen", nullptr, argc, a);
}

void F_SpriteCreateFromSurface(ScriptValue& r, CInstance*, CInstance*, int32_t argc, Args a) {
    // The surface comes first in the script call, so it is split off and the rest shifted by one.
    // A script therefore passes 9 or 11 arguments, which CreateFrom sees as 8 or 10, and both
    // variants share the same argument positions.
    CreateFrom(r, "sprite_create_from_surface", &a[0], argc - 1, a + 1);
}

// sprite_add_from_screen and sprite_add_from_surface: the rectangle as a new last frame.
void AddFrom(const char* name, const ScriptValue* surface, Args a, Args rect) {
    CSprite* sprite = SpriteArg(a[0]);
    if (!sprite) return Function_ReportError(false, "Trying to add to non-existing sprite.");
    if (sprite->kind == kSpriteVector) return Function_ReportError(false, "%s: not supported with vector sprites", name);
    // A sprite on the game file's pages takes its frames back from them first.
    if (sprite->frameCount > 0 && sprite->bitmapCount == 0) sprite->FramesFromPages();
    // The two flags follow the rectangle directly, at rect[4] and rect[5]. For the screen variant
    // these are a[5] and a[6], for the surface variant a[6] and a[7]. A failed grab leaves the
    // sprite without a new frame and reports nothing.
    if (CBitmap32* frame = Grab(surface, rect, AboveHalf(rect[4]), AboveHalf(rect[5]))) sprite->AddFrame(frame);
}

void F_SpriteAddFromScreen(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    AddFrom("sprite_add_from_screen", nullptr, a, a + 1);
}

void F_SpriteAddFromSurface(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    AddFrom("sprite_add_from_surface", &a[1], a, a + 2);
}

// Keeps the names callable: the script gets -1 and a line on the debug console, and carries on.
void F_SpriteUnsupported(ScriptValue& r, CInstance*, CInstance*, int32_t, Args) {
    DebugConsole->Output("unsupported function\n");
    ScriptValue_SetReal(r, -1.0);
}

// The vector and skeleton checks that copying, assigning and merging share.
bool KindsAllowed(const char* name, const CSprite* destination, const CSprite* source) {
    const char* problem = nullptr;
    // Both pointers must be non-null, so callers test existence first. The first match wins and
    // vector comes before skeleton: a skeleton destination with a vector source is reported as a
    // vector problem. The return value tells the caller to stop, since the report alone does not
    // end the caller's function.
    if (destination->kind == kSpriteVector) problem = "for vector sprites - destination sprite is a vector sprite";
    else if (source->kind == kSpriteVector) problem = "for vector sprites - source sprite is a vector sprite";
    else if (destination->kind == kSpriteSkeleton)
        problem = "for skeleton based sprites - destination sprite is a skeleton sprite";
    else if (source->kind == kSpriteSkeleton) problem = "for skeleton based sprites - source sprite is a skeleton sprite";
    if (problem) Function_ReportError(false, "%s: not supported %s", name, problem);
    return !problem;
}

void F_SpriteSaveStrip(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    const CSprite* sprite = SpriteArg(a[0]);
    const char* file = Value_Text(a[1]);
    if (!sprite) return Function_ReportError(false, "Trying to save non-existing sprite bitmap.");
    // A null text and an empty one are treated alike, and the pointer is tested before it is read.
    if (!file || !*file) return Function_ReportError(false, "Trying to save sprite bitmap to empty image file name.");
    if (sprite->kind == kSpriteVector) return Function_ReportError(false, "sprite_save_strip: not supported for vector sprites");
    sprite->SaveStrip(file);
}

void F_SpriteDelete(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    if (!SpriteArg(a[0])) return Function_ReportError(false, "Trying to delete non-existing sprite.");
    // The existence test above has already reported a missing sprite, so a 0 here means that
    // Sprite_Delete itself declined.
    ScriptValue_SetReal(r, Sprite_Delete(Whole(a[0])) ? 1.0 : 0.0);
}

void F_SpriteDuplicate(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    const CSprite* sprite = SpriteArg(a[0]);
    if (!sprite) return Function_ReportError(false, "Trying to duplicate non-existing sprite.");
    // Only vector and skeleton sprites are refused. A sprite still on texture pages is accepted,
    // which is what lets scripts duplicate one before calling built-ins that demand bitmaps.
    if (sprite->kind == kSpriteVector) return Function_ReportError(false, "sprite_duplicate: not supported for vector sprites");
    if (sprite->kind == kSpriteSkeleton)
        return Function_ReportError(false, "sprite_duplicate: not supported for skeleton based sprites");
    ScriptValue_SetReal(r, Sprite_Duplicate(Whole(a[0])));
}

void F_SpriteAssign(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    const CSprite* destination = SpriteArg(a[0]);
    const CSprite* source = SpriteArg(a[1]);
    if (!destination) return Function_ReportError(false, "Cannot assign to non-existing sprite");
    if (!source) return Function_ReportError(false, "Cannot assign from non-existing sprite");
    // The two pointers serve only the checks; the assignment itself goes by index.
    if (KindsAllowed("sprite_assign", destination, source)) Sprite_Assign(Whole(a[0]), Whole(a[1]));
}

void F_SpriteMerge(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    CSprite* destination = SpriteArg(a[0]);
    const CSprite* source = SpriteArg(a[1]);
    if (!destination) return Function_ReportError(false, "Trying to merge to non-existing sprite.");
    if (!source) return Function_ReportError(false, "Trying to merge from non-existing sprite.");
    if (!KindsAllowed("sprite_merge", destination, source)) return;
    if (destination->bitmapCount == 0)
        Function_ReportError(false, "sprite_merge() requires the destination sprite to have been duplicated");
    if (source->bitmapCount == 0)
        Function_ReportError(false, "sprite_merge() requires the source sprite to have been duplicated");
    // Only the destination is changed; the source is const and keeps its frames.
    destination->MergeFrames(*source);
}

void F_SpriteSave(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    const CSprite* sprite = SpriteArg(a[0]);
    const char* file = Value_Text(a[2]);
    if (!sprite) return Function_ReportError(false, "Trying to save non-existing sprite bitmap.");
    if (!file || !*file) return Function_ReportError(false, "Trying to save sprite bitmap to empty image file name.");
    if (sprite->kind == kSpriteVector) return Function_ReportError(false, "sprite_save: not supported for vector sprites");
    // The frame number is rounded but not compared with frameCount here, so dealing with one out
    // of range is left to SaveFrame.
    sprite->SaveFrame(Whole(a[1]), file);
}

}  // namespace

// The third argument is the number of script arguments, and handlers that don't look at argc
// depend on it: sprite_collision_mask reads up to a[8] and so needs 9. A count of -1 marks the
// handlers that accept two lengths and check argc themselves.
void InitSpriteFunctions() {
    Function_Register("sprite_name", F_SpriteGetName, 1);
    Function_Register("sprite_exists", F_SpriteExists, 1);
    Function_Register("sprite_get_name", F_SpriteGetName, 1);
    Function_Register("sprite_get_number", F_SpriteGetNumber, 1);
    Function_Register("sprite_get_width", F_SpriteGetWidth, 1);
    Function_Register("sprite_get_height", F_SpriteGetHeight, 1);
    Function_Register("sprite_get_transparent", F_SpriteGetTransparent, 1);
    Function_Register("sprite_get_smooth", F_SpriteGetSmooth, 1);
    Function_Register("sprite_get_preload", F_SpriteGetPreload, 1);
    Function_Register("sprite_get_xoffset", F_SpriteGetXOffset, 1);
    Function_Register("sprite_get_yoffset", F_SpriteGetYOffset, 1);
    Function_Register("sprite_get_bbox_mode", F_SpriteGetBBoxMode, 1);
    Function_Register("sprite_get_bbox_left", F_SpriteGetBBoxLeft, 1);
    Function_Register("sprite_get_bbox_right", F_SpriteGetBBoxRight, 1);
    Function_Register("sprite_get_bbox_top", F_SpriteGetBBoxTop, 1);
    Function_Register("sprite_get_bbox_bottom", F_SpriteGetBBoxBottom, 1);
    Function_Register("sprite_get_precise", F_SpriteGetPrecise, 1);
    Function_Register("sprite_collision_mask", F_SpriteCollisionMask, 9);
    // These four names exist so that scripts calling them still run. Their shared handler does not
    // write to the result, so it stays as the caller prepared it.
    Function_Register("sprite_set_cache_size", F_SpriteNothing, 2);
    Function_Register("sprite_set_cache_size_ext", F_SpriteNothing, 3);
    Function_Register("font_set_cache_size", F_SpriteNothing, 2);
    Function_Register("sprite_get_tpe", F_SpriteNothing, 2);
    Function_Register("sprite_set_offset", F_SpriteSetOffset, 3);
    Function_Register("sprite_set_bbox_mode", F_SpriteSetBBoxMode, 2);
    Function_Register("sprite_set_bbox", F_SpriteSetBBox, 5);
    Function_Register("sprite_set_precise", F_SpriteSetPrecise, 2);
    Function_Register("sprite_set_alpha_from_sprite", F_SpriteSetAlphaFromSprite, 2);
    Function_Register("sprite_add", F_SpriteAdd, 6);
    Function_Register("sprite_create_from_screen", F_SpriteCreateFromScreen, -1);
    Function_Register("sprite_add_from_screen", F_SpriteAddFromScreen, 7);
    Function_Register("sprite_create_from_surface", F_SpriteCreateFromSurface, -1);
    Function_Register("sprite_add_from_surface", F_SpriteAddFromSurface, 8);
    Function_Register("sprite_replace", F_SpriteReplace, -1);
    Function_Register("sprite_add_sprite", F_SpriteUnsupported, 1);
    Function_Register("sprite_replace_sprite", F_SpriteUnsupported, 2);
    Function_Register("sprite_save_strip", F_SpriteSaveStrip, 2);
    Function_Register("sprite_delete", F_SpriteDelete, 1);
    Function_Register("sprite_duplicate", F_SpriteDuplicate, 1);
    Function_Register("sprite_assign", F_SpriteAssign, 2);
    Function_Register("sprite_merge", F_SpriteMerge, 2);
    Function_Register("sprite_save", F_SpriteSave, 3);
}
