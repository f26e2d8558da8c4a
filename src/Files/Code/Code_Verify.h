#pragma once
// The bytecode verifier. Every code block is checked once, when it is loaded and before any of it
// runs: every path through the block is followed with the type of each item on the value stack,
// so that no instruction reads an item of another type or size than the one there, paths meet
// with the same stack, branches land on instructions of the block, with-blocks open and close in
// pairs, calls find their arguments, results are values, and every operand names a variable,
// function, script or string that exists. Code that passes cannot forge what the virtual machine
// takes from its stack (pointers, with-block records, call frames).
#include <cstdint>

// Why a block was refused: the byte offset of the instruction and what is wrong with it.
struct CodeVerifyFailure {
    uint32_t offset = 0;
    char reason[160] = {};
};

// Checks the block of size bytes; false with *failure filled when it is refused.
bool Code_Verify(const uint8_t* code, uint32_t size, CodeVerifyFailure* failure);

// Checks every CODE entry of the loaded game file; the first refused one is reported with its
// name and offset, and false is returned.
bool Code_VerifyEntries();
