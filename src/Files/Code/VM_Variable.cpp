// push, pop and dup: constants, strings and variables onto the stack, values into variables.
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Load.h"
#include "Files/Code/VM.h"
#include "Files/Code/VM_Breakpoints.h"
#include "Files/Code/VM_Locals.h"
#include "Files/Code/VM_Strings.h"
#include "Files/Code/VM_World.h"
#include "Files/Base/Common.h"
#include "Files/Variable/CVariableList.h"
#include "Files/Variable/ScriptArray.h"
#include "Files/Variable/Variable_Global.h"
#include "Files/Variable/Variable_Names.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int32_t kInstanceIdBase = 100000;

// The variable reference decoded: the array index (ARRAY_NO_INDEX for a plain variable) is
// popped first, then the instance code unless the word holds it.
struct VariableRef {
    int32_t id;
    int32_t instance;
    int32_t index;
};

// Returns top past the items the reference used: 8 bytes for an array element whose instance code
// is on the stack, none for a plain variable with its code in the word.
uint8_t* DecodeRef(uint32_t word, uint32_t ref, uint8_t* top, VariableRef* out) {
    out->id = int32_t(ref & kVarRefIdMask);
    out->index = ARRAY_NO_INDEX;
    if (!(ref & kVarRefPlain)) {
        out->index = VM_Load<int32_t>(top);
        top += 4;
    }
    if (ref & kVarRefInstanceInWord) {
        out->instance = VM_LowHalf(word);
    } else {
        out->instance = VM_Load<int32_t>(top);
        top += 4;
    }
    // The word's half is too narrow for an instance id, so the flag adds the base: a code of 12
    // names instance 100012.
    if (ref & kVarRefInstanceId) out->instance += kInstanceIdBase;
    return top;
}

// False makes VM_FinishRead report an error. A missing self or other counts as a failed read,
// unlike in WriteVariable, which lets such a write pass.
bool ReadVariable(const VariableRef& ref, VMRunState* state, ScriptValue& slot) {
    switch (ref.instance) {
    case -1: return state->self && VM_World.getVariable(state->self, ref.id, ref.index, slot);
    case -2: return state->other && VM_World.getVariable(state->other, ref.id, ref.index, slot);
    // The slot is left as the caller zeroed it, and the read still counts as a success.
    case -4: return true;
    case -5: return Variable_GetGlobal(ref.id, ref.index, slot);
    // A global variable of that id comes before one of self.
    case -6:
        if (Variable_IsGlobalVar(ref.id)) return Variable_GetGlobal(ref.id, ref.index, slot);
        return state->self && VM_World.getVariable(state->self, ref.id, ref.index, slot);
    case -7: return state->locals && state->locals->Get(ref.id, ref.index, slot);
    // A local hides self's variable only once the list contains its id.
    case -8:
        if (state->locals && state->locals->Contains(ref.id)) return state->locals->Get(ref.id, ref.index, slot);
        return state->self && VM_World.getVariable(state->self, ref.id, ref.index, slot);
    // Takes object indices, instance ids and also -3, all instances.
    default: return VM_World.getByTarget(ref.instance, ref.id, ref.index, slot);
    }
}

uint8_t* PushVariable(uint32_t word, uint8_t* top, uint32_t ref, VMRunState* state) {
    VariableRef variable;
    top = DecodeRef(word, ref, top, &variable);
    ScriptValue slot{};
    // The flag outlives a single access, so it is cleared here; otherwise VM_PushFailed could
    // report the bounds of an earlier one.
    ArrayAccessError.failed = false;
    bool ok = ReadVariable(variable, state, slot);
    top -= sizeof(ScriptValue);
    // The slot is stored even when the read failed, so the stack has the depth the following
    // instructions expect before any error is raised.
    VM_Store(top, slot);
    VM_FinishRead(state, ok, variable.instance, variable.id, variable.index);
    return top;
}

// A stack item of the type as a value that owns what it holds; false for types a variable
// cannot take.
bool ItemToValue(int type, const uint8_t* at, ScriptValue* value) {
    *value = ScriptValue{};
    switch (type) {
    case VMType_Double: ScriptValue_SetReal(*value, VM_Load<double>(at)); return true;
    case VMType_Int: ScriptValue_SetReal(*value, VM_Load<int32_t>(at)); return true;
    // Integers beyond 2^53 can lose their low digits in the double.
    case VMType_Long: ScriptValue_SetReal(*value, double(VM_Load<int64_t>(at))); return true;
    case VMType_Bool: ScriptValue_SetReal(*value, VM_Load<int32_t>(at) != 0 ? 1.0 : 0.0); return true;
    case VMType_String:
        value->kind = VALUE_STRING;
        value->str = VMString_Take(VM_Load<uint32_t>(at));
        return true;
    // The bytes move without ScriptValue_Copy, so ownership passes from the stack item to the
    // value. The item must not be released as well.
    case VMType_Variable: *value = VM_Load<ScriptValue>(at); return true;
    default: return false;
    }
}

// pop.e: exchanges the top item with what lies 4 * b0 bytes above it, then drops 4 * b1 bytes.
uint8_t* Rearrange(uint32_t word, uint8_t* top, VMRunState* state) {
    int32_t size = VM_ItemSize(VM_SecondType(word));
    // With an int item and b0 = 1, size and below are both 4 and the two top ints change places;
    // with b0 = 2 the top int sinks beneath the next 8 bytes.
    int32_t below = 4 * int8_t(word & 0xFF);
    int32_t drop = 4 * int8_t((word >> 8) & 0xFF);
    // Both the item and the bytes it passes must lie below the frame, or the exchange would reach
    // into what the frame holds.
    if (size == 0 || below < 0 || below > 64 || top + size + below > state->frame) {
        VMError(state, "Pop :: Execution Error - Instruction malformed");
        return top;
    }
    uint8_t copy[16];
    // The item is saved first because the move overwrites its place; that move may overlap itself
    // when below is larger than size.
    std::memcpy(copy, top, size_t(size));
    std::memmove(top, top + size, size_t(below));
    std::memcpy(top + below, copy, size_t(size));
    return top + drop;
}

// Returns false when the store failed. A write to a missing self or other is dropped and counts as
// done. reportsIndexOnly tells VM_PopFailed that the target was a global or a local, where a bad
// index is the only failure detected here.
bool WriteVariable(const VariableRef& ref, VMRunState* state, ScriptValue& value, bool* reportsIndexOnly) {
    *reportsIndexOnly = false;
    auto onSelf = [&]() { return !state->self || VM_World.setVariable(state->self, ref.id, ref.index, value); };
    auto global = [&]() {
        *reportsIndexOnly = true;
        Variable_SetGlobal(ref.id, ref.index, value);
        // The setter's outcome is read from the shared flag, which is why Pop must clear it before
        // calling WriteVariable.
        return !ArrayAccessError.failed;
    };
    auto local = [&]() {
        *reportsIndexOnly = true;
        // A call whose code addresses no local by slot has no list until now (VM_Frame.h).
        if (!state->locals) state->locals = VM_AllocLocals(0, &state->slots);
        state->locals->Set(ref.id, ref.index, value);
        return !ArrayAccessError.failed;
    };
    if (ref.instance >= 0) return VM_World.setByTarget(ref.instance, ref.id, ref.index, value);
    switch (ref.instance) {
    case -1: return onSelf();
    case -2: return !state->other || VM_World.setVariable(state->other, ref.id, ref.index, value);
    case -5: return global();
    case -6: return Variable_IsGlobalVar(ref.id) ? global() : onSelf();
    case -7: return local();
    // A write under -8 never creates a local: without an entry for the id it goes to self,
    // matching the order in which ReadVariable looks.
    case -8: return state->locals && state->locals->Contains(ref.id) ? local() : onSelf();
    // Pop turns away -3, -4 and codes below -8 before it gets here.
    default: return false;
    }
}

}  // namespace

// The bounds in the longer message come from ArrayAccessError, so this must run before another
// array access changes it.
void VM_PushFailed(VMRunState* state, int32_t instance, int32_t id, int32_t index) {
    const char* name = Variable_GetName(id);
    const SArrayAccessError& e = ArrayAccessError;
    if (e.failed)
        VMError(state, "Push :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)", e.row,
                e.column, e.rowCount, e.rowLength, instance, name, id, index);
    else
        VMError(state, "Push :: Execution Error - Variable Get %d.%s(%d, %d)", instance, name, id, index);
}

// Call it after the value is on the stack. A failed read is reported through VMError; a read that
// succeeded but stopped the run moves pc to the end of the code, so no further instruction is
// fetched.
void VM_FinishRead(VMRunState* state, bool ok, int32_t instance, int32_t id, int32_t index) {
    if (!ok) {
        VM_PushFailed(state, instance, id, index);
    } else if (Code_RunStopped) {
        // The read itself reported a fatal error (an index on a value that is no array).
        state->stopped = true;
        state->pc = VM_CodeEnd(state);
    }
}

void VM_PopFailed(VMRunState* state, int32_t id, bool indexOnly) {
    const char* name = Variable_GetName(id);
    // The read-only wording is left for variables of instances and targets whose index was not at
    // fault.
    if (ArrayAccessError.failed || indexOnly)
        VMError(state, "Pop :: Execution Error - Variable index out of range %s", name);
    else
        VMError(state, "Pop :: Execution Error - Variable set failed %s - read only variable?", name);
}

// The stack grows downward, so each push lowers top first and then writes at it.
uint8_t* Push(uint32_t word, uint8_t* top, const uint8_t* operand, VMRunState* state) {
    switch (VM_FirstType(word)) {
    case VMType_Double:
    case VMType_Long:
        top -= 8;
        // Code is laid out in 4-byte words, so an 8-byte operand need not be aligned for a direct
        // load; the bytes are copied instead.
        std::memcpy(top, operand, 8);
        return top;
    case VMType_Float:
    case VMType_Int:
    case VMType_Bool:
        top -= 4;
        std::memcpy(top, operand, 4);
        return top;
    case VMType_Empty:
        top -= 4;
        // The constant sits in the instruction word itself and no operand is read.
        VM_Store(top, int32_t(VM_LowHalf(word)));
        return top;
    case VMType_String:
        top -= 4;
        // The text is duplicated so that the stack item has its own and the code's string constant
        // stays untouched when the item is consumed.
        VM_Store(top, VMString_Add(String_Duplicate(Code_GetString(VM_Load<int32_t>(operand)))));
        return top;
    case VMType_Variable: return PushVariable(word, top, VM_Load<uint32_t>(operand), state);
    case VMType_Watch:
        top -= 4;
        VM_Store(top, VMString_Add(String_Duplicate(VM_WatchString(VM_Load<int32_t>(operand)))));
        return top;
    default: return top;
    }
}

// The first type gives the stack order: for int the value is on top with the reference's items
// beyond it, for variable the reference's items come first. For an array element in the second
// order, the index is at top, the instance code at top + 4 and the value at top + 8.
uint8_t* Pop(uint32_t word, uint8_t* top, const uint8_t* operand, VMRunState* state) {
    int order = VM_FirstType(word);
    if (order == VMType_Empty) return Rearrange(word, top, state);
    if (order != VMType_Int && order != VMType_Variable) {
        VMError(state, "Pop :: Execution Error - Instruction malformed");
        return top;
    }
    int valueType = VM_SecondType(word);
    int32_t valueSize = VM_ItemSize(valueType);
    // Rejecting these types before anything is popped leaves only types ItemToValue accepts, so
    // its result needs no check below.
    if (valueType == VMType_Float || valueSize == 0 || valueType == VMType_Empty || valueType == VMType_Watch) {
        VMError(state, "Pop :: Execution Engine");
        return top;
    }
    uint32_t ref = VM_Load<uint32_t>(operand);
    VariableRef variable;
    ScriptValue value;
    if (order == VMType_Int) {
        ItemToValue(valueType, top, &value);
        top = DecodeRef(word, ref, top + valueSize, &variable);
    } else {
        top = DecodeRef(word, ref, top, &variable);
        ItemToValue(valueType, top, &value);
        top += valueSize;
    }
    ArrayAccessError.failed = false;
    // These codes name nothing that can be written. The value and the reference's items are
    // already off the stack, so the depth stays right after the error.
    if (variable.instance < 0 && (variable.instance == -3 || variable.instance == -4 || variable.instance < -8)) {
        VMError(state, "Pop :: Execution Error - Variable references invalid object (%d).%s", variable.instance,
                Variable_GetName(variable.id));
    } else {
        bool indexOnly;
        if (!WriteVariable(variable, state, value, &indexOnly)) VM_PopFailed(state, variable.id, indexOnly);
    }
    // Reached after a store, a failed store and a rejected target alike, so whatever the value
    // still holds is released once.
    ScriptValue_Free(value);
    return top;
}

uint8_t* DoDup(uint32_t word, uint8_t* top, const uint8_t*, VMRunState* state) {
    if (VM_SecondType(word) != 0) return top;
    int type = VM_FirstType(word);
    // The low half holds the count less one, so 0 duplicates one item.
    int32_t count = int32_t(word & 0xFFFF) + 1;
    int32_t size = VM_ItemSize(type);
    if (size == 0 || type == VMType_Empty || type == VMType_Watch) return top;
    if (!VM_EnsureStack(state, top, count * size)) return top;
    switch (type) {
    case VMType_Variable: {
        ScriptValue original = VM_Load<ScriptValue>(top);
        // The top value itself is pushed count times: a count of 2 leaves three equal values. Each
        // copy is made by ScriptValue_Copy so that it can be released on its own.
        for (int32_t k = 0; k < count; ++k) {
            ScriptValue copy{};
            ScriptValue_Copy(copy, original);
            top -= sizeof(ScriptValue);
            VM_Store(top, copy);
        }
        return top;
    }
    case VMType_String: {
        const char* text = VMString_Get(VM_Load<uint32_t>(top));
        for (int32_t k = 0; k < count; ++k) {
            top -= 4;
            // Every copy gets its own text and handle, since consuming one item takes its string
            // away.
            VM_Store(top, VMString_Add(String_Duplicate(text)));
        }
        return top;
    }
    default: {
        // Plain numbers are copied as one block in their order: with a low half of 1 and ints a, b
        // on top, 8 bytes are copied and the stack reads a, b, a, b.
        int32_t bytes = count * size;
        if (top + bytes > state->frame) {
            VMError(state, "Execution Error - value stack underflow");
            return top;
        }
        std::memmove(top - bytes, top, size_t(bytes));
        return top - bytes;
    }
    }
}
