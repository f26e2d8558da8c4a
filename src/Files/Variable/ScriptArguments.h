#pragma once
// argument0 to argument15 of the running script and the number of arguments it was given.
// Every caller of a script fills them and puts back what was there afterwards.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

constexpr int SCRIPT_ARGUMENT_SLOTS = 16;

extern ScriptValue ScriptArguments[SCRIPT_ARGUMENT_SLOTS];
extern int32_t ScriptArgumentCount;

// Shutdown: releases the 16 slots.
void Arguments_Free();
