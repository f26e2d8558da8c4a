#pragma once
// Lookups of the functions that extension packages bring, by name and by extension id.
#include <cstdint>

// The id of the first function with exactly this name, or -1.
int32_t Extension_FindFunctionId(const char* name);
// The declared argument count of the function with that id, or -100 when none has it.
int32_t Extension_GetArgCount(int32_t id);
