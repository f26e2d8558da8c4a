#pragma once
// The common cases of the hot instructions, done inside the main loop without a handler call:
// numbers pushed and popped, arithmetic and comparisons of numbers, reads and writes of the
// running call's locals. Each returns false, having changed nothing, when the instruction needs
// its general handler (another type, a string or an array, an error to report).
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/VM.h"
#include "Files/Code/VM_Operand.h"
#include "Files/Code/VM_Translate.h"
#include "Files/Code/VM_World.h"
#include "Files/Variable/CVariableList.h"
#include "Files/Variable/ScriptArray.h"
#include "Files/Variable/Variable_Global.h"
#include "Win32/ZorvexM.h"

// Counts a branch: every 4,096 the window messages are pumped. False when a fatal error or a
// close request stopped the game (in this run or a nested one): the run is stopped, so no loop
// keeps going.
[[gnu::always_inline]] inline bool VM_CountBranch(VMRunState* state) {
    if ((++VM_BranchCount & 0xFFF) == 0) Code_PumpMessagesDuringRun();
    if (!Code_RunStopped) return true;
    state->stopped = true;
    state->pc = VM_CodeEnd(state);
    return false;
}

// A number item as a double: d, i, or a variable holding a real or an int32 (the whole kind
// word decides, as for every value instruction). isReal says whether it computes as a double.
struct VMNumber {
    double value;
    bool isReal;
    bool variable;
};

inline bool VM_ReadNumber(int type, const uint8_t* at, VMNumber* out) {
    // Tests rather than a switch: variables come first, they are the common operands.
    if (type == VMType_Variable) {
        ScriptValue value = VM_Load<ScriptValue>(at);
        if (value.kind == VALUE_REAL) *out = {value.real, true, true};
        else if (value.kind == VALUE_INT32) *out = {double(value.v32), false, true};
        else return false;
        return true;
    }
    if (type == VMType_Int) {
        *out = {double(VM_Load<int32_t>(at)), false, false};
        return true;
    }
    if (type == VMType_Double) {
        *out = {VM_Load<double>(at), true, false};
        return true;
    }
    return false;
}

// Pushes a real result: a variable when an operand was one, else a d item.
inline uint8_t* VM_PushReal(uint8_t* top, double number, bool asVariable) {
    if (asVariable) {
        ScriptValue value;
        value.real = number;
        value.ownerMark = 0;
        value.kind = VALUE_REAL;
        top -= sizeof(ScriptValue);
        VM_Store(top, value);
    } else {
        top -= 8;
        VM_Store(top, number);
    }
    return top;
}

// Divisors closer to zero than this divide by zero.
constexpr double VM_DIVISOR_EPSILON = 1e-10;

// Whole numbers below this a double holds exactly.
constexpr double VM_EXACT_WHOLE = 9007199254740992.0;  // 2^53

// A divisor as the whole number it holds exactly, or 0 when it holds none but 0 (or is 0).
inline int64_t VM_WholeDivisor(double right) {
    if (!(std::fabs(right) < VM_EXACT_WHOLE)) return 0;
    auto b = int64_t(right);
    return double(b) == right ? b : 0;
}

// The remainder of left / b (b whole, not 0) with the sign of left, as fmod gives it; a whole
// left that a double holds exactly takes the integer remainder, which is the same value.
inline double VM_RemainderByWhole(double left, int64_t b) {
    if (std::fabs(left) < VM_EXACT_WHOLE) {
        auto a = int64_t(left);
        if (double(a) == left) {
            int64_t r = a % b;
            return r != 0 ? double(r) : std::copysign(0.0, left);
        }
    }
    return std::fmod(left, double(b));
}

// The remainder of left / right with the sign of left, as fmod gives it.
inline double VM_RealRemainder(double left, double right) {
    int64_t b = VM_WholeDivisor(right);
    return b != 0 ? VM_RemainderByWhole(left, b) : std::fmod(left, right);
}

// add, sub or mul (opcode) of two int32s, wrapping in 32 bits.
inline int32_t VM_WrapInt32(uint8_t opcode, int32_t left, int32_t right) {
    uint32_t a = uint32_t(left), b = uint32_t(right);
    return int32_t(opcode == VMOp_Add ? a + b : opcode == VMOp_Sub ? a - b : a * b);
}

// The result of add, sub, mul, div, rem or mod where at least one operand computes as a double:
// false for a division by zero and for rem of an int32 by a real (rules of the handlers).
template <uint8_t opcode>
inline bool VM_RealResult(const VMNumber& l, const VMNumber& r, double* result) {
    if constexpr (opcode == VMOp_Add) {
        *result = l.value + r.value;
    } else if constexpr (opcode == VMOp_Sub) {
        *result = l.value - r.value;
    } else if constexpr (opcode == VMOp_Mul) {
        *result = l.value * r.value;
    } else if constexpr (opcode == VMOp_Div) {
        if (!(std::fabs(r.value) >= VM_DIVISOR_EPSILON)) return false;
        *result = l.value / r.value;
    } else if constexpr (opcode == VMOp_Mod) {
        if (!(std::fabs(r.value) >= VM_DIVISOR_EPSILON)) return false;
        *result = VM_RealRemainder(l.value, r.value);
    } else {
        static_assert(opcode == VMOp_Rem);
        // Both truncated toward zero to 64 bits (an int32 left with a real right has a rule of
        // its own in the handler).
        if (!l.isReal) return false;
        int64_t a = Real_TruncateToInt64(l.value), b = Real_TruncateToInt64(r.value);
        if (b == 0) return false;
        *result = double(b == -1 ? int64_t(0 - uint64_t(a)) : a / b);
    }
    return true;
}

// The same with the opcode read from an instruction.
inline bool VM_RealResultOf(uint8_t opcode, const VMNumber& l, const VMNumber& r, double* result) {
    switch (opcode) {
    case VMOp_Add: return VM_RealResult<VMOp_Add>(l, r, result);
    case VMOp_Sub: return VM_RealResult<VMOp_Sub>(l, r, result);
    case VMOp_Mul: return VM_RealResult<VMOp_Mul>(l, r, result);
    case VMOp_Div: return VM_RealResult<VMOp_Div>(l, r, result);
    case VMOp_Mod: return VM_RealResult<VMOp_Mod>(l, r, result);
    case VMOp_Rem: return VM_RealResult<VMOp_Rem>(l, r, result);
    default: return false;
    }
}

// add, sub, mul, div, rem and mod where at least one operand computes as a double: the result is
// a double, a variable when an operand was one. Integer pairs keep their own rules in the
// handlers, as do divisions by zero.
template <uint8_t opcode>
inline bool VM_FastArithmetic(uint32_t word, uint8_t*& top, const uint8_t* itemsEnd) {
    int rightType = VM_FirstType(word), leftType = VM_SecondType(word);
    int32_t rightSize = VM_ItemSize(rightType), leftSize = VM_ItemSize(leftType);
    VMNumber l, r;
    if (top + rightSize + leftSize > itemsEnd || !VM_ReadNumber(rightType, top, &r) ||
        !VM_ReadNumber(leftType, top + rightSize, &l))
        return false;
    if (!l.isReal && !r.isReal) {
        // Two int32 items: add, sub and mul wrap in 32 bits.
        if (l.variable || r.variable || !(opcode == VMOp_Add || opcode == VMOp_Sub || opcode == VMOp_Mul)) return false;
        top += rightSize + leftSize - 4;
        VM_Store(top, VM_WrapInt32(opcode, int32_t(l.value), int32_t(r.value)));
        return true;
    }
    double result;
    if (!VM_RealResult<opcode>(l, r, &result)) return false;
    top = VM_PushReal(top + rightSize + leftSize, result, l.variable || r.variable);
    return true;
}

// conv between numbers: a d, an i, or a variable holding a real, to d, i, b or v. A variable
// holding an int32, and a conversion to the item's own type, go to the handler.
inline bool VM_FastConvert(uint32_t word, uint8_t*& top, const uint8_t* itemsEnd) {
    int from = VM_FirstType(word), to = VM_SecondType(word);
    int32_t fromSize = VM_ItemSize(from);
    VMNumber n;
    if (top + fromSize > itemsEnd || !VM_ReadNumber(from, top, &n) || (n.variable && !n.isReal)) return false;
    switch (to) {
    case VMType_Variable:
        if (n.variable) return false;
        top = VM_PushReal(top + fromSize, n.value, true);
        return true;
    case VMType_Double:
        if (n.isReal) return false;
        top = VM_PushReal(top + fromSize, n.value, false);
        return true;
    case VMType_Int:
        if (!n.isReal) return false;
        top += fromSize - 4;
        VM_Store(top, Real_TruncateToInt32(n.value));
        return true;
    case VMType_Bool:
        top += fromSize - 4;
        VM_Store(top, int32_t(n.isReal ? n.value > 0.5 : n.value != 0.0));
        return true;
    default: return false;
    }
}

// Whether the difference left - right satisfies the comparison (slt .. sgt) within epsilon.
[[gnu::always_inline]] inline bool VM_CompareDifference(uint8_t opcode, double diff, double epsilon) {
    switch (opcode) {
    case VMOp_Slt: return diff < -epsilon;
    case VMOp_Sle: return diff <= epsilon;
    case VMOp_Seq: return diff > -epsilon && diff < epsilon;
    case VMOp_Sne: return diff < -epsilon || diff > epsilon;
    case VMOp_Sge: return diff >= -epsilon;
    default: return diff > epsilon;
    }
}

// Comparisons of two numbers (d, i, or variables holding a real or an int32): the difference
// of two int32s is exact in a double, so every such pair compares through it.
inline bool VM_FastCompare(uint32_t word, uint8_t*& top, const uint8_t* itemsEnd) {
    int rightType = VM_FirstType(word), leftType = VM_SecondType(word);
    int32_t rightSize = VM_ItemSize(rightType), leftSize = VM_ItemSize(leftType);
    VMNumber l, r;
    if (top + rightSize + leftSize > itemsEnd || !VM_ReadNumber(rightType, top, &r) || !VM_ReadNumber(leftType, top + rightSize, &l)) return false;
    top += rightSize + leftSize - 4;
    VM_Store(top, int32_t(VM_CompareDifference(VM_Opcode(word), l.value - r.value, MathEpsilon)));
    return true;
}

// Whether a value is a number that a slot may hold as plain bytes (nothing owned, no flags).
inline bool VM_IsPlainNumber(const ScriptValue& value) {
    return value.kind == VALUE_REAL || value.kind == VALUE_INT64 || value.kind == VALUE_INT32;
}

// A copy of a plain number for another slot, as a value copy makes it: no owner mark, and an
// int32's unused payload bytes zero.
inline ScriptValue VM_CopyNumber(ScriptValue value) {
    if (value.kind == VALUE_INT32) value.v64 = int64_t(uint32_t(value.v32));
    value.ownerMark = 0;
    return value;
}

// The node of a local of the running call by its slot (nodes: the call's slots, VM_Locals.h),
// found on first use by the variable id the running code's translation gives the slot; null
// while the call has no such local.
inline SVariableNode* VM_LocalNode(SVariableNode** nodes, const VMRunState* state, int32_t slot) {
    SVariableNode* node = nodes[slot];
    if (!node) {
        node = state->locals->Find(state->codeBlock->translation->slotIds[slot]);
        nodes[slot] = node;
    }
    return node;
}

// The result of a local holding a real and a constant (opcode add .. mod), as push.v of the local
// and the arithmetic give it; false for any other local or result.
template <uint8_t opcode>
inline bool VM_LocalWithConstant(const SVariableNode* node, double k, double* value) {
    if (!node || node->value.kind != VALUE_REAL ||
        !VM_RealResult<opcode>(VMNumber{node->value.real, true, true}, VMNumber{k, false, false}, value))
        return false;
    ArrayAccessError.failed = false;
    return true;
}

// L op3 ((a op1 b) opcode k) of reals, as push.v L, an ArithmeticLocals sequence (op1, which is
// add, sub or mul) and a ConstantToLocal sequence into L compute it; whole is k as a whole
// divisor for mod (VM_WholeDivisor), or 0. False where those records must run.
template <uint8_t opcode>
[[gnu::always_inline]] inline bool VM_UpdateValue(double l, double a, double b, uint8_t op1, uint8_t op3, double k,
                                                  int64_t whole, double* value) {
    // add, sub and mul of reals have nothing to check.
    double inner = op1 == VMOp_Mul ? a * b : op1 == VMOp_Add ? a + b : a - b, stepped;
    if (opcode == VMOp_Mod && whole != 0) stepped = VM_RemainderByWhole(inner, whole);
    else if (!VM_RealResult<opcode>(VMNumber{inner, true, true}, VMNumber{k, false, false}, &stepped)) return false;
    // The common sum is tested for before the general choice of opcode.
    if (op3 == VMOp_Add) {
        *value = l + stepped;
        return true;
    }
    return VM_RealResultOf(op3, VMNumber{l, true, true}, VMNumber{stepped, true, true}, value);
}

// Counts two branches in a row where neither count reaches a multiple of 4,096 and the game
// runs: nothing is pumped or stopped between them. False, having counted nothing, otherwise.
[[gnu::always_inline]] inline bool VM_CountTwoBranchesQuietly() {
    uint32_t count = VM_BranchCount + 2;
    if ((count & 0xFFF) > 1 && !Code_RunStopped) {
        VM_BranchCount = count;
        return true;
    }
    return false;
}

// Counts two branches in a row, as two VM_CountBranch would: false when the game stopped at
// either.
inline bool VM_CountTwoBranches(VMRunState* state) {
    return VM_CountTwoBranchesQuietly() || (VM_CountBranch(state) && VM_CountBranch(state));
}

// A local holding a number takes a real, as pop.v of a real leaves it.
inline void VM_SetLocalReal(SVariableNode* node, double value) {
    ArrayAccessError.failed = false;
    node->value.real = value;
    node->value.ownerMark = 0;
    node->value.kind = VALUE_REAL;
}

// local += K or local -= K (opcode add or sub) on a local holding a real; false for any other.
inline bool VM_StepLocal(SVariableNode* node, uint8_t opcode, double k) {
    if (!node || node->value.kind != VALUE_REAL) return false;
    VM_SetLocalReal(node, opcode == VMOp_Add ? node->value.real + k : node->value.real - k);
    return true;
}

// A loop whose body is one update of a local, node = node op3 ((left op1 right) opcode k)
// (VM_UpdateValue), and whose end steps counter by stepK (stepOp add or sub), then goes back
// to the test of counter against limit (comparison, leaving the loop when its truth is
// branchTrue).
struct VMUpdateLoop {
    SVariableNode* node;
    const SVariableNode* left;
    const SVariableNode* right;
    SVariableNode* counter;
    double k, stepK, limit;
    int64_t whole;
    uint8_t op1, op3, stepOp, comparison;
    bool branchTrue;
};

// Where VM_RunUpdateLoop left the loop: at a pass whose update or step its records must run
// (nothing of that part done), by the test's branch, back at the body after a count that pumped
// the window's messages (the records run from there: a breakpoint may have been set), or with
// the game stopped at a branch.
enum VMLoopExit : uint8_t {
    VMLoopExit_Update,
    VMLoopExit_Step,
    VMLoopExit_Branch,
    VMLoopExit_Body,
    VMLoopExit_Stopped
};

// Runs the loop's passes, each as its records would (the branches counted as the b and the
// test's branch count them), the test of comparison (slt .. sgt).
template <uint8_t opcode, uint8_t comparison>
[[gnu::always_inline]] inline VMLoopExit VM_UpdatePasses(const VMUpdateLoop& loop, VMRunState* state) {
    // Copies: the stores into the locals could alias the loop's fields.
    SVariableNode* const node = loop.node;
    SVariableNode* const counter = loop.counter;
    const SVariableNode *const left = loop.left, *const right = loop.right;
    const double k = loop.k, stepK = loop.stepK, limit = loop.limit;
    const int64_t whole = loop.whole;
    const uint8_t op1 = loop.op1, op3 = loop.op3, stepOp = loop.stepOp;
    const bool branchTrue = loop.branchTrue;
    // The passes store only reals into the locals: what they read keeps its kind.
    if (node->value.kind != VALUE_REAL || left->value.kind != VALUE_REAL || right->value.kind != VALUE_REAL)
        return VMLoopExit_Update;
    for (;;) {
        double value;
        if (!VM_UpdateValue<opcode>(node->value.real, left->value.real, right->value.real, op1, op3, k, whole, &value))
            return VMLoopExit_Update;
        VM_SetLocalReal(node, value);
        if (!VM_StepLocal(counter, stepOp, stepK)) return VMLoopExit_Step;
        bool truth = VM_CompareDifference(comparison, counter->value.real - limit, MathEpsilon);
        if (!VM_CountTwoBranchesQuietly()) {
            if (!VM_CountBranch(state) || !VM_CountBranch(state)) return VMLoopExit_Stopped;
            return truth == branchTrue ? VMLoopExit_Branch : VMLoopExit_Body;
        }
        if (truth == branchTrue) return VMLoopExit_Branch;
    }
}

// The same for the loop's own comparison.
template <uint8_t opcode>
[[gnu::noinline, gnu::aligned(64)]] VMLoopExit VM_RunUpdateLoop(const VMUpdateLoop& loop, VMRunState* state) {
    switch (loop.comparison) {
    case VMOp_Slt: return VM_UpdatePasses<opcode, VMOp_Slt>(loop, state);
    case VMOp_Sle: return VM_UpdatePasses<opcode, VMOp_Sle>(loop, state);
    case VMOp_Seq: return VM_UpdatePasses<opcode, VMOp_Seq>(loop, state);
    case VMOp_Sne: return VM_UpdatePasses<opcode, VMOp_Sne>(loop, state);
    case VMOp_Sge: return VM_UpdatePasses<opcode, VMOp_Sge>(loop, state);
    default: return VM_UpdatePasses<opcode, VMOp_Sgt>(loop, state);
    }
}

// Pushes a copy of a value that holds a plain number; false for any other value.
inline bool VM_PushNumberOf(const ScriptValue& value, uint8_t*& top) {
    if (!VM_IsPlainNumber(value)) return false;
    ArrayAccessError.failed = false;
    top -= sizeof(ScriptValue);
    VM_Store(top, VM_CopyNumber(value));
    return true;
}

// The element of an owned array that a value holds, or null when the index lies outside it.
inline ScriptValue* VM_OwnedElement(ScriptValue& value, int32_t index) {
    if (value.kind != VALUE_ARRAY) return nullptr;
    ScriptArray* array = value.arr;
    if (!array || array->owner == 0 || index < 0) return nullptr;
    int32_t row = index / ARRAY_ROW_STRIDE, column = index % ARRAY_ROW_STRIDE;
    if (row >= array->rowCount || column >= array->rows[row].length) return nullptr;
    return &array->rows[row].items[column];
}

// The index and instance code of an element access ([instance] index on the stack, the
// instance code in the word when the reference says so); false when they are not there or the
// instance is not the running call's locals.
inline bool VM_LocalElementRef(uint32_t word, const uint8_t* operand, uint8_t*& at, const uint8_t* itemsEnd,
                               int32_t* index) {
    uint32_t ref = VM_Load<uint32_t>(operand);
    if (at + 4 > itemsEnd) return false;
    *index = VM_Load<int32_t>(at);
    at += 4;
    int32_t instance = VM_LowHalf(word);
    if (!(ref & kVarRefInstanceInWord)) {
        if (at + 4 > itemsEnd) return false;
        instance = VM_Load<int32_t>(at);
        at += 4;
    }
    return instance == -7;
}

// push.v of an element holding a number of an array that a local of the running call holds.
inline bool VM_FastPushElement(uint32_t word, const uint8_t* operand, int32_t slot,
                               VMRunState* state, uint8_t*& top, const uint8_t* itemsEnd) {
    uint8_t* at = top;  // what is left once the index and instance code are taken
    int32_t index;
    if (!VM_LocalElementRef(word, operand, at, itemsEnd, &index)) return false;
    SVariableNode* node = VM_LocalNode(state->slots, state, slot);
    const ScriptValue* value = node ? VM_OwnedElement(node->value, index) : nullptr;
    if (!value || !VM_PushNumberOf(*value, at)) return false;
    top = at;
    return true;
}

// pop.v.v of a number into an element of an array that a local of the running call holds and
// owns: the element is written in place, rows and columns growing as needed.
inline bool VM_FastPopElement(uint32_t word, const uint8_t* operand, int32_t slot,
                              VMRunState* state, uint8_t*& top, const uint8_t* itemsEnd) {
    uint8_t* at = top;
    int32_t index;
    if (!VM_LocalElementRef(word, operand, at, itemsEnd, &index) || index < 0 || at + 16 > itemsEnd) return false;
    SVariableNode* node = VM_LocalNode(state->slots, state, slot);
    ScriptValue value = VM_Load<ScriptValue>(at);
    if (!node || !VM_IsPlainNumber(value) || node->value.kind != VALUE_ARRAY ||
        !ScriptArray_IsOwner(node->value.arr, &node->value))
        return false;
    ArrayAccessError.failed = false;
    ScriptValue_SetArrayElement(node->value, value, index);
    top = at + 16;
    return true;
}

// push.v of the plain variable id of the running self, its instance code -1, or -6 for a
// variable not declared with globalvar (as the translation decoded it): the world reads it into
// the new item. A failed read, or one that reported a fatal error, stops the run here; true
// either way.
inline bool VM_FastPushSelf(int32_t id, int32_t instance, VMRunState* state, uint8_t*& top) {
    if (!state->self || (instance == -6 && Variable_IsGlobalVar(id))) return false;
    ScriptValue slot{};
    ArrayAccessError.failed = false;
    bool ok = VM_World.getVariable(state->self, id, ARRAY_NO_INDEX, slot);
    top -= sizeof(ScriptValue);
    // Field by field: the world wrote the value that way.
    ScriptValue_StoreByFields(top, slot);
    if (!ok || Code_RunStopped) VM_FinishRead(state, ok, instance, id, ARRAY_NO_INDEX);
    return true;
}

// The common pop.v into a local: a variable holding a real (a result, a script's return) into a
// local holding a number (node). Returns the new top, or null for any other pop.
[[gnu::always_inline]] inline uint8_t* VM_PopRealIntoLocal(uint32_t word, SVariableNode* node, uint8_t* top,
                                                           const uint8_t* itemsEnd) {
    if (VM_SecondType(word) != VMType_Variable || top + 16 > itemsEnd ||
        VM_Load<uint32_t>(top + offsetof(ScriptValue, kind)) != VALUE_REAL || !VM_IsPlainNumber(node->value))
        return nullptr;
    VM_SetLocalReal(node, VM_Load<double>(top));
    return top + 16;
}

// pop.v of a number (d, i, or a variable holding a number) or of a string variable into a local
// of the running call (node) that holds a number or a string. The stack's string moves into the
// local: storing a copy and freeing the stack's leaves the same. Returns the new top, or null
// where the pop must run as its instruction (so the loop's top never has its address taken).
inline uint8_t* VM_FastPopLocal(uint32_t word, SVariableNode* node, uint8_t* top, const uint8_t* itemsEnd) {
    if (!(VM_IsPlainNumber(node->value) || node->value.kind == VALUE_STRING)) return nullptr;
    ScriptValue value;
    value.ownerMark = 0;
    value.kind = VALUE_REAL;
    int32_t size;
    switch (VM_SecondType(word)) {
    case VMType_Double: value.real = VM_Load<double>(top); size = 8; break;
    case VMType_Int: value.real = VM_Load<int32_t>(top); size = 4; break;
    case VMType_Variable:
        value = VM_Load<ScriptValue>(top);
        if (value.kind == VALUE_STRING) value.ownerMark = 0;
        else if (VM_IsPlainNumber(value)) value = VM_CopyNumber(value);
        else return nullptr;
        size = 16;
        break;
    default: return nullptr;
    }
    if (top + size > itemsEnd) return nullptr;
    ArrayAccessError.failed = false;
    if (node->value.kind == VALUE_STRING) ScriptValue_Free(node->value);
    node->value = value;
    return top + size;
}

// pop.v of a number (d, i, or a variable holding a number) into the plain variable id of the
// running self, its instance code -1, or -6 for a variable not declared with globalvar (as the
// translation decoded it): the world stores it. A failed store is reported here, which stops the
// run; true either way.
inline bool VM_FastPopSelf(uint32_t word, int32_t id, int32_t instance, VMRunState* state, uint8_t*& top,
                           const uint8_t* itemsEnd) {
    if (!state->self || (instance == -6 && Variable_IsGlobalVar(id))) return false;
    ScriptValue value;
    int32_t size;
    switch (VM_SecondType(word)) {
    case VMType_Double: ScriptValue_SetReal(value, VM_Load<double>(top)); size = 8; break;
    case VMType_Int: ScriptValue_SetReal(value, VM_Load<int32_t>(top)); size = 4; break;
    case VMType_Variable:
        value = VM_Load<ScriptValue>(top);
        if (!VM_IsPlainNumber(value)) return false;
        size = 16;
        break;
    default: return false;
    }
    if (top + size > itemsEnd) return false;
    value.ownerMark = 0;
    top += size;
    ArrayAccessError.failed = false;
    if (!VM_World.setVariable(state->self, id, ARRAY_NO_INDEX, value)) VM_PopFailed(state, id, false);
    return true;
}
