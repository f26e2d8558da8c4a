/*
 * Describes the bytecode's instruction words: how many bytes a type occupies, how an opcode is
 * spelled and how an instruction is cut out of a block. The decoder sizes the operand from the
 * word's first type, and the size it reports leads to the next instruction when added to pc.
 */
#include "Files/Code/Code_Bytecode.h"

int VM_OperandSize(int type) {
    switch (type) {
    case VMType_Double:
    case VMType_Long: return 8;
    case VMType_Float:
    case VMType_Int:
    case VMType_Bool:
    case VMType_Variable:
    case VMType_String:
    case VMType_Watch: return 4;
    default: return 0;
    }
}

int VM_StackSize(int type) {
    switch (type) {
    // A variable's operand is a 4-byte reference, but its stack item is a whole 16-byte value. The
    // empty type is the reverse case: no operand, yet 4 bytes on the stack.
    case VMType_Variable: return 16;
    case VMType_Empty: return 4;
    default: return VM_OperandSize(type);
    }
}

const char* VM_Mnemonic(uint8_t opcode) {
    switch (opcode) {
    case VMOp_Conv: return "conv";
    case VMOp_Mul: return "mul";
    case VMOp_Div: return "div";
    case VMOp_Rem: return "rem";
    case VMOp_Mod: return "mod";
    case VMOp_Add: return "add";
    case VMOp_Sub: return "sub";
    case VMOp_And: return "and";
    case VMOp_Or: return "or";
    case VMOp_Xor: return "xor";
    case VMOp_Neg: return "neg";
    case VMOp_Not: return "not";
    case VMOp_Shl: return "shl";
    case VMOp_Shr: return "shr";
    case VMOp_Slt: return "slt";
    case VMOp_Sle: return "sle";
    case VMOp_Seq: return "seq";
    case VMOp_Sne: return "sne";
    case VMOp_Sge: return "sge";
    case VMOp_Sgt: return "sgt";
    case VMOp_Pop: return "pop";
    case VMOp_Dup: return "dup";
    case VMOp_Ret: return "ret";
    case VMOp_Exit: return "exit";
    case VMOp_Popz: return "popz";
    case VMOp_B: return "b";
    case VMOp_Bt: return "bt";
    case VMOp_Bf: return "bf";
    case VMOp_PushEnv: return "pushenv";
    case VMOp_PopEnv: return "popenv";
    case VMOp_Push: return "push";
    case VMOp_Call: return "call";
    case VMOp_Break: return "break";
    default: return nullptr;
    }
}

const char* VM_TypeSuffix(int type) {
    static const char* const kSuffixes[16] = {".d", ".f", ".i", ".l", ".b", ".v", ".s", "",
                                              "",   "",   "",   "",   "",   "",   "",   ".e"};
    // The mask keeps the index inside the 16 entries whatever type is passed.
    return kSuffixes[type & 0xF];
}

int VM_SuffixCount(uint8_t opcode) {
    // Tested first because branch opcodes also have bit 0x80: b (0xB7) gives 0, ret (0x9D) gives 1
    // and add (0x08) gives 2.
    if (opcode & 0x20) return 0;
    return (opcode & 0x80) ? 1 : 2;
}

bool VM_DecodeInstruction(const uint8_t* code, uint32_t size, uint32_t pc, VMInstruction* out) {
    // pc >= size is ruled out before the subtraction, which would otherwise wrap; subtracting also
    // avoids the overflow that pc + 4 could cause.
    if (!code || (pc & 3) != 0 || pc >= size || size - pc < 4) return false;
    uint32_t word = ReadU32(code + pc);
    uint32_t operandSize = VM_HasOperand(word) ? uint32_t(VM_OperandSize(VM_FirstType(word))) : 0;
    // In a 12-byte block, a push of a double at pc 4 leaves 4 bytes for an 8-byte operand and
    // fails, with out untouched.
    if (size - pc - 4 < operandSize) return false;
    out->pc = pc;
    out->word = word;
    out->size = 4 + operandSize;
    out->operand = operandSize ? code + pc + 4 : nullptr;
    return true;
}
