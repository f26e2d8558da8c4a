/*
 * Reads a value as an integer through Value_Number, or as a text that still belongs to the value.
 */
#include "Files/Variable/ScriptValue_Read.h"

#include "Files/Code/Code_Arguments.h"

int32_t Value_Rounded(const ScriptValue& value) { return Real_RoundToInt32(Value_Number(value)); }

const char* Value_Text(const ScriptValue& value) {
    return value.Kind() == VALUE_STRING ? value.str : nullptr;
}
