#include "Files/Variable/ScriptArguments.h"

ScriptValue ScriptArguments[SCRIPT_ARGUMENT_SLOTS] = {};
int32_t ScriptArgumentCount = 0;
int32_t ScriptArgumentsInUse = 0;

void ScriptArguments_PutBack(const uint8_t* saved, int32_t count) {
    for (int32_t i = 0; i < ScriptArgumentsInUse; ++i) {
        ScriptValue& slot = ScriptArguments[i];
        if (slot.Kind() == VALUE_STRING || slot.Kind() == VALUE_ARRAY) ScriptValue_Free(slot);
        if (i >= count) slot = ScriptValue{};
    }
    ScriptValues_Move(ScriptArguments, saved, count);
    ScriptArgumentsInUse = count;
}

void Arguments_Free() {
    for (ScriptValue& slot : ScriptArguments) {
        ScriptValue_Free(slot);
        slot = ScriptValue{};
    }
    ScriptArgumentsInUse = 0;
}
