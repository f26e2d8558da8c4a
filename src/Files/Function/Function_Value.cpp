/*
 * Formats error messages for reporting and builds array results from plain reals.
 */
#include "Files/Function/Function_Value.h"

#include <cstdarg>
#include <string>

#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Error.h"
#include "Files/Variable/ScriptArray.h"

void Function_ReportError(bool fatal, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = FormatText(format, args);
    va_end(args);
    Code_ReportError(message.c_str(), fatal);
}

void Function_ReturnRealArray(ScriptValue& result, int32_t count, const double* values) {
    ScriptValue_Free(result);
    result.kind = VALUE_ARRAY;
    result.arr = ScriptArray_New(&result);
    // Runs from the last element down, so the first write already names the highest index needed.
    // A count of 0 stores nothing.
    for (int32_t i = count - 1; i >= 0; --i) {
        ScriptValue element{};
        ScriptValue_SetReal(element, values[i]);
        ScriptValue_SetArrayElement(result, element, i);
    }
}
