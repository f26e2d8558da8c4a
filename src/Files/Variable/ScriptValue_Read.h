#pragma once
// Reading a script value as a number or a text, as built-ins and built-in variables take their
// values.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

// A numeric value as a double: a real as it is, a 32-bit or 64-bit integer converted; any other
// kind (a string, an array, undefined) reads as 0.
double Value_Number(const ScriptValue& value);
// A numeric value rounded to the nearest integer, ties to even (INT32_MIN outside the range).
int32_t Value_Rounded(const ScriptValue& value);
// A string value's text (null when the string holds none); null for every other kind.
const char* Value_Text(const ScriptValue& value);
