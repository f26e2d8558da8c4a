#pragma once
// Named constants for code compiled by the runner and for configuration: the built-in constants
// (self, true, pi, colours, key codes, event numbers ...) and the game's own constants. Entries
// are never removed or merged: every search runs from the newest entry to the oldest, so a later
// constant shadows an earlier one of the same name.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

struct ConstantRegistry {
    char** names;         // owned copies (null for an entry without a name)
    ScriptValue* values;  // owned values
    int32_t count;
};

extern ConstantRegistry Constants;

void Constant_Add(const char* name, const ScriptValue& value);
void Constant_AddReal(const char* name, double value);
// A letter or "_", then letters, digits or "_" (ASCII only).
bool Constant_IsValidName(const char* text);
// Adds a game constant: the trimmed name with the value text's number (real 0 when the text is
// not a number). An invalid name shows "Constant name <name>  is not valid." and answers false.
bool Constant_AddFromText(const char* name, const char* valueText);
// Adds the constants of the game's options in order, stopping with false at the first invalid name.
bool Constant_AddGameConstants();
// The newest constant whose name matches ignoring ASCII case, or null.
const ScriptValue* Constant_Find(const char* name);
// A bare name in code: a resource's index first, else a copy of the newest constant with exactly
// this name; false when neither (the value is then real 0).
bool Constant_Resolve(const char* name, ScriptValue& value);
// The built-in constants; dll_cdecl and dll_stdcall only outside the Steam sandbox ("-steam").
void Constant_RegisterBuiltins();
// Releases every name and value and empties the registry.
void Constant_Free();
