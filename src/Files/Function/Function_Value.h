#pragma once
// What the built-in groups share for reading their arguments and reporting errors.
#include <cstdint>

#include "Files/Base/VCL.h"
#include "Files/Variable/ScriptValue.h"

// A numeric argument as a double: a real as it is, a 32-bit or 64-bit integer converted; any
// other kind (a string, an array, undefined) reads as 0.
double Value_Number(const ScriptValue& value);
// A numeric argument rounded to the nearest integer, ties to even (INT32_MIN outside the range).
int32_t Value_Rounded(const ScriptValue& value);
// A string argument's text (null when the string holds none); null for every other kind.
const char* Value_Text(const ScriptValue& value);
// Formats a run-time error message of any length and reports it (Code_ReportError).
void Function_ReportError(bool fatal, const char* format, ...) ZX_PRINTF(2, 3);
