#pragma once
// Reading a script value as a number or a text, as built-ins and built-in variables take their
// values.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

// A numeric value as a double: a real as it is, a 32-bit or 64-bit integer converted; any other
// kind (a string, an array, undefined) reads as 0. Inline: built-ins read every numeric argument
// through it.
inline double Value_Number(const ScriptValue& value) {
    switch (value.Kind()) {
        case VALUE_REAL: return value.real;
        case VALUE_INT64: return static_cast<double>(value.v64);
        case VALUE_INT32: return value.v32;
        default: return 0.0;
    }
}
// A numeric value rounded to the nearest integer, ties to even (INT32_MIN outside the range).
int32_t Value_Rounded(const ScriptValue& value);
// A string value's text (null when the string holds none); null for every other kind.
const char* Value_Text(const ScriptValue& value);
