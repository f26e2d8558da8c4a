// conv: replaces the top item (first type) by an item of the second type. A variable source is
// looked at as the plain type its kind names.
#include <cinttypes>
#include <cstdarg>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Files/Base/Common.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/VM_Operand.h"
#include "Files/Code/VM_Result.h"
#include "Platform/MemoryManager.h"

namespace {

// The text's leading integer as atol reads it, kept in the 32-bit range.
int32_t LeadingInt32(const char* text) {
    if (!text) return 0;
    // strtoll stops at the first character that is no digit and limits itself to 64 bits, so the
    // two tests below hold for any length of text: "12abc" gives 12, "abc" gives 0, "3000000000"
    // gives 2147483647.
    long long v = std::strtoll(text, nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int32_t(v);
}

// Text after the number is ignored: "2.5kg" gives 2.5, and a text that starts with no number gives
// 0.
double LeadingReal(const char* text) { return text ? std::strtod(text, nullptr) : 0.0; }

// A new text of at most 63 characters.
char* ShortText(const char* format, ...) __attribute__((format(printf, 1, 2)));
char* ShortText(const char* format, ...) {
    char buffer[64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // The buffer ends with this call, so the result is a copy on the heap, which the caller owns.
    return String_Duplicate(buffer);
}

// Fills out and returns true, or returns false with out untouched when the pair has no rule;
// DoConv turns that into the error. A text in from is only read here: releasing it is left to
// DoConv.
bool Convert(const VMOperand& from, int to, VMResult* out) {
    int type = from.type;
    if (type == to) return false;
    switch (to) {
    case VMType_Double:
    case VMType_Float:
    // These targets share one path because a variable receives its number as a real: the int 7
    // becomes 7.0.
    case VMType_Variable: {
        double v;
        switch (type) {
        case VMType_Double: v = from.d; break;
        case VMType_Float: v = from.f; break;
        case VMType_Int: v = from.i; break;
        case VMType_Long: v = double(from.l); break;
        case VMType_Bool: v = from.i != 0 ? 1.0 : 0.0; break;
        case VMType_String: v = LeadingReal(from.s); break;
        default: return false;
        }
        if (to == VMType_Float) out->SetFloat(float(v));
        else out->SetDouble(v);
        return true;
    }
    case VMType_Int:
        switch (type) {
        case VMType_Double: out->SetInt(Real_TruncateToInt32(from.d)); return true;
        case VMType_Float: out->SetInt(Real_TruncateToInt32(from.f)); return true;
        // Keeps the low 32 bits, going through unsigned types: 4294967297 (2^32 + 1) gives 1.
        case VMType_Long: out->SetInt(int32_t(uint32_t(uint64_t(from.l)))); return true;
        case VMType_Bool: out->SetInt(from.i != 0 ? 1 : 0); return true;
        case VMType_String: out->SetInt(LeadingInt32(from.s)); return true;
        default: return false;
        }
    case VMType_Long:
        switch (type) {
        case VMType_Double: out->SetLong(Real_TruncateToInt64(from.d)); return true;
        case VMType_Float: out->SetLong(Real_TruncateToInt64(from.f)); return true;
        case VMType_Int: out->SetLong(from.i); return true;
        case VMType_Bool: out->SetLong(from.i != 0 ? 1 : 0); return true;
        case VMType_String: out->SetLong(LeadingInt32(from.s)); return true;
        default: return false;
        }
    case VMType_Bool:
        switch (type) {
        // A real is true only above one half, so 0.5 and -1.0 are false, while the int -1 below is
        // true because it is not 0.
        case VMType_Double: out->SetBool(from.d > 0.5); return true;
        case VMType_Float: out->SetBool(from.f > 0.5f); return true;
        case VMType_Int: out->SetBool(from.i != 0); return true;
        case VMType_Long: out->SetBool(from.l != 0); return true;
        // The match is exact: "True", "1" and a null text are all false.
        case VMType_String: out->SetBool(from.s && std::strcmp(from.s, "true") == 0); return true;
        default: return false;
        }
    case VMType_String:
        switch (type) {
        // %g keeps six significant digits and drops trailing zeros: 2.50 gives "2.5", 1234567.0
        // gives "1.23457e+06".
        case VMType_Double: out->SetString(ShortText("%g", from.d)); return true;
        case VMType_Float: out->SetString(ShortText("%g", double(from.f))); return true;
        case VMType_Int: out->SetString(ShortText("%d", from.i)); return true;
        case VMType_Long: out->SetString(ShortText("%" PRId64, from.l)); return true;
        // The literal is duplicated because the result must own a text that can be freed later.
        case VMType_Bool: out->SetString(String_Duplicate(from.i != 0 ? "true" : "false")); return true;
        default: return false;
        }
    default: return false;
    }
}

}  // namespace

uint8_t* DoConv(uint32_t word, uint8_t* top, const uint8_t*, VMRunState* state) {
    int from = VM_FirstType(word), to = VM_SecondType(word);
    int32_t fromSize = VM_ItemSize(from);
    const VMOperandErrors errors{nullptr, "illegal array use", "Malformed variable", false};
    VMOperand source;
    VMResult result;
    // The size is tested first, so an item of unknown type is never read. The other failure gets
    // no message here, as VM_ReadOperand is handed the texts and the state to report it.
    if (fromSize == 0 || !VM_ReadOperand(from, top, errors, state, &source)) {
        if (fromSize == 0) VMError(state, "DoConv :: Execution Error");
        return top;
    }
    if (from == VMType_String && to == VMType_Variable) {
        // The text itself moves from the string table into the value: no copy is made and freed.
        VM_TakeString(from, top, &source);
        result.SetString(source.s);
        return result.Push(top + fromSize, true);
    }
    if (!Convert(source, to, &result)) {
        VMError(state, "DoConv :: Execution Error");
        return top;
    }
    // Convert has finished with the source text by now, and its result is a number or a boolean,
    // so nothing still points to the text when it is freed.
    VM_TakeString(from, top, &source);
    MemoryManager::Free(source.s);
    // The new item may differ in size from the old one: an int to a variable removes 4 bytes and
    // pushes 16.
    return result.Push(top + fromSize, to == VMType_Variable);
}
