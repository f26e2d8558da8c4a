#pragma once
// The record a with-block keeps on the value stack while its body runs (VM_With.cpp): in 8-byte
// words, the enclosing self and other, then the end marker 0; or an instance still to run above
// the end marker; or, for more instances, {array, cursor, -1} with -1 on top: an array of
// instance pointers whose first element is null, the cursor just past the next one to run.
#include <cstdint>

#include "Files/Code/VM.h"

constexpr int32_t VM_WITH_WORD = 8;
constexpr int64_t VM_WITH_ARRAY_RECORD = -1;

// The record at top is the array form with an instance still to run: that instance becomes
// self and the cursor moves past it. False, having changed nothing, otherwise.
inline bool VM_WithNextOfArray(uint8_t* top, VMRunState* state) {
    if (VM_Load<int64_t>(top) != VM_WITH_ARRAY_RECORD) return false;
    auto** cursor = reinterpret_cast<CInstance**>(VM_Load<uintptr_t>(top + VM_WITH_WORD)) - 1;
    CInstance* next = *cursor;
    if (!next) return false;
    VM_Store(top + VM_WITH_WORD, reinterpret_cast<uintptr_t>(cursor));
    state->self = next;
    return true;
}
