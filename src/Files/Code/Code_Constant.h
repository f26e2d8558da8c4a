#pragma once
// Named constants that the compiler resolves bare names through. A later entry with the same
// name shadows an earlier one.
#include "Files/Variable/ScriptValue.h"

void Constant_Add(const char* name, const ScriptValue& value);
void Constant_AddReal(const char* name, double value);
// The newest constant whose name equals the text exactly: a copy of its value into the (empty)
// value slot, true; otherwise false.
bool Constant_Resolve(const char* name, ScriptValue& value);
// Frees every entry.
void Constant_Free();
