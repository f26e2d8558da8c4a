// The comparisons slt, sle, seq, sne, sge and sgt: pop both operands, push a boolean word.
#include <cstring>

#include "Files/Code/Code_Arguments.h"
#include "Files/Code/VM_FastPath.h"
#include "Files/Code/VM_Operand.h"
#include "Files/Code/VM_Result.h"
#include "Platform/MemoryManager.h"

namespace {

// What Subtract found: a number to test against the epsilon, two texts still to be ordered by
// CompareText, or a pair of types without a rule, which DoSet reports as an error.
enum class Difference { Number, Text, None };

// The difference left - right as the comparison sees it.
Difference Subtract(const VMOperand& l, const VMOperand& r, double* diff) {
    int lt = l.type, rt = r.type;
    auto is = [](int t, int a) { return t == a; };
    if (is(lt, VMType_String) && is(rt, VMType_String)) return Difference::Text;
    auto real = [](const VMOperand& o) {
        return o.type == VMType_Double ? o.d : o.type == VMType_Long ? double(o.l) : double(o.i);
    };
    bool lD = is(lt, VMType_Double), rD = is(rt, VMType_Double);
    bool lI = is(lt, VMType_Int), rI = is(rt, VMType_Int);
    bool lL = is(lt, VMType_Long), rL = is(rt, VMType_Long);
    bool lB = is(lt, VMType_Bool), rB = is(rt, VMType_Bool);
    // A real against a real, an int or a long compares as doubles. A real against a boolean
    // compares by the whole part of the difference: 1.9 against true gives 0.9, cut to 0, so seq
    // holds.
    if ((lD && (rD || rI || rL)) || (rD && (lI || lL))) {
        *diff = real(l) - real(r);
    } else if ((lD && rB) || (lB && rD)) {
        *diff = Real_TruncateToInt32(real(l) - real(r));
    } else if ((lI || lB) && (rI || rB)) {
        // In 64 bits, so that the difference of two far-apart int32s keeps its sign.
        *diff = double(int64_t(l.i) - int64_t(r.i));
    } else if ((lI && rL) || (lL && rI)) {
        *diff = double(static_cast<__int128>(lL ? l.l : l.i) - static_cast<__int128>(rL ? r.l : r.i));
    } else {
        return Difference::None;
    }
    return Difference::Number;
}

// Byte-wise order; a null text equals an empty one and is above any other.
int CompareText(const char* a, const char* b) {
    // strcmp cannot take a null, so it is settled first: null against null or "" gives 0, null
    // against "a" gives 1.
    if (!a || !b) {
        const char* other = a ? a : b;
        return (other && *other) ? 1 : 0;
    }
    return std::strcmp(a, b);
}

// c carries its meaning in its sign alone, so each test is against 0, without the epsilon that
// numbers get; sgt is the default.
bool DecideText(uint8_t opcode, int c) {
    switch (opcode) {
    case VMOp_Slt: return c < 0;
    case VMOp_Sle: return c <= 0;
    case VMOp_Seq: return c == 0;
    case VMOp_Sne: return c != 0;
    case VMOp_Sge: return c >= 0;
    default: return c > 0;
    }
}

}  // namespace

uint8_t* DoSet(uint32_t word, uint8_t* top, const uint8_t*, VMRunState* state) {
    int rightType = VM_FirstType(word), leftType = VM_SecondType(word);
    int32_t rightSize = VM_ItemSize(rightType), leftSize = VM_ItemSize(leftType);
    const VMOperandErrors errors{nullptr, "illegal array use", "Malformed variable", false};
    VMOperand l, r;
    // A type without a size is refused before any read, since rightSize also gives the address of
    // the left operand.
    if (rightSize == 0 || leftSize == 0) {
        VMError(state, "DoSet :: Invalid comparison type");
        return top;
    }
    if (!VM_ReadOperand(rightType, top, errors, state, &r)) return top;
    if (!VM_ReadOperand(leftType, top + rightSize, errors, state, &l)) return top;
    double diff = 0.0;
    bool truth;
    switch (Subtract(l, r, &diff)) {
    case Difference::Number: truth = VM_CompareDifference(VM_Opcode(word), diff, MathEpsilon); break;
    case Difference::Text:
        // The order matters: CompareText reads both texts, so they are taken and freed only
        // afterwards.
        truth = DecideText(VM_Opcode(word), CompareText(l.s, r.s));
        VM_TakeString(rightType, top, &r);
        VM_TakeString(leftType, top + rightSize, &l);
        MemoryManager::Free(r.s);
        MemoryManager::Free(l.s);
        break;
    default: VMError(state, "DoSet :: Invalid comparison type"); return top;
    }
    VMResult result;
    result.SetBool(truth);
    // Both operands go at once and the boolean takes their place: two variables are 32 bytes, the
    // result 4, so top ends 28 bytes higher.
    return result.Push(top + rightSize + leftSize, false);
}
