#pragma once
// The text form of bytecode, for diagnostic listings and the debugger.
#include <cstdint>
#include <string>

#include "Files/Code/Code_Bytecode.h"

// Where a listing takes the names its operands stand for. Each lookup may give null, and the
// listing then prints the number.
struct VMListingNames {
    const char* (*function)(int32_t index);  // built-in function by table index
    const char* (*variable)(int32_t id);     // variable by id
    const char* (*string)(int32_t index);    // game string table entry
};

// The runner's own tables: built-in names, variable names and the game's string table.
extern const VMListingNames VM_RunnerNames;

// Mnemonic, type suffixes and operand of one instruction ("push.v $x$", "add.i.v", "b 0x00000010").
std::string VM_InstructionText(const VMInstruction& instruction, const VMListingNames& names);

// One line per instruction, "%06x  text\n" with the address. A block that ends inside an
// instruction closes with a line saying so.
std::string VM_Disassemble(const uint8_t* code, uint32_t size, const VMListingNames& names);
