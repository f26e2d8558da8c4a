// neg and not: change the top item in place, keeping its type.
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/VM_Operand.h"

namespace {

enum class UnaryOp { Neg, Not };

// The real is cut to a 64-bit integer before its bits are flipped, so not of 5.0 is ~5 = -6.0.
int64_t Complement64(double v) { return ~Real_TruncateToInt64(v); }

// The result has the operand's size and goes back to the same address, so top is returned unmoved
// on every path, a failed read included.
uint8_t* Unary(UnaryOp op, uint32_t word, uint8_t* top, VMRunState* state) {
    bool negate = op == UnaryOp::Neg;
    int type = VM_FirstType(word);
    switch (type) {
    case VMType_Double: {
        double v = VM_Load<double>(top);
        VM_Store(top, negate ? -v : double(Complement64(v)));
        return top;
    }
    case VMType_Float: {
        float v = VM_Load<float>(top);
        // A float goes through 32 bits here, where a double goes through 64.
        VM_Store(top, negate ? -v : float(~Real_TruncateToInt32(v)));
        return top;
    }
    case VMType_Int: {
        auto v = VM_Load<uint32_t>(top);
        // Unsigned arithmetic wraps where signed negation would overflow: 0x80000000 negates to
        // itself.
        VM_Store(top, negate ? 0u - v : ~v);
        return top;
    }
    case VMType_Bool: {
        auto v = VM_Load<uint32_t>(top);
        // Not is logical for a bool, so 0 gives 1 and 7 gives 0, while neg stays arithmetic and
        // turns 1 into 0xFFFFFFFF.
        VM_Store(top, negate ? 0u - v : uint32_t(v == 0 ? 1 : 0));
        return top;
    }
    case VMType_Long: {
        auto v = VM_Load<uint64_t>(top);
        VM_Store(top, negate ? 0u - v : ~v);
        return top;
    }
    case VMType_String:
    case VMType_Variable: {
        const VMOperandErrors errors{negate ? "DoNeg" : "DoNot", "illegal array use", "Malformed variable", !negate};
        VMOperand o;
        if (!VM_ReadOperand(type, top, errors, state, &o)) return top;
        // Only the number is replaced; the rest of the value is stored back as loaded.
        ScriptValue value = VM_Load<ScriptValue>(top);
        if (o.type == VMType_Double) value.real = negate ? -o.d : double(Complement64(o.d));
        else if (o.type == VMType_Long) value.v64 = int64_t(negate ? 0u - uint64_t(o.l) : ~uint64_t(o.l));
        else value.v32 = int32_t(negate ? 0u - uint32_t(o.i) : ~uint32_t(o.i));
        VM_Store(top, value);
        return top;
    }
    default: return top;
    }
}

}  // namespace

uint8_t* DoNeg(uint32_t w, uint8_t* t, const uint8_t*, VMRunState* s) { return Unary(UnaryOp::Neg, w, t, s); }
uint8_t* DoNot(uint32_t w, uint8_t* t, const uint8_t*, VMRunState* s) { return Unary(UnaryOp::Not, w, t, s); }
