#pragma once
// Functions of native libraries that travel with the game: defined once (library, exported name,
// calling convention, argument and result kinds) into a table, then called by their index with
// script values. A library named with ".dll" is the ".so" of the same path and stem. This
// platform has one C calling convention: cdecl (0) and stdcall (1) functions are called alike.
#include <cstdint>

struct ScriptValue;

constexpr int32_t EXTERNAL_MAX_ARGUMENTS = 16;
constexpr int32_t EXTERNAL_KIND_REAL = 0;
constexpr int32_t EXTERNAL_KIND_STRING = 1;

// The new function's index, or -1: more than 16 arguments, strings among more than 4, a library
// that does not load or an export found neither as named nor as "_NAME@BYTES".
int32_t External_Define(const char* library, const char* name, int32_t convention, int32_t argCount,
                        const int32_t* kinds, bool resultIsString);
// Sets the result to real 0, then calls the function when the index is defined, the argument
// count is the defined one and its library is loaded ("-ext" skips every call).
void External_Call(int32_t index, int32_t argCount, ScriptValue* args, ScriptValue& result);
// Releases the library of every function defined under exactly this (mapped) library path.
void External_Free(const char* library);
// A call by function index from 500000 on: the extension function index - 500000.
bool Extension_CallByIndex(int32_t function, int32_t argCount, ScriptValue* args, ScriptValue& result);
