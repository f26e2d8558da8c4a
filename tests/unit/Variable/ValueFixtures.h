#pragma once
// Small builders of script values for the tests of values and variables.
#include "Files/Base/Common.h"
#include "Files/Variable/ScriptValue.h"

inline ScriptValue RealValue(double number) {
    ScriptValue value{};
    value.kind = VALUE_REAL;
    value.real = number;
    return value;
}

// Owns a copy of the text; release with ScriptValue_Free.
inline ScriptValue StringValue(const char* text) {
    ScriptValue value{};
    value.kind = VALUE_STRING;
    value.str = String_Duplicate(text);
    return value;
}

inline ScriptValue KindValue(uint32_t kind) {
    ScriptValue value{};
    value.kind = kind;
    return value;
}
