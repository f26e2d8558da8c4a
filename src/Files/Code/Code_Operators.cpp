/*
 * Evaluates one unary or binary operator over script values and writes the result into the left or
 * only operand. Type checks come before the write, so a failed operation records its message and
 * returns false with that operand untouched. Logic treats a real of at least 0.5 as true, and
 * comparisons and logic answer with 1.0 or 0.0. Both operands arrive already evaluated, so && and
 * || do no short-circuiting here.
 */
#include "Files/Code/Code_Operators.h"

#include <cmath>
#include <cstring>

#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Token.h"
#include "Platform/MemoryManager.h"

namespace {

bool Fail(const CodeText& code, int32_t position, const char* message) {
    Code_FormatCompileError(code, position, message);
    return false;
}

// The old contents go first, because a string comparison leaves its answer in the value that held
// the left string.
void SetReal(ScriptValue& value, double number) {
    ScriptValue_Free(value);
    ScriptValue_SetReal(value, number);
}

// Takes ownership of a text (null for an empty one).
void SetString(ScriptValue& value, char* text) {
    ScriptValue_Free(value);
    // An empty text is kept in one form, a null pointer, so the buffer holding only a terminator
    // is freed.
    if (text && !*text) {
        MemoryManager::Free(text);
        text = nullptr;
    }
    value.kind = VALUE_STRING;
    value.str = text;
}

bool IsReal(const ScriptValue& value) { return value.Kind() == VALUE_REAL; }
bool IsString(const ScriptValue& value) { return value.Kind() == VALUE_STRING; }
const char* TextOf(const ScriptValue& value) { return value.str ? value.str : ""; }

// Builds a followed by the repeated b in a new buffer that the caller owns. With "ab", "c" and 2
// the total is 4 and the copies land at offsets 2 and 3. The count must not be negative, since it
// is converted to size_t.
char* Concatenate(const char* a, const char* b, int32_t times) {
    size_t lengthA = std::strlen(a), lengthB = std::strlen(b);
    size_t total = lengthA + lengthB * size_t(times);
    char* text = static_cast<char*>(MemoryManager::Alloc(total + 1, __FILE__, __LINE__, false));
    std::memcpy(text, a, lengthA);
    for (int32_t i = 0; i < times; ++i) std::memcpy(text + lengthA + lengthB * size_t(i), b, lengthB);
    text[total] = 0;
    return text;
}

bool Compare(const CodeText& code, int32_t position, int32_t op, ScriptValue& a, const ScriptValue& b) {
    double d;
    // Both types are reduced to the sign of d so that one switch serves them: "abc" against "abd"
    // gives -1, which makes < and <= true. A real against a string is an error even for = and !=.
    if (IsReal(a) && IsReal(b)) {
        d = a.real - b.real;
    } else if (IsString(a) && IsString(b)) {
        int c = std::strcmp(TextOf(a), TextOf(b));
        d = c < 0 ? -1.0 : c > 0 ? 1.0 : 0.0;
    } else {
        return Fail(code, position, "Cannot compare arguments.");
    }
    bool result;
    switch (op) {
    case TOKEN_LESS: result = d < 0; break;
    case TOKEN_LESS_EQUAL: result = d <= 0; break;
    case TOKEN_NOT_EQUAL: result = d != 0; break;
    case TOKEN_GREATER_EQUAL: result = d >= 0; break;
    case TOKEN_GREATER: result = d > 0; break;
    default: result = d == 0; break;  // = and ==
    }
    SetReal(a, result ? 1.0 : 0.0);
    return true;
}

}  // namespace

bool Code_UnaryOperator(const CodeText& code, int32_t position, int32_t op, ScriptValue& value) {
    if (!IsReal(value)) return Fail(code, position, "Wrong type of arguments to unary operator.");
    switch (op) {
    case TOKEN_NOT: value.real = value.real < 0.5 ? 1.0 : 0.0; return true;
    case TOKEN_PLUS: return true;
    // Subtracting from -0.0 also flips the sign of a zero; 0.0 - 0.0 would give 0.0 instead of
    // -0.0.
    case TOKEN_MINUS: value.real = -0.0 - value.real; return true;
    case TOKEN_BIT_NOT: value.real = double(~Real_RoundToInt32(value.real)); return true;
    default: return Fail(code, position, "Internal error: unknown unary operator.");
    }
}

bool Code_BinaryOperator(const CodeText& code, int32_t position, int32_t op, ScriptValue& a,
                         const ScriptValue& b) {
    bool reals = IsReal(a) && IsReal(b);
    switch (op) {
    case TOKEN_ASSIGN:
    case TOKEN_EQUAL:
    case TOKEN_LESS:
    case TOKEN_LESS_EQUAL:
    case TOKEN_NOT_EQUAL:
    case TOKEN_GREATER_EQUAL:
    case TOKEN_GREATER: return Compare(code, position, op, a, b);
    case TOKEN_AND:
        if (!reals) return Fail(code, position, "Wrong type of arguments for &&.");
        a.real = (a.real >= 0.5 && b.real >= 0.5) ? 1.0 : 0.0;
        return true;
    case TOKEN_OR:
        if (!reals) return Fail(code, position, "Wrong type of arguments for ||.");
        a.real = (a.real < 0.5 && b.real < 0.5) ? 0.0 : 1.0;
        return true;
    case TOKEN_XOR:
        if (!reals) return Fail(code, position, "Wrong type of arguments for ^^.");
        a.real = ((a.real >= 0.5) != (b.real >= 0.5)) ? 1.0 : 0.0;
        return true;
    case TOKEN_PLUS:
        if (reals) {
            a.real = a.real + b.real;
            return true;
        }
        if (!IsString(a) || !IsString(b)) return Fail(code, position, "Wrong type of arguments to +.");
        // The joined text is complete before SetString frees the left text it was read from.
        SetString(a, Concatenate(TextOf(a), TextOf(b), 1));
        return true;
    case TOKEN_MINUS:
        if (!reals) return Fail(code, position, "Wrong type of arguments to -.");
        a.real = a.real - b.real;
        return true;
    case TOKEN_TIMES:
        if (reals) {
            a.real = a.real * b.real;
            return true;
        }
        if (!IsReal(a) || !IsString(b)) return Fail(code, position, "Wrong type of arguments to *.");
        {
            // The count is read before SetString replaces the real. 3 * "ab" gives "ababab"; a
            // count of zero or less gives the empty text.
            int32_t times = Real_RoundToInt32(a.real);
            SetString(a, Concatenate("", TextOf(b), times > 0 ? times : 0));
        }
        return true;
    case TOKEN_DIVIDE:
        if (!reals) return Fail(code, position, "Wrong type of arguments to /.");
        if (b.real == 0.0) return Fail(code, position, "Division by 0.");
        a.real = a.real / b.real;
        return true;
    case TOKEN_INT_DIVIDE: {
        if (!reals) return Fail(code, position, "Wrong type of arguments to div.");
        // The zero test comes after truncation, so a divisor of 0.5 is also reported as a division
        // by 0.
        int64_t divisor = Real_TruncateToInt32(b.real);
        if (divisor == 0) return Fail(code, position, "Division by 0.");
        // In 64 bits, so that -2147483648 div -1 has a result.
        a.real = double(int64_t{Real_TruncateToInt32(a.real)} / divisor);
        return true;
    }
    case TOKEN_MODULO:
        if (!reals) return Fail(code, position, "Wrong type of arguments to mod.");
        if (b.real == 0.0) return Fail(code, position, "Modulo by 0.");
        // The floor makes the result follow the divisor's sign: -7 mod 3 is -7 - 3 * -3 = 2, and 7
        // mod -3 is 7 - 9 = -2.
        a.real = a.real - b.real * double(Real_TruncateToInt32(std::floor(a.real / b.real)));
        return true;
    case TOKEN_BIT_OR:
    case TOKEN_BIT_AND:
    case TOKEN_BIT_XOR: {
        if (!reals)
            return Fail(code, position,
                        op == TOKEN_BIT_OR    ? "Wrong type of arguments for |."
                        : op == TOKEN_BIT_AND ? "Wrong type of arguments for &."
                                              : "Wrong type of arguments for ^.");
        int32_t x = Real_RoundToInt32(a.real), y = Real_RoundToInt32(b.real);
        a.real = double(op == TOKEN_BIT_OR ? (x | y) : op == TOKEN_BIT_AND ? (x & y) : (x ^ y));
        return true;
    }
    case TOKEN_SHIFT_LEFT:
    case TOKEN_SHIFT_RIGHT: {
        if (!reals)
            return Fail(code, position,
                        op == TOKEN_SHIFT_LEFT ? "Wrong type of arguments for <<." : "Wrong type of arguments for >>.");
        int32_t x = Real_RoundToInt32(a.real);
        // Only the low five bits of the count matter, so a shift by 33 acts as a shift by 1.
        int shift = Real_RoundToInt32(b.real) & 31;
        // The left shift works on unsigned bits so that a negative x has a defined result; the
        // right shift keeps the sign, so -8 >> 1 is -4.
        a.real = op == TOKEN_SHIFT_LEFT ? double(int32_t(uint32_t(x) << shift)) : double(x >> shift);
        return true;
    }
    default: return Fail(code, position, "Internal error: unknown binary operator.");
    }
}
