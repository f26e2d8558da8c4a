#pragma once
// Readers through which built-ins take their arguments. A wrong kind is a fatal run-time error
// naming the built-in being called and the argument (counted from 1); while error reports are
// quiet the reader answers its fallback value and the built-in carries on.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

// Real (truncated toward zero), int64 (low 32 bits), int32 or pointer (low 32 bits); else -1.
int32_t Arg_GetIntOrPointer(const ScriptValue* args, int32_t i);
// Real (truncated toward zero), int64 (low 32 bits) or int32; else 0.
int32_t Arg_GetInt(const ScriptValue* args, int32_t i);
// Real, int64 or int32 as a double; else 0.0.
double Arg_GetReal(const ScriptValue* args, int32_t i);
// The string value's own text (not a copy); else null.
const char* Arg_GetString(const ScriptValue* args, int32_t i);

// Truncates toward zero; NaN and reals outside the 32-bit range give -2147483648.
inline int32_t Real_TruncateToInt32(double value) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(value);
}
// Rounds to the nearest integer, ties to even; NaN and reals outside the 32-bit range give
// -2147483648.
int32_t Real_RoundToInt32(double value);
