// The binary value instructions: add, sub, mul, div, rem, mod, and, or, xor, shl and shr. The
// item beneath the top is the left operand, the top item the right one.
#include <cmath>
#include <cstring>

#include "Files/Code/Code_Arguments.h"
#include "Files/Code/VM_Operand.h"
#include "Files/Code/VM_Result.h"
#include "Platform/MemoryManager.h"

namespace {

// The enumerators index kInfo, so both lists must keep the same order. An operation added to one
// without a row at the same place in the other would report another operation's errors.
enum class BinOp { Add, Sub, Mul, Div, Rem, Mod, And, Or, Xor, Shl, Shr };

struct BinOpInfo {
    const char* handler;      // named in the string error; null when strings are accepted
    const char* unsupported;  // the operation's execution error
    // Null for the operations that do not divide; Compute reads it only under div, rem and mod.
    const char* divideByZero;
};

const BinOpInfo kInfo[] = {
    {nullptr, "DoAdd :: Execution Error", nullptr},
    {"DoSub", "DoSub:: Execution Error", nullptr},
    {nullptr, "DoMul :: Execution Error", nullptr},
    {"DoDiv", "DoDiv :: Execution Error", "DoDiv :: Divide by zero"},
    {"DoRem", "DoRem :: Execution Error", "DoRem :: Divide by zero"},
    {"DoMod", "DoMod :: Execution Error", "DoMod :: Divide by zero"},
    {"DoAnd", "DoAnd :: Execution Error", nullptr},
    {"DoOr", "DoOr :: Execution Error", nullptr},
    {"DoXor", "DoXor :: Execution Error", nullptr},
    {"DoShl", "DoShl :: Execution Error", nullptr},
    {"DoShr", "DoShr :: Execution Error", nullptr},
};

// A double divisor nearer to zero than this counts as zero in div and mod: 1e-11 is refused, 1e-10
// still divides. Rem does not use it, as it truncates its divisor first.
constexpr double kDivisorEpsilon = 1e-10;

// None covers every pair with a text or a bool in it; Compute handles the few of those it accepts
// before it looks at the combination.
enum class Combo { Double, Int, Long, None };

// The numeric combinations: anything with a double is computed in doubles, two int32s in 32
// bits, the rest of the integer pairs in 64 bits.
Combo NumericCombo(int left, int right) {
    auto integer = [](int t) { return t == VMType_Int || t == VMType_Long; };
    if (left == VMType_Double && (right == VMType_Double || integer(right))) return Combo::Double;
    if (right == VMType_Double && integer(left)) return Combo::Double;
    // Must come before the next test, which two int32s would pass as well and so be computed as a
    // 64-bit pair.
    if (left == VMType_Int && right == VMType_Int) return Combo::Int;
    if (integer(left) && integer(right)) return Combo::Long;
    return Combo::None;
}

// Types other than double and long are read from the 32-bit field, so callers pass numbers only. A
// long beyond 2^53 may lose its lowest digits here.
double AsDouble(const VMOperand& o) {
    switch (o.type) {
    case VMType_Double: return o.d;
    case VMType_Long: return double(o.l);
    default: return double(o.i);
    }
}

// Not for doubles, which would be read through the integer field; TruncatedLong is the one that
// accepts them.
int64_t AsLong(const VMOperand& o) { return o.type == VMType_Long ? o.l : int64_t(o.i); }

// Integer value of an operand for rem and the bitwise operations: a double truncated to 64 bits.
int64_t TruncatedLong(const VMOperand& o) { return o.type == VMType_Double ? Real_TruncateToInt64(o.d) : AsLong(o); }

// Keeps the low 32 bits, so int32 results wrap: 2147483647 + 1 comes in as 2147483648 and leaves
// as -2147483648.
int32_t Wrap32(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// A 64-bit shift by the low 8 bits of the count; 64 or more empties the value (or fills it with
// its sign for shr).
int64_t Shift64(int64_t value, int64_t count, bool left) {
    uint32_t n = uint32_t(count) & 0xFF;
    // C++ leaves shifts of 64 or more undefined, so they are answered here. A count of -1 becomes
    // 255 and empties the value, while 256 becomes 0 and leaves it unchanged.
    if (n >= 64) return left ? 0 : (value < 0 ? -1 : 0);
    return left ? int64_t(uint64_t(value) << n) : (value >> n);
}
// Here the count is taken modulo 32, unlike in Shift64: 1 shl 32 gives 1 for two int32s, but
// 4294967296 when either one is a long.
int32_t Shift32(int32_t value, int64_t count, bool left) {
    uint32_t n = uint32_t(count) & 31;
    return left ? int32_t(uint32_t(value) << n) : (value >> n);
}

// Repeats the text n times (n truncated toward zero; none for 0 or less).
char* Repeat(const char* text, double times) {
    int64_t n = Real_TruncateToInt64(times);
    size_t length = text ? std::strlen(text) : 0;
    // A negative count has to stop here, as the cast to size_t below would turn it into a huge
    // one. Both exits return a newly allocated block, never the source text.
    if (n <= 0 || length == 0) {
        auto* empty = static_cast<char*>(MEM_ALLOC(1, true));
        return empty;
    }
    // "ab" three times takes 3 * 2 + 1 = 7 bytes. The copies leave out the terminator, which is
    // written once at the end.
    auto* out = static_cast<char*>(MEM_ALLOC(size_t(n) * length + 1, false));
    for (int64_t k = 0; k < n; ++k) std::memcpy(out + size_t(k) * length, text, length);
    out[size_t(n) * length] = '\0';
    return out;
}

// Computes left op right into *out; false with the message to report.
bool Compute(BinOp op, const VMOperand& l, const VMOperand& r, VMResult* out, const char** error) {
    const BinOpInfo& info = kInfo[int(op)];
    *error = info.unsupported;
    Combo combo = NumericCombo(l.type, r.type);
    switch (op) {
    case BinOp::Add:
    case BinOp::Sub:
    case BinOp::Mul:
        // Only a number on the left repeats a text: 3 * "ab" gives "ababab", while "ab" * 3 or a
        // long on the left falls through to the refusal below.
        if (op == BinOp::Mul && r.type == VMType_String && (l.type == VMType_Double || l.type == VMType_Int)) {
            out->SetString(Repeat(r.s, AsDouble(l)));
            return true;
        }
        switch (combo) {
        case Combo::Double: {
            double a = AsDouble(l), b = AsDouble(r);
            out->SetDouble(op == BinOp::Add ? a + b : op == BinOp::Sub ? a - b : a * b);
            return true;
        }
        case Combo::Int:
        case Combo::Long: {
            // Unsigned arithmetic wraps where signed overflow would be undefined. An int32 pair is
            // computed in 64 bits and then cut: 65536 * 65536 is 2^32, which leaves 0.
            uint64_t a = uint64_t(AsLong(l)), b = uint64_t(AsLong(r));
            uint64_t v = op == BinOp::Add ? a + b : op == BinOp::Sub ? a - b : a * b;
            if (combo == Combo::Int) out->SetInt(Wrap32(int64_t(v)));
            else out->SetLong(int64_t(v));
            return true;
        }
        // A text with a number ends here; two texts under add never arrive, since Binary joins
        // them itself.
        default: return false;
        }
    case BinOp::Div:
        switch (combo) {
        case Combo::Double: {
            double b = AsDouble(r);
            if ((r.type == VMType_Double && std::fabs(b) < kDivisorEpsilon) || b == 0.0) {
                *error = info.divideByZero;
                return false;
            }
            out->SetDouble(AsDouble(l) / b);
            return true;
        }
        case Combo::Int:
        case Combo::Long: {
            int64_t a = AsLong(l), b = AsLong(r);
            if (b == 0) {
                *error = info.divideByZero;
                return false;
            }
            // INT_MIN / -1 wraps to INT_MIN instead of trapping.
            int64_t q = (b == -1) ? int64_t(0 - uint64_t(a)) : a / b;
            if (combo == Combo::Int) out->SetInt(Wrap32(q));
            else out->SetLong(q);
            return true;
        }
        default: return false;
        }
    // Rem leaves the whole quotient, not the remainder: 7 and 2 give 3, -7 and 2 give -3.
    case BinOp::Rem: {
        if (combo == Combo::None) return false;
        int64_t a, b;
        // An int32 with a double divisor works in 32 bits though its result is a double: 7 rem 2.9
        // divides by 2 and gives 3.0.
        if (l.type == VMType_Int && r.type == VMType_Double) {
            a = l.i;
            b = Real_TruncateToInt32(r.d);
        } else {
            a = TruncatedLong(l);
            b = TruncatedLong(r);
        }
        // Tested after truncation, so a divisor such as 0.5 is also a division by zero.
        if (b == 0) {
            *error = info.divideByZero;
            return false;
        }
        int64_t q = (b == -1) ? int64_t(0 - uint64_t(a)) : a / b;
        if (combo == Combo::Double) {
            if (l.type == VMType_Int && r.type == VMType_Double) q = Wrap32(q);
            out->SetDouble(double(q));
        } else if (combo == Combo::Int) {
            out->SetInt(Wrap32(q));
        } else {
            out->SetLong(q);
        }
        return true;
    }
    case BinOp::Mod:
        switch (combo) {
        case Combo::Double: {
            double b = AsDouble(r);
            if ((r.type == VMType_Double && std::fabs(b) < kDivisorEpsilon) || b == 0.0) {
                *error = info.divideByZero;
                return false;
            }
            // The result takes the sign of the left operand, as % does for integers: -7 mod 3 is
            // -1.
            out->SetDouble(std::fmod(AsDouble(l), b));
            return true;
        }
        case Combo::Int:
        case Combo::Long: {
            int64_t a = AsLong(l), b = AsLong(r);
            if (b == 0) {
                *error = info.divideByZero;
                return false;
            }
            // Dividing by -1 leaves no remainder, and the lowest int64 % -1 would be undefined.
            int64_t m = (b == -1) ? 0 : a % b;
            if (combo == Combo::Int) out->SetInt(Wrap32(m));
            else out->SetLong(m);
            return true;
        }
        default: return false;
        }
    case BinOp::And:
    case BinOp::Or:
    case BinOp::Xor: {
        if (l.type == VMType_Bool && r.type == VMType_Bool) {
            // And and or take only a stored 1 as true, xor takes any nonzero word.
            bool v = op == BinOp::And  ? (l.i == 1 && r.i == 1)
                     : op == BinOp::Or ? (l.i == 1 || r.i == 1)
                                       : ((l.i != 0) != (r.i != 0));
            out->SetBool(v);
            return true;
        }
        // A bool paired with a number is refused here.
        if (combo == Combo::None) return false;
        uint64_t a = uint64_t(TruncatedLong(l)), b = uint64_t(TruncatedLong(r));
        uint64_t v = op == BinOp::And ? (a & b) : op == BinOp::Or ? (a | b) : (a ^ b);
        // Doubles are combined as truncated integers and turned back: 6.9 and 3 gives 6 & 3 = 2.0.
        if (combo == Combo::Double) out->SetDouble(double(int64_t(v)));
        else if (combo == Combo::Int) out->SetInt(Wrap32(int64_t(v)));
        else out->SetLong(int64_t(v));
        return true;
    }
    case BinOp::Shl:
    case BinOp::Shr: {
        bool left = op == BinOp::Shl;
        if (combo == Combo::None) return false;
        // An int32 on the left keeps the 32-bit shift even with a double count: 1 shl 33.0 shifts
        // by 1 and gives 2.0, whereas 1.0 shl 33 gives 8589934592.0.
        if (l.type == VMType_Int && r.type == VMType_Double) {
            out->SetDouble(Shift32(l.i, Real_TruncateToInt64(r.d), left));
        } else if (combo == Combo::Double) {
            out->SetDouble(double(Shift64(TruncatedLong(l), TruncatedLong(r), left)));
        } else if (combo == Combo::Int) {
            out->SetInt(Shift32(l.i, r.i, left));
        } else {
            // Narrowing the count keeps the low 8 bits, which are all that Shift64 uses.
            out->SetLong(Shift64(AsLong(l), int64_t(int32_t(uint32_t(uint64_t(AsLong(r))))), left));
        }
        return true;
    }
    }
    return false;
}

// Reads both operands in place, computes, and only then releases them and pushes the result where
// they lay. Each failure returns the top unchanged, with both items still on the stack.
uint8_t* Binary(BinOp op, uint32_t word, uint8_t* top, VMRunState* state) {
    const BinOpInfo& info = kInfo[int(op)];
    // The word's first type belongs to the top item, which is the right operand.
    int rightType = VM_FirstType(word), leftType = VM_SecondType(word);
    int32_t rightSize = VM_ItemSize(rightType), leftSize = VM_ItemSize(leftType);
    if (rightSize == 0 || leftSize == 0) {
        VMError(state, "%s", info.unsupported);
        return top;
    }
    uint8_t* rightAt = top;
    // The stack grows toward lower addresses, so the left item lies above the right one: under an
    // 8-byte double it starts at top + 8.
    uint8_t* leftAt = top + rightSize;
    VMOperandErrors errors{info.handler, "illegal array use", "Malformed variable", false};
    VMOperand l, r;
    if (op == BinOp::Mul) {
        VMOperandErrors rightErrors{nullptr, "illegal array use", "Variable is malformed", false};
        VMOperandErrors leftErrors{nullptr, "Variable is malformed", "Variable is malformed", false};
        if (!VM_ReadOperand(rightType, rightAt, rightErrors, state, &r)) return top;
        if (!VM_ReadOperand(leftType, leftAt, leftErrors, state, &l)) return top;
    } else {
        if (!VM_ReadOperand(rightType, rightAt, errors, state, &r)) return top;
        if (!VM_ReadOperand(leftType, leftAt, errors, state, &l)) return top;
    }
    VMResult result;
    // Handled apart from Compute, which only reads its operands, because the join uses up the left
    // text.
    if (op == BinOp::Add && l.type == VMType_String && r.type == VMType_String) {
        // Both texts are spent: the right one is appended to the left one.
        VM_TakeString(rightType, rightAt, &r);
        VM_TakeString(leftType, leftAt, &l);
        // The left text may move or be freed in the call, so l.s must not be used or freed
        // afterwards; only the right one is left to free.
        result.SetString(VM_AppendText(l.s, r.s));
        MemoryManager::Free(r.s);
        // One operand that came from a variable item is enough to make the result a variable item,
        // as the verifier's BinaryResult expects.
        return result.Push(top + rightSize + leftSize, l.variable || r.variable);
    }
    const char* error = nullptr;
    if (!Compute(op, l, r, &result, &error)) {
        VMError(state, "%s", error);
        return top;
    }
    // The operands are spent: their strings (handles or values) are freed.
    VM_TakeString(rightType, rightAt, &r);
    // Taken only after Compute, which still reads the right text when it repeats it.
    VM_TakeString(leftType, leftAt, &l);
    MemoryManager::Free(r.s);
    MemoryManager::Free(l.s);
    return result.Push(top + rightSize + leftSize, l.variable || r.variable);
}

}  // namespace

char* VM_AppendText(char* left, const char* right) {
    size_t la = left ? std::strlen(left) : 0, lb = right ? std::strlen(right) : 0;
    char* out;
    // Only a block the memory manager knows can be reallocated; any other left text is copied into
    // a new block. The right text must not lie inside the left one, which may have moved by the
    // time the right one is copied.
    if (left && MemoryManager::IsValid(left)) {
        out = static_cast<char*>(MEM_REALLOC(left, la + lb + 1));
    } else {
        out = static_cast<char*>(MEM_ALLOC(la + lb + 1, false));
        if (la) std::memcpy(out, left, la);
        MemoryManager::Free(left);
    }
    if (lb) std::memcpy(out + la, right, lb);
    // Written in every case, so two null texts give an allocated empty one.
    out[la + lb] = '\0';
    return out;
}

// These handlers ignore the operand pointer: both operands come from the stack, and the word
// supplies only their types.
uint8_t* DoAdd(uint32_t w, uint8_t* t, const uint8_t*, VMRunState* s) { return Binary(BinOp::Add, w, t, s); }
uint8_t* DoSub(uint32_t w, uint8_t* t, const uint8_t*, VMRunState* s) { return Binary(BinOp::Sub, w, t, s); }
uint8_t* DoMul(uint32_t w, uint8_t* t, const uint8_t*, VMRunState* s) { return Binary(BinOp::Mul, w, t, s); }
uint8_t* DoDiv(uint32_t w, uint8_t* t, const uint8_t*, VMRunState* s) { return Binary(BinOp::Div, w, t, s); }
uint8_t* DoRem(uint32_t w, uint8_t* t, const uint8_t*, VMRunState* s) { return Binary(BinOp::Rem, w, t, s); }
uint8_t* DoMod(uint32_t w, uint8_t* t, const uint8_t*, VMRunState* s) { return Binary(BinOp::Mod, w, t, s); }
uint8_t* DoAnd(uint32_t w, uint8_t* t, const uint8_t*, VMRunState* s) { return Binary(BinOp::And, w, t, s); }
uint8_t* DoOr(uint32_t w, uint8_t* t, const uint8_t*, VMRunState* s) { return Binary(BinOp::Or, w, t, s); }
uint8_t* DoXor(uint32_t w, uint8_t* t, const uint8_t*, VMRunState* s) { return Binary(BinOp::Xor, w, t, s); }
uint8_t* DoShl(uint32_t w, uint8_t* t, const uint8_t*, VMRunState* s) { return Binary(BinOp::Shl, w, t, s); }
uint8_t* DoShr(uint32_t w, uint8_t* t, const uint8_t*, VMRunState* s) { return Binary(BinOp::Shr, w, t, s); }
