#include "Files/Code/VM_Translate.h"

#include <cstdio>
#include <cstring>

#include "Files/Code/Code_Function.h"
#include "Files/Code/VM.h"
#include "Files/Code/VM_Breakpoints.h"
#include "Files/Code/VM_FastPath.h"
#include "Files/Variable/ScriptArguments.h"
#include "Files/Variable/Variable_BuiltIn.h"
#include "Files/Variable/Variable_Names.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int32_t kNoSlot = -1;

// The ids of the locals a block addresses, in order of first appearance.
struct SlotTable {
    int32_t* ids = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;

    int32_t SlotOf(int32_t id) {
        for (int32_t i = 0; i < count; ++i)
            if (ids[i] == id) return i;
        if (count == capacity) {
            capacity = capacity ? capacity * 2 : 8;
            MemoryManager::ReallocInPlace(ids, sizeof(int32_t) * size_t(capacity), __FILE__, __LINE__);
        }
        ids[count] = id;
        return count++;
    }
};

// argument0 .. argument15: the argument number of a built-in variable id, or -1.
int32_t ArgumentNumber(int32_t id) {
    const SBuiltinVariable* builtin = Variable_GetBuiltIn(id);
    if (!builtin || !builtin->name || std::strncmp(builtin->name, "argument", 8) != 0) return -1;
    const char* digits = builtin->name + 8;
    int32_t number = 0, length = 0;
    for (; digits[length] >= '0' && digits[length] <= '9' && length < 3; ++length) number = number * 10 + (digits[length] - '0');
    if (length == 0 || digits[length] != '\0' || (length > 1 && digits[0] == '0')) return -1;
    return number < SCRIPT_ARGUMENT_SLOTS ? number : -1;
}

bool IsConstantPush(const VMOp& op) {
    if (op.base == VMKind_Push4) return VM_FirstType(op.word) != VMType_Bool;
    return op.base == VMKind_Push8 && VM_FirstType(op.word) == VMType_Double;
}
// Whether the instruction takes the constant's item as its top operand (push.e and push.i
// leave an i item, push.d a d item) and a variable item beneath it.
bool TakesConstant(const VMOp& push, const VMOp& user) {
    int item = push.base == VMKind_Push8 ? VMType_Double : VMType_Int;
    return VM_FirstType(user.word) == item && VM_SecondType(user.word) == VMType_Variable;
}
double ConstantOf(const VMOp& op) { return op.base == VMKind_Push8 ? op.k.d : double(op.k.i); }

void DecodePush(VMOp& op, SlotTable& slots) {
    int type = VM_FirstType(op.word);
    switch (type) {
    case VMType_Double:
    case VMType_Long:
        op.base = VMKind_Push8;
        std::memcpy(&op.k.l, op.operand, 8);
        return;
    case VMType_Int:
    case VMType_Bool:
        op.base = VMKind_Push4;
        std::memcpy(&op.k.i, op.operand, 4);
        return;
    case VMType_Empty:
        op.base = VMKind_Push4;
        op.k.i = VM_LowHalf(op.word);
        return;
    case VMType_Variable: break;
    default: return;
    }
    uint32_t ref = VM_Load<uint32_t>(op.operand);
    int32_t id = int32_t(ref & kVarRefIdMask);
    op.b = VM_LowHalf(op.word);
    if ((ref & kVarRefFlagsMask) == (kVarRefPlain | kVarRefInstanceInWord)) {
        if (op.b == -7) {
            op.base = VMKind_PushLocal;
            op.a = slots.SlotOf(id);
        } else if (op.b == -1 || op.b == -6) {
            op.a = ArgumentNumber(id);
            op.base = op.a >= 0 ? VMKind_PushArgument : VMKind_PushSelf;
            if (op.base == VMKind_PushSelf) op.a = id;
        }
    } else if (!(ref & (kVarRefPlain | kVarRefInstanceId))) {
        // An element: its instance code may come from the stack, so the slot is only used
        // when that code is -7.
        op.base = VMKind_PushElement;
        op.a = slots.SlotOf(id);
    }
}

void DecodePop(VMOp& op, SlotTable& slots) {
    if (VM_FirstType(op.word) != VMType_Variable) return;
    uint32_t ref = VM_Load<uint32_t>(op.operand);
    int32_t id = int32_t(ref & kVarRefIdMask);
    op.b = VM_LowHalf(op.word);
    if ((ref & kVarRefFlagsMask) == (kVarRefPlain | kVarRefInstanceInWord)) {
        if (op.b == -7) {
            op.base = VMKind_PopLocal;
            op.a = slots.SlotOf(id);
        } else if (op.b == -1 || op.b == -6) {
            op.base = VMKind_PopSelf;
            op.a = id;
        }
    } else if (!(ref & (kVarRefPlain | kVarRefInstanceId)) && VM_SecondType(op.word) == VMType_Variable) {
        op.base = VMKind_PopElement;
        op.a = slots.SlotOf(id);
    }
}

// The instruction's own kind and operands.
void Decode(VMOp& op, const uint8_t* code, uint32_t size, uint32_t pc, SlotTable& slots) {
    op.offset = pc;
    op.kind = op.base = VMKind_General;
    op.a = op.b = kNoSlot;
    op.k.l = 0;
    op.fa = op.fb = 0;
    op.fk = 0.0;
    op.fop = 0;
    op.fbranchTrue = false;
    if (size - pc < 4) {
        op.base = op.kind = VMKind_Cut;
        op.words = op.fusedWords = 1;
        return;
    }
    op.word = VM_Load<uint32_t>(code + pc);
    int32_t operandSize = VM_HasOperand(op.word) ? VM_OperandSizeOf(op.word) : 0;
    op.operand = code + pc + 4;
    op.words = op.fusedWords = uint8_t(1 + operandSize / 4);
    if (size - pc - 4 < uint32_t(operandSize)) {
        op.base = op.kind = VMKind_Cut;
        return;
    }
    uint32_t slot = (op.word >> 24) & 0x1F;
    // conv, arithmetic and comparisons with flag bits in their opcode keep to their handlers.
    bool plainValueOpcode = VM_Opcode(op.word) == slot;
    switch (slot) {
    // A word without its operand bit (one no path reaches) has no operand to decode.
    case 0:
        if (operandSize > 0 || VM_FirstType(op.word) == VMType_Empty) DecodePush(op, slots);
        break;
    case 1:
        if (operandSize > 0) DecodePop(op, slots);
        break;
    case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 17: case 18: case 19: case 20: case 21: case 22:
        if (plainValueOpcode)
            op.base = slot == 3 ? uint8_t(VMKind_Conv) : slot <= 9 ? uint8_t(VMKind_Mul + (slot - 4)) : uint8_t(VMKind_Compare);
        break;
    case 23: case 24: case 25: {
        // The branch word's address + 4 * offset, or the end for a target outside the code.
        uint32_t target = pc + uint32_t(4 * VM_BranchOffset(op.word));
        op.a = target < size ? int32_t(target >> 2) : -1;
        op.base = uint8_t(VMKind_B + (((op.word >> 24) & 0x1F) - 23));
        break;
    }
    case 26:
        if (VM_FirstType(op.word) == VMType_Int && operandSize == 4) {
            op.a = VM_Load<int32_t>(op.operand);
            if (op.a >= FUNCTION_SCRIPT_BASE && op.a < FUNCTION_EXTENSION_BASE) op.base = VMKind_CallScript;
            else if (op.a >= 0 && op.a < FUNCTION_SCRIPT_BASE) op.base = VMKind_CallBuiltin;
        }
        break;
    case 28:
        if (((op.word >> 16) & 0xFF) != kPopEnvExitType) {
            uint32_t target = pc + uint32_t(4 * VM_BranchOffset(op.word));
            if (target < size) {
                op.a = int32_t(target >> 2);
                op.base = VMKind_PopEnv;
            }
        }
        break;
    case 29:
        if (VM_FirstType(op.word) == VMType_Variable) op.base = VMKind_Ret;
        break;
    case 31:
        if (VM_Opcode(op.word) == VMOp_Popz && VM_FirstType(op.word) == VMType_Variable) op.base = VMKind_Popz;
        break;
    default: break;
    }
    op.kind = op.base == VMKind_CallScript && (op.word & 0xFFFF) == 1 ? uint8_t(VMKind_CallScriptOne) : op.base;
}

bool IsArithmetic(uint8_t kind) { return kind >= VMKind_Mul && kind <= VMKind_Sub; }

// Marks the record as the start of a fused sequence where its instructions form one.
void Fuse(VMOp* ops, int32_t index, int32_t count) {
    VMOp& first = ops[index];
    auto next = [&](int32_t at) -> VMOp* {
        int32_t after = at + ops[at].words;
        return after < count ? &ops[after] : nullptr;
    };
    if (IsArithmetic(first.base) && VM_FirstType(first.word) == VMType_Variable &&
        VM_SecondType(first.word) == VMType_Variable) {
        first.kind = VMKind_ArithmeticVariables;
        first.fop = VM_Opcode(first.word);
    }
    if ((first.base == VMKind_Add || first.base == VMKind_Sub || first.base == VMKind_Mul) &&
        VM_FirstType(first.word) == VMType_Int && VM_SecondType(first.word) == VMType_Int) {
        first.kind = VMKind_ArithmeticIntegers;
        first.fop = VM_Opcode(first.word);
    }
    VMOp* second = next(index);
    if (!second) return;
    int32_t at2 = index + first.words;
    VMOp* third = next(at2);
    int32_t at3 = third ? at2 + second->words : 0;
    VMOp* fourth = third ? next(at3) : nullptr;

    // push K; arithmetic of a variable item and K; arithmetic of two variable items; pop.v.v L.
    if (fourth && IsConstantPush(first) && IsArithmetic(second->base) && TakesConstant(first, *second) &&
        IsArithmetic(third->base) && VM_FirstType(third->word) == VMType_Variable &&
        VM_SecondType(third->word) == VMType_Variable && fourth->base == VMKind_PopLocal &&
        VM_SecondType(fourth->word) == VMType_Variable) {
        first.kind = VMKind_ConstantToLocal;
        first.fk = ConstantOf(first);
        first.fb = VM_Opcode(second->word);
        first.fop = VM_Opcode(third->word);
        first.fa = fourth->a;
        first.fusedWords = uint8_t(first.words + second->words + third->words + fourth->words);
        return;
    }
    // push K; arithmetic of a variable item and K.
    if (IsConstantPush(first) && IsArithmetic(second->base) && TakesConstant(first, *second)) {
        first.kind = VMKind_ArithmeticConstant;
        first.fk = ConstantOf(first);
        first.fop = VM_Opcode(second->word);
        first.fusedWords = uint8_t(first.words + second->words);
        return;
    }
    // arithmetic of two variable items; pop.v.v L.
    if (IsArithmetic(first.base) && VM_FirstType(first.word) == VMType_Variable &&
        VM_SecondType(first.word) == VMType_Variable && second->base == VMKind_PopLocal &&
        VM_SecondType(second->word) == VMType_Variable) {
        first.kind = VMKind_ArithmeticToLocal;
        first.fa = second->a;
        first.fop = VM_Opcode(first.word);
        first.fusedWords = uint8_t(first.words + second->words);
        return;
    }
    // arithmetic of two variable items; pop.v.v V, V a variable of self.
    if (IsArithmetic(first.base) && VM_FirstType(first.word) == VMType_Variable &&
        VM_SecondType(first.word) == VMType_Variable && second->base == VMKind_PopSelf &&
        VM_SecondType(second->word) == VMType_Variable) {
        first.kind = VMKind_ArithmeticToSelf;
        first.fa = second->a;
        first.fb = second->b;
        first.fop = VM_Opcode(first.word);
        first.fusedWords = uint8_t(first.words + second->words);
        return;
    }
    // push.i or push.e K; add, sub or mul of two i items.
    if (first.base == VMKind_Push4 && VM_FirstType(first.word) != VMType_Bool &&
        (second->base == VMKind_Add || second->base == VMKind_Sub || second->base == VMKind_Mul) &&
        VM_FirstType(second->word) == VMType_Int && VM_SecondType(second->word) == VMType_Int) {
        first.kind = VMKind_IntegerConstant;
        first.fop = VM_Opcode(second->word);
        first.fusedWords = uint8_t(first.words + second->words);
        return;
    }
    if (!third) return;
    bool leftFromLocal = first.base == VMKind_PushLocal, leftFromArgument = first.base == VMKind_PushArgument;
    bool leftFromSelf = first.base == VMKind_PushSelf;
    // push.v L; push.v M (or both arguments); add, sub or mul of two variables.
    if (((leftFromLocal && second->base == VMKind_PushLocal) ||
         (leftFromArgument && second->base == VMKind_PushArgument)) &&
        (third->base == VMKind_Add || third->base == VMKind_Sub || third->base == VMKind_Mul) &&
        VM_FirstType(third->word) == VMType_Variable && VM_SecondType(third->word) == VMType_Variable) {
        first.kind = leftFromLocal ? VMKind_ArithmeticLocals : VMKind_ArithmeticArguments;
        first.fa = first.a;
        first.fb = second->a;
        first.fop = VM_Opcode(third->word);
        first.fusedWords = uint8_t(first.words + second->words + third->words);
        return;
    }
    // push.v L; push.v M; call of a script with these two arguments.
    if (leftFromLocal && second->base == VMKind_PushLocal && third->base == VMKind_CallScript &&
        (third->word & 0xFFFF) == 2) {
        first.kind = VMKind_LocalsToCall;
        first.fa = first.a;
        first.fb = second->a;
        first.fusedWords = uint8_t(first.words + second->words);
        return;
    }
    if (!IsConstantPush(*second) || !TakesConstant(*second, *third)) return;
    uint8_t words = uint8_t(first.words + second->words + third->words + (fourth ? fourth->words : 0));
    // push.v V; push K; add or sub; pop.v.v V, V a variable of self.
    if (fourth && leftFromSelf && (third->base == VMKind_Add || third->base == VMKind_Sub) &&
        fourth->base == VMKind_PopSelf && fourth->a == first.a && fourth->b == first.b &&
        VM_SecondType(fourth->word) == VMType_Variable) {
        first.kind = VMKind_StepSelf;
        first.fk = ConstantOf(*second);
        first.fop = VM_Opcode(third->word);
        first.fusedWords = words;
        return;
    }
    if (fourth && leftFromSelf && third->base == VMKind_Compare && (fourth->base == VMKind_Bt || fourth->base == VMKind_Bf)) {
        first.kind = VMKind_CompareSelfBranch;
        first.fk = ConstantOf(*second);
        first.fop = VM_Opcode(third->word);
        first.fb = fourth->a;
        first.fbranchTrue = fourth->base == VMKind_Bt;
        first.fusedWords = words;
        return;
    }
    if (leftFromSelf && IsArithmetic(third->base)) {
        first.kind = VMKind_SelfConstant;
        first.fk = ConstantOf(*second);
        first.fop = VM_Opcode(third->word);
        first.fusedWords = uint8_t(first.words + second->words + third->words);
        return;
    }
    // push.v L; push K; add or sub; pop.v.v L.
    if (fourth && leftFromLocal && (third->base == VMKind_Add || third->base == VMKind_Sub) && fourth->base == VMKind_PopLocal &&
        fourth->a == first.a && VM_SecondType(fourth->word) == VMType_Variable) {
        first.kind = VMKind_StepLocal;
        first.fa = first.a;
        first.fk = ConstantOf(*second);
        first.fop = VM_Opcode(third->word);
        first.fusedWords = words;
        // The step closing a loop: b back to the loop's test of the same local.
        int32_t after = index + words;
        if (after < count && ops[after].base == VMKind_B && ops[after].a < count &&
            ops[ops[after].a].kind == VMKind_CompareLocalBranch && ops[ops[after].a].fa == first.a) {
            first.kind = VMKind_StepLocalLoop;
            first.fb = ops[after].a;
        }
        return;
    }
    // push.v L or argumentN; push K; compare; bt or bf.
    if (fourth && (leftFromLocal || leftFromArgument) && third->base == VMKind_Compare &&
        (fourth->base == VMKind_Bt || fourth->base == VMKind_Bf)) {
        first.kind = leftFromLocal ? VMKind_CompareLocalBranch : VMKind_CompareArgumentBranch;
        first.fa = first.a;
        first.fk = ConstantOf(*second);
        first.fop = VM_Opcode(third->word);
        first.fb = fourth->a;
        first.fbranchTrue = fourth->base == VMKind_Bt;
        first.fusedWords = words;
    }
    // push.v L or argumentN; push K; arithmetic; for L also with conv.v.i after it.
    if ((leftFromLocal || leftFromArgument) && IsArithmetic(third->base)) {
        first.kind = leftFromLocal ? VMKind_LocalConstant : VMKind_ArgumentConstant;
        first.fa = first.a;
        first.fk = ConstantOf(*second);
        first.fop = VM_Opcode(third->word);
        first.fusedWords = uint8_t(first.words + second->words + third->words);
        if (fourth && leftFromLocal && fourth->base == VMKind_Conv && VM_FirstType(fourth->word) == VMType_Variable &&
            VM_SecondType(fourth->word) == VMType_Int) {
            first.kind = VMKind_LocalConstantInt;
            first.fusedWords = words;
        }
    }
}

// push.v L, then A op B of two locals, then the arithmetic with K and with L's item that pops
// into L: marks the push.
void FuseUpdate(VMOp* ops, int32_t index, int32_t count) {
    VMOp& push = ops[index];
    if (push.kind != VMKind_PushLocal) return;
    int32_t product = index + push.words;
    if (product >= count || ops[product].kind != VMKind_ArithmeticLocals) return;
    int32_t tail = product + ops[product].fusedWords;
    if (tail >= count || ops[tail].kind != VMKind_ConstantToLocal || ops[tail].fa != push.a) return;
    push.kind = VMKind_UpdateLocal;
    push.fop = uint8_t(ops[tail].fb);
    push.k.l = push.fop == VMOp_Mod ? VM_WholeDivisor(ops[tail].fk) : 0;
    push.fusedWords = uint8_t(push.words + ops[product].fusedWords + ops[tail].fusedWords);
    // The body of a loop whose step and test follow it, the test's other way out of the loop.
    int32_t step = index + push.fusedWords;
    if (step < count && ops[step].kind == VMKind_StepLocalLoop && ops[step].fb + ops[ops[step].fb].fusedWords == index)
        push.kind = VMKind_UpdateLocalLoop;
}

// The bytes an instruction between push.v L and its add.v.v takes from and leaves on the stack
// above L's item; false for instructions whose effect is not known here, that touch L or that
// change the flow.
bool StackEffect(const VMOp& op, int32_t slot, int32_t* taken, int32_t* left) {
    int first = VM_FirstType(op.word), second = VM_SecondType(op.word);
    *taken = 0;
    switch (op.base) {
    case VMKind_Push8:
    case VMKind_Push4: *left = VM_ItemSize(first); return true;
    case VMKind_PushLocal:
        *left = 16;
        return op.a != slot;
    case VMKind_PushSelf:
    case VMKind_PushArgument: *left = 16; return true;
    case VMKind_Conv:
        *taken = VM_ItemSize(first);
        *left = VM_ItemSize(second);
        return *taken > 0 && *left > 0;
    case VMKind_Mul: case VMKind_Div: case VMKind_Rem: case VMKind_Mod: case VMKind_Add: case VMKind_Sub:
        // With a variable operand the result is a variable.
        *taken = VM_ItemSize(first) + VM_ItemSize(second);
        *left = 16;
        return first == VMType_Variable || second == VMType_Variable;
    case VMKind_Compare:
        *taken = VM_ItemSize(first) + VM_ItemSize(second);
        *left = 4;
        return VM_ItemSize(first) > 0 && VM_ItemSize(second) > 0;
    default: break;
    }
    if (VM_Opcode(op.word) == VMOp_Push && first == VMType_String) {
        *left = 4;
        return true;
    }
    if ((VM_Opcode(op.word) & 0x1F) == (VMOp_Call & 0x1F) && first == VMType_Int) {
        *taken = 16 * int32_t(op.word & 0xFFFF);
        *left = 16;
        return true;
    }
    return false;
}

// push.v L, code that leaves one variable item above it, add.v.v, pop.v.v L: marks the push and
// the add.
void FuseAppend(VMOp* ops, int32_t index, int32_t count, const bool* targets) {
    constexpr int32_t kLongest = 64;
    VMOp& push = ops[index];
    if (push.kind != VMKind_PushLocal) return;
    int32_t depth = 0;
    int32_t at = index + push.words;
    uint8_t last = VMKind_General;  // what left the value joined
    for (int32_t n = 0; n < kLongest && at < count && !targets[at]; ++n) {
        VMOp& op = ops[at];
        if (op.base == VMKind_Add && depth == 16 && VM_FirstType(op.word) == VMType_Variable &&
            VM_SecondType(op.word) == VMType_Variable) {
            // sub, div, rem, mod and comparisons never give a text: nothing would be joined.
            if (last == VMKind_Sub || last == VMKind_Div || last == VMKind_Rem || last == VMKind_Mod ||
                last == VMKind_Compare)
                return;
            int32_t next = at + op.words;
            if (next >= count || targets[next] || ops[next].base != VMKind_PopLocal || ops[next].a != push.a ||
                VM_SecondType(ops[next].word) != VMType_Variable)
                return;
            push.kind = VMKind_LendLocal;
            push.fa = push.a;
            op.kind = VMKind_AppendToLocal;
            op.fa = push.a;
            op.fop = VMOp_Add;
            op.fusedWords = uint8_t(op.words + ops[next].words);
            return;
        }
        int32_t taken, left;
        if (!StackEffect(op, push.a, &taken, &left) || taken > depth) return;
        depth += left - taken;
        last = op.base;
        at += op.words;
    }
}

VMTranslation* Translate(const VMBuffer* block) {
    uint32_t size = block->size > 0 && block->data ? uint32_t(block->size) : 0;
    int32_t count = int32_t((size + 3) / 4);
    auto* translation = static_cast<VMTranslation*>(MEM_ALLOC(sizeof(VMTranslation), true));
    translation->ops = static_cast<VMOp*>(MEM_ALLOC(sizeof(VMOp) * size_t(count + 1), true));
    translation->count = count;
    translation->size = size;
    SlotTable slots;
    for (int32_t i = 0; i < count; ++i) Decode(translation->ops[i], block->data, size, uint32_t(i) * 4, slots);
    for (int32_t i = 0; i < count; ++i) {
        VMOp& op = translation->ops[i];
        if (op.a < 0 && (op.base >= VMKind_B && op.base <= VMKind_Bf)) op.a = count;
    }
    for (int32_t i = 0; i < count; ++i) Fuse(translation->ops, i, count);
    // Records a branch lands on.
    auto* targets = static_cast<bool*>(MEM_ALLOC(size_t(count) + 1, true));
    for (int32_t i = 0; i < count; ++i) {
        const VMOp& op = translation->ops[i];
        if (op.base == VMKind_Cut || !VM_IsBranch(op.word)) continue;
        uint32_t target = uint32_t(i) * 4 + uint32_t(4 * VM_BranchOffset(op.word));
        targets[target < size ? target >> 2 : uint32_t(count)] = true;
    }
    for (int32_t i = 0; i < count; ++i) FuseAppend(translation->ops, i, count, targets);
    for (int32_t i = 0; i < count; ++i) FuseUpdate(translation->ops, i, count);
    MemoryManager::Free(targets);
    // Only pushenv and popenv change self and other: code without them returns under its
    // caller's.
    bool changesInstances = false;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t slot = (translation->ops[i].word >> 24) & 0x1F;
        changesInstances |= slot == 27 || slot == 28;
    }
    for (int32_t i = 0; i < count && !changesInstances; ++i)
        if (translation->ops[i].kind == VMKind_Ret) translation->ops[i].kind = VMKind_RetSameInstances;
    VMOp& end = translation->ops[count];
    end.offset = uint32_t(count) * 4;
    end.kind = end.base = VMKind_End;
    end.words = end.fusedWords = 1;
    translation->slotCount = slots.count;
    translation->slotIds = slots.ids;
    return translation;
}

}  // namespace

VMTranslation* VM_Translate(VMBuffer* block) {
    if (!block->translation) {
        block->translation = Translate(block);
        if (VM_DebugHooked) VMDebug_PrepareTranslation(block, block->translation);
    }
    return block->translation;
}

VMBuffer::~VMBuffer() {
    if (VM_DebugHooked) VMDebug_ForgetBlock(this);
    if (!translation) return;
    MemoryManager::Free(translation->ops);
    MemoryManager::Free(translation->slotIds);
    MemoryManager::Free(translation);
}
