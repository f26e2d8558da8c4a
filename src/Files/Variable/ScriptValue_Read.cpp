#include "Files/Variable/ScriptValue_Read.h"

#include "Files/Code/Code_Arguments.h"

double Value_Number(const ScriptValue& value) {
    switch (value.Kind()) {
        case VALUE_REAL: return value.real;
        case VALUE_INT64: return static_cast<double>(value.v64);
        case VALUE_INT32: return value.v32;
        default: return 0.0;
    }
}

int32_t Value_Rounded(const ScriptValue& value) { return Real_RoundToInt32(Value_Number(value)); }

const char* Value_Text(const ScriptValue& value) {
    return value.Kind() == VALUE_STRING ? value.str : nullptr;
}
