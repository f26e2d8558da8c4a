#pragma once
// argument0 to argument15 of the running script and the number of arguments it was given.
// Every caller of a script sets the slots in use aside, fills them and puts back what was there
// afterwards.
#include <cstdint>
#include <cstring>

#include "Files/Variable/ScriptValue.h"

constexpr int SCRIPT_ARGUMENT_SLOTS = 16;

extern ScriptValue ScriptArguments[SCRIPT_ARGUMENT_SLOTS];
extern int32_t ScriptArgumentCount;
// Slots from this one on are empty (all bytes zero: real 0 owning nothing), so setting the
// slots aside and putting them back stops here.
extern int32_t ScriptArgumentsInUse;

// Every write to a slot goes through here first.
inline void ScriptArguments_Use(int32_t slot) {
    if (slot >= ScriptArgumentsInUse) ScriptArgumentsInUse = slot + 1;
}

// Moves count values byte for byte between blocks on any 4-byte boundary (a few values: one
// 16-byte move each).
inline void ScriptValues_Move(void* to, const void* from, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        ScriptValue value;
        std::memcpy(&value, static_cast<const uint8_t*>(from) + 16 * i, sizeof value);
        std::memcpy(static_cast<uint8_t*>(to) + 16 * i, &value, sizeof value);
    }
}

// Moves the slots in use, byte for byte, to saved (room for 16 slots, any 4-byte boundary)
// and empties them; returns how many were moved.
inline int32_t ScriptArguments_SetAside(uint8_t* saved) {
    int32_t count = ScriptArgumentsInUse;
    ScriptValues_Move(saved, ScriptArguments, count);
    for (int32_t i = 0; i < count; ++i) ScriptArguments[i] = ScriptValue{};
    ScriptArgumentsInUse = 0;
    return count;
}

// Releases the slots in use and moves count slots set aside back.
inline void ScriptArguments_PutBack(const uint8_t* saved, int32_t count) {
    if (ScriptArgumentsInUse <= 2 && count <= 2) {
        // The common case: two slots, the empty ones owning nothing.
        for (ScriptValue* slot = ScriptArguments; slot < ScriptArguments + 2; ++slot)
            if (slot->Kind() == VALUE_STRING || slot->Kind() == VALUE_ARRAY) ScriptValue_Free(*slot);
        ScriptValue none{};
        std::memcpy(&ScriptArguments[0], count > 0 ? saved : reinterpret_cast<const uint8_t*>(&none), sizeof none);
        std::memcpy(&ScriptArguments[1], count > 1 ? saved + 16 : reinterpret_cast<const uint8_t*>(&none), sizeof none);
        ScriptArgumentsInUse = count;
        return;
    }
    for (int32_t i = 0; i < ScriptArgumentsInUse; ++i) {
        ScriptValue& slot = ScriptArguments[i];
        if (slot.Kind() == VALUE_STRING || slot.Kind() == VALUE_ARRAY) ScriptValue_Free(slot);
        if (i >= count) slot = ScriptValue{};
    }
    ScriptValues_Move(ScriptArguments, saved, count);
    ScriptArgumentsInUse = count;
}

// Shutdown: releases the 16 slots.
void Arguments_Free();
