#pragma once
// How far down the value stack an instruction reaches: the loop checks it before a handler runs
// in a script's frame, so that code which takes more items than it pushed stops before it reads
// or writes the frame beneath its items.
#include <cstdint>

// True when the instruction (word and operand) at top would take or read stack bytes at or past
// end. Handlers that check their own reach (call, pop.e, dup of several items) count as taking
// only what they read before that check.
bool VM_TakesPast(uint32_t word, const uint8_t* operand, const uint8_t* top, const uint8_t* end);
