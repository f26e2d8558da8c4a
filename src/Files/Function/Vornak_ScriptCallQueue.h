#pragma once
// Script calls a platform layer asks for from another thread, run by the asynchronous pass on the
// main thread. A queued call is the script index and the argument count as reals, then the
// arguments (strings as text, anything else as its real).
#include <cstdint>

struct ScriptValue;

void ScriptCallQueue_Add(int32_t script, int32_t argc, const ScriptValue* args);
// Runs every queued call; a value that starts no call (not a real, or below 0) is dropped, and a
// failing script is reported (not fatal) before the next call runs.
void ScriptCallQueue_Process();
