#pragma once
// Stack items as the value instructions see them: a variable item is resolved by its kind to the
// plain type it holds, and results go back as a plain item or, when an operand was a variable,
// as a variable of the computed kind.
#include <cstdint>

#include "Files/Code/VM.h"

struct VMOperand {
    int type;       // VMType_Double, Float, Int, Long, Bool or String after resolution
    bool variable;  // the item was a v item
    union {
        double d;
        float f;
        int32_t i;
        int64_t l;
    };
    char* s;        // a string operand's text, owned once the operand is taken
};

// Where the value instructions word their errors: the handler's name for the string error, and
// the messages for the kinds a variable may not hold.
struct VMOperandErrors {
    const char* handler;        // "DoSub", ...: strings are refused; null: strings are accepted
    const char* arrayMessage;   // "illegal array use"
    const char* otherMessage;   // "Malformed variable"
    bool strictKinds;           // undefined and pointer values are malformed too (not)
};

// Reads the item of the type at the address without taking anything from the stack. False
// (reported, the run stops) when a variable holds a kind the instruction cannot use, or a
// string reaches an instruction that refuses strings.
bool VM_ReadOperand(int type, const uint8_t* at, const VMOperandErrors& errors, VMRunState* state,
                    VMOperand* out);
// Takes ownership of a string operand's text from its item (the handle or the value is spent).
void VM_TakeString(int type, const uint8_t* at, VMOperand* operand);

// Truncates toward zero; NaN and values outside the 64-bit range give INT64_MIN.
inline int64_t Real_TruncateToInt64(double value) {
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) return INT64_MIN;
    return static_cast<int64_t>(value);
}
