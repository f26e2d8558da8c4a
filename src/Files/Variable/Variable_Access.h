#pragma once
// Reads and writes of an instance's variables by id (built-in ids below 10,000 through their
// getter and setter, user ids in the instance's own list) and by target: all instances (-3), an
// object index (0 to 99,999, descendants included) or an instance id (100,000 and above).
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

bool Variable_GetById(CInstance* instance, int32_t id, int32_t index, ScriptValue& result);
bool Variable_SetById(CInstance* instance, int32_t id, int32_t index, ScriptValue& value);
bool Variable_GetByTarget(int32_t target, int32_t id, int32_t index, ScriptValue& result);
bool Variable_SetByTarget(int32_t target, int32_t id, int32_t index, ScriptValue& value);
