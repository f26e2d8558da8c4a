#pragma once
// The bytecode's instruction word. An instruction is one little-endian 32-bit word, optionally
// followed by one 4- or 8-byte operand:
//   bits 24-31 opcode (opcode & 0x1F picks the handler slot; 0x40 = an operand follows,
//              0x20 = the low 24 bits are a signed branch offset in words)
//   bits 16-19 first type   (top stack item, operand, or conversion source)
//   bits 20-23 second type  (item beneath the top, value popped into a variable, conversion target)
//   bits  0-15 low half     (argument count, sub-code, immediate, instance code, dup count)
#include <cstdint>

#include "Files/Base/LittleEndian.h"

enum VMType : uint8_t {
    VMType_Double = 0,    // ".d": 8-byte operand, 8-byte stack item
    VMType_Float = 1,     // ".f": 4-byte operand, 4-byte stack item
    VMType_Int = 2,       // ".i": 4-byte operand, 4-byte stack item
    VMType_Long = 3,      // ".l": 8-byte operand, 8-byte stack item
    VMType_Bool = 4,      // ".b": a word 0 or 1
    VMType_Variable = 5,  // ".v": variable reference operand, 16-byte ScriptValue on the stack
    VMType_String = 6,    // ".s": string table index operand, 4-byte owned text pointer on the stack
    VMType_Watch = 7,     // watch string of the debugger's own table
    VMType_Empty = 15,    // ".e": no operand; pushed as an int32 immediate
};

enum VMOpcode : uint8_t {
    VMOp_Conv = 0x03,     // converts the top item from the first type to the second
    VMOp_Mul = 0x04,      // second * top
    VMOp_Div = 0x05,      // second / top
    VMOp_Rem = 0x06,      // integer quotient, both truncated toward zero
    VMOp_Mod = 0x07,      // remainder with the sign of the left operand
    VMOp_Add = 0x08,      // second + top; strings concatenate
    VMOp_Sub = 0x09,      // second - top
    VMOp_And = 0x0A,      // bitwise or logical and
    VMOp_Or = 0x0B,       // bitwise or logical or
    VMOp_Xor = 0x0C,      // bitwise or logical exclusive or
    VMOp_Neg = 0x0D,      // negates the top item
    VMOp_Not = 0x0E,      // logical or bitwise not of the top item
    VMOp_Shl = 0x0F,      // second << top
    VMOp_Shr = 0x10,      // second >> top
    VMOp_Slt = 0x11,      // pushes second < top
    VMOp_Sle = 0x12,      // second <= top
    VMOp_Seq = 0x13,      // second == top
    VMOp_Sne = 0x14,      // second != top
    VMOp_Sge = 0x15,      // second >= top
    VMOp_Sgt = 0x16,      // second > top
    VMOp_Pop = 0x41,      // assigns a value of the second type to the variable operand
    VMOp_Dup = 0x82,      // duplicates; low half = count - 1
    VMOp_Ret = 0x9D,      // returns the top item from a script call or ends the run
    VMOp_Exit = 0x9E,     // leaves a script call with real 0 or ends the run
    VMOp_Popz = 0x9F,     // discards the top item
    VMOp_B = 0xB7,        // jumps
    VMOp_Bt = 0xB8,       // pops a truth word; jumps when it is not 0
    VMOp_Bf = 0xB9,       // pops a truth word; jumps when it is 0
    VMOp_PushEnv = 0xBB,  // pops an instance code and starts a with-block
    VMOp_PopEnv = 0xBC,   // ends one pass of a with-block; type byte 0xF0 leaves it at once
    VMOp_Push = 0xC0,     // pushes a constant, a string or a variable's value
    VMOp_Call = 0xDA,     // calls the function operand with the low half as argument count
    VMOp_Break = 0xFF,    // sub-code 0 breakpoint stop, 65535 array-index check
};

// The variable reference operand of push and pop with a variable.
constexpr uint32_t kVarRefIdMask = 0x1FFFFFFFu;     // variable id
constexpr uint32_t kVarRefInstanceInWord = 1u << 29; // instance code is the low half, else popped
constexpr uint32_t kVarRefInstanceId = 1u << 30;     // 100000 is added to the instance code
constexpr uint32_t kVarRefPlain = 1u << 31;          // plain variable, else an array element
constexpr uint32_t kVarRefFlagsMask = 0xE0000000u;

// The popenv type byte that leaves a with-block at once.
constexpr uint8_t kPopEnvExitType = 0xF0;

inline uint8_t VM_Opcode(uint32_t word) { return static_cast<uint8_t>(word >> 24); }
inline int VM_FirstType(uint32_t word) { return static_cast<int>((word >> 16) & 0xF); }
inline int VM_SecondType(uint32_t word) { return static_cast<int>((word >> 20) & 0xF); }
inline int16_t VM_LowHalf(uint32_t word) { return static_cast<int16_t>(word & 0xFFFF); }
inline bool VM_HasOperand(uint32_t word) { return (word & 0x40000000u) != 0; }
inline bool VM_IsBranch(uint32_t word) { return (word & 0x20000000u) != 0; }
// Signed offset in words; the target is the branch word's address + 4 * offset.
inline int32_t VM_BranchOffset(uint32_t word) {
    return static_cast<int32_t>((word & 0xFFFFFFu) ^ 0x800000u) - 0x800000;
}

inline uint32_t VM_MakeWord(uint8_t opcode, int first, int second, uint16_t low) {
    return (uint32_t{opcode} << 24) | ((uint32_t(second) & 0xF) << 20) |
           ((uint32_t(first) & 0xF) << 16) | low;
}
inline uint32_t VM_MakeBranch(uint8_t opcode, int32_t offsetWords) {
    return (uint32_t{opcode} << 24) | (uint32_t(offsetWords) & 0xFFFFFFu);
}

// Bytes of operand after the word when bit 30 is set: 8 for d and l, 4 for f, i, b, v, s and
// the watch string, 0 for the rest.
int VM_OperandSize(int type);
// Bytes one item of the type takes on the value stack; 0 for codes 8 to 14.
int VM_StackSize(int type);
// The mnemonic, or null for an opcode the virtual machine does not know.
const char* VM_Mnemonic(uint8_t opcode);
// The suffix of a type code (".d", ".v", ...), empty for codes without one.
const char* VM_TypeSuffix(int type);
// How many type suffixes the text form of the opcode carries: 2, 1 or 0.
int VM_SuffixCount(uint8_t opcode);

// One decoded instruction of a code block.
struct VMInstruction {
    uint32_t pc;              // byte offset of the word in its block
    uint32_t word;
    uint32_t size;            // 4 + operand bytes
    const uint8_t* operand;   // null when the word has none
};

// Decodes the instruction at pc of a block of size bytes. False when pc is not on a word
// boundary or the word or its operand would run past the end of the block.
bool VM_DecodeInstruction(const uint8_t* code, uint32_t size, uint32_t pc, VMInstruction* out);
