// The bytes each handler takes from the stack before it pushes anything, by handler slot.
#include "Files/Code/VM_Taken.h"

#include "Files/Code/Code_Bytecode.h"
#include "Files/Code/VM.h"
#include "Files/Code/VM_With.h"

namespace {

// The index and the instance code a variable reference pops.
int32_t ReferenceBytes(uint32_t ref) {
    return (ref & kVarRefPlain ? 0 : 4) + (ref & kVarRefInstanceInWord ? 0 : 4);
}

// With the head word of a with-block record readable: the array form and the end marker reach
// three words, an instance still to run one.
int32_t PopEnvBytes(uint32_t word, int64_t head) {
    bool breakOut = ((word >> 16) & 0xFF) == kPopEnvExitType;
    if (head == VM_WITH_ARRAY_RECORD || (head == 0 && !breakOut)) return 3 * VM_WITH_WORD;
    return VM_WITH_WORD;
}

}  // namespace

bool VM_TakesPast(uint32_t word, const uint8_t* operand, const uint8_t* top, const uint8_t* end) {
    int32_t first = VM_ItemSize(VM_FirstType(word));
    int32_t second = VM_ItemSize(VM_SecondType(word));
    int32_t bytes = 0;
    switch ((word >> 24) & 0x1F) {
    case VMOp_Push & 0x1F:
        if (VM_FirstType(word) == VMType_Variable) bytes = ReferenceBytes(VM_Load<uint32_t>(operand));
        break;
    case VMOp_Pop & 0x1F: {
        int order = VM_FirstType(word), valueType = VM_SecondType(word);
        if ((order == VMType_Int || order == VMType_Variable) && valueType != VMType_Float &&
            valueType != VMType_Empty && valueType != VMType_Watch)
            bytes = second + ReferenceBytes(VM_Load<uint32_t>(operand));
        break;
    }
    case VMOp_Dup & 0x1F:
        if (VM_SecondType(word) == 0 && VM_FirstType(word) != VMType_Empty && VM_FirstType(word) != VMType_Watch)
            bytes = first;
        break;
    case VMOp_Conv:
    case VMOp_Neg:
    case VMOp_Not:
    case VMOp_Ret & 0x1F: bytes = first; break;
    case VMOp_Popz & 0x1F: bytes = VM_Opcode(word) != VMOp_Break ? first : (word & 0xFFFF) == 0xFFFF ? 4 : 0; break;
    case VMOp_Bt & 0x1F:
    case VMOp_Bf & 0x1F:
    case VMOp_PushEnv & 0x1F: bytes = 4; break;
    case VMOp_PopEnv & 0x1F:
        if (top + VM_WITH_WORD > end) return true;
        bytes = PopEnvBytes(word, VM_Load<int64_t>(top));
        break;
    case VMOp_B & 0x1F:
    case VMOp_Call & 0x1F:
    case VMOp_Exit & 0x1F: break;
    default: bytes = first + second;  // the binary instructions and the comparisons
    }
    return top + bytes > end;
}
