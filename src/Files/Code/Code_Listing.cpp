/*
 * Renders bytecode as readable text. VM_Disassemble decodes one instruction after another and
 * hands each to VM_InstructionText, which builds the mnemonic and type suffixes and then adds a
 * branch target, an operand or a value packed in the instruction word. OperandText picks the
 * reading of the operand bytes from the first type and takes names through the lookups in
 * VMListingNames.
 */
#include "Files/Code/Code_Listing.h"

#include <cstdarg>

#include "Files/Base/VCL.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Load.h"
#include "Files/Variable/Variable_Names.h"

namespace {

std::string Format(const char* format, ...) ZX_PRINTF(1, 2);
std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatText(format, args);
    va_end(args);
    return text;
}

// The open and close marks go around a found name only, so variable 5 prints as "$x$" when it is
// named x and as plain 5 when it has no name. A null lookup pointer also gives the number.
std::string NameOr(const char* (*lookup)(int32_t), int32_t value, const char* open,
                   const char* close) {
    const char* name = lookup ? lookup(value) : nullptr;
    if (!name) return Format("%d", value);
    return std::string(open) + name + close;
}

std::string OperandText(const VMInstruction& instruction, const VMListingNames& names) {
    const uint8_t* operand = instruction.operand;
    uint8_t opcode = VM_Opcode(instruction.word);
    switch (VM_FirstType(instruction.word)) {
    case VMType_Double: return Format("%f", ReadF64(operand));
    case VMType_Float: return Format("%f", double(ReadF32(operand)));
    case VMType_Int: {
        int32_t value = ReadI32(operand);
        // Only calls below FUNCTION_SCRIPT_BASE are looked up by name; other integers, script
        // calls among them, print as numbers.
        if (opcode == VMOp_Call && value >= 0 && value < FUNCTION_SCRIPT_BASE)
            return NameOr(names.function, value, "", "");
        return Format("%d", value);
    }
    case VMType_Long: return Format("%lld", static_cast<long long>(ReadU64(operand)));
    case VMType_Bool: return ReadU32(operand) ? "true" : "false";
    case VMType_Variable:
        return NameOr(names.variable, int32_t(ReadU32(operand) & kVarRefIdMask), "$", "$");
    case VMType_String: return NameOr(names.string, ReadI32(operand), "\"", "\"");
    default: return Format("%d", ReadI32(operand));
    }
}

// The range check matters because the index comes straight from the bytecode; null makes NameOr
// print the number.
const char* BuiltinName(int32_t index) {
    return index >= 0 && index < BuiltinFunctions.count ? BuiltinFunctions.entries[index].name : nullptr;
}

}  // namespace

// The order must follow the fields of VMListingNames: function, variable, string.
const VMListingNames VM_RunnerNames = {BuiltinName, Variable_GetName, Code_GetString};

std::string VM_InstructionText(const VMInstruction& instruction, const VMListingNames& names) {
    uint32_t word = instruction.word;
    uint8_t opcode = VM_Opcode(word);
    const char* mnemonic = VM_Mnemonic(opcode);
    if (!mnemonic) return "unknown";
    std::string text = mnemonic;
    int suffixes = VM_SuffixCount(opcode);
    if (suffixes >= 1) text += VM_TypeSuffix(VM_FirstType(word));
    if (suffixes == 2) text += VM_TypeSuffix(VM_SecondType(word));

    if (opcode == VMOp_Break) return text + Format(" %d", int(word & 0xFFFF));
    if (VM_IsBranch(word)) {
        // This form of the instruction has no target, so it must be caught before the offset is
        // read as one.
        if (opcode == VMOp_PopEnv && ((word >> 16) & 0xFF) == kPopEnvExitType) return text + " exit";
        // The offset counts 4-byte words from the instruction's own address. Unsigned wrapping
        // handles backward branches: at pc 0x20, offset -4 gives 0x10.
        uint32_t target = instruction.pc + 4u * uint32_t(VM_BranchOffset(word));
        return text + Format(" 0x%08x", target);
    }
    if (instruction.operand) {
        text += " " + OperandText(instruction, names);
        if (opcode == VMOp_Call) text += Format("(%d)", int(word & 0xFFFF));
        return text;
    }
    // No operand bytes follow here; the value sits in the low half of the instruction word.
    if (opcode == VMOp_Push && VM_FirstType(word) == VMType_Empty)
        return text + Format(" %d", int(VM_LowHalf(word)));
    if (opcode == VMOp_Dup) return text + Format(" %d", int(word & 0xFFFF));
    return text;
}

std::string VM_Disassemble(const uint8_t* code, uint32_t size, const VMListingNames& names) {
    std::string listing;
    VMInstruction instruction;
    uint32_t pc = 0;
    while (pc < size) {
        // Without a decoded size the next instruction cannot be located, so the listing ends here.
        if (!VM_DecodeInstruction(code, size, pc, &instruction)) {
            listing += Format("%06x  <instruction runs past the end of the code>\n", pc);
            break;
        }
        listing += Format("%06x  ", pc) + VM_InstructionText(instruction, names) + "\n";
        pc += instruction.size;
    }
    return listing;
}
