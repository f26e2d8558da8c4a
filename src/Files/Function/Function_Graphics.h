#pragma once
// What the graphics group's source files share: their argument conversions and the parts of
// the group's registration, which InitGraphicFunctions calls in their fixed order.
#include <cstddef>
#include <cstdint>

#include "Files/Variable/ScriptValue.h"
#include "Files/Variable/ScriptValue_Read.h"

class CInstance;

namespace GraphicsArgs {
// The argument as a double, and narrowed to single precision (inline: every drawing built-in
// reads its numbers through them).
inline double Real(const ScriptValue* args, int i) { return Value_Number(args[i]); }
inline float Single(const ScriptValue* args, int i) { return float(Value_Number(args[i])); }
// Rounded to the nearest integer, ties to even, after narrowing to single precision.
int32_t SingleRounded(const ScriptValue* args, int i);
// A script colour: rounded after narrowing, kept to its low 32 bits (large colours wrap).
int32_t Colour(const ScriptValue* args, int i);
// A flag: true when its single-precision value is at least 0.5.
bool Flag(const ScriptValue* args, int i);
// The text a value is drawn as: a string's own text (empty for none); any other value narrowed
// to single precision, as "%d" of its rounded value when that equals it, else as "%.2f",
// formatted into the buffer (cut to fit).
constexpr size_t kValueTextSize = 1024;
const char* ValueText(const ScriptValue* args, int i, char (&buffer)[kValueTextSize]);
}  // namespace GraphicsArgs

// Registers the group ("Graphic.." of the start-up's registration).
void InitGraphicFunctions();
void GraphicsFunctions_RegisterShapes();
void GraphicsFunctions_RegisterSprites();
void GraphicsFunctions_RegisterTextures();
void GraphicsFunctions_RegisterText();
void GraphicsFunctions_RegisterTiles();
void GraphicsFunctions_RegisterSurfaces();
void GraphicsFunctions_RegisterSkeleton();
void GraphicsFunctions_RegisterDisplay();

class CSprite;
// The common front of the sprite built-ins: the frame from argument 1 (a negative one: the
// caller's image_index), rounded down, and the sprite from argument 0, truncated. False after
// reporting "Trying to draw non-existing sprite." when there is no such sprite.
bool Function_GetSpriteAndFrame(CInstance* self, const ScriptValue* args, CSprite** sprite, int32_t* frame);
