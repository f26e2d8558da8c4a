#pragma once
// The registry of built-in variables: names that game code reads and writes like variables but
// that the engine serves through a getter and a setter. A variable's id is its registry index.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

// Getter and setter: (instance whose variable is meant, element index, value) -> success.
using BuiltinVariableAccessor = bool (*)(CInstance* instance, int32_t index, ScriptValue* value);

struct SBuiltinVariable {
    char* name;  // owned copy
    BuiltinVariableAccessor getter;
    BuiltinVariableAccessor setter;  // null for a read-only variable
    bool writable;                   // exactly when there is a setter
};

constexpr int BUILTIN_VARIABLE_MAX = 500;

// A 501st registration shows "INTERNAL ERROR: Adding too many variables" and is dropped.
void Variable_AddBuiltIn(const char* name, BuiltinVariableAccessor getter, BuiltinVariableAccessor setter);
// Index of the first entry whose name equals the text byte for byte, or -1.
int Variable_FindBuiltIn(const char* name);
// The entry's name, or "<unknown built-in variable>" outside the table.
const char* Variable_GetBuiltInName(int index);
// The entry with that id, or null outside the table.
const SBuiltinVariable* Variable_GetBuiltIn(int index);
// Frees the names and empties the table.
void Variable_FreeBuiltIns();

// Empties the table, then registers the instance variables, the global variables and the
// device variables, in that order (their ids follow that order).
void Variable_BuiltIn_Init();

// Registers the 84 built-in variables of an instance first in the table (ids 0 to 83): position,
// motion, sprite and image, bounding box, alarms, path, time line, physics body, and the few
// process-wide values of the group.
void Variable_InitInstanceBuiltIns();
