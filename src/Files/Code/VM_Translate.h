#pragma once
// The form the main loop runs: every code block is translated once, on its first run, into one
// decoded record per word of its bytecode. The record at word w stands for the instruction
// that starts at byte 4 * w, so any byte offset a branch, a return or a handler gives maps to
// its record by a shift, and every record maps back to its offset. A record carries its
// handler's kind, its decoded operands and its branch target; where the instructions that
// start at it form a common sequence, it also carries that sequence's fused kind, which checks
// its operands and otherwise runs the record's own kind.
#include <cstdint>

#include "Files/Code/VM_Buffer.h"

class CCode;

// What the loop runs for a record. The plain kinds stand for one instruction; the fused kinds
// for the sequence named.
enum VMKind : uint8_t {
    VMKind_General,      // the instruction's handler
    VMKind_End,          // the end of the code
    VMKind_Cut,          // an operand that runs past the end of the code
    VMKind_Push8,        // push.d, push.l
    VMKind_Push4,        // push.i, push.b, push.e (the constant decoded)
    VMKind_PushLocal,    // push.v of a plain local
    VMKind_PushArgument, // push.v of argument0 .. argument15 of self
    VMKind_PushSelf,     // push.v of a plain variable of self
    VMKind_PushElement,  // push.v of an array element
    VMKind_PopLocal,     // pop.v of a plain local
    VMKind_PopElement,   // pop.v.v into an array element
    VMKind_PopSelf,      // pop.v of a plain variable of self
    VMKind_Conv,
    VMKind_Mul,
    VMKind_Div,
    VMKind_Rem,
    VMKind_Mod,
    VMKind_Add,
    VMKind_Sub,
    VMKind_Compare,      // slt .. sgt
    VMKind_B,
    VMKind_Bt,
    VMKind_Bf,
    VMKind_CallScript,   // call of a script
    VMKind_CallBuiltin,  // call of a built-in
    VMKind_Ret,          // ret.v
    VMKind_Popz,         // popz.v
    VMKind_PopEnv,       // popenv back to its with-block's body (not its break form)
    // Fused sequences.
    VMKind_StepLocal,          // push.v L; push K; add or sub; pop.v.v L
    VMKind_StepLocalLoop,      // the same, then b to a compare of L and a constant with bt or bf
    VMKind_CompareLocalBranch, // push.v L; push K; compare; bt or bf
    VMKind_CompareArgumentBranch, // push.v argumentN; push K; compare; bt or bf
    VMKind_ArithmeticConstant, // push K; add, sub, mul, div, rem or mod of a variable item and K
    VMKind_IntegerConstant,    // push.i or push.e K; add, sub or mul of an i item and K
    VMKind_LocalConstant,      // push.v L; push K; add, sub, mul, div, rem or mod
    VMKind_ArgumentConstant,   // push.v argumentN; push K; add, sub, mul, div, rem or mod
    VMKind_ArithmeticVariables, // add, sub, mul, div, rem or mod of two variable items
    VMKind_ArithmeticLocals,   // push.v L; push.v M; add, sub or mul
    VMKind_ArithmeticArguments, // push.v argumentN; push.v argumentM; add, sub or mul
    VMKind_StepSelf,           // push.v V; push K; add or sub; pop.v.v V, V a variable of self
    VMKind_CompareSelfBranch,  // push.v V; push K; compare; bt or bf
    VMKind_SelfConstant,       // push.v V; push K; add, sub, mul, div, rem or mod
    VMKind_ArithmeticToLocal,  // add, sub, mul, div, rem or mod of two variable items; pop.v.v L
    // push.v L ... add.v.v; pop.v.v L, where the code between leaves one value and touches
    // neither L nor the flow: L's text is lent to the stack and the value appended to it.
    VMKind_LendLocal,          // the push.v L
    VMKind_AppendToLocal,      // the add.v.v; pop.v.v L
    VMKind_LocalConstantInt,   // push.v L; push K; add, sub, mul, div, rem or mod; conv.v.i
    // push K; arithmetic of a variable item and K; arithmetic of two variable items; pop.v.v L
    VMKind_ConstantToLocal,
    VMKind_ArithmeticIntegers, // add, sub or mul of two i items
    VMKind_ArithmeticToSelf,   // add, sub, mul, div, rem or mod of two variable items; pop.v.v V of self
    // push.v L; then an ArithmeticLocals sequence (A op B); then a ConstantToLocal sequence into L:
    // L = L op ((A op B) op K), the constant's opcode in fop and, for mod, K as a whole divisor
    // in k.l (VM_WholeDivisor).
    VMKind_UpdateLocal,
    VMKind_LocalsToCall,       // push.v L; push.v M; call of a script with two arguments
    // An UpdateLocal sequence followed by a StepLocalLoop whose test falls through to the
    // update: the loop runs its passes in the update's record.
    VMKind_UpdateLocalLoop,
    // ret.v of code without pushenv or popenv: self and other stand as its caller left them.
    VMKind_RetSameInstances,
    VMKind_CallScriptOne,      // call of a script with one argument
    VMKind_Count
};

struct VMOp {
    // Where the loop runs the record's kind and its own kind (filled by the loop on the
    // translation's first run), and the records its own instruction and its fused sequence span.
    const void* run;
    const void* own;
    uint16_t next;
    uint16_t fusedNext;
    uint8_t kind;       // what the loop runs: a fused kind or the instruction's own
    uint8_t base;       // the instruction's own kind, run when a fused kind's check fails
    uint8_t words;      // words of the instruction
    uint8_t fusedWords; // words of the fused sequence
    uint32_t word;
    int32_t a;          // local slot, argument number, variable id of self, branch target record or callee
    int32_t b;          // instance code of a variable
    uint32_t calleeGeneration; // a script call: the script list's generation its callee was found in
    union {
        double d;
        int64_t l;
        int32_t i;
        CCode* callee;  // a script call: its callee, while calleeGeneration is current
    } k;                // decoded constant
    const uint8_t* operand;
    // The fused sequence's own operands.
    int32_t fa;         // slot, argument number, or variable id of self
    int32_t fb;         // second slot, branch target record, first of two opcodes, instance code, or a
                        // script call's callee's slot count (with calleeOps)
    union {
        double fk;              // constant
        VMOp* calleeOps;        // a script call: its callee's placed records, with k.callee
    };
    uint8_t fop;        // arithmetic or comparison opcode
    bool fbranchTrue;   // bt rather than bf
    uint32_t offset;    // the byte offset of the record's word
};

struct VMTranslation {
    VMOp* ops;          // count + 1 records: the last is the end of the code
    int32_t count;      // words of the code (a cut last word counts)
    uint32_t size;      // bytes of the code
    int32_t slotCount;  // locals the code addresses
    int32_t* slotIds;   // the variable id of each slot
};

// Translates the block (once: the translation stays with it).
VMTranslation* VM_Translate(VMBuffer* block);
// The block's translation, made on first use.
inline VMTranslation* VM_TranslationOf(VMBuffer* block) {
    return block->translation ? block->translation : VM_Translate(block);
}
// The record of a byte offset of the code (the end record for offsets at or past the end).
inline VMOp* VM_OpAt(VMTranslation* translation, uint32_t pc) {
    return translation->ops + (pc < translation->size ? pc >> 2 : uint32_t(translation->count));
}
// The record a number of bytes (a record's next or fusedNext) after another.
inline const VMOp* VM_OpAfter(const VMOp* op, uint16_t bytes) {
    return reinterpret_cast<const VMOp*>(reinterpret_cast<const char*>(op) + bytes);
}
// The byte offset of a record.
inline uint32_t VM_OpOffset(const VMOp* op) { return op->offset; }
