#pragma once
// The direct calls of library functions: one shape per argument list and result kind.
#include <cstdint>

struct ScriptValue;

struct ExternalArgument {
    double real;
    const char* text;
};

// Calls entry with argCount arguments, each a double or (bit i of stringMask) a text pointer;
// strings only among up to 4 arguments. A real result is stored as it comes; a string result
// is copied (a null pointer gives a string without text).
void External_Invoke(void* entry, int32_t argCount, uint32_t stringMask, bool resultIsString,
                     const ExternalArgument* args, ScriptValue& result);
