#pragma once
// What the graphics group's source files share: their argument conversions and the parts of
// the group's registration, which InitGraphicFunctions calls in their fixed order.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

class CInstance;

namespace GraphicsArgs {
// The argument as a double, and narrowed to single precision.
double Real(const ScriptValue* args, int i);
float Single(const ScriptValue* args, int i);
// Rounded to the nearest integer, ties to even, after narrowing to single precision.
int32_t SingleRounded(const ScriptValue* args, int i);
// A script colour: rounded after narrowing, kept to its low 32 bits (large colours wrap).
int32_t Colour(const ScriptValue* args, int i);
// A flag: true when its single-precision value is at least 0.5.
bool Flag(const ScriptValue* args, int i);
}  // namespace GraphicsArgs

// Registers the group ("Graphic.." of the start-up's registration).
void InitGraphicFunctions();
void GraphicsFunctions_RegisterShapes();
