// call: built-ins are called with their arguments from the stack; a script call lays a call
// frame over its arguments and continues in the script's code within the same loop.
#include "Files/Base/VCL.h"
#include "Files/Code/Code_Class.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/VM.h"
#include "Files/Code/VM_BuiltinCall.h"
#include "Files/Code/VM_Frame.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Script/Script_Class.h"
#include "Files/Script/Script_Main.h"
#include "Files/Variable/ScriptArguments.h"
#include "Platform/MemoryManager.h"

namespace {

// Arguments that are not aligned as values are moved to an array of their own (their bytes,
// ownership included) for the call.
constexpr int32_t kInlineArguments = 32;

// Calls call(args, result) with the stack's argc items as arguments, then replaces them by the
// result. Inlined into each caller: a built-in call is the VM's most frequent call of all.
template <class Call>
__attribute__((always_inline)) inline uint8_t* CallWithStackArguments(int32_t argc, uint8_t* top, VMRunState* state, Call call) {
    if (VM_ArgumentsInPlace(top)) return VM_CallWithArguments(reinterpret_cast<ScriptValue*>(top), argc, top, state, call);
    ScriptValue inlineArgs[kInlineArguments];
    ScriptValue* args = inlineArgs;
    if (argc > kInlineArguments) args = static_cast<ScriptValue*>(MEM_ALLOC(sizeof(ScriptValue) * size_t(argc), false));
    std::memcpy(static_cast<void*>(args), top, sizeof(ScriptValue) * size_t(argc));
    top = VM_CallWithArguments(args, argc, top, state, call);
    if (args != inlineArgs) MemoryManager::Free(args);
    return top;
}

uint8_t* CallExtension(int32_t id, int32_t argc, uint8_t* top, VMRunState* state) {
    return CallWithStackArguments(argc, top, state, [&](ScriptValue* args, ScriptValue& result) {
        Extension_CallFunction(id, argc, args, result);
    });
}

}  // namespace

uint8_t* VM_CallBuiltin(int32_t index, int32_t argc, uint8_t* top, VMRunState* state) {
    if (VM_Trace) DebugConsole->Output("func call = %s\n", BuiltinFunctions.entries[index].name);
    return CallWithStackArguments(argc, top, state, VM_BuiltinCall(index, argc, state));
}

uint8_t* VM_CallScript(int32_t index, int32_t argc, uint8_t* top, VMRunState* state) {
    CScript* script = Script_Get(index);
    if (!script) {
        VMError(state, "call to non-existent script\n");
        return top;
    }
    CCode* code = script->GetCode();
    if (!code || !code->code) {
        for (int32_t i = 0; i < argc; ++i) {
            ScriptValue arg = VM_Load<ScriptValue>(top + 16 * i);
            ScriptValue_Free(arg);
        }
        top += 16 * argc - 16;
        VM_Store(top, ScriptValue{});
        return top;
    }
    if (argc > SCRIPT_ARGUMENT_SLOTS) {
        VMError(state, "DoCall :: Execution Engine - script %s called with %d arguments (at most %d)",
                Script_GetName(index), argc, SCRIPT_ARGUMENT_SLOTS);
        return top;
    }
    if (VM_Trace) DebugConsole->Output("script call = %s\n", Script_GetName(index));
    if (top - state->stackBase < VM_FRAME_SIZE + VM_STACK_MARGIN && !VM_EnsureStack(state, top, VM_FRAME_SIZE))
        return top;

    top = VM_LayFrame(code, VM_TranslationOf(code->code)->slotCount, argc, top,
                      VM_OpAt(VM_TranslationOf(state->codeBlock), state->pc), state);
    state->pc = 0;
    return top;
}

uint8_t* DoCall(uint32_t word, uint8_t* top, const uint8_t* operand, VMRunState* state) {
    if (VM_FirstType(word) != VMType_Int) {
        VMError(state, "DoCall :: Execution Engine type error");
        return top;
    }
    int32_t argc = int32_t(word & 0xFFFF);
    int32_t function = VM_Load<int32_t>(operand);
    if (top + 16 * argc > state->frame) {
        VMError(state, "DoCall :: Execution Engine - %d arguments are not on the stack", argc);
        return top;
    }
    if (function >= 0 && function < FUNCTION_SCRIPT_BASE) {
        if (function >= BuiltinFunctions.count) {
            VMError(state, "DoCall :: Execution Engine - unknown function %d", function);
            return top;
        }
        return VM_CallBuiltin(function, argc, top, state);
    }
    if (function >= FUNCTION_SCRIPT_BASE && function < FUNCTION_EXTENSION_BASE)
        return VM_CallScript(function - FUNCTION_SCRIPT_BASE, argc, top, state);
    if (function >= FUNCTION_EXTENSION_BASE) return CallExtension(function - FUNCTION_EXTENSION_BASE, argc, top, state);
    VMError(state, "DoCall :: Execution Engine - unknown function %d", function);
    return top;
}
