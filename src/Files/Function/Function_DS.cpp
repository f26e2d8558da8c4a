// The ds_* group: ds_set_precision and ds_exists, then the stack, queue, list, map, priority and
// grid built-ins, registered in that order.
#include "Files/Function/Function_DS.h"

#include <cstdint>

#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Function.h"
#include "Files/Support/DS_Value.h"

namespace {

// An int64 outside the int32 range gives INT32_MIN, like a value that is no number. A plain cast
// could turn 4294967296 into 0 and so name an unrelated handle.
int32_t Integer(const ScriptValue& arg) {
    if (arg.Kind() == VALUE_INT32) return arg.v32;
    if (arg.Kind() == VALUE_INT64 && arg.v64 >= INT32_MIN && arg.v64 <= INT32_MAX) return static_cast<int32_t>(arg.v64);
    return INT32_MIN;
}

// Only a number changes the precision.
void F_DsSetPrecision(ScriptValue&, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    if (args[0].kind == VALUE_REAL || args[0].kind == VALUE_INT32 || args[0].kind == VALUE_INT64)
        DS_SetPrecision(DsArg_Real(args[0]));
}

// The script gives the handle first and the container kind second, while DS_Exists takes them the
// other way round.
void F_DsExists(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    DsResult_Real(result, DS_Exists(DsArg_Round(args[1]), DsArg_Round(args[0])) ? 1.0 : 0.0);
}

}  // namespace

// With ties to even, 2.5 gives 2 and 3.5 gives 4.
int32_t DsArg_Round(const ScriptValue& arg) {
    return arg.kind == VALUE_REAL ? Real_RoundToInt32(arg.real) : Integer(arg);
}

// Dropping the fraction gives 2 for 2.7 and -2 for -2.7, where DsArg_Round gives 3 and -3.
int32_t DsArg_Truncate(const ScriptValue& arg) {
    return arg.kind == VALUE_REAL ? Real_TruncateToInt32(arg.real) : Integer(arg);
}

// An int64 beyond 2^53 can lose its lowest digits here: 9007199254740993 becomes 9007199254740992.
double DsArg_Real(const ScriptValue& arg) {
    switch (arg.kind) {
        case VALUE_REAL: return arg.real;
        case VALUE_INT32: return arg.v32;
        case VALUE_INT64: return double(arg.v64);
        default: return 0.0;
    }
}

// The handle is written even on failure, but text is not set when the handle is no number, so
// callers may use it only after true.
bool DsArg_ReadArgs(const ScriptValue* args, int32_t& handle, const char*& text) {
    uint32_t kind = args[0].Kind();
    handle = Arg_GetInt(args, 0);
    if (kind != VALUE_REAL && kind != VALUE_INT32 && kind != VALUE_INT64) return false;
    text = Arg_GetString(args, 1);
    return text != nullptr;
}

void InitDSFunctions() {
    Function_Register("ds_set_precision", F_DsSetPrecision, 1);
    Function_Register("ds_exists", F_DsExists, 2);
    RegisterStackFunctions();
    RegisterQueueFunctions();
    RegisterListFunctions();
    RegisterMapFunctions();
    RegisterPriorityFunctions();
    RegisterGridFunctions();
}
