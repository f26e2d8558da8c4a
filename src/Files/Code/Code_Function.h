#pragma once
// The registry of built-in functions. Every built-in is registered once at start-up under its
// script name; its index in the table (registration order) is the function index that compiled
// code calls it by. Scripts are called by 100,000 + script index, extension functions by
// 500,000 + extension id.
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "Files/Debug/Profiler.h"
#include "Files/Variable/ScriptValue.h"

constexpr int32_t FUNCTION_SCRIPT_BASE = 100000;
constexpr int32_t FUNCTION_EXTENSION_BASE = 500000;

// The caller presets the result to real 0 and owns (and frees) the arguments; a string result is
// a memory-manager block the result then owns.
using BuiltinFunction = void (*)(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc,
                                 ScriptValue* args);

struct SBuiltinFunction {
    char name[64];       // script name, at most 63 characters
    BuiltinFunction function;
    int32_t argCount;    // exact count, or -1 for any number
    int32_t usageCount;  // -1 at registration; the tree interpreter counts its calls
};

struct BuiltinFunctionTable {
    SBuiltinFunction* entries;
    int32_t count;
    int32_t capacity;
};

extern BuiltinFunctionTable BuiltinFunctions;
// The entry of the built-in being called, named in the argument readers' messages.
extern SBuiltinFunction* CurrentBuiltin;

// Appends an entry (no duplicate check: the first registration of a name is the one found).
void Function_Register(const char* name, BuiltinFunction function, int32_t argCount);
// Rebinds the first entry with exactly this name; nothing when there is none.
void Function_Replace(const char* name, BuiltinFunction function);
// Script (100,000 + index), else extension function (500,000 + id), else built-in table index;
// false with -1 for a null or empty name or no match.
bool Function_Find(const char* name, int32_t* index);
// Declared argument count: -1 for scripts, -100 for an index that names nothing.
int32_t Function_GetArgCount(int32_t index);
// Calls a built-in the way every caller does: sets CurrentBuiltin, presets the result to real 0.
inline void Function_Call(int32_t index, ScriptValue& result, CInstance* self, CInstance* other, int32_t argc,
                          ScriptValue* args) {
    CurrentBuiltin = &BuiltinFunctions.entries[index];
    ScriptValue_SetReal(result, 0.0);
    if (ProfilerActive) Profiler_Begin(PROFILE_BUILTIN, uint32_t(index));
    CurrentBuiltin->function(result, self, other, argc, args);
    if (ProfilerActive) Profiler_End();
}
// Frees the table (shutdown).
void Function_FreeAll();
// Checks a built-in's arguments against the count and whole kind words (flags included) it
// expects; reports "Illegal argument count" or "Illegal argument type" (not fatal) and answers
// false at the first difference.
bool Function_CheckArgs(int32_t argc, const ScriptValue* args, std::initializer_list<uint32_t> kinds);
// A real or integer value.
inline bool Function_IsNumber(const ScriptValue& value) {
    uint32_t kind = value.Kind();
    return kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64;
}
// Reports the problem after the prefix (not fatal); answers false.
bool Function_ReportProblem(const char* prefix, const char* problem);
// Checks a built-in's arguments against kinds, one letter per argument: 'n' a number, 's' a
// string, '*' anything. Reports "Illegal argument count" or "Illegal argument type" (not fatal,
// after the prefix) and answers false at the first difference. Inline: every built-in call
// checks, and the kinds are a constant at each call.
inline bool Function_CheckArgKinds(int32_t argc, const ScriptValue* args, std::string_view kinds,
                                   const char* prefix = "") {
    if (argc != int32_t(kinds.size())) return Function_ReportProblem(prefix, "Illegal argument count");
    for (int32_t i = 0; i < argc; ++i) {
        char kind = kinds[size_t(i)];
        bool fits = kind == '*' || (kind == 'n' ? Function_IsNumber(args[i]) : args[i].Kind() == VALUE_STRING);
        if (!fits) return Function_ReportProblem(prefix, "Illegal argument type");
    }
    return true;
}
