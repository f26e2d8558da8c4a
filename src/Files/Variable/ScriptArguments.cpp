#include "Files/Variable/ScriptArguments.h"

namespace {
ScriptValue g_ArgumentStack[SCRIPT_ARGUMENT_WINDOWS * SCRIPT_ARGUMENT_SLOTS] = {};
}

ScriptValue* ScriptArguments = g_ArgumentStack;
int32_t ScriptArgumentCount = 0;
int32_t ScriptArgumentsInUse = 0;

void Arguments_Free() {
    ScriptArguments_Release(ScriptArguments, SCRIPT_ARGUMENT_SLOTS);
    ScriptArgumentsInUse = 0;
}
