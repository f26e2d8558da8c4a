#pragma once
// How the debugger link writes script values, variable lists and instances. Arrays and pointers
// go out as handles into a table of what was sent, never as addresses; the table is emptied
// whenever game code may have run (an array it named may be gone), so a handle names a live
// array for as long as the game stays stopped.
#include <cstdint>

class CInstance;
class CVariableList;
class DebugReply;
struct ScriptArray;
struct ScriptValue;

// u32 kind word as it stands (flag bits included), then by kind: real f64; string text; array
// u64 handle; int64 u64; int32 s32; pointer u64 handle; anything else nothing.
void Debug_WriteValue(DebugReply* reply, const ScriptValue& value);
// u32 count, then {u32 id; value} bucket by bucket; a missing list is the count 0.
void Debug_WriteVariableList(DebugReply* reply, const CVariableList* list);
// The instance's fields, its physics words and its variables.
void Debug_WriteInstance(DebugReply* reply, CInstance* instance);

// The array a handle names, or null.
ScriptArray* Debug_ArrayOfHandle(uint64_t handle);
// Game code may run now: every handle sent so far names nothing from here on.
void Debug_ForgetHandles();
