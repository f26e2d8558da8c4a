#pragma once
// What the built-in groups share for reading their arguments and reporting errors.
#include <cstdint>

#include "Files/Base/VCL.h"
#include "Files/Variable/ScriptValue.h"
#include "Files/Variable/ScriptValue_Read.h"

// Formats a run-time error message of any length and reports it (Code_ReportError).
void Function_ReportError(bool fatal, const char* format, ...) ZX_PRINTF(2, 3);

// Sets the result (holding nothing, or real 0) to a new array of one row owned by the result,
// holding the reals in order.
void Function_ReturnRealArray(ScriptValue& result, int32_t count, const double* values);
