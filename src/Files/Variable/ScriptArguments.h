#pragma once
// argument0 to argument15 of the running script and the number of arguments it was given.
// The slots are a window of 16 over an argument stack of their own: a script call moves the window
// up by one and fills it with its arguments, its return releases the window and moves back to the
// caller's. The stack grows by chunks that never move. A caller that runs a script some other way
// sets the slots in use aside, fills them and puts back what was there afterwards.
#include <cstdint>
#include <cstring>

#include "Files/Variable/ScriptValue.h"

constexpr int SCRIPT_ARGUMENT_SLOTS = 16;
// A chunk of the argument stack: 256 windows, on a boundary of its own size.
constexpr uintptr_t SCRIPT_ARGUMENT_CHUNK = 256 * SCRIPT_ARGUMENT_SLOTS * 16;

// The running script's window.
extern ScriptValue* ScriptArguments;
extern int32_t ScriptArgumentCount;
// Slots of the window from this one on are empty (all bytes zero: real 0 owning nothing), so
// releasing the window and setting the slots aside stop here. Windows above the running one are
// all empty.
extern int32_t ScriptArgumentsInUse;

// Every write to a slot goes through here first.
inline void ScriptArguments_Use(int32_t slot) {
    if (slot >= ScriptArgumentsInUse) ScriptArgumentsInUse = slot + 1;
}

// Moves count values byte for byte between blocks on any 4-byte boundary (a few values, field by
// field: arguments have mostly just been pushed).
inline void ScriptValues_Move(void* to, const void* from, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        ScriptValue_StoreByFields(static_cast<uint8_t*>(to) + 16 * i,
                                  ScriptValue_LoadByFields(static_cast<const uint8_t*>(from) + 16 * i));
}

// Releases the first count slots of the window and empties them.
inline void ScriptArguments_Release(ScriptValue* window, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        ScriptValue_Free(window[i]);
        window[i] = ScriptValue{};
    }
}

// The first window of the chunk after the one whose last window is given (made on first use).
ScriptValue* ScriptArguments_NextChunk(const ScriptValue* last);

// The window above the running one, where a script call's arguments go.
[[gnu::always_inline]] inline ScriptValue* ScriptArguments_Next() {
    ScriptValue* window = ScriptArguments + SCRIPT_ARGUMENT_SLOTS;
    if ((reinterpret_cast<uintptr_t>(window) & (SCRIPT_ARGUMENT_CHUNK - 1)) == 0) [[unlikely]]
        window = ScriptArguments_NextChunk(ScriptArguments);
    return window;
}

// A script call whose argc arguments the caller wrote into the window ScriptArguments_Next gave:
// moves the window up to it; returns the caller's slots in use.
inline int32_t ScriptArguments_EnterFilled(ScriptValue* window, int32_t argc) {
    int32_t callerInUse = ScriptArgumentsInUse;
    ScriptArguments = window;
    ScriptArgumentsInUse = argc;
    return callerInUse;
}

// A script call: moves the window up and moves the argc values at arguments (byte for byte, any
// 4-byte boundary) into it; returns the caller's slots in use.
inline int32_t ScriptArguments_Enter(const uint8_t* arguments, int32_t argc) {
    ScriptValue* window = ScriptArguments_Next();
    int32_t callerInUse = ScriptArguments_EnterFilled(window, argc);
    if (argc > 2) {
        ScriptValues_Move(window, arguments, argc);
    } else if (argc > 0) {
        // The common calls.
        ScriptValue_StoreByFields(&window[0], ScriptValue_LoadByFields(arguments));
        if (argc > 1) ScriptValue_StoreByFields(&window[1], ScriptValue_LoadByFields(arguments + 16));
    }
    return callerInUse;
}

// Its return: releases the window and moves back to the caller's, which has callerInUse slots in
// use.
inline void ScriptArguments_Leave(ScriptValue* caller, int32_t callerInUse) {
    ScriptValue* window = ScriptArguments;
    int32_t inUse = ScriptArgumentsInUse;
    if (inUse <= 2) {
        // The common case: two slots, the empty ones owning nothing.
        for (ScriptValue* slot = window; slot < window + 2; ++slot)
            if (slot->Kind() == VALUE_STRING || slot->Kind() == VALUE_ARRAY) ScriptValue_FreeOwned(*slot);
        window[0] = ScriptValue{};
        window[1] = ScriptValue{};
    } else {
        ScriptArguments_Release(window, inUse);
    }
    ScriptArguments = caller;
    ScriptArgumentsInUse = callerInUse;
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
    ScriptArguments_Release(ScriptArguments, ScriptArgumentsInUse);
    ScriptValues_Move(ScriptArguments, saved, count);
    ScriptArgumentsInUse = count;
}

// Shutdown (in the outermost window): releases its slots and the chunks made.
void Arguments_Free();
