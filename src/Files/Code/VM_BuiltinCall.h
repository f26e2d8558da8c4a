#pragma once
// A built-in's call with its arguments read where they lie on the stack. The VM's loop makes the
// common call (arguments aligned as values, no -trace line) inline; VM_CallBuiltin makes every
// call, moving arguments that are not aligned to an array of their own first.
#include <cstdint>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/VM.h"
#include "Files/Variable/ScriptValue.h"

// True when the items at top are aligned as values: a built-in can take them as they lie (each
// run has a stack of its own, so nothing the built-in runs moves them).
inline bool VM_ArgumentsInPlace(const uint8_t* top) {
    return (reinterpret_cast<uintptr_t>(top) & (alignof(ScriptValue) - 1)) == 0;
}

// Calls call(args, result) with the argc values at args (the stack's argc items at top or their
// copy), releases what the arguments own, and replaces the items by the result. A fatal error
// inside the call (or a run it started) stops this run too.
template <class Call>
__attribute__((always_inline)) inline uint8_t* VM_CallWithArguments(ScriptValue* args, int32_t argc, uint8_t* top,
                                                                    VMRunState* state, Call call) {
    ScriptValue result{};
    call(args, result);
    for (int32_t i = 0; i < argc; ++i)
        if (args[i].Kind() == VALUE_STRING || args[i].Kind() == VALUE_ARRAY) ScriptValue_FreeOwned(args[i]);
    top += int32_t(sizeof(ScriptValue)) * (argc - 1);
    VM_Store(top, result);
    if (Code_RunStopped) {
        state->stopped = true;
        state->pc = VM_CodeEnd(state);
    }
    return top;
}

// The call of built-in index (a valid one) for VM_CallWithArguments.
inline auto VM_BuiltinCall(int32_t index, int32_t argc, VMRunState* state) {
    return [=](ScriptValue* args, ScriptValue& result) {
        Function_Call(index, result, state->self, state->other, argc, args);
    };
}

// Built-in index (a valid one) with the argc arguments at top, which VM_ArgumentsInPlace allows;
// prints no -trace line.
__attribute__((always_inline)) inline uint8_t* VM_CallBuiltinInPlace(int32_t index, int32_t argc, uint8_t* top,
                                                                     VMRunState* state) {
    return VM_CallWithArguments(reinterpret_cast<ScriptValue*>(top), argc, top, state,
                                VM_BuiltinCall(index, argc, state));
}
