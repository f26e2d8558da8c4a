/*
 * Converts built-in arguments to C++ types by switching on the kind of the script value. Each
 * reader accepts the kinds it can convert and otherwise reports the error and returns a fallback.
 * The index is not checked against an argument count, so callers must pass one that exists.
 */
#include "Files/Code/Code_Arguments.h"

#include <cmath>
#include <cstdint>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"

namespace {

// Takes the zero-based index and adds 1 for the message.
void ReportWrongKind(int32_t i, const char* expected) {
    Code_RuntimeError("%s argument %d incorrect type expecting a %s", CurrentBuiltin ? CurrentBuiltin->name : "",
                      i + 1, expected);
}

}  // namespace

int32_t Real_RoundToInt32(double value) {
    double rounded = std::nearbyint(value);
    // The range is tested after rounding, so 2147483647.5, which rounds up to 2147483648, is
    // rejected. The negated form also catches NaN, for which both comparisons are false.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) return INT32_MIN;
    return static_cast<int32_t>(rounded);
}

int32_t Arg_GetIntOrPointer(const ScriptValue* args, int32_t i) {
    const ScriptValue& arg = args[i];
    switch (arg.Kind()) {
        case VALUE_REAL: return Real_TruncateToInt32(arg.real);
        // Keeps the low 32 bits without saturating: 4294967301 gives 5.
        case VALUE_INT64: return static_cast<int32_t>(static_cast<uint32_t>(arg.v64));
        case VALUE_INT32: return arg.v32;
        case VALUE_PTR: return static_cast<int32_t>(reinterpret_cast<uintptr_t>(arg.ptr));
        default: ReportWrongKind(i, "Number or Pointer"); return -1;
    }
}

int32_t Arg_GetInt(const ScriptValue* args, int32_t i) {
    const ScriptValue& arg = args[i];
    switch (arg.Kind()) {
        case VALUE_REAL: return Real_TruncateToInt32(arg.real);
        case VALUE_INT64: return static_cast<int32_t>(static_cast<uint32_t>(arg.v64));
        case VALUE_INT32: return arg.v32;
        default: ReportWrongKind(i, "Number"); return 0;
    }
}

double Arg_GetReal(const ScriptValue* args, int32_t i) {
    const ScriptValue& arg = args[i];
    switch (arg.Kind()) {
        case VALUE_REAL: return arg.real;
        case VALUE_INT64: return static_cast<double>(arg.v64);
        case VALUE_INT32: return arg.v32;
        default: ReportWrongKind(i, "Number"); return 0.0;
    }
}

const char* Arg_GetString(const ScriptValue* args, int32_t i) {
    const ScriptValue& arg = args[i];
    if (arg.Kind() == VALUE_STRING) return arg.str;
    ReportWrongKind(i, "String");
    return nullptr;
}
