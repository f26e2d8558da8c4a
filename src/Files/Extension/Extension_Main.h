#pragma once
// The extension packages of the game file ("EXTN") and calls of their functions, which game code
// names by function index 500000 + extension id.
#include <cstdint>

struct ScriptValue;

// Reads the chunk into the package table; false (damage reported) when the chunk does not hold
// together.
bool Extension_Load(const uint8_t* payload, uint32_t size);
// Drops the maker's own packages, defines every library function through the external calls and
// builds the tables by id. Always true: nothing fails here that a game could not run without.
bool Extension_Prepare();

// The id of the first function with exactly this name, or -1.
int32_t Extension_FindFunctionId(const char* name);
// The declared argument count of the function with that id, or -100 when none has it.
int32_t Extension_GetArgCount(int32_t id);

// Calls the function of an id into result (real 0 when it does nothing); false for an id that
// is not in the tables.
bool Extension_CallFunction(int32_t id, int32_t argCount, ScriptValue* args, ScriptValue& result);

// Each file's initialisation function when the game starts, its finalisation function when it
// ends. A function that cannot be found, or a script that fails, is a fatal error: false.
bool Extension_CallInitFunctions();
bool Extension_CallFinalFunctions();
