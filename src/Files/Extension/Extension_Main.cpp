#include "Files/Extension/Extension_Main.h"

// The package table is filled by the extension chunk's reader; until a game brings packages
// there are no extension functions to find.

int32_t Extension_FindFunctionId(const char*) { return -1; }

int32_t Extension_GetArgCount(int32_t) { return -100; }
