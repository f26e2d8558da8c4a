#pragma once
// The parts of the game group's registration that live in files of their own; InitGameFunctions
// calls them at their places in the group's order. Also the argument conversions they share.
#include <cstdint>

#include "Files/Code/Code_Arguments.h"
#include "Files/Function/Function_Value.h"

class CInstance;

void GameFunctions_RegisterMotion();
void GameFunctions_RegisterPlanning();
void GameFunctions_RegisterActivation();
void GameFunctions_RegisterGeometry();

// Coordinates, speeds and angles as 32-bit floats; flags true at 0.5 and above; whole numbers
// truncated toward zero where a built-in says so.
inline float GameArg_Single(const ScriptValue& value) { return float(Value_Number(value)); }
inline bool GameArg_Flag(const ScriptValue& value) { return Value_Number(value) >= 0.5; }
inline int32_t GameArg_Truncated(const ScriptValue& value) { return Real_TruncateToInt32(Value_Number(value)); }

// Self (-1) and other (-2) replaced by the id of that instance when it is present.
int32_t GameArg_Target(int32_t target, const CInstance* self, const CInstance* other);
// The found instance's id, or noone (-4).
double GameResult_Id(const CInstance* instance);

// Registers the game group, in its fixed order.
void InitGameFunctions();
