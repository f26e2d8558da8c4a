#include "Files/Variable/ScriptArguments.h"

ScriptValue ScriptArguments[SCRIPT_ARGUMENT_SLOTS] = {};
int32_t ScriptArgumentCount = 0;
int32_t ScriptArgumentsInUse = 0;

void Arguments_Free() {
    for (ScriptValue& slot : ScriptArguments) {
        ScriptValue_Free(slot);
        slot = ScriptValue{};
    }
    ScriptArgumentsInUse = 0;
}
