#pragma once
// The operators of the tree interpreter over script values, also used to fold constants so that
// compile time and run time agree. Errors are recorded at the given source position.
#include <cstdint>

#include "Files/Code/Code_CompileError.h"
#include "Files/Variable/ScriptValue.h"

// not (203), plus (210), minus (211), bitwise not (220) on a real, in place.
bool Code_UnaryOperator(const CodeText& code, int32_t position, int32_t op, ScriptValue& value);
// left <- left op right; on failure left is unchanged. Operator codes are token kinds.
bool Code_BinaryOperator(const CodeText& code, int32_t position, int32_t op, ScriptValue& left,
                         const ScriptValue& right);
