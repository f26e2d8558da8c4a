// Control instructions: branches, returns, the end of a script's frame, popz and break.
#include "Files/Code/Code_Error.h"
#include "Files/Code/VM.h"
#include "Files/Code/VM_FastPath.h"
#include "Files/Code/VM_Frame.h"
#include "Files/Code/VM_Strings.h"
#include "Platform/MemoryManager.h"

namespace {

// The offset counts 4-byte words from the branch itself, and pc already stands one word past it,
// hence the 4 taken off: an offset of 1 adds 0 and goes on with the next instruction, -2 goes back
// 12 bytes from there.
inline void Jump(uint32_t word, VMRunState* state) {
    state->pc += uint32_t(int32_t(4 * VM_BranchOffset(word) - 4));
}

// The item of type t at top as a value of its own.
ScriptValue ItemAsValue(int type, const uint8_t* top) {
    ScriptValue value{};
    switch (type) {
    // The bytes are moved, not duplicated: what the variable owns now belongs to the result, so
    // the stack item must not be freed as well.
    case VMType_Variable: std::memcpy(&value, top, sizeof value); break;
    case VMType_Double: ScriptValue_SetReal(value, VM_Load<double>(top)); break;
    case VMType_Float: ScriptValue_SetReal(value, VM_Load<float>(top)); break;
    case VMType_Int:
    case VMType_Bool:
    case VMType_Empty: ScriptValue_SetReal(value, VM_Load<int32_t>(top)); break;
    case VMType_Long:
        // Kept as an int64, since a double cannot hold every whole number above 2^53.
        value.kind = VALUE_INT64;
        value.v64 = VM_Load<int64_t>(top);
        break;
    case VMType_String:
    case VMType_Watch:
        value.kind = VALUE_STRING;
        value.str = VMString_Take(VM_Load<uint32_t>(top));
        break;
    default: break;
    }
    return value;
}

}  // namespace

uint8_t* DoBranch(uint32_t word, uint8_t* top, const uint8_t*, VMRunState* state) {
    // The jump comes before the count: when the game has stopped, VM_CountBranch sets pc to the
    // end of the code, and a later jump would move it away from there.
    Jump(word, state);
    VM_CountBranch(state);
    return top;
}

uint8_t* DoBranchTrue(uint32_t word, uint8_t* top, const uint8_t*, VMRunState* state) {
    // The condition is popped and the branch counted whether or not it jumps.
    if (VM_Load<int32_t>(top) != 0) Jump(word, state);
    VM_CountBranch(state);
    return top + 4;
}

uint8_t* DoBranchFalse(uint32_t word, uint8_t* top, const uint8_t*, VMRunState* state) {
    if (VM_Load<int32_t>(top) == 0) Jump(word, state);
    VM_CountBranch(state);
    return top + 4;
}

uint8_t* VM_ReturnFromFrame(uint8_t* top, VMRunState* state) {
    uint8_t* end = VM_RestoreCaller(state->frame, state);
    // When VM_RestoreCaller gives null, top steps over the frame by its size instead. The zeroed
    // value pushed next means that a script ending without a result still leaves an item.
    top = end ? end : top + VM_FRAME_SIZE;
    top -= sizeof(ScriptValue);
    ScriptValue zero{};
    VM_Store(top, zero);
    return top;
}

uint8_t* DoRet(uint32_t word, uint8_t* top, const uint8_t*, VMRunState* state) {
    // The outermost code has no caller to go back to: pc at the end finishes the run, and the item
    // stays on the stack.
    if (state->callDepth == 0) {
        state->pc = VM_CodeEnd(state);
        return top;
    }
    // Taken before the frame is read back: the callee's item may lie anywhere below it.
    return VM_ReturnWith(ItemAsValue(VM_FirstType(word), top), state->frame, state);
}


uint8_t* DoExit(uint32_t, uint8_t* top, const uint8_t*, VMRunState* state) {
    if (state->callDepth == 0) {
        state->pc = VM_CodeEnd(state);
        return top;
    }
    return VM_ReturnFromFrame(top, state);
}

namespace {

// break: sub-code 65535 checks the array index on top (not popped); other sub-codes do nothing
// here (breakpoints and steps stop in the debugger's handling).
uint8_t* DoBreak(uint32_t word, uint8_t* top, VMRunState* state) {
    if ((word & 0xFFFF) == 0xFFFF) {
        int32_t index = VM_Load<int32_t>(top);
        if (index < 0) VMError(state, "Array index must be +'ve");
        else if (index >= 32000) VMError(state, "Array index must be < %d", 32000);
    }
    return top;
}

}  // namespace

uint8_t* DoPopz(uint32_t word, uint8_t* top, const uint8_t*, VMRunState* state) {
    if (VM_Opcode(word) == VMOp_Break) return DoBreak(word, top, state);
    switch (VM_FirstType(word)) {
    case VMType_Double:
    case VMType_Long: return top + 8;
    case VMType_Float:
    case VMType_Int:
    case VMType_Bool: return top + 4;
    // The item is only a key into the string table, so the text itself must be taken out and
    // freed, or it would leak.
    case VMType_String: MemoryManager::Free(VMString_Take(VM_Load<uint32_t>(top))); return top + 4;
    case VMType_Variable: {
        ScriptValue value = VM_Load<ScriptValue>(top);
        ScriptValue_Free(value);
        return top + 16;
    }
    default: return top;
    }
}
